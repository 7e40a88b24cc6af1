#!/usr/bin/python3
"""Tries a fixed exchange between the Bass, Drums and "the rest" stems in the low band after the
model, and scores it against the true stems:

  tools/stem_models/low_band_exchange.py [--songs DIR] [--stems DIR] [--model FILE] [--jobs N] FC,W,A,B,R ...

Each setting moves, below FC Hz (a 20 Hz taper around it) on the model's own transform (4096
points, hop 1024):
  A  a share of the part of the Drums stem that lasts (a grey-scale opening over W frames) to Bass;
  B  a share of the part of the Bass stem that does not last to Drums;
  R  a share of the part of "the rest" that lasts to Bass.
A negative A or B moves only as far as the receiving stem is the louder in that bin (|A| times
its share of the two magnitudes; -2 and below: of their powers). The four stems still add up to
the mix. The model's stems come from tf_analyse --only stems (made afresh in a scratch folder
unless --stems names a folder of them). It prints, per song, the oracle-gain baseline, the ideal
ratio mask and the model's SDR with each setting after it, then per setting the mean and least
share of the ideal ratio mask's gain for Bass and Drums, the songs under 35 and 60 %, the stems
below the baseline and the lead's mean SDR.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
from multiprocessing import get_context

os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
import numpy as np  # noqa: E402
from scipy.ndimage import maximum_filter1d, minimum_filter1d  # noqa: E402
from scipy.signal import istft, stft  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import evaluate as ev  # noqa: E402

N, HOP, ROWS = 4096, 1024, 40        # rows up to 430 Hz: the settings stay below that


def spectrum(x):
    return stft(x.T, nperseg=N, noverlap=N - HOP, window="hann")[2][:, :ROWS]    # [2, ROWS, frames]


def signal(z, n):
    full = np.zeros((z.shape[0], N // 2 + 1, z.shape[2]), complex)
    full[:, :ROWS] = z
    return istft(full, nperseg=N, noverlap=N - HOP, window="hann")[1].T[:n]


def opening(m, w):
    return maximum_filter1d(minimum_filter1d(m, w, axis=-1, mode="nearest"), w, axis=-1, mode="nearest")


def gate(share, mine, theirs):
    """How much of a bin may move: all of it, or as far as the receiving stem is the louder."""
    if share >= 0:
        return share
    if share > -2:
        return abs(share) * theirs / (theirs + mine + 1e-12)
    return np.minimum(abs(share) * theirs ** 2 / (theirs ** 2 + mine ** 2 + 1e-20), 1.0)


def exchange(est, setting):
    fc, w, a, b, r = setting
    n, w = len(est["Bass"]), int(w)
    bass, drums, rest = spectrum(est["Bass"]), spectrum(est["Drums"]), spectrum(est["the rest"])
    hz = np.arange(ROWS) * 44100 / N
    band = np.clip((fc - hz) / 20.0 + 0.5, 0, 1)[None, :, None]
    to_bass, to_drums, from_rest = (np.zeros_like(bass) for _ in range(3))
    if a:
        m = np.abs(drums)
        moved = np.minimum(gate(a, m, np.abs(bass)) * band * opening(m, w) / (m + 1e-12), 1.0) * drums
        to_bass, to_drums = to_bass + moved, to_drums - moved
    if b:
        m = np.abs(bass)
        moved = np.minimum(gate(b, m, np.abs(drums)) * band * (m - opening(m, w)) / (m + 1e-12), 1.0) * bass
        to_drums, to_bass = to_drums + moved, to_bass - moved
    if r:
        m = np.abs(rest)
        moved = np.minimum(r * band * opening(m, w) / (m + 1e-12), 1.0) * rest
        to_bass, from_rest = to_bass + moved, from_rest - moved
    out = dict(est)
    out["Bass"] = est["Bass"] + signal(to_bass, n)
    out["Drums"] = est["Drums"] + signal(to_drums, n)
    out["the rest"] = est["the rest"] + signal(from_rest, n)
    return out


def score(job):
    songs, stems, name, settings = job
    truth = {s: ev.read(os.path.join(songs, name, s + ".wav"))[1] for s in ev.STEMS}
    n = len(truth["Bass"])
    est = {s: ev.read(os.path.join(stems, name, s + ".wav"))[1][:n] for s in ev.STEMS}
    mix = sum(truth.values())
    energy = {s: np.sum(x ** 2) for s, x in truth.items()}
    total = sum(energy.values())
    ideal = ev.oracle_masks(truth)
    res = {s: dict(base=ev.sdr(truth[s], mix * energy[s] / total), irm=ideal[s][0])
           for s in ("Bass", "Drums", "Vocals") if energy[s] > 0}
    for i, setting in enumerate(settings):
        e = est if setting is None else exchange(est, setting)
        for s in res:
            res[s][i] = ev.sdr(truth[s], e[s])
    return name, res


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--songs", default=os.path.expanduser("~/.cache/tuneforge-multitrack-eval"))
    ap.add_argument("--stems", default="", help="the model's stems of each song, NAME/<stem>.wav")
    ap.add_argument("--model", default=os.path.join(ev.ROOT, "resources/runtime/assets4.dat"))
    ap.add_argument("--tf", default=os.path.join(ev.ROOT, "build/bin/tf_analyse"))
    ap.add_argument("--jobs", type=int, default=4, help="songs at once (each needs about 3.5 GB)")
    ap.add_argument("settings", nargs="+", help="FC,W,A,B,R")
    a = ap.parse_args()
    settings = [None] + [tuple(float(v) for v in s.split(",")) for s in a.settings]
    if any(s is not None and len(s) != 5 for s in settings):
        sys.exit("each setting is FC,W,A,B,R")
    names = sorted(m["name"] for m in json.load(open(os.path.join(a.songs, "songs.json"))))
    with tempfile.TemporaryDirectory() as work:
        stems = a.stems or work
        if not a.stems:
            for name in names:
                ev.separate(a.tf, a.model, os.path.join(a.songs, name + ".wav"), stems)
        rows = []
        with get_context("spawn").Pool(a.jobs) as pool:
            for name, res in pool.imap(score, [(a.songs, stems, nm, settings) for nm in names]):
                rows.append(res)
                print(name, " ".join("%s baseline %.2f ideal %.2f model %.2f" % (s, v["base"], v["irm"], v[0]) +
                                     "".join(" %.2f" % v[i] for i in range(1, len(settings)))
                                     for s, v in res.items()), flush=True)
    for i, setting in enumerate(settings):
        line = ["model" if setting is None else ",".join("%g" % v for v in setting)]
        for s, least in (("Bass", 0.35), ("Drums", 0.6)):
            share = [(r[s][i] - r[s]["base"]) / max(r[s]["irm"] - r[s]["base"], 1e-9) for r in rows if s in r]
            line.append("%s mean %.1f %% least %.1f %% under %d of %d" % (
                s, 100 * np.mean(share), 100 * min(share), sum(x < least for x in share), len(share)))
        below = sum(r[s][i] < r[s]["base"] for r in rows for s in r)
        lead = np.mean([r["Vocals"][i] for r in rows if "Vocals" in r])
        line.append("below the baseline %d, lead %.2f dB" % (below, lead))
        print(" | ".join(line), flush=True)


if __name__ == "__main__":
    main()
