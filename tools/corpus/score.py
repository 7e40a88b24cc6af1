#!/usr/bin/python3
"""Score analysis results against the corpus truth with mir_eval.

  tools/corpus/score.py [--corpus DIR] [--est DIR] [--run TF_ANALYSE] [--only LIST]
                        [--section-method fusion|reindex|chroma] [--aubio] [--bss] [--songs a,b] [--repeat N] [--md FILE]

--est DIR      folder of results named like the truth (NAME.beats, NAME.tuning,
               NAME.lab, NAME.key, NAME.sections, NAME/<stem>.wav); only the files
               present are scored.
--run BIN      first run BIN [--only LIST] [--section-method M] CORPUS/NAME.wav EST
               for every song (EST defaults to CORPUS/../tuneforge-corpus-est) and time it.
--aubio        also run `aubio beat` on every song: its F-measure and wall time.
--bss          add mir_eval's bss_eval SDR for stems (mono, 11025 Hz: slow).

Tables go to stdout and, as Markdown, to --md (default EST/scores.md, or
./corpus-scores.md without EST).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import warnings
from concurrent.futures import ProcessPoolExecutor

import numpy as np
import mir_eval
from scipy.io import wavfile
from scipy.signal import resample_poly, stft

STEMS = ["Drums", "Bass", "Vocals", "the rest"]
BEAT_WINDOW = 0.07
TRIM = 5.0          # mir_eval.beat.trim_beats: beats before 5 s are ignored


# ---------------------------------------------------------------- readers

def read_beats(path):
    """Beat times and bar numbers (None when the file has only times)."""
    times, nums = [], []
    with open(path) as f:
        for line in f:
            p = line.split()
            if not p:
                continue
            times.append(float(p[0]))
            nums.append(int(float(p[1])) if len(p) > 1 else None)
    t = np.array(times)
    n = None if not nums or any(x is None for x in nums) else np.array(nums)
    return t, n


def read_first_line(path):
    with open(path) as f:
        for line in f:
            if line.strip():
                return line.strip()
    return ""


def read_wav(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        r, x = wavfile.read(path)
    if x.dtype == np.int16:
        x = x / 32768.0
    elif x.dtype == np.int32:
        x = x / 2147483648.0
    x = x.astype(np.float64)
    if x.ndim == 1:
        x = x[:, None]
    return r, x


# ---------------------------------------------------------------- scorers

def median_offset(ref, est):
    """Median of (detected - true) over beats within the tolerance, in ms."""
    if len(ref) == 0 or len(est) == 0:
        return float("nan")
    d = np.array([e - ref[np.argmin(np.abs(ref - e))] for e in est])
    d = d[np.abs(d) <= BEAT_WINDOW]
    return float(np.median(d) * 1000) if len(d) else float("nan")


def score_beats(ref_t, ref_n, est_t, est_n):
    r = mir_eval.beat.trim_beats(ref_t, TRIM)
    e = mir_eval.beat.trim_beats(est_t, TRIM)
    out = {"F": mir_eval.beat.f_measure(r, e, BEAT_WINDOW),
           "F all": mir_eval.beat.f_measure(ref_t, est_t, BEAT_WINDOW),
           "offset ms": median_offset(ref_t, est_t)}
    if est_n is not None and ref_n is not None:
        rd = mir_eval.beat.trim_beats(ref_t[ref_n == 1], TRIM)
        ed = mir_eval.beat.trim_beats(est_t[est_n == 1], TRIM)
        out["downbeat F"] = mir_eval.beat.f_measure(rd, ed, BEAT_WINDOW)
    return out


def score_chords(ref_path, est_path):
    ri, rl = mir_eval.io.load_labeled_intervals(ref_path)
    ei, el = mir_eval.io.load_labeled_intervals(est_path)
    s = mir_eval.chord.evaluate(ri, rl, ei, el)
    return {"root": s["root"], "majmin": s["majmin"], "sevenths": s["sevenths"]}


def score_sections(ref_path, est_path):
    ri, rl = mir_eval.io.load_labeled_intervals(ref_path)
    ei, el = mir_eval.io.load_labeled_intervals(est_path)
    ri, rl = mir_eval.util.adjust_intervals(ri, rl, t_min=0.0)
    ei, el = mir_eval.util.adjust_intervals(ei, el, t_min=0.0, t_max=ri.max())
    out = {}
    # trim=True: the boundaries at the start and end of the file are not counted
    for w in (0.5, 3.0):
        out["F@%.1f" % w] = mir_eval.segment.detection(ri, ei, window=w, trim=True)[2]
    out["pairwise F"] = mir_eval.segment.pairwise(ri, rl, ei, el)[2]
    out["n est"] = len(ei)
    out["n ref"] = len(ri)
    return out


def peak_tuning(path):
    """Reference tuning from interpolated spectral peaks (a circular mean of their
    offsets from the equal-tempered grid). Checks that the render is in tune."""
    r, x = read_wav(path)
    x = x.mean(axis=1)
    n = 8192
    f, _, z = stft(x, r, nperseg=n, noverlap=n - 4096)
    mag = np.abs(z)
    lg = np.log(mag + 1e-12)
    lo, hi = int(80 * n / r), int(2000 * n / r)
    acc = 0j
    for j in range(mag.shape[1]):
        m = mag[lo:hi, j]
        top = m.max()
        if top <= 0:
            continue
        k = np.nonzero((m[1:-1] > m[:-2]) & (m[1:-1] > m[2:]) & (m[1:-1] > 0.1 * top))[0] + 1 + lo
        a, b, c = lg[k - 1, j], lg[k, j], lg[k + 1, j]
        p = 0.5 * (a - c) / (a - 2 * b + c)
        cents = 1200 * np.log2((k + p) * r / n / 440.0)
        acc += np.sum(mag[k, j] * np.exp(2j * np.pi * cents / 100))
    return 440.0 * 2 ** (np.angle(acc) / (2 * np.pi) * 100 / 1200)


def plain_sdr(ref, est):
    """10 log10(|s|^2 / |s - est|^2) over all samples and channels."""
    num = np.sum(ref ** 2)
    den = np.sum((ref - est) ** 2)
    return float(10 * np.log10((num + 1e-12) / (den + 1e-12)))


def bss_sdr(refs, ests):
    """mir_eval bss_eval SDR per stem on mono signals at 11025 Hz."""
    r = np.stack([resample_poly(x.mean(axis=1), 1, 4) for x in refs])
    e = np.stack([resample_poly(x.mean(axis=1), 1, 4) for x in ests])
    return list(mir_eval.separation.bss_eval_sources(r, e, compute_permutation=False)[0])


def score_stems(corpus, est, name, with_bss):
    refs, names = [], []
    for s in STEMS:
        p = os.path.join(corpus, name, s + ".wav")
        if os.path.exists(p):
            _, x = read_wav(p)
            if np.any(x):   # a silent truth stem (no drums) has no SDR
                refs.append(x)
                names.append(s)
    if not refs:
        return {}
    mix = sum(refs)
    energy = [np.sum(x ** 2) for x in refs]
    trivial = [mix * (e / sum(energy)) for e in energy]
    ests = []
    for s in names:
        p = os.path.join(est, name, s + ".wav") if est else ""
        if p and os.path.exists(p):
            _, x = read_wav(p)
            y = np.zeros_like(refs[0])
            k = min(len(x), len(y))
            y[:k, :min(x.shape[1], y.shape[1])] = x[:k, :y.shape[1]]
            if x.shape[1] == 1 and y.shape[1] == 2:
                y[:k, 1] = x[:k, 0]
            ests.append(y)
        else:
            ests.append(None)
    out = {}
    for i, s in enumerate(names):
        out[s] = {"trivial": plain_sdr(refs[i], trivial[i])}
        if ests[i] is not None:
            out[s]["SDR"] = plain_sdr(refs[i], ests[i])
    if with_bss:
        tb = bss_sdr(refs, trivial)
        for i, s in enumerate(names):
            out[s]["bss trivial"] = tb[i]
        if all(e is not None for e in ests):
            eb = bss_sdr(refs, ests)
            for i, s in enumerate(names):
                out[s]["bss SDR"] = eb[i]
    return out


# ---------------------------------------------------------------- per song

def run_aubio(wav, repeat):
    wall = float("inf")
    for _ in range(max(1, repeat)):
        t0 = time.perf_counter()
        p = subprocess.run(["aubio", "beat", wav], capture_output=True, text=True)
        wall = min(wall, time.perf_counter() - t0)
    beats = np.array([float(x) for x in p.stdout.split()]) if p.returncode == 0 else np.array([])
    return beats, wall


def score_song(args):
    corpus, est, name, meta, opts = args
    base = os.path.join(corpus, name)
    res = {"name": name, "drums": meta.get("drums")}
    ref_t, ref_n = read_beats(base + ".beats")
    if opts["run"]:
        cmd = [opts["run"]] + (["--only", opts["only"]] if opts["only"] else []) \
            + (["--section-method", opts["section_method"]] if opts["section_method"] else []) + [base + ".wav", est]
        res["tf wall"] = float("inf")
        for _ in range(max(1, opts["repeat"])):
            t0 = time.perf_counter()
            p = subprocess.run(cmd, capture_output=True, text=True)
            res["tf wall"] = min(res["tf wall"], time.perf_counter() - t0)
        with open(os.path.join(est, name + ".log"), "w") as f:
            f.write(p.stdout + p.stderr)
        if p.returncode != 0:
            res["tf error"] = (p.stderr or p.stdout).strip().splitlines()[-1:] or ["exit %d" % p.returncode]
    e = os.path.join(est, name) if est else None
    if e and os.path.exists(e + ".beats"):
        et, en = read_beats(e + ".beats")
        res["beats"] = score_beats(ref_t, ref_n, et, en)
    if opts["aubio"]:
        ab, wall = run_aubio(base + ".wav", opts["repeat"])
        res["aubio"] = score_beats(ref_t, None, ab, None)
        res["aubio"]["wall"] = wall
    truth_hz = float(read_first_line(base + ".tuning"))
    res["tuning"] = {"truth": truth_hz}
    if opts["peak_tuning"]:
        res["tuning"]["peak"] = peak_tuning(base + ".wav")
    if e and os.path.exists(e + ".tuning"):
        try:
            res["tuning"]["est"] = float(read_first_line(e + ".tuning"))
        except ValueError:
            res["tuning"]["est"] = float("nan")
    if e and os.path.exists(e + ".lab"):
        res["chords"] = score_chords(base + ".lab", e + ".lab")
    if e and os.path.exists(e + ".key"):
        ref_k, est_k = read_first_line(base + ".key"), read_first_line(e + ".key")
        try:
            res["key"] = {"truth": ref_k, "est": est_k, "score": mir_eval.key.weighted_score(ref_k, est_k)}
        except ValueError:
            res["key"] = {"truth": ref_k, "est": est_k, "score": 0.0}
    if e and os.path.exists(e + ".sections"):
        res["sections"] = score_sections(base + ".sections", e + ".sections")
    if (e and os.path.isdir(e)) or opts["bss"] or opts["stems"]:
        res["stems"] = score_stems(corpus, est, name, opts["bss"])
    return res


# ---------------------------------------------------------------- tables

def cents(a, b):
    return 1200 * np.log2(a / b)


def fmt(v, pattern="%.3f"):
    if v is None or (isinstance(v, float) and np.isnan(v)):
        return "-"
    return pattern % v if isinstance(v, (float, np.floating)) else str(v)


class Table:
    def __init__(self, title, cols, note=""):
        self.title, self.cols, self.rows, self.note = title, cols, [], note

    def add(self, row):
        self.rows.append(row)

    def mean_row(self, label, rows, skip=1):
        vals = []
        for c in range(len(self.cols)):
            if c < skip:
                vals.append(label if c == 0 else "")
                continue
            xs = [r[c] for r in rows if isinstance(r[c], (float, np.floating)) and not np.isnan(r[c])]
            vals.append(float(np.mean(xs)) if xs else None)
        return vals

    def markdown(self, pattern):
        out = ["### " + self.title, ""]
        if self.note:
            out += [self.note, ""]
        out.append("| " + " | ".join(self.cols) + " |")
        out.append("|" + "|".join("---" for _ in self.cols) + "|")
        for r in self.rows:
            out.append("| " + " | ".join(fmt(v, pattern) for v in r) + " |")
        return "\n".join(out) + "\n"


def tables(results, opts):
    out = []
    beat_rows = [r for r in results if "beats" in r or "aubio" in r]
    if beat_rows:
        cols = ["song", "drums", "F", "F all", "downbeat F", "offset ms"]
        if opts["aubio"]:
            cols += ["aubio F", "aubio F all", "aubio offset ms", "aubio s"]
        if opts["run"]:
            cols += ["tf_analyse s"]
        t = Table("Beats", cols, "F-measure at ±70 ms (mir_eval.beat.f_measure); F ignores beats "
                  "in the first 5 s (mir_eval.beat.trim_beats), F all keeps them. Offset: median of "
                  "detected minus true time over beats within ±70 ms.")
        rows = []
        for r in beat_rows:
            b, a = r.get("beats", {}), r.get("aubio", {})
            row = [r["name"], "yes" if r["drums"] else "no", b.get("F"), b.get("F all"),
                   b.get("downbeat F"), b.get("offset ms")]
            if opts["aubio"]:
                row += [a.get("F"), a.get("F all"), a.get("offset ms"), a.get("wall")]
            if opts["run"]:
                row += [r.get("tf wall")]
            rows.append(row)
            t.add(row)
        t.add(t.mean_row("mean", rows, 2))
        t.add(t.mean_row("mean, drums", [x for x in rows if x[1] == "yes"], 2))
        t.add(t.mean_row("mean, no drums", [x for x in rows if x[1] == "no"], 2))
        out.append(t)
    tun = [r for r in results if "est" in r["tuning"] or "peak" in r["tuning"]]
    if tun:
        t = Table("Tuning", ["song", "truth Hz", "estimate Hz", "error cents", "peak check Hz", "peak error cents"],
                  "Peak check: tuning measured from the render's spectral peaks (checks the truth).")
        rows = []
        for r in tun:
            tu = r["tuning"]
            est, peak = tu.get("est"), tu.get("peak")
            row = [r["name"], tu["truth"], est, cents(est, tu["truth"]) if est else None,
                   peak, cents(peak, tu["truth"]) if peak else None]
            rows.append(row)
            t.add(row)
        m = t.mean_row("mean |error|", [[x[0], None, None, abs(x[3]) if x[3] is not None else None, None,
                                         abs(x[5]) if x[5] is not None else None] for x in rows])
        t.add(m)
        out.append(t)
    ch = [r for r in results if "chords" in r]
    if ch:
        t = Table("Chords", ["song", "root", "majmin", "sevenths"],
                  "Duration-weighted chord symbol recall (mir_eval.chord.evaluate).")
        rows = [[r["name"], r["chords"]["root"], r["chords"]["majmin"], r["chords"]["sevenths"]] for r in ch]
        for x in rows:
            t.add(x)
        t.add(t.mean_row("mean", rows))
        out.append(t)
    ky = [r for r in results if "key" in r]
    if ky:
        t = Table("Key", ["song", "truth", "estimate", "weighted score"], "mir_eval.key.weighted_score.")
        rows = [[r["name"], r["key"]["truth"], r["key"]["est"], r["key"]["score"]] for r in ky]
        for x in rows:
            t.add(x)
        t.add(t.mean_row("mean", rows, 3))
        out.append(t)
    se = [r for r in results if "sections" in r]
    if se:
        t = Table("Sections", ["song", "F@0.5", "F@3.0", "pairwise F", "est sections", "true sections"],
                  "Boundary hit F (mir_eval.segment.detection, trim=True: the start and end of the "
                  "file are not counted) and pairwise frame clustering F (mir_eval.segment.pairwise).")
        rows = [[r["name"], r["sections"]["F@0.5"], r["sections"]["F@3.0"], r["sections"]["pairwise F"],
                 r["sections"]["n est"], r["sections"]["n ref"]] for r in se]
        for x in rows:
            t.add(x)
        t.add(t.mean_row("mean", rows))
        out.append(t)
    st = [r for r in results if r.get("stems")]
    if st:
        cols = ["song"]
        keys = ["SDR", "trivial"] + (["bss SDR", "bss trivial"] if opts["bss"] else [])
        for s in STEMS:
            cols += ["%s %s" % (s, k) for k in keys]
        t = Table("Stems", cols, "SDR in dB: 10 log10(|s|²/|s−ŝ|²) over the full-rate stereo signal. "
                  "Trivial: each stem estimated as the mix times its energy share. "
                  + ("bss: mir_eval.separation.bss_eval_sources SDR on mono at 11025 Hz. " if opts["bss"] else "")
                  + "A stem silent in the truth (songs without drums) is not scored.")
        rows = []
        for r in st:
            row = [r["name"]]
            for s in STEMS:
                row += [r["stems"].get(s, {}).get(k) for k in keys]
            rows.append(row)
            t.add(row)
        t.add(t.mean_row("mean", rows))
        out.append(t)
    errs = [r for r in results if "tf error" in r]
    return out, errs


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--corpus", default=os.path.expanduser("~/.cache/tuneforge-corpus"))
    ap.add_argument("--est", default="")
    ap.add_argument("--run", default="", help="tf_analyse to run on every song first")
    ap.add_argument("--only", default="", help="passed to tf_analyse --only")
    ap.add_argument("--section-method", default="", help="passed to tf_analyse --section-method")
    ap.add_argument("--aubio", action="store_true")
    ap.add_argument("--bss", action="store_true")
    ap.add_argument("--stems", action="store_true", help="score the trivial stem estimate even without results")
    ap.add_argument("--peak-tuning", action="store_true", help="check the truth tuning from the audio")
    ap.add_argument("--songs", default="")
    ap.add_argument("--jobs", type=int, default=1,
                    help="songs scored at once (keep 1 when timing tf_analyse or aubio)")
    ap.add_argument("--repeat", type=int, default=1, help="run tf_analyse and aubio N times; report the fastest")
    ap.add_argument("--md", default="")
    ap.add_argument("--json", default="", help="also write all figures as JSON")
    a = ap.parse_args()

    if not os.path.exists(os.path.join(a.corpus, "corpus.json")):
        sys.exit("no corpus at %s: run tools/corpus/gen.py" % a.corpus)
    with open(os.path.join(a.corpus, "corpus.json")) as f:
        metas = json.load(f)
    if a.songs:
        want = set(a.songs.split(","))
        metas = [m for m in metas if m["name"] in want]
    if a.run:
        a.run = os.path.abspath(a.run)
        if not a.est:
            a.est = os.path.join(os.path.dirname(os.path.abspath(a.corpus)), "tuneforge-corpus-est")
        os.makedirs(a.est, exist_ok=True)
    if a.est and os.path.realpath(a.est) == os.path.realpath(a.corpus):
        sys.exit("results must not go into the corpus folder: they would overwrite the truth")
    opts = dict(run=a.run, only=a.only, section_method=a.section_method, aubio=a.aubio, bss=a.bss, stems=a.stems, peak_tuning=a.peak_tuning,
                repeat=a.repeat)
    if a.aubio and not shutil.which("aubio"):
        sys.exit("aubio not found: run tools/corpus/setup.sh")
    work = [(a.corpus, a.est, m["name"], m, opts) for m in metas]
    if a.jobs > 1:
        with ProcessPoolExecutor(max_workers=a.jobs) as ex:
            results = list(ex.map(score_song, work))
    else:
        results = [score_song(w) for w in work]

    tabs, errs = tables(results, opts)
    text = "\n".join(t.markdown("%.3f") for t in tabs)
    if errs:
        text += "\n### tf_analyse failures\n\n" + "\n".join("- %s: %s" % (r["name"], r["tf error"][0]) for r in errs) + "\n"
    print(text)
    md = a.md or (os.path.join(a.est, "scores.md") if a.est else "corpus-scores.md")
    with open(md, "w") as f:
        f.write("# Corpus scores\n\nCorpus: %s  \nResults: %s\n\n" % (a.corpus, a.est or "-") + text)
    if a.json:
        with open(a.json, "w") as f:
            json.dump(results, f, indent=1, default=float)
    print("written %s" % md)


if __name__ == "__main__":
    main()
