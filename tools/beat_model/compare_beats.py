#!/usr/bin/python3
"""Beat F per song for the built-in beat network, another network (by default
the fixed graph of make_beat_network.py) and `aubio beat`, on the same files.

  tools/beat_model/compare_beats.py [--corpus DIR ...] [--model FILE.onnx] [--other FILE.onnx] [--md FILE]
  tools/beat_model/compare_beats.py --tempo [--model FILE.onnx] [AUDIO ...]

F is mir_eval's beat F-measure at ±70 ms with the first 5 s ignored, as
tools/corpus/score.py reports it. --tempo prints, for real recordings without
truth (by default the three of Debian's asc-music), the median-interval tempo
of each network and of aubio as found, slowed by 10 % (sox tempo 0.9, scaled
back) and pitched up two semitones (sox pitch 200).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools/corpus"))
from score import read_beats, run_aubio, score_beats  # noqa: E402

ASC = ["/usr/share/games/asc/music/frontiers.mp3", "/usr/share/games/asc/music/machine_wars.mp3",
       "/usr/share/games/asc/music/time_to_strike.mp3"]


def tf_beats(tf, wav, model, out):
    cmd = [tf, "--only", "beats"] + (["--beat-model", model] if model else []) + [wav, out]
    p = subprocess.run(cmd, capture_output=True, text=True)
    if p.returncode != 0:
        raise RuntimeError(p.stderr)
    name = os.path.splitext(os.path.basename(wav))[0]
    return read_beats(os.path.join(out, name + ".beats"))[0]


def tempo(beats):
    d = np.diff(beats)
    return 60.0 / float(np.median(d)) if len(d) else float("nan")


def compare(a, tmp):
    rows = []
    jobs = []
    for corpus in a.corpus:
        with open(os.path.join(corpus, "corpus.json")) as f:
            for meta in json.load(f):
                jobs.append((corpus, meta))

    def one(job):
        corpus, meta = job
        base = os.path.join(corpus, meta["name"])
        ref = read_beats(base + ".beats")[0]
        out = {}
        for key, model in (("trained", a.model), ("other", a.other)):
            d = os.path.join(tmp, key, os.path.basename(corpus))
            os.makedirs(d, exist_ok=True)
            out[key] = score_beats(ref, None, tf_beats(a.tf, base + ".wav", model, d), None)["F"]
        out["aubio"] = score_beats(ref, None, run_aubio(base + ".wav", 1)[0], None)["F"]
        return dict(name=meta["name"], drums=meta["drums"], bpm=meta["bpm"], bpm_end=meta.get("bpm_end"),
                    meter=meta["meter"], set=os.path.basename(corpus.rstrip("/")), **out)

    with ThreadPoolExecutor(a.jobs) as ex:
        rows = list(ex.map(one, jobs))
    lines = ["| set | song | drums | BPM | trained F | fixed graph F | aubio F |", "|---|---|---|---|---|---|---|"]
    for r in rows:
        bpm = "%d" % r["bpm"] + ("→%d" % r["bpm_end"] if r["bpm_end"] not in (None, r["bpm"]) else "")
        flag = " **below**" if r["trained"] < max(r["other"], r["aubio"]) - 0.01 else ""
        lines.append("| %s | %s | %s | %s | %.3f%s | %.3f | %.3f |" % (
            r["set"], r["name"], "yes" if r["drums"] else "no", bpm, r["trained"], flag, r["other"], r["aubio"]))
    for s in sorted(set(r["set"] for r in rows)):
        sub = [r for r in rows if r["set"] == s]
        lines.append("| %s | **mean** | | | %.3f | %.3f | %.3f |" % (
            s, *[np.mean([r[k] for r in sub]) for k in ("trained", "other", "aubio")]))
        dl = [r for r in sub if not r["drums"]]
        if dl:
            lines.append("| %s | mean without drums | | | %.3f | %.3f | %.3f |" % (
                s, *[np.mean([r[k] for r in dl]) for k in ("trained", "other", "aubio")]))
    return "\n".join(lines)


def tempos(a, tmp):
    files = a.audio or ASC
    lines = ["| recording | built-in | slowed 10 % (×1/0.9) | +2 semitones | fixed graph | slowed | +2 semitones "
             "| aubio | slowed | +2 semitones |", "|---|---|---|---|---|---|---|---|---|---|"]
    for path in files:
        name = os.path.splitext(os.path.basename(path))[0]
        wav = os.path.join(tmp, name + ".wav")
        slow = os.path.join(tmp, name + "_slow.wav")
        pitched = os.path.join(tmp, name + "_pitched.wav")
        if path.lower().endswith(".mp3"):     # sox reads no mp3 without libsox-fmt-mp3
            subprocess.run(["mpg123", "-q", "-w", wav, path], check=True)
        else:
            subprocess.run(["sox", path, wav], check=True)
        subprocess.run(["sox", "-q", wav, slow, "tempo", "0.9"], check=True)
        subprocess.run(["sox", "-q", wav, pitched, "pitch", "200"], check=True)
        row = []
        for beats_of in (lambda w: tf_beats(a.tf, w, a.model, tmp), lambda w: tf_beats(a.tf, w, a.other, tmp),
                         lambda w: run_aubio(w, 1)[0]):
            row += [tempo(beats_of(wav)), tempo(beats_of(slow)) / 0.9, tempo(beats_of(pitched))]
        lines.append("| %s | " % name + " | ".join("%.1f" % v for v in row) + " |")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--corpus", action="append", default=[])
    ap.add_argument("--tf", default=os.path.join(ROOT, "build/bin/tf_analyse"))
    ap.add_argument("--model", default="", help="the network to measure (default: the built-in one)")
    ap.add_argument("--other", default="", help="the network to compare with (default: the fixed graph)")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--md", default="")
    ap.add_argument("--tempo", action="store_true")
    ap.add_argument("audio", nargs="*")
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        if not a.other:
            a.other = os.path.join(tmp, "fixed.onnx")
            subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools/beat_model/make_beat_network.py"), a.other],
                           check=True)
        if a.tempo:
            text = tempos(a, tmp)
        else:
            if not a.corpus:
                a.corpus = [os.path.expanduser("~/.cache/tuneforge-beat-heldout"),
                            os.path.expanduser("~/.cache/tuneforge-corpus")]
            text = compare(a, tmp)
    print(text)
    if a.md:
        with open(a.md, "w") as f:
            f.write(text + "\n")


if __name__ == "__main__":
    main()
