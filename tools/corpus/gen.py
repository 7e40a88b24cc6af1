#!/usr/bin/python3
"""Generate the measuring corpus: synthesised songs with known beats, chords,
key, sections, tuning and stems.

  tools/corpus/gen.py [--out DIR] [--jobs N] [--only NAME,...] [--clips DIR]
                      [--cents C] [--set songs|cadences|bench|forms]

Each song NAME is written as MIDI, rendered one instrument group at a time with
fluidsynth, and summed here, so NAME.wav is exactly the sum of NAME/<Stem>.wav.
Everything is seeded: two runs give identical files.
"""
import argparse
import warnings
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor

import mido
import numpy as np
from scipy.io import wavfile
from scipy.signal import resample_poly

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from songs import SONGS, SOUNDFONTS, beat_train, beat_valid, bench, cadences, forms, heldout  # noqa: E402

RATE = 44100
LEAD_IN = 0.5      # seconds of silence before the first beat
TAIL = 2.5         # seconds after the last bar, for release and reverb
TICKS = 2000       # ticks per quarter; with 1 s quarters a tick is 0.5 ms

STEMS = ["Drums", "Bass", "Vocals", "the rest"]
CH_REST = [0, 1, 2]
CH_BASS = 3
CH_VOCALS = 4
CH_DRUMS = 9
STEM_CHANNELS = {"Drums": [CH_DRUMS], "Bass": [CH_BASS], "Vocals": [CH_VOCALS],
                 "the rest": CH_REST}

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITY = {"maj": [0, 4, 7], "min": [0, 3, 7], "7": [0, 4, 7, 10],
           "maj7": [0, 4, 7, 11], "min7": [0, 3, 7, 10]}
MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]

KICK, SNARE, STICK, CHH, PHH, OHH, CRASH, RIDE = 36, 38, 37, 42, 44, 46, 49, 51


def pitch_class(name):
    pc = NOTE[name[0]]
    for c in name[1:]:
        pc += 1 if c == "#" else -1
    return pc % 12


def parse_chord(label):
    root, qual = label.split(":")
    return pitch_class(root), QUALITY[qual]


# ---------------------------------------------------------------- timing

def beat_times(song, n_beats):
    """Times of beats 0..n_beats (one past the last, to close the last beat)."""
    bpm0 = song["bpm"]
    bpm1 = song.get("bpm_end", bpm0)
    mode = song.get("tempo", "const")
    meter = song["meter"]
    rit_start = n_beats - song.get("rit_bars", 0) * meter
    # rubato: each beat's length strays by a smoothed random factor (its own
    # generator, so songs without rubato keep their draws)
    rubato = song.get("rubato", 0.0)
    wander = random.Random(song["seed"] * 7919 + 1)
    drift = 0.0
    t = [LEAD_IN]
    for i in range(n_beats):
        if mode == "accel":
            bpm = bpm0 + (bpm1 - bpm0) * i / max(1, n_beats - 1)
        elif mode == "rit" and i >= rit_start:
            bpm = bpm0 + (bpm1 - bpm0) * (i - rit_start + 1) / (n_beats - rit_start)
        elif mode == "step" and i >= n_beats // 2 - (n_beats // 2) % meter:
            bpm = bpm1
        else:
            bpm = bpm0
        if rubato:
            drift = 0.6 * drift + wander.gauss(0.0, rubato)
        t.append(t[-1] + 60.0 / bpm * (1.0 + drift))
    return t


class Clock:
    """Beat position (in beats from the first beat, pickup included) to seconds."""

    def __init__(self, times):
        self.t = times

    def __call__(self, pos):
        n = len(self.t) - 1
        i = min(max(int(math.floor(pos)), 0), n - 1)
        return self.t[i] + (pos - i) * (self.t[i + 1] - self.t[i])


# ---------------------------------------------------------------- composing

class Song:
    def __init__(self, plan):
        self.s = plan
        self.rng = random.Random(plan["seed"])
        self.meter = plan["meter"]
        self.pickup = plan["pickup"]
        self.sub = plan.get("sub", 2)      # subdivisions of a beat: 3 in 6/8
        tonic, mode = plan["key"].split()
        self.tonic = pitch_class(tonic)
        self.scale = [(self.tonic + d) % 12 for d in (MAJOR if mode == "major" else MINOR)]
        self.notes = []        # (channel, start_beat, end_beat, pitch, velocity)
        self.bars = []         # (start_beat, section, [(start_beat, end_beat, label)])
        self.sections = []     # (start_beat, end_beat, name)
        self.melodies = {}
        self.voicing = [60, 64, 67]

    # --- layout: bars, chords and sections on the beat grid
    def layout(self):
        pos = float(self.pickup)
        for name, nbars in self.s["form"]:
            prog = self.s["prog"][name]
            start = pos
            for b in range(nbars):
                entry = prog[b % len(prog)]
                labels = entry if isinstance(entry, list) else [entry]
                step = self.meter / len(labels)
                chords = [(pos + k * step, pos + (k + 1) * step, lab)
                          for k, lab in enumerate(labels)]
                self.bars.append((pos, name, b, chords))
                pos += self.meter
            self.sections.append((start, pos, name))
        self.n_beats = int(pos)

    def add(self, ch, start, dur, pitch, vel):
        vel = int(min(127, max(1, vel + self.rng.randint(-6, 6))))
        self.notes.append((ch, start, start + dur, int(pitch), vel))

    # --- accompaniment
    def voice(self, label):
        root, ivs = parse_chord(label)
        pcs = [(root + i) % 12 for i in ivs]
        best = None
        for inv in range(len(pcs)):
            order = pcs[inv:] + pcs[:inv]
            for base in range(52, 66):
                if base % 12 != order[0]:
                    continue
                v = [base]
                for pc in order[1:]:
                    n = v[-1] + 1
                    while n % 12 != pc:
                        n += 1
                    v.append(n)
                if v[-1] > 79:
                    continue
                cost = sum(abs(a - b) for a, b in zip(sorted(v), sorted(self.voicing)))
                cost += abs(len(v) - len(self.voicing)) * 3
                if best is None or cost < best[0]:
                    best = (cost, v)
        self.voicing = best[1]
        return self.voicing

    def comp(self, ch, style, start, end, label, vel):
        v = self.voice(label)
        dur = end - start
        if style == "sustain":
            for p in v:
                self.add(ch, start, dur * 0.98, p, vel)
        elif style == "block":
            b = start
            while b < end - 1e-6:
                for p in v:
                    self.add(ch, b, 0.8, p, vel if (b - start) % 2 == 0 else vel - 12)
                b += 1
        elif style == "arp":
            seq = v + [v[0] + 12] + v[1:][::-1]
            k, b = 0, start
            step = 1.0 / self.sub
            while b < end - 1e-6:
                self.add(ch, b, step, seq[k % len(seq)], vel if k % self.sub == 0 else vel - 10)
                k += 1
                b = start + k * step
        elif style == "waltz":     # the "pah pah" of a waltz; the bass plays the "oom"
            b = start
            while b < end - 1e-6:
                if (b - start) % self.meter != 0:
                    for p in v:
                        self.add(ch, b, 0.7, p, vel)
                b += 1
        elif style == "stab":      # offbeat stabs (funk, shuffle)
            b = start + (0.5 if self.sub == 2 else 2.0 / 3.0)
            while b < end - 1e-6:
                for p in v:
                    self.add(ch, b, 0.3, p, vel)
                b += 1
        elif style == "ostinato":  # held chord, and its top note repeated short on every beat
            for p in v:
                self.add(ch, start, dur * 0.98, p, vel - 22)
            b = start
            while b < end - 1e-6:
                accent = 12 if (b - self.pickup) % self.meter == 0 else 0
                self.add(ch, b, 0.35, v[-1] + 12, vel - 6 + accent)
                b += 1
        elif style == "strum":     # a chord on every beat, low to high, the first of the bar louder
            b = start
            while b < end - 1e-6:
                accent = 10 if (b - self.pickup) % self.meter == 0 else 0
                for k, p in enumerate(v):
                    self.add(ch, b + 0.012 * k, 0.9, p, vel - 8 + accent)
                b += 1

    def bassline(self, style, start, end, label, next_label, vel):
        root, ivs = parse_chord(label)
        r = 36 + (root - 36) % 12
        if r < 38:
            r += 12
        fifth = r + 7
        dur = end - start
        if style == "long":
            self.add(CH_BASS, start, dur * 0.95, r, vel)
        elif style == "roots":
            if dur >= 4:
                self.add(CH_BASS, start, 1.9, r, vel)
                self.add(CH_BASS, start + 2, 1.5, fifth if self.rng.random() < 0.6 else r, vel - 8)
                self.add(CH_BASS, start + 3.5, 0.45, r + 12 if self.rng.random() < 0.5 else r, vel - 10)
            elif dur == 3:
                self.add(CH_BASS, start, 0.95, r, vel)
            else:
                self.add(CH_BASS, start, dur * 0.95, r, vel)
        elif style == "drive":      # eighths on the root, an octave jump before each half bar
            n = self.sub
            for k in range(int(round(dur * n))):
                self.add(CH_BASS, start + k / n, 0.9 / n, r + 12 if k % (2 * n) == 2 * n - 1 else r,
                         vel if k % n == 0 else vel - 12)
        elif style == "walk":
            nroot = parse_chord(next_label)[0] if next_label else root
            target = 36 + (nroot - 36) % 12
            if target < 38:
                target += 12
            steps = int(round(dur))
            line = [r, r + ivs[1], r + 7] + [r + ivs[-1]] * 8
            line = line[:steps]
            line[-1] = target + (1 if self.rng.random() < 0.5 else -1)
            for k, p in enumerate(line):
                self.add(CH_BASS, start + k, 0.9, p, vel if k == 0 else vel - 8)
        elif style == "waltz":      # root, then the fifth below on alternate bars
            low5 = fifth - 12 if fifth - 12 >= 36 else fifth
            bars = int(round(dur / self.meter))
            for k in range(max(1, bars)):
                self.add(CH_BASS, start + k * self.meter, 0.9, r if k % 2 == 0 else low5, vel)

    def drums(self, style, start, first_in_section, last_bar):
        m = self.meter
        hits = []
        if m == 2 or self.sub != 2:
            return self.drums_two(style, start, first_in_section, last_bar)
        if style == "light":
            hits = [(b, CHH, 60) for b in range(m)]
        elif style == "basic":
            if m == 4:
                hits = [(0, KICK, 100), (2, KICK, 92), (1, SNARE, 96), (3, SNARE, 96)]
                if self.rng.random() < 0.4:
                    hits.append((2.5, KICK, 80))
            else:
                hits = [(0, KICK, 100), (1, SNARE, 80), (2, SNARE, 80)]
            hits += [(k * 0.5, CHH, 78 if k % 2 == 0 else 58) for k in range(2 * m)]
        elif style == "full":
            if m == 4:
                hits = [(0, KICK, 110), (1.5, KICK, 86), (2, KICK, 100), (1, SNARE, 110), (3, SNARE, 110)]
            else:
                hits = [(0, KICK, 110), (1, SNARE, 96), (2, SNARE, 90)]
            hits += [(k * 0.5, OHH if k % 2 == 1 else CHH, 80 if k % 2 == 0 else 55) for k in range(2 * m)]
        elif style == "half":
            hits = [(0, KICK, 100), (m // 2 + (0 if m == 4 else 1), STICK, 90)]
            hits += [(k, RIDE, 76) for k in range(m)]
        if first_in_section and style in ("full", "basic"):
            hits.append((0, CRASH, 100))
        if last_bar and style != "light":
            hits += [(m - 1, SNARE, 90), (m - 0.5, SNARE, 100)]
        for b, n, v in hits:
            self.add(CH_DRUMS, start + b, 0.25, n, v)

    def drums_two(self, style, start, first_in_section, last_bar):
        """Two-beat bars (2/4, 6/8) and compound time: kick, backbeat, hats on the subdivisions."""
        m, n = self.meter, self.sub
        hats = [(k / n, CHH, 76 if k % n == 0 else 56) for k in range(m * n)]
        if style == "light":
            hits = [(b, CHH, 60) for b in range(m)]
        elif style == "basic":
            hits = [(0, KICK, 100), (m - 1, SNARE, 92)] + hats
        elif style == "full":
            hits = [(0, KICK, 110), (m - 1, SNARE, 108), (m - 1.0 / n, KICK, 80)] + hats
        else:
            hits = [(0, KICK, 100), (m - 1, STICK, 88)] + [(b, RIDE, 76) for b in range(m)]
        if first_in_section and style in ("full", "basic"):
            hits.append((0, CRASH, 100))
        if last_bar and style != "light":
            hits += [(m - 1 + k / n, SNARE, 90 + 4 * k) for k in range(n)]
        for b, note, v in hits:
            self.add(CH_DRUMS, start + b, 0.25, note, v)

    # --- melody, one per section kind, repeated whenever the section recurs
    def melody_for(self, name, bars):
        if name in self.melodies:
            return self.melodies[name]
        rng = random.Random(self.s["seed"] * 1000 + sum(map(ord, name)))
        centre = {"chorus": 74, "bridge": 69}.get(name, 69)
        third = 1.0 / 3.0
        if self.sub == 3:
            rhythms = [[1, 1], [2], [2 * third, third, 1], [third, third, third, 1], [1, 2 * third, third]]
            rhythms = [r * (self.meter // 2) for r in rhythms]
        elif self.meter == 4:
            rhythms = [[1, 1, 1, 1], [2, 1, 1], [1.5, 0.5, 2], [1, 0.5, 0.5, 2], [0.5, 0.5, 0.5, 0.5, 2], [3, 1]]
        elif self.meter == 2:
            rhythms = [[1, 1], [2], [0.5, 0.5, 1], [1.5, 0.5]]
        else:
            rhythms = [[1, 1, 1], [2, 1], [1.5, 0.5, 1], [3]]
        notes = []
        prev = centre
        for bi, (bstart, _, _, chords) in enumerate(bars):
            rh = rhythms[rng.randrange(len(rhythms))]
            off = 0.0
            for d in rh:
                t = off
                label = next(c[2] for c in chords if c[0] - bstart <= t < c[1] - bstart)
                root, ivs = parse_chord(label)
                if abs(t - round(t)) < 1e-6:
                    pcs = [(root + i) % 12 for i in ivs]
                else:
                    pcs = self.scale
                cands = [p for p in range(centre - 9, centre + 10) if p % 12 in pcs]
                cands.sort(key=lambda p: abs(p - prev) + rng.random() * 3 + 0.3 * abs(p - centre))
                p = cands[0] if rng.random() < 0.7 else cands[min(1, len(cands) - 1)]
                notes.append((bi, t, d * 0.92, p))
                prev = p
                off += d
        self.melodies[name] = notes
        return notes

    # --- the whole arrangement
    def compose(self):
        self.layout()
        s = self.s
        drums = s["drums"]
        waltz = self.meter == 3
        styles = {
            "intro": dict(comp=("sustain", 0), pad=None, bass=None, drums="light", melody=False),
            "verse": dict(comp=("waltz" if waltz else "arp", 0), pad=None,
                          bass="waltz" if waltz else "roots", drums="basic", melody=True),
            "chorus": dict(comp=("block", 0), pad=("sustain", 1),
                           bass="waltz" if waltz else "drive", drums="full", melody=True),
            "bridge": dict(comp=("sustain" if waltz else "arp", 2), pad=None, bass="long",
                           drums="half", melody=True),
            "outro": dict(comp=("sustain", 0), pad=("sustain", 1), bass="long", drums=None, melody=False),
        }
        if s.get("bass_style"):
            for k in ("verse", "chorus", "bridge"):
                styles[k]["bass"] = s["bass_style"]
        for sec, style in s.get("comp", {}).items():
            styles[sec]["comp"] = (style, styles[sec]["comp"][1])
        # melody per section occurrence
        i = 0
        while i < len(self.bars):
            name = self.bars[i][1]
            j = i
            while j < len(self.bars) and self.bars[j][1] == name and (j == i or self.bars[j][2] != 0):
                j += 1
            occ = self.bars[i:j]
            st = styles[name]
            all_chords = [c for bar in occ for c in bar[3]]
            for bi, (bstart, _, bnum, chords) in enumerate(occ):
                last_bar = (j == len(self.bars)) and bi == len(occ) - 1
                for ci, (c0, c1, lab) in enumerate(chords):
                    k = all_chords.index((c0, c1, lab))
                    nxt = all_chords[k + 1][2] if k + 1 < len(all_chords) else None
                    style, ch = st["comp"]
                    if last_bar:
                        style = "sustain"
                    self.comp(ch, style, c0, c1, lab, 70 if name != "chorus" else 64)
                    if st["pad"]:
                        self.comp(st["pad"][1], st["pad"][0], c0, c1, lab, 54)
                    if st["bass"]:
                        self.bassline(st["bass"], c0, c1, lab, nxt, 92)
                if drums and st["drums"]:
                    self.drums(st["drums"], bstart, bi == 0, bi == len(occ) - 1 and j < len(self.bars) and self.bars[j][1] == "chorus")
            if st["melody"]:
                for bi, t, d, p in self.melody_for(name, occ):
                    self.add(CH_VOCALS, occ[bi][0] + t, d, p, 100)
            i = j
        # final melody note on the last downbeat
        last = self.bars[-1]
        lab = last[3][0][2]
        root = parse_chord(lab)[0]
        self.add(CH_VOCALS, last[0], self.meter * 0.95, 60 + (root - 60) % 12 + 12 * ((60 + (root - 60) % 12) < 65), 96)
        if drums:
            self.add(CH_DRUMS, last[0], 0.5, CRASH, 100)
            self.add(CH_DRUMS, last[0], 0.5, KICK, 100)
        # pickup: a run up to the first downbeat, and a fill on drum songs
        if self.pickup:
            first = parse_chord(self.bars[0][3][0][2])[0]
            target = 67 + (first - 67) % 12
            deg = [p for p in range(target - 12, target) if p % 12 in self.scale]
            for k in range(self.pickup):
                self.add(CH_VOCALS, k, 0.9, deg[-(self.pickup - k)], 92)
                if drums:
                    self.add(CH_DRUMS, k, 0.25, SNARE, 84 + 8 * k)
                    self.add(CH_DRUMS, k + 0.5, 0.25, SNARE, 70 + 8 * k)


# ---------------------------------------------------------------- writing

def write_midi(path, song, clock, channels, end_time):
    s = song.s
    progs = {CH_REST[0]: s["rest"][0], CH_REST[1]: s["rest"][1], CH_REST[2]: s["rest"][2],
             CH_BASS: s["bass"], CH_VOCALS: s["vocals"]}
    cents = s.get("cents", 0.0)
    volumes = s.get("volumes", {})     # channel: CC 7 volume, for varied mixes
    ev = []   # (time, order, message)
    for ch in channels:
        if "reverb_send" in s:
            ev.append((0.0, 0, mido.Message("control_change", channel=ch, control=91, value=s["reverb_send"])))
        if ch == CH_DRUMS:
            if ch in volumes:
                ev.append((0.0, 0, mido.Message("control_change", channel=ch, control=7, value=volumes[ch])))
            continue
        ev.append((0.0, 0, mido.Message("program_change", channel=ch, program=progs[ch])))
        ev.append((0.0, 0, mido.Message("control_change", channel=ch, control=7, value=volumes.get(ch, 100))))
        # pitch-bend range of 2 semitones, then the tuning offset as a bend
        for cc, val in ((101, 0), (100, 0), (6, 2), (38, 0), (101, 127), (100, 127)):
            ev.append((0.0, 0, mido.Message("control_change", channel=ch, control=cc, value=val)))
        bend = int(round(cents / 200.0 * 8192))
        ev.append((0.0, 0, mido.Message("pitchwheel", channel=ch, pitch=bend)))
    for ch, b0, b1, p, v in song.notes:
        if ch not in channels:
            continue
        ev.append((clock(b0), 2, mido.Message("note_on", channel=ch, note=p, velocity=v)))
        ev.append((clock(b1), 1, mido.Message("note_off", channel=ch, note=p, velocity=0)))
    # an inaudible event that keeps the player running through the tail
    ev.append((end_time, 3, mido.Message("control_change", channel=15, control=110, value=0)))
    ev.sort(key=lambda e: (e[0], e[1]))
    mf = mido.MidiFile(ticks_per_beat=TICKS)
    tr = mido.MidiTrack()
    mf.tracks.append(tr)
    tr.append(mido.MetaMessage("set_tempo", tempo=1000000, time=0))
    last = 0
    for t, _, msg in ev:
        tick = int(round(t * TICKS))
        tr.append(msg.copy(time=tick - last))
        last = tick
    tr.append(mido.MetaMessage("end_of_track", time=0))
    mf.save(path)


def render(midi, sf, wav, settings=()):
    extra = [a for k, v in settings for a in ("-o", "%s=%s" % (k, v))]
    subprocess.run(["fluidsynth", "-ni", "-q", "-C", "0", "-R", "1", "-g", "0.5"] + extra +
                   ["-r", str(RATE), "-T", "wav", "-O", "float", "-F", wav, sf, midi],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # fluidsynth adds a LIST chunk
        rate, data = wavfile.read(wav)
    assert rate == RATE
    return data.astype(np.float64)


def fmt(t):
    return "%.4f" % t


def build(plan, out):
    song = Song(plan)
    song.compose()
    times = beat_times(plan, song.n_beats)
    clock = Clock(times)
    last_note = max(clock(n[2]) for n in song.notes)
    end_time = max(times[-1], last_note) + TAIL
    n_samples = int(round(end_time * RATE))
    name = plan["name"]
    sf = SOUNDFONTS[plan["sf"]]
    tmp = tempfile.mkdtemp(prefix="tfcorpus-")
    settings = sorted(plan.get("fluidsynth", {}).items())
    try:
        write_midi(os.path.join(out, name + ".mid"), song, clock,
                   CH_REST + [CH_BASS, CH_VOCALS, CH_DRUMS], end_time)
        stems = {}
        if plan.get("mix_only"):
            # one render of everything: the training songs need no stems
            wav = os.path.join(tmp, "mix.wav")
            x = render(os.path.join(out, name + ".mid"), sf, wav, settings)
            y = np.zeros((n_samples, 2))
            k = min(n_samples, len(x))
            y[:k] = x[:k]
            stems["mix"] = y
        for stem in ([] if plan.get("mix_only") else STEMS):
            chans = STEM_CHANNELS[stem]
            if not any(n[0] in chans for n in song.notes):
                stems[stem] = np.zeros((n_samples, 2))
                continue
            mid = os.path.join(tmp, stem + ".mid")
            wav = os.path.join(tmp, stem + ".wav")
            write_midi(mid, song, clock, chans, end_time)
            x = render(mid, sf, wav, settings)
            y = np.zeros((n_samples, 2))
            k = min(n_samples, len(x))
            y[:k] = x[:k]
            stems[stem] = y
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    # one gain for all stems, quantised first so the mix is their exact sum
    peak = np.max(np.abs(sum(stems.values())))
    gain = 0.89 / peak * 10 ** (plan.get("level_db", 0.0) / 20)
    q = {k: np.round(v * gain * 32767).astype(np.int32) for k, v in stems.items()}
    mix = sum(q.values())
    assert np.max(np.abs(mix)) <= 32767
    if not plan.get("mix_only"):
        os.makedirs(os.path.join(out, name), exist_ok=True)
    for k, v in ([] if plan.get("mix_only") else q.items()):
        wavfile.write(os.path.join(out, name, k + ".wav"), RATE, v.astype(np.int16))
    wavfile.write(os.path.join(out, name + ".wav"), RATE, mix.astype(np.int16))

    # truth
    meter = song.meter
    with open(os.path.join(out, name + ".beats"), "w") as f:
        for i in range(song.n_beats):
            num = (i - song.pickup) % meter + 1
            f.write("%s %d\n" % (fmt(times[i]), num))
    lab = [(0.0, clock(song.pickup), "N")]
    for _, _, _, chords in song.bars:
        for c0, c1, l in chords:
            if lab[-1][2] == l:
                lab[-1] = (lab[-1][0], clock(c1), l)
            else:
                lab.append((clock(c0), clock(c1), l))
    lab.append((lab[-1][1], end_time, "N"))
    with open(os.path.join(out, name + ".lab"), "w") as f:
        for a, b, l in lab:
            f.write("%s %s %s\n" % (fmt(a), fmt(b), l))
    with open(os.path.join(out, name + ".key"), "w") as f:
        f.write(plan["key"] + "\n")
    with open(os.path.join(out, name + ".sections"), "w") as f:
        secs = song.sections
        for k, (b0, b1, sname) in enumerate(secs):
            a = 0.0 if k == 0 else clock(b0)
            b = end_time if k == len(secs) - 1 else clock(b1)
            f.write("%s %s %s\n" % (fmt(a), fmt(b), sname))
    tuning = 440.0 * 2 ** (plan.get("cents", 0.0) / 1200.0)
    with open(os.path.join(out, name + ".tuning"), "w") as f:
        f.write("%.3f\n" % tuning)
    bpm_end = plan.get("bpm_end", plan["bpm"])
    return dict(name=name, duration=round(end_time, 3), bpm=plan["bpm"], bpm_end=bpm_end,
                tempo=plan.get("tempo", "const"), meter=meter, pickup=song.pickup,
                drums=plan["drums"], key=plan["key"], tuning=round(tuning, 3),
                soundfont=os.path.basename(sf),
                programs=dict(rest=plan["rest"], bass=plan["bass"], vocals=plan["vocals"]),
                silent_stems=[k for k, v in q.items() if not v.any()])


def make_clip(out, clips, name, section, length, rate):
    """A short mono clip from just before a song's first SECTION, with its beats
    and chords cut to fit."""
    with open(os.path.join(out, name + ".sections")) as f:
        start = next(float(l.split()[0]) for l in f if l.split()[2] == section) - 0.25
    r, x = wavfile.read(os.path.join(out, name + ".wav"))
    a, b = int(start * r), int((start + length) * r)
    mono = x[a:b].astype(np.float64).mean(axis=1)
    y = resample_poly(mono, rate, r)
    os.makedirs(clips, exist_ok=True)
    base = os.path.join(clips, name)
    wavfile.write(base + ".wav", rate, np.clip(np.round(y), -32768, 32767).astype(np.int16))
    with open(os.path.join(out, name + ".beats")) as f, open(base + ".beats", "w") as g:
        for line in f:
            t, n = line.split()
            t = float(t) - start
            if 0 <= t < length:
                g.write("%s %s\n" % (fmt(t), n))
    with open(os.path.join(out, name + ".lab")) as f, open(base + ".lab", "w") as g:
        for line in f:
            t0, t1, l = line.split()
            t0, t1 = max(0.0, float(t0) - start), min(length, float(t1) - start)
            if t1 > t0:
                g.write("%s %s %s\n" % (fmt(t0), fmt(t1), l))
    for ext in (".key", ".tuning"):
        shutil.copy(os.path.join(out, name + ext), base + ext)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.expanduser("~/.cache/tuneforge-corpus"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", default="", help="comma-separated song names")
    ap.add_argument("--clips", default="", help="also cut the short test clips into this folder")
    ap.add_argument("--cents", type=float, default=None,
                    help="tune every song this many cents off 440 Hz (overrides the songs' own)")
    ap.add_argument("--set", default="songs", choices=["songs", "cadences", "bench", "forms", "beat-train", "beat-valid", "beat-heldout"],
                    help="cadences: a short cadence in each of the 24 keys; bench: one "
                         "four-minute song (default folders ~/.cache/tuneforge-cadences, "
                         "~/.cache/tuneforge-bench)")
    a = ap.parse_args()
    if a.set != "songs" and a.out == ap.get_default("out"):
        a.out = os.path.expanduser("~/.cache/tuneforge-" + a.set)
    for sf in SOUNDFONTS.values():
        if not os.path.exists(sf):
            sys.exit("missing soundfont %s: run tools/corpus/setup.sh" % sf)
    os.makedirs(a.out, exist_ok=True)
    only = set(filter(None, a.only.split(",")))
    chosen = {"songs": SONGS, "cadences": cadences(), "bench": bench(), "forms": forms(),
              "beat-train": beat_train(), "beat-valid": beat_valid(), "beat-heldout": heldout()}[a.set]
    plans = [s for s in chosen if not only or s["name"] in only]
    if a.cents is not None:
        plans = [dict(s, cents=a.cents) for s in plans]
    with ProcessPoolExecutor(max_workers=max(1, a.jobs)) as ex:
        metas = list(ex.map(build, plans, [a.out] * len(plans)))
    for m in metas:
        print("%-24s %5.1f s  %s  %d/4  %s" % (m["name"], m["duration"], m["key"], m["meter"],
                                               "drums" if m["drums"] else "no drums"))
    if not only:
        with open(os.path.join(a.out, "corpus.json"), "w") as f:
            json.dump(metas, f, indent=1)
    if a.clips and a.set == "songs":
        make_clip(a.out, a.clips, "pop_c_120", "verse", 4.0, 16000)
        make_clip(a.out, a.clips, "waltz_d_90_nodrums", "verse", 4.0, 16000)


if __name__ == "__main__":
    main()
