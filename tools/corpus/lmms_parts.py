#!/usr/bin/python3
"""Renders bass lines and drum hits from lmms's own synthesisers, offline, for
the stem model's training (train_stems.py --parts DIR):

  tools/corpus/lmms_parts.py [--out DIR] [--lines N] [--seed S] [--jobs N]

  DIR/bass/PRESET_K.wav   N seeded bass lines per synthesiser preset (subtractive,
                          phase-modulation, acid, wavetable and additive basses),
                          fundamentals E1 to E3, 70 to 170 beats a minute
  DIR/hits/KIT/KIND_NAME.wav
                          every kick, snare, clap, hat, cymbal and tom of the
                          drum synthesiser's patches, one kit per folder, and
                          the drum presets of the other synthesisers ("presets")
  DIR/parts.json          what was rendered

These are a synthesis engine and patch set no training song was made with:
the General MIDI soundfonts, the recorded kits and the one-shot samples all
play recordings, where these compute each note (filters that follow an
envelope, phase and frequency modulation, drive). Each render is a small
project file played by `lmms render`; nothing is downloaded. The same seed
gives the same lines.
"""
import argparse
import json
import multiprocessing
import os
import random
import re
import subprocess
import tempfile
import warnings
import xml.etree.ElementTree as ET

import numpy as np
from scipy.io import wavfile

RATE = 44100
PRESETS = "/usr/share/lmms/presets/"
DRUMSYNTH = "/usr/share/lmms/samples/drumsynth/"
TICKS = 48                      # per beat

BASS_PRESETS = ["TripleOscillator/" + p for p in (
    "BlandModBass", "DistortedPMBass", "FutureBass", "FuzzyAnalogBass", "HugeGrittyBass",
    "PMFMFTWbass", "PMbass", "PercussiveBass", "PluckBass", "RaveBass", "ResoBass", "SpaceBass", "TB303",
    "WarmStack")] + ["LB302/GoodOldTimes", "LB302/STrash", "LB302/Oh Synth",
                     "Monstro/Phat", "Monstro/Growl", "Organic/Rubberband"]
# lmms's keys are MIDI notes less an octave; these presets sound one or two octaves under the key.
OCTAVES_UP = {"TripleOscillator/BlandModBass": 1, "TripleOscillator/DistortedPMBass": 1,
              "TripleOscillator/FuzzyAnalogBass": 1, "TripleOscillator/ResoBass": 1,
              "TripleOscillator/HugeGrittyBass": 2}
DRUM_PRESETS = {"kick": ["Kicker/KickPower", "Kicker/TrapKick", "TripleOscillator/Drums_Kick",
                         "TripleOscillator/Drums_HardKick"],
                "snare": ["Kicker/SnareLong", "Kicker/SnareMarch", "TripleOscillator/Drums_Snare"],
                "clap": ["Kicker/Clap", "Kicker/Clap dry"],
                "hat": ["Kicker/HihatClosed", "TripleOscillator/Drums_HihatC"],
                "open": ["Kicker/HihatOpen", "TripleOscillator/Drums_HihatO"]}
# The drum synthesiser's folders that are kits; the rest are pools of single sounds.
KITS = ["acoustic", "cr78", "cr8000", "electro", "farfisa", "jorgensohn", "linn", "r_n_b", "tr606", "tr77",
        "tr808", "tr909"]
POOLS = ["misc", "misc_bass", "misc_claps", "misc_hats", "misc_perc", "misc_electro", "latin"]
# What a hit is, from its file name, first match wins (no match: left out, as the effects are).
KINDS = [("open", r"h_open|hat_o|hat-o|hatop|open_h|open_hat|ohh"),
         ("hat", r"hat|hh|h_closed|hihat"),
         ("cymbal", r"ride|cym|crash|splash"),
         ("clap", r"clap|clp"),
         ("snare", r"snare|snr|^s_|sn_|rimshot|rim$|_rim"),
         ("tom", r"tom"),
         ("kick", r"kick|kik|bass_?drum|_bd|^bd|bd_|^k_|boom")]
SCALES = [[0, 2, 3, 5, 7, 8, 10], [0, 2, 4, 5, 7, 9, 11], [0, 3, 5, 7, 10], [0, 7, 12, 10, 5]]


def kind_of(name):
    n = name.lower()
    for kind, pattern in KINDS:
        if re.search(pattern, n):
            return kind
    return None


def project(track, bpm, notes, ticks):
    """An lmms project of one instrument track (an <instrumenttrack> element) playing notes
    [(tick, length, key, velocity)]."""
    proj = ET.Element("lmms-project", version="1.0", creator="LMMS", creatorversion="1.2.2", type="song")
    ET.SubElement(proj, "head", bpm="%d" % bpm, timesig_numerator="4", timesig_denominator="4",
                  mastervol="100", masterpitch="0")
    song = ET.SubElement(proj, "song")
    container = ET.SubElement(song, "trackcontainer", type="song")
    tr = ET.SubElement(container, "track", type="0", name="part", muted="0", solo="0")
    tr.append(track)
    pattern = ET.SubElement(tr, "pattern", pos="0", len=str(ticks), type="1", name="p", muted="0", steps="16")
    for tick, length, key, vel in notes:
        ET.SubElement(pattern, "note", pos=str(tick), len=str(length), key=str(key), vol=str(vel), pan="0")
    ET.SubElement(song, "timeline", lp0pos="0", lp1pos=str(ticks), lpstate="0")
    ET.SubElement(song, "controllers")
    return '<?xml version="1.0"?>\n<!DOCTYPE lmms-project>\n' + ET.tostring(proj, encoding="unicode")


def preset_track(name):
    root = ET.parse(PRESETS + name + ".xpf").getroot()
    track = root.find("instrumenttracksettings/instrumenttrack")
    # Every preset's notes at their own pitch: the presets' base notes differ.
    track.set("basenote", "57")
    track.set("pitch", "0")
    track.set("pan", "0")
    return track


def sample_track(path):
    track = ET.Element("instrumenttrack", vol="100", pan="0", pitch="0", basenote="57", pitchrange="1", fxch="0",
                       usemasterpitch="1")
    inst = ET.SubElement(track, "instrument", name="audiofileprocessor")
    ET.SubElement(inst, "audiofileprocessor", src=path, amp="100", sframe="0", eframe="1", lframe="0", looped="0",
                  reversed="0", stutter="0", interp="1")
    ET.SubElement(track, "eldata", fres="0.5", ftype="0", fcut="14000", fwet="0")
    return track


def render(text, tries=3):
    """The project rendered: [2, n] float32, or None where lmms failed each time (under load a
    render now and then fails and succeeds when run again)."""
    for _ in range(tries):
        x = _render(text)
        if x is not None and np.abs(x).max() > 1e-4:
            return x
    return None


def _render(text):
    with tempfile.TemporaryDirectory(prefix="tflmms-") as tmp:
        mmp, wav = os.path.join(tmp, "p.mmp"), os.path.join(tmp, "p.wav")
        with open(mmp, "w") as f:
            f.write(text)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=tmp)
        done = subprocess.run(["lmms", "--allowroot", "render", mmp, "-o", wav, "-f", "wav", "-s", str(RATE), "-a"],
                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        if done.returncode or not os.path.exists(wav):
            return None
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            rate, x = wavfile.read(wav)
        assert rate == RATE
        return np.asarray(x, np.float32).T


def bass_line(rng):
    """(bpm, notes as MIDI keys, ticks): eight bars of eighths to halves with a few rests, an octave jump now and then."""
    bpm = rng.randint(70, 170)
    root, scale = rng.randint(28, 40), rng.choice(SCALES)
    gate = rng.uniform(0.5, 1.0)
    notes, tick, ticks = [], 0, 8 * 4 * TICKS
    while tick < ticks:
        n = int(TICKS * rng.choice([0.25, 0.5, 0.5, 1, 1, 2]))
        if rng.random() > 0.12:
            key = root + rng.choice(scale) + 12 * (rng.random() < 0.2)
            notes.append((tick, max(3, int(n * gate)), key, rng.randint(70, 127)))
        tick += n
    return bpm, notes, ticks


def trimmed(x, floor=1e-4):
    loud = np.nonzero(np.abs(x).max(axis=0) > floor)[0]
    return x[:, :loud[-1] + 1] if len(loud) else x[:, :0]


def job(task):
    kind, out, arg = task
    if os.path.exists(out):
        return out, True
    if kind == "bass":
        name, seed = arg
        bpm, notes, ticks = bass_line(random.Random(seed))
        shift = 12 * OCTAVES_UP.get(name, 0) - 12
        x = render(project(preset_track(name), bpm, [(t, n, k + shift, v) for t, n, k, v in notes], ticks))
        if x is not None:
            x = x[:, :int(ticks / TICKS * 60 / bpm * RATE)]
    else:
        track = preset_track(arg) if arg.startswith(tuple(p + "/" for p in ("Kicker", "TripleOscillator"))) \
            else sample_track(arg)
        x = render(project(track, 120, [(0, TICKS * 4 if kind == "preset" else -192, 57, 100)], 4 * TICKS))
        if x is not None:
            x = trimmed(x)[:, :2 * RATE]
    rms = float(np.sqrt(np.mean(x ** 2))) if x is not None and x.size else 0.0
    if rms < 1e-4 or not np.isfinite(rms):
        return out, False
    x = x / (np.abs(x).max() + 1e-9) * 0.9
    os.makedirs(os.path.dirname(out), exist_ok=True)
    wavfile.write(out, RATE, x.T.astype(np.float32))
    return out, True


def tasks(out, lines, seed):
    rng = random.Random(seed)
    for name in BASS_PRESETS:
        for k in range(lines):
            yield "bass", os.path.join(out, "bass", "%s_%02d.wav" % (name.replace("/", "_").replace(" ", "_"), k)), \
                (name, rng.randrange(1 << 30))
    for folder in KITS + POOLS:
        for f in sorted(os.listdir(DRUMSYNTH + folder)):
            kind = kind_of(f[:-3]) if f.endswith(".ds") else None
            if kind:
                yield "hit", os.path.join(out, "hits", folder, "%s_%s.wav" % (kind, f[:-3].replace(" ", "_"))), \
                    DRUMSYNTH + folder + "/" + f
    for kind, names in DRUM_PRESETS.items():
        for name in names:
            yield "preset", os.path.join(out, "hits", "presets", "%s_%s.wav" % (kind, name.replace("/", "_")
                                                                                 .replace(" ", "_"))), name


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.expanduser("~/.cache/tuneforge-lmms-parts"))
    ap.add_argument("--lines", type=int, default=12, help="bass lines per preset")
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    a = ap.parse_args()
    todo = list(tasks(a.out, a.lines, a.seed))
    with multiprocessing.Pool(a.jobs) as pool:
        done = pool.map(job, todo, chunksize=1)
    kept = [os.path.relpath(p, a.out) for p, ok in done if ok]
    with open(os.path.join(a.out, "parts.json"), "w") as f:
        json.dump({"bass": sorted(p for p in kept if p.startswith("bass/")),
                   "hits": sorted(p for p in kept if p.startswith("hits/"))}, f, indent=1)
    print("%d of %d rendered into %s (%d bass lines)" % (len(kept), len(todo), a.out,
                                                        sum(p.startswith("bass/") for p in kept)))


if __name__ == "__main__":
    main()
