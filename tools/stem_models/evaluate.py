#!/usr/bin/python3
"""Measures stem models through the application's own separation (tf_analyse).

  tools/stem_models/evaluate.py [--tf build/bin/tf_analyse] [--model FILE ...] [--songs DIR [--last N | --first N]]
                                [--real] [--oracle] [--md FILE]

Held-out songs (tools/corpus/multitrack.py --set eval): plain SDR,
10 log10(|s|²/|s−ŝ|²) over the full-rate stereo signal, of each stem of each
model, beside the oracle-gain baseline (the mix times the stem's share of the
energy). A stem silent in the truth is not scored. Each --model is named by its
file name's folder; the default compares the shipped model with the fixed
graph (made afresh by make_fixed_model.py).

--oracle adds two ceilings computed from the true stems on the models' own
transform (4096 points, hop 1024): the ideal ratio mask (each stem's magnitude
over the sum of all four: what a network that knew every stem's magnitudes
would give), and the best mask between 0 and 1 in each bin (the stem's
projection on the mix there, clipped), which a model that masks the mix's
spectrum and keeps its phase is not expected to beat; and, for the Bass and
Drums of each model, its share of the ideal ratio mask's gain over the
baseline, song by song and its mean over the songs.

--songs ~/.cache/tuneforge-multitrack-train --last 16 reads the training
set's validation split instead: songs made from the very sample sets and kits
trained on, which no training step heard. Beside the held-out figures it tells
how much of a shortfall comes from sounds the network never heard and how much
it has on the sounds it learned from; --first 16 reads songs it was trained
on.

--real also separates the three recordings of Debian's asc-music package and
reports, for each model: the share of the Bass stem's energy below 150 Hz, how
much of the mix's energy below 150 Hz the Bass stem holds (a model that hands
the bass's low notes to another stem raises the first figure and lowers this
one), the transient share of the Drums stem beside that of the whole mix, and
how much of the mix's energy from 150 to 300 Hz the Bass stem holds.

Between 150 and 300 Hz lie a bass's upper notes and its second and third
partials, but also the low parts of other instruments. Frame by frame the
mix's bass line is taken as the fundamental from 30 to 150 Hz whose first four
partials are loudest (8192-point transform, hop 2048), and each reading gives
the share of a stem's energy in that band that lies on the line's partials.
On the held-out songs the same reading is given for the true bass and for
everything else, which shows how well it tells them apart there; on a real
recording, a Bass stem that takes more of the band without its share on the
partials falling takes more of what sounds with the bass line.

Transient share: the share of a sound's energy that does not last. Its
spectrum (2048-point transform, 10 ms hop) is summed into third-octave bands
from 50 Hz up; in each band the energy that lasts is the least the band holds
within 50 ms either side (a grey-scale erosion over time), and the rest is
transient. A held tone, a pad or a steady noise keeps its level for 100 ms
and scores near 0; a hit that decays or starts within 50 ms scores near 1;
a ringing cymbal counts by how fast it fades. Unlike a harmonic/percussive
median split, it does not call a cymbal's or a snare's ring harmonic, so true
drum stems score high on it (the table's "true" rows show by how much, beside
the other true stems). Note starts and ends of staccato tones count too, so
it is a reading of "mostly transient", not a drum detector: a whole mix
scores high on it too.

Percussive share, the reading used before: the share of the energy that a
harmonic/percussive split (median filters over 17 frames in time and 17 bins
in frequency of a 2048-point transform, soft masks) calls percussive. It
calls a cymbal's or a snare's ring harmonic, so true drum stems score only
about half on it, but it tells a drum stem from a mix more clearly.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import warnings

import numpy as np
from scipy.io import wavfile
from scipy.ndimage import median_filter, minimum_filter1d
from scipy.signal import istft, stft

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
STEMS = ["Bass", "Drums", "Vocals", "the rest"]
REAL = ["/usr/share/games/asc/music/frontiers.mp3", "/usr/share/games/asc/music/machine_wars.mp3",
        "/usr/share/games/asc/music/time_to_strike.mp3"]


def read(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        rate, x = wavfile.read(path)
    x = x.astype(np.float64)
    if x.dtype.kind == "i" or np.max(np.abs(x)) > 2:
        x /= 32768.0
    return rate, x if x.ndim == 2 else np.stack([x, x], axis=1)


def sdr(ref, est):
    return float(10 * np.log10((np.sum(ref ** 2) + 1e-12) / (np.sum((ref - est) ** 2) + 1e-12)))


def separate(tf, model, audio, out):
    done = subprocess.run([tf, "--only", "stems", "--stem-model", model, audio, out],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        sys.exit("tf_analyse failed on %s:\n%s" % (audio, done.stdout))
    seconds = [l for l in done.stdout.splitlines() if l.startswith("stems:")]
    return float(seconds[0].split()[1]) if seconds else float("nan")


def oracle_masks(truth, n_fft=4096, hop=1024):
    """SDR of the ideal ratio mask and of the best real mask for each stem, from the true stems."""
    spectra = {s: stft(x.T, nperseg=n_fft, noverlap=n_fft - hop, window="hann")[2]
            for s, x in truth.items()}
    mix = sum(spectra.values())
    magnitudes = sum(np.abs(z) for z in spectra.values()) + 1e-12
    n = len(next(iter(truth.values())))
    back = lambda z: istft(z, nperseg=n_fft, noverlap=n_fft - hop, window="hann")[1].T[:n]
    out = {}
    for s, z in spectra.items():
        best = np.clip(np.real(z * np.conj(mix)) / (np.abs(mix) ** 2 + 1e-20), 0, 1)
        out[s] = (sdr(truth[s], back(np.abs(z) / magnitudes * mix)), sdr(truth[s], back(best * mix)))
    return out


def score_songs(tf, models, folder, work, oracle=False, last=0, first=0):
    meta = sorted(json.load(open(os.path.join(folder, "songs.json"))), key=lambda m: m["name"])
    meta = meta[:first] if first else meta[-last:]
    rows = []
    for m in meta:
        name = m["name"]
        truth = {s: read(os.path.join(folder, name, s + ".wav"))[1] for s in STEMS}
        mix = sum(truth.values())
        energy = {s: np.sum(x ** 2) for s, x in truth.items()}
        total = sum(energy.values())
        row = dict(song=name, lead=str(m["lead"]), seconds=m["duration"])
        for s in STEMS:
            if energy[s] > 0:
                row[(s, "baseline")] = sdr(truth[s], mix * energy[s] / total)
                row[(s, "true transient")] = transient_share(truth[s], 44100)
        row[("mix", "true transient")] = transient_share(mix, 44100)
        if oracle:
            for s, (ratio, best) in oracle_masks(truth).items():
                if energy[s] > 0:
                    row[(s, "ideal ratio")], row[(s, "best mask")] = ratio, best
        if energy["Drums"] > 0:
            row[("Drums", "true perc")] = percussive_share(truth["Drums"], 44100)
        if energy["Bass"] > 0:
            row[("Bass", "true <150")] = low_share(truth["Bass"], 44100)
        basses = {"true Bass": truth["Bass"], "true others": mix - truth["Bass"]}
        audio = os.path.join(folder, name + ".wav")
        if not os.path.exists(audio):
            # A training set keeps only the stems: their sum is the mix.
            audio = os.path.join(work, name + ".wav")
            wavfile.write(audio, 44100, mix.astype(np.float32))
        for label, model in models:
            out = os.path.join(work, label)
            row[(label, "time")] = separate(tf, model, audio, out)
            for s in STEMS:
                if energy[s] > 0:
                    est = read(os.path.join(out, name, s + ".wav"))[1]
                    row[(s, label)] = sdr(truth[s], est[:len(mix)])
                    if s == "Drums":
                        row[(s, label + " transient")] = transient_share(est[:len(mix)], 44100)
                    if s == "Bass":
                        basses[label] = est[:len(mix)]
            shutil.rmtree(os.path.join(out, name), ignore_errors=True)     # stems of a long song are large
        if audio.startswith(work):
            os.remove(audio)
        if energy["Bass"] > 0:
            for who, reading in partials_of(basses, mix, 44100).items():
                row[(who, "150-300 Hz")], row[(who, "on partials")] = reading
        rows.append(row)
        print(name, " ".join("%s/%s %.2f" % (k[0], k[1], v) for k, v in row.items() if isinstance(k, tuple)),
              flush=True)
    return rows


def transient_share(x, rate, hold=0.05):
    """Share of the energy that is not held for `hold` seconds either side, band by band."""
    mono = x.mean(axis=1)
    hop = rate // 100
    _, _, z = stft(mono, rate, nperseg=2048, noverlap=2048 - hop)
    p = np.abs(z) ** 2                                           # [bins, frames]
    hz = np.arange(p.shape[0]) * rate / 2048
    edges = 50.0 * 2 ** (np.arange(0, 30) / 3.0)
    edges = edges[edges < rate / 2]
    bands = [p[(hz >= lo) & (hz < hi)].sum(axis=0) for lo, hi in zip(edges[:-1], edges[1:])]
    bands.insert(0, p[hz < edges[0]].sum(axis=0))
    e = np.stack(bands)                                          # [bands, frames]
    k = int(round(hold * rate / hop))
    lasting = minimum_filter1d(e, size=2 * k + 1, axis=1, mode="nearest")
    return float(np.sum(e - lasting) / (np.sum(e) + 1e-30))


def percussive_share(x, rate):
    """Share of the energy a median-filter harmonic/percussive split calls percussive."""
    mono = x.mean(axis=1)
    _, _, z = stft(mono, rate, nperseg=2048, noverlap=1536)
    p = (np.abs(z) ** 2).astype(np.float32)
    harm = median_filter(p, size=(1, 17))
    perc = median_filter(p, size=(17, 1))
    mask = perc ** 2 / (perc ** 2 + harm ** 2 + 1e-30)
    return float(np.sum(p * mask) / (np.sum(p) + 1e-30))


def low_energy(x, rate, below=150.0):
    """x's energy below `below` Hz, and all of it."""
    power = np.abs(np.fft.rfft(x, axis=0)) ** 2
    return float(np.sum(power[np.fft.rfftfreq(len(x), 1.0 / rate) < below])), float(np.sum(power))


def _low_power(x, rate, rows, n=8192, hop=2048):
    _, _, z = stft(x.mean(axis=1).astype(np.float32), rate, nperseg=n, noverlap=n - hop)
    return np.abs(z[:rows]) ** 2


def partials_of(stems, mix, rate, n=8192, lo=150.0, hi=300.0):
    """For each named signal: its energy from 150 to 300 Hz over the mix's there, and the share of
    it that lies on the partials of the mix's bass line; "mix" gives the mix's own share.

    Frame by frame the line is the fundamental from 30 to 150 Hz whose first four partials are
    loudest in the mix (weights 1, 0.8, 0.6, 0.4 on their magnitudes); a bin lies on a partial
    (the 2nd to the 10th) when it is within 2 % or one and a half bins of it.
    """
    rows = int(max(hi, 4 * 150.0) * n / rate) + 8
    p = _low_power(mix, rate, rows, n)
    hz = np.arange(rows) * rate / n
    cands = np.arange(30.0, 150.0, 0.5)
    salience = np.zeros((len(cands), p.shape[1]))
    for k, w in ((1, 1.0), (2, 0.8), (3, 0.6), (4, 0.4)):
        salience += w * np.sqrt(p[np.round(k * cands * n / rate).astype(int)])
    f0 = cands[np.argmax(salience, axis=0)]                               # [frames]
    band = (hz >= lo) & (hz < hi)
    k = np.clip(np.round(hz[band][:, None] / f0[None, :]), 2, 10)        # nearest partial, [bins, frames]
    mask = np.abs(hz[band][:, None] - k * f0[None, :]) <= np.maximum(0.02 * k * f0[None, :], 1.5 * rate / n)
    total = p[band].sum()
    out = {"mix": (1.0, float((p[band] * mask).sum() / (total + 1e-30)))}
    for name, x in stems.items():
        q = _low_power(x, rate, rows, n)[band]
        frames = min(q.shape[1], mask.shape[1])
        q, m = q[:, :frames], mask[:, :frames]
        out[name] = (float(q.sum() / (total + 1e-30)), float((q * m).sum() / (q.sum() + 1e-30)))
    return out


def low_share(x, rate, below=150.0):
    low, total = low_energy(x, rate, below)
    return low / (total + 1e-30)


def score_real(tf, models, work):
    rows = []
    for path in REAL:
        name = os.path.splitext(os.path.basename(path))[0]
        row = dict(song=name)
        for label, model in models:
            out = os.path.join(work, "real-" + label)
            row[(label, "time")] = separate(tf, model, path, out)
            rate, bass = read(os.path.join(out, name, "Bass.wav"))
            _, drums = read(os.path.join(out, name, "Drums.wav"))
            stems = [read(os.path.join(out, name, s + ".wav"))[1] for s in STEMS]
            mix = sum(stems)
            bass_low, bass_all = low_energy(bass, rate)
            row[(label, "bass<150")] = bass_low / (bass_all + 1e-30)
            row[(label, "bass of mix<150")] = bass_low / (low_energy(mix, rate)[0] + 1e-30)
            row[(label, "drums transient")] = transient_share(drums, rate)
            row[("mix", "transient")] = transient_share(mix, rate)
            row[(label, "drums perc")] = percussive_share(drums, rate)
            row[("mix", "perc")] = percussive_share(mix, rate)
            row[(label, "bass share")] = float(np.sum(bass ** 2) / np.sum(mix ** 2))
            readings = partials_of({label: bass}, mix, rate)
            row[(label, "150-300 Hz")], row[(label, "on partials")] = readings[label]
            row[("mix", "on partials")] = readings["mix"][1]
            row[(label, "drums share")] = float(np.sum(drums ** 2) / np.sum(mix ** 2))
            shutil.rmtree(os.path.join(out, name), ignore_errors=True)
        rows.append(row)
        print(name, " ".join("%s/%s %.3f" % (k[0], k[1], v) for k, v in row.items() if isinstance(k, tuple)),
              flush=True)
    return rows


def markdown(rows, models, real_rows):
    labels = [l for l, _ in models]
    oracle = any(k[1] == "ideal ratio" for r in rows for k in r if isinstance(k, tuple))
    columns = labels + (["ideal ratio", "best mask"] if oracle else [])
    out = ["| song | lead | stem | baseline | " + " | ".join(columns) + " |",
           "|---|---|---|---|" + "---|" * len(columns)]
    means = {}
    for r in rows:
        for s in ["Bass", "Drums", "Vocals"]:
            if (s, "baseline") not in r:
                continue
            vals = [r[(s, "baseline")]] + [r[(s, l)] for l in columns]
            for i, v in enumerate(vals):
                means.setdefault((s, i), []).append(v)
            out.append("| %s | %s | %s | %s |" % (r["song"], r["lead"], s, " | ".join("%.1f" % v for v in vals)))
    for s in ["Bass", "Drums", "Vocals"]:
        if (s, 0) in means:
            out.append("| mean | | %s | %s |" % (s, " | ".join("%.1f" % np.mean(means[(s, i)])
                                                            for i in range(len(columns) + 1))))
    if oracle:
        # How much of the ideal ratio mask's gain over the baseline each model gets, song by song.
        out += ["", "Share of the ideal ratio mask's gain over the baseline:", "",
                "| song | " + " | ".join("%s %s" % (s, l) for s in ["Bass", "Drums"] for l in labels) + " |",
                "|---|" + "---|" * (2 * len(labels))]
        shares = {}
        for r in rows:
            cells = []
            for s in ["Bass", "Drums"]:
                for l in labels:
                    if (s, "ideal ratio") in r and (s, l) in r:
                        v = (r[(s, l)] - r[(s, "baseline")]) / max(r[(s, "ideal ratio")] - r[(s, "baseline")], 1e-9)
                        shares.setdefault((s, l), []).append(v)
                        cells.append("%.0f %%" % (100 * v))
                    else:
                        cells.append("-")
            out.append("| %s | %s |" % (r["song"], " | ".join(cells)))
        out.append("| mean | %s |" % " | ".join("%.0f %%" % (100 * np.mean(shares[(s, l)])) if (s, l) in shares else "-"
                                               for s in ["Bass", "Drums"] for l in labels))
    out += ["", "Transient share (percussive share):", "",
            "| song | true Drums | true Bass | true Vocals | true rest | mix | " +
            " | ".join("%s Drums" % l for l in labels) + " | true Bass < 150 Hz |",
            "|---|---|---|---|---|---|" + "---|" * len(labels) + "---|"]
    cell = lambda r, k: "%.0f %%" % (100 * r[k]) if k in r else "-"
    both = lambda r, k, p: cell(r, k) + (" (%s)" % cell(r, p) if p in r else "")
    for r in rows:
        out.append("| %s | %s | %s | %s | %s | %s | %s | %s |" % (
            r["song"], both(r, ("Drums", "true transient"), ("Drums", "true perc")), cell(r, ("Bass", "true transient")),
            cell(r, ("Vocals", "true transient")), cell(r, ("the rest", "true transient")),
            both(r, ("mix", "true transient"), ("mix", "true perc")),
            " | ".join(both(r, ("Drums", l + " transient"), ("Drums", l + " perc")) for l in labels),
            cell(r, ("Bass", "true <150"))))
    who = ["mix", "true Bass", "true others"] + labels
    if any((w, "on partials") in r for r in rows for w in who):
        out += ["", "Between 150 and 300 Hz: the share of the mix's energy there, and the share of that on "
                "the partials of the mix's bass line:", "",
                "| song | " + " | ".join(who) + " |", "|---|" + "---|" * len(who)]
        for r in rows:
            out.append("| %s | %s |" % (r["song"], " | ".join(
                "%.0f / %.0f %%" % (100 * r[(w, "150-300 Hz")], 100 * r[(w, "on partials")])
                if (w, "150-300 Hz") in r else "-" for w in who)))
    if real_rows:
        out += ["", "| recording | model | Bass energy < 150 Hz | the mix's < 150 Hz in Bass "
                "| Drums transient share | mix transient share | Drums percussive share | mix percussive share "
                "| the mix's 150-300 Hz in Bass | on the bass line's partials (mix) |",
                "|---|---|---|---|---|---|---|---|---|---|"]
        for r in real_rows:
            for l in labels:
                out.append("| %s | %s | %.0f %% | %.0f %% | %.0f %% | %.0f %% | %.0f %% | %.0f %% | %.0f %% | %.0f %% (%.0f %%) |" % (
                    r["song"], l, 100 * r[(l, "bass<150")], 100 * r[(l, "bass of mix<150")],
                    100 * r[(l, "drums transient")],
                    100 * r[("mix", "transient")], 100 * r[(l, "drums perc")], 100 * r[("mix", "perc")],
                    100 * r[(l, "150-300 Hz")], 100 * r[(l, "on partials")], 100 * r[("mix", "on partials")]))
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tf", default=os.path.join(ROOT, "build/bin/tf_analyse"))
    ap.add_argument("--model", action="append", default=[], help="LABEL=FILE (repeatable)")
    ap.add_argument("--songs", default=os.path.expanduser("~/.cache/tuneforge-multitrack-eval"),
                    help="held-out songs (an empty name skips them)")
    ap.add_argument("--last", type=int, default=0,
                    help="only the last N songs of --songs: of a training set, its validation split (train_stems.py "
                         "--valid), songs made from the sounds trained on that no training step heard")
    ap.add_argument("--first", type=int, default=0,
                    help="only the first N songs of --songs: of a training set, songs trained on")
    ap.add_argument("--real", action="store_true")
    ap.add_argument("--oracle", action="store_true", help="also the ideal ratio mask's and the best mask's SDR")
    ap.add_argument("--md", default="")
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="tfstems-")
    models = [tuple(m.split("=", 1)) for m in a.model]
    if not models:
        fixed = os.path.join(work, "fixed", "assets4.dat")
        os.makedirs(os.path.dirname(fixed))
        subprocess.run([sys.executable, os.path.join(HERE, "make_fixed_model.py"), fixed], check=True)
        models = [("trained", os.path.join(ROOT, "resources/runtime/assets4.dat")), ("fixed", fixed)]
    try:
        rows = score_songs(a.tf, models, a.songs, work, a.oracle, a.last, a.first) if a.songs else []
        real_rows = score_real(a.tf, models, work) if a.real else []
    finally:
        shutil.rmtree(work, ignore_errors=True)
    md = markdown(rows, models, real_rows)
    print(md)
    if a.md:
        with open(a.md, "w") as f:
            f.write(md)


if __name__ == "__main__":
    main()
