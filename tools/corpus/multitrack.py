#!/usr/bin/python3
"""Multitrack songs for training and measuring the stem separation model.

  tools/corpus/multitrack.py --set train|eval|drawn [--out DIR] [--count N] [--first N] [--jobs N]

--first N starts at song N (more training songs in a folder of their own:
--first 280 --count 320 --out DIR makes train_280 to train_599; from train_600
on, songs also use the csound GM bank and the FM bank; from train_1000 on,
they are nearer recordings: two in five have their drums from one of Debian's
recorded hydrogen kits, played by a small sampler here (velocity layers,
open hi-hats cut by the closed one, a synthetic room), one in five from an
AVL kit through fluidsynth, the others from the soundfont's kits with the
electronic ones, long kicks and all, more often; picked, slapped and synthesiser
basses come more often, some through drive, a resonant low-pass or a thin,
picked tone; and three in five add a low part that is not the bass: tuba,
cello, low piano, bassoon, baritone sax or trombone in "the rest", or timpani
with the drums). From train_1320 on, the bass and the low part are played from
a fifth sample set, freepats through timidity, and so are the kit in a third
of the songs and the other parts in half. From train_1640 on, freepats makes way
for one-shots: the bass is played by a small sampler from one bass note of
lmms's or sonic-pi's samples, and on half the songs the kit is put together
from their one-shots. From train_2000 on, every song is the power kit under a
fingered or picked bass, from the three soundfonts that have that kit (the
low part beside them stays).

Each song is composed from a seed (key, tempo, meter, chords, form, programs,
drum kit, patterns, panning, levels and reverb all drawn at random), written as
MIDI and rendered by fluidsynth one instrument group at a time, so the stems
add up exactly to the mix:

  Bass      electric, acoustic, fretless, slap and synth basses
  Drums     every General MIDI kit the soundfont has
  Vocals    a lead line: choir, voice and synth-voice programs, wind and synth
            leads, and on some songs espeak-ng singing syllables on the
            melody's pitches
  the rest  keys, guitars, strings, pads, brass

The training set uses FluidR3 GM and TimGM6mb with seeds from 1000 on; the
evaluation set uses MuseScore General with seeds from 1 on, so no evaluated
song, sample set or seed is ever heard in training. Training songs are shorter
and draw from more: every kit variant of their soundfont, basses in the
registers real ones use (E1 to G3, lowest most often), more drum patterns
(electronic, Latin percussion, fills) and wider levels and panning; those
draws are the training set's alone, so the evaluation songs stay as they were.
--set drawn (160 songs, seeds from 20000 on) composes and mixes songs as the
evaluation set does, at their lengths and with their forms, patterns, levels
and panning, but plays them from the training set's FluidR3 GM and TimGM6mb
and its kits: training songs drawn as the held-out ones are.
Files: NAME/<stem>.wav, 16-bit stereo 44.1 kHz, NAME.wav (the mix; not for the
training set, whose mix is the stems' sum) and songs.json.
"""
import argparse
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import warnings
from concurrent.futures import ProcessPoolExecutor
from fractions import Fraction

import mido
import numpy as np
from scipy.io import wavfile
from scipy.signal import resample_poly

RATE = 44100
TICKS = 2000
STEMS = ["Drums", "Bass", "Vocals", "the rest"]
CH_DRUMS, CH_BASS, CH_LEAD = 9, 3, 4
CH_REST = [0, 1, 2]
GROUP = {"Drums": [CH_DRUMS], "Bass": [CH_BASS], "Vocals": [CH_LEAD], "the rest": CH_REST}

SOUNDFONTS = {
    "train": ["/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"],
    "eval": ["/usr/share/sounds/sf3/MuseScore_General_Lite.sf3"],
}
# Composed and mixed as the held-out songs are, played from sample sets the training hears.
SOUNDFONTS["drawn"] = SOUNDFONTS["train"]
SEED_BASE = {"train": 1000, "eval": 1, "drawn": 20000}
# Songs from 600 on also use two more sample sets (Debian's csound GM bank and an FM bank), so
# the network hears more than two renderings of each program; the songs before keep theirs.
MORE_SOUNDFONTS_FROM = 600
MORE_TRAIN_SOUNDFONTS = ["/usr/share/sounds/sf2/sf_GMbank.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                         "/usr/share/sounds/sf2/sf_GMbank.sf2", "/usr/share/sounds/sf2/OPL-3_FM_128M.sf2",
                         "/usr/share/sounds/sf2/sf_GMbank.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"]

BASS_PROGRAMS = [32, 33, 34, 35, 36, 37, 38, 39, 33, 34]
# Songs from RECORDED_FROM on are nearer recordings: drums from recorded kits (Debian's hydrogen
# kits, played by our own sampler, and the AVL kits through fluidsynth) beside the General MIDI
# ones, electronic kits with long kicks more often, more picked, slapped and synthesiser basses,
# some through a filter or drive, and low instruments that are not the bass (tuba, cello, low
# piano, bassoon, baritone sax, trombone in "the rest"; timpani in "Drums"). Their draws come
# from a generator of their own, so every earlier song stays as it was.
RECORDED_FROM = 1000
HYDROGEN = "/usr/share/hydrogen/data/drumkits"
HYDROGEN_KITS = ["Audiophob", "BJA_Pacific", "ColomboAcousticDrumkit", "ElectricEmpireKit", "ForzeeStereo",
                 "Millo-Drums_v.1", "Millo_MultiLayered2", "Millo_MultiLayered3",
                 "The Black Pearl 1.0", "VariBreaks", "rumpf_kit_z01_h2"]
AVL_KITS = ["/usr/share/sounds/sf2/Black_Pearl_4_LV2.sf2", "/usr/share/sounds/sf2/Red_Zeppelin_4_LV2.sf2"]
RECORDED_BASSES = [34, 34, 36, 37, 37, 38, 38, 39, 39, 33, 35, 32]
BASS_FX = ["none", "none", "drive", "filter", "filter", "thin", "drive+filter"]
# (program, lowest, highest): low parts that belong to "the rest"; timpani (47) go with the drums.
LOW_PARTS = [(58, 28, 46), (42, 36, 55), (0, 28, 48), (1, 28, 48), (70, 34, 53), (67, 36, 55),
             (57, 40, 58), (47, 41, 53)]
CH_LOW = 5
# Songs from FREEPATS_FROM on also hear a fifth sample set, Debian's freepats through timidity: the
# bass and any low part always, the kit in a third of the songs, the other parts in half, each
# part at the level its soundfont rendering had. Their draws come from a generator of their own.
FREEPATS_FROM = 1320
FREEPATS_CFG = "/etc/timidity/freepats.cfg"
FREEPATS_PROGRAMS = {0, 1, 2, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 19, 21, 23, 24, 25, 26, 27, 28, 29, 30,
                     32, 33, 34, 35, 36, 37, 38, 40, 42, 44, 45, 46, 47, 48, 53, 56, 57, 58, 59, 60, 61,
                     64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 79, 80, 84, 88, 94, 95, 98, 101,
                     102, 104, 114, 115, 120, 122, 125}
FREEPATS_BASSES = [32, 33, 34, 34, 35, 36, 36, 37, 37, 38, 38]
# Songs from ONESHOTS_FROM on (and not freepats) have their bass played by a small sampler from one
# recorded or synthesised bass note (lmms's and sonic-pi's samples), resampled to each pitch, and
# half of them their kit put together from those packages' one-shots, one sample per drum.
ONESHOTS_FROM = 1640
LMMS = "/usr/share/lmms/samples/"
SONIC = "/usr/share/sonic-pi/samples/"
# (sample, the MIDI note it sounds)
ONESHOT_BASSES = [(LMMS + "basses/" + f, n) for f, n in (
    ("bass01.ogg", 36), ("bass_acid01.ogg", 40), ("bass_acid02.ogg", 36), ("bass_hard01.ogg", 32),
    ("bass_hard02.ogg", 36), ("bass_punch01.ogg", 26), ("horror_bass01.ogg", 33),
    ("matrix1000_pluck01.ogg", 36), ("rave_bass01.ogg", 33), ("rave_bass02.ogg", 41), ("rave_bass03.ogg", 45),
    ("rave_bass04.ogg", 44), ("synth_acid01.ogg", 36), ("synth_acid02.ogg", 24), ("techno_synth01.ogg", 33))] + \
    [(LMMS + "instruments/bassslap01.ogg", 38), (LMMS + "instruments/bassslap02.ogg", 36)] * 2 + \
    [(SONIC + f, n) for f, n in (
        ("bass_dnb_f.flac", 29), ("bass_drop_c.flac", 36), ("bass_hard_c.flac", 24), ("bass_thick_c.flac", 36),
        ("bass_trance_c.flac", 36), ("bass_voxy_c.flac", 36), ("bass_voxy_hit_c.flac", 36),
        ("bass_woodsy_c.flac", 36))]
# Songs from POWER_FROM on are the power kit under a fingered or picked bass, plainly rendered
# from the soundfonts that have that kit, so that pairing is heard more often. Their draws come
# from a generator of their own.
POWER_FROM = 2000
POWER_SOUNDFONTS = ["/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                    "/usr/share/sounds/sf2/sf_GMbank.sf2"]
KITS = [0, 8, 16, 24, 25, 32, 40, 48]
# Training draws from every kit its soundfont has, variants included.
TRAIN_KITS = {
    "FluidR3_GM.sf2": list(range(0, 20)) + [24, 25] + list(range(32, 37)) + [40, 41, 42, 48],
    "TimGM6mb.sf2": KITS,
    "sf_GMbank.sf2": KITS,
    "OPL-3_FM_128M.sf2": [0],
}
# Training basses sit where real ones do, E1 to G3, the lowest registers most often.
TRAIN_BASS_RANGES = [(28, 43), (28, 43), (28, 45), (29, 45), (31, 47), (33, 48), (36, 50), (38, 55)]
VOICE_PROGRAMS = [52, 53, 54, 85, 52, 53]
LEAD_PROGRAMS = [56, 57, 64, 65, 66, 68, 71, 73, 40, 80, 81, 82, 87, 22]
REST_PROGRAMS = {
    "keys": [0, 1, 2, 4, 5, 6, 7, 16, 17, 18, 19, 11, 12],
    "guitar": [24, 25, 26, 27, 28, 29, 30, 31, 105],
    "strings": [48, 49, 50, 51, 44, 45, 46],
    "pad": [88, 89, 90, 91, 92, 93, 94, 95, 61, 62, 60],
}
SYLLABLES = ["la", "na", "da", "oh", "ah", "ooh", "yeah", "love", "me", "you", "night", "day",
             "home", "go", "so", "my", "heart", "baby", "fly", "away", "light", "mi", "do", "no"]
VOICES = ["en+f1", "en+f2", "en+f3", "en+f4", "en+m1", "en+m3", "en+m5", "en+m7", "en", "de",
          "es", "it", "fr", "pt", "en+f5", "en+klatt"]

MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]
KICK, SNARE, STICK, CLAP, CHH, PHH, OHH, CRASH, RIDE, TOM_L, TOM_M, TOM_H, TAMB, COWBELL, SHAKER = \
    36, 38, 37, 39, 42, 44, 46, 49, 51, 45, 47, 50, 54, 56, 70
_d, _s = LMMS + "drums/", SONIC
ONESHOT_DRUMS = {
    (KICK, 35): [_d + "bassdrum0%d.ogg" % i for i in range(1, 5)] + [_d + "bassdrum_acoustic0%d.ogg" % i for i in (1, 2)]
    + [_d + "kick0%d.ogg" % i for i in range(1, 4)]     # kick04 is Vorbis in a WAV header
    + [_d + f + ".ogg" for f in ("kick_distorted01", "kick_hard01", "kick_hardcore01", "kick_hiphop01",
                                 "kick_long01", "kick_soft01", "kick_soft02")]
    + [_s + f + ".flac" for f in ("bd_808", "bd_ada", "bd_boom", "bd_fat", "bd_gas", "bd_haus", "bd_klub",
                                  "bd_mehackit", "bd_pure", "bd_sone", "bd_tek", "bd_zome", "bd_zum",
                                  "drum_bass_hard", "drum_bass_soft", "drum_heavy_kick", "elec_hollow_kick",
                                  "elec_soft_kick")],
    (SNARE, 40): [_d + "snare0%d.ogg" % i for i in range(1, 8)]
    + [_d + f + ".ogg" for f in ("snare_acoustic01", "snare_electro01", "snare_harsh01", "snare_hiphop01",
                                 "snare_hiphop02", "snare_muffled01", "snare_muffled02", "snare_short01",
                                 "nasty_snare01")]
    + [_s + f + ".flac" for f in ("sn_dolf", "sn_dub", "sn_generic", "sn_zome", "drum_snare_hard",
                                  "drum_snare_soft", "elec_snare", "elec_hi_snare", "elec_lo_snare",
                                  "elec_mid_snare", "elec_filt_snare")],
    (STICK,): [_d + f + ".ogg" for f in ("sidestick01", "snare_rim01", "rim01", "nasty_rim01")],
    (CLAP,): [_d + "clap0%d.ogg" % i for i in range(1, 5)] + [_s + "perc_snap.flac", _s + "perc_snap2.flac"],
    (CHH,): [_d + "hihat_closed0%d.ogg" % i for i in range(1, 6)] + [_s + "drum_cymbal_closed.flac"],
    (PHH,): [_d + "hihat_foot_pedal01.ogg", _s + "drum_cymbal_pedal.flac"],
    (OHH,): [_d + "hihat_opened0%d.ogg" % i for i in range(1, 4)] + [_s + "drum_cymbal_open.flac"],
    (CRASH, 57, 55, 52): [_d + "crash01.ogg", _d + "crash02.ogg"]
    + [_s + f + ".flac" for f in ("drum_cymbal_hard", "drum_cymbal_soft", "drum_splash_hard", "drum_splash_soft",
                                  "elec_cymbal")],
    (RIDE, 59, 53): [_d + "ride01.ogg", _d + "ride02.ogg"],
    (TAMB, SHAKER): [_d + "shaker0%d.ogg" % i for i in range(1, 4)],
    (COWBELL,): [_s + "drum_cowbell.flac"],
}
# Toms, low to high.
ONESHOT_TOMS = [[_d + "tom_low01.ogg", _d + "tom_mid01.ogg", _d + "tom_hi01.ogg"],
                [_s + "drum_tom_lo_hard.flac", _s + "drum_tom_mid_hard.flac", _s + "drum_tom_hi_hard.flac"],
                [_s + "drum_tom_lo_soft.flac", _s + "drum_tom_mid_soft.flac", _s + "drum_tom_hi_soft.flac"],
                [_d + "tom0%d.ogg" % i for i in (1, 3, 5)], [_d + "tom0%d.ogg" % i for i in (2, 4, 5)]]


# ---------------------------------------------------------------- composing

class Composer:
    def __init__(self, seed, training=False):
        self.training = training
        self.r = random.Random(seed)
        r = self.r
        self.meter = 3 if r.random() < 0.15 else 4
        self.bpm = r.uniform(68, 172)
        self.swing = r.random() < 0.2
        self.tonic = r.randrange(12)
        self.minor = r.random() < 0.45
        self.scale = [(self.tonic + d) % 12 for d in (MINOR if self.minor else MAJOR)]
        self.notes = []   # (channel, start_beat, end_beat, pitch, velocity)
        self.changes = []  # (start_beat, beats, pitch classes): the chords, for parts added afterwards

    def chord(self, degree):
        """Pitch classes of the diatonic triad (sometimes seventh) on a scale degree."""
        s = self.scale
        pcs = [s[degree % 7], s[(degree + 2) % 7], s[(degree + 4) % 7]]
        if self.r.random() < 0.25:
            pcs.append(s[(degree + 6) % 7])
        return pcs

    def progression(self, bars):
        pool = [[0, 5, 3, 4], [0, 3, 4, 0], [5, 3, 0, 4], [0, 4, 5, 3], [1, 4, 0, 0], [0, 6, 5, 4],
                [0, 3, 1, 4], [5, 4, 3, 4], [0, 2, 3, 4]]
        base = self.r.choice(pool)
        per_bar = 2 if self.r.random() < 0.2 else 1
        out = []
        for b in range(bars):
            degs = [base[(b * per_bar + k) % len(base)] for k in range(per_bar)]
            out.append([self.chord(d) for d in degs])
        return out

    def add(self, ch, start, dur, pitch, vel):
        if dur <= 0.02 or not 0 <= pitch <= 127:
            return
        vel = int(min(127, max(1, vel + self.r.randint(-8, 8))))
        if self.swing and abs(start * 2 - round(start * 2)) < 1e-6 and round(start * 2) % 2 == 1:
            start += 1 / 6
        self.notes.append((ch, start, start + dur, int(pitch), vel))

    def voicing(self, pcs, low, high):
        root = low + (pcs[0] - low) % 12
        v = []
        for pc in pcs:
            p = root + (pc - root) % 12
            while p < low:
                p += 12
            if p <= high:
                v.append(p)
        if self.r.random() < 0.4 and root + 12 <= high:
            v.append(root + 12)
        return sorted(set(v))

    def compose(self):
        r = self.r
        m = self.meter
        sections = []
        # Training songs are shorter: more songs, kits and sounds in the same space.
        n_sections = r.randint(2, 3) if self.training else r.randint(3, 6)
        kinds = ["verse", "chorus", "bridge"]
        progs = {k: self.progression(4) for k in kinds}
        for i in range(n_sections):
            kind = "verse" if i == 0 else r.choice(kinds)
            sections.append((kind, r.choice([4, 8])))
        pos = 0.0
        bass_range = r.choice(TRAIN_BASS_RANGES if self.training else [(28, 43), (33, 48), (36, 52)])
        bass_style = {k: r.choice(["long", "roots", "eighths", "walk", "octaves", "syncop", "sixteenths"]
                                  + (["roots", "eighths", "long"] if self.training else []))
                      for k in kinds}
        drum_style = {k: r.choice(["rock", "pop", "funk", "disco", "half", "shuffle", "sparse", "tom"]
                                  + (["electro", "latin", "rock", "fills"] if self.training else []))
                      for k in kinds}
        rest_style = [{k: r.choice(["block", "arp", "sustain", "strum", "stab", "broken"]) for k in kinds}
                      for _ in CH_REST]
        rest_range = [r.choice([(40, 64), (48, 72), (52, 79), (55, 84), (36, 60)]) for _ in CH_REST]
        lead_centre = r.randint(60, 76)
        melodies = {}
        self.parts = dict(drums=r.random() < 0.88, bass=r.random() < 0.92, lead=r.random() < 0.9,
                          rest=[True, r.random() < 0.6, r.random() < 0.4])
        for kind, bars in sections:
            prog = progs[kind]
            lead_on = self.parts["lead"] and r.random() < 0.85
            for b in range(bars):
                chords = prog[b % len(prog)]
                step = m / len(chords)
                for k, pcs in enumerate(chords):
                    c0 = pos + k * step
                    self.changes.append((c0, step, pcs))
                    if self.parts["bass"]:
                        self.bassline(bass_style[kind], c0, step, pcs, bass_range)
                    for i, ch in enumerate(CH_REST):
                        if self.parts["rest"][i]:
                            self.comp(ch, rest_style[i][kind], c0, step, pcs, rest_range[i])
                if self.parts["drums"]:
                    self.drums(drum_style[kind], pos, b == 0, b == bars - 1)
                pos += m
            if lead_on:
                key = kind
                if key not in melodies:
                    melodies[key] = self.melody(prog, bars, lead_centre + (3 if kind == "chorus" else 0))
                start = pos - bars * m
                for t, d, p in melodies[key]:
                    if t < bars * m:
                        self.add(CH_LEAD, start + t, d, p, 100)
        self.n_beats = pos
        return self

    def bassline(self, style, start, dur, pcs, rng):
        r = self.r
        low, high = rng
        root = low + (pcs[0] - low) % 12
        fifth = root + 7 if root + 7 <= high else root - 5
        if style == "long":
            self.add(CH_BASS, start, dur * 0.95, root, 92)
        elif style == "roots":
            k = 0
            while k < dur - 1e-6:
                self.add(CH_BASS, start + k, min(1, dur - k) * 0.9, root if k % 2 == 0 else fifth, 90)
                k += 1
        elif style == "eighths":
            for k in range(int(dur * 2)):
                self.add(CH_BASS, start + k * 0.5, 0.42, root, 92 if k % 2 == 0 else 78)
        elif style == "sixteenths":
            for k in range(int(dur * 4)):
                if r.random() < 0.75:
                    self.add(CH_BASS, start + k * 0.25, 0.2, root + (12 if r.random() < 0.15 else 0), 88)
        elif style == "octaves":
            for k in range(int(dur * 2)):
                self.add(CH_BASS, start + k * 0.5, 0.4, root + (12 if k % 2 else 0), 90)
        elif style == "walk":
            steps = [root, root + (pcs[1] - pcs[0]) % 12, fifth, root + r.choice([-1, 1, 2, 10])]
            for k in range(int(dur)):
                self.add(CH_BASS, start + k, 0.88, steps[k % 4], 90)
        elif style == "syncop":
            for t, d in ((0, 0.7), (0.75, 0.2), (1.5, 0.4), (2.5, 0.4), (3, 0.6)):
                if t < dur:
                    self.add(CH_BASS, start + t, min(d, dur - t), root if t != 2.5 else fifth, 90)

    def comp(self, ch, style, start, dur, pcs, rng):
        r = self.r
        v = self.voicing(pcs, *rng)
        if not v:
            return
        vel = 64
        if style == "sustain":
            for p in v:
                self.add(ch, start, dur * 0.98, p, vel - 8)
        elif style == "block":
            for k in range(int(dur)):
                for p in v:
                    self.add(ch, start + k, 0.8, p, vel if k % 2 == 0 else vel - 10)
        elif style == "strum":
            for k in range(int(dur * 2)):
                if r.random() < 0.8:
                    for j, p in enumerate(v):
                        self.add(ch, start + k * 0.5 + j * 0.02, 0.45, p, vel - 4 * (k % 2))
        elif style == "arp":
            seq = v + v[1:-1][::-1] if len(v) > 2 else v
            for k in range(int(dur * 2)):
                self.add(ch, start + k * 0.5, 0.48, seq[k % len(seq)], vel)
        elif style == "stab":
            for k in range(int(dur)):
                for p in v:
                    self.add(ch, start + k + 0.5, 0.25, p, vel)
        elif style == "broken":
            for k in range(int(dur)):
                self.add(ch, start + k, 0.9, v[0], vel)
                for p in v[1:]:
                    self.add(ch, start + k + 0.5, 0.45, p, vel - 10)

    def drums(self, style, start, first, last):
        r = self.r
        m = self.meter
        h = []
        hat = r.choice([CHH, CHH, PHH, RIDE])
        if style in ("rock", "pop"):
            h = [(0, KICK, 105), (2 % m, KICK, 95), (1, SNARE, 100)] + ([(3, SNARE, 100)] if m == 4 else [])
            h += [(k * 0.5, hat, 80 if k % 2 == 0 else 60) for k in range(2 * m)]
            if style == "pop" and r.random() < 0.5:
                h.append((2.5 if m == 4 else 1.5, KICK, 80))
        elif style == "funk":
            h = [(0, KICK, 105), (0.75, KICK, 80), (2.5 % m, KICK, 90), (1, SNARE, 105)] + \
                ([(3, SNARE, 105), (3.75, SNARE, 50)] if m == 4 else [])
            h += [(k * 0.25, CHH, 70 if k % 2 == 0 else 45) for k in range(4 * m)]
        elif style == "disco":
            h = [(k, KICK, 105) for k in range(m)] + [(k + 0.5, OHH, 75) for k in range(m)]
            h += [(1, CLAP, 95)] + ([(3, CLAP, 95)] if m == 4 else [])
        elif style == "half":
            h = [(0, KICK, 100), (m // 2 + (m % 2), SNARE if r.random() < 0.7 else STICK, 100)]
            h += [(k, RIDE, 72) for k in range(m)]
        elif style == "shuffle":
            h = [(0, KICK, 100), (1, SNARE, 95), (2 % m, KICK, 90)] + ([(3, SNARE, 95)] if m == 4 else [])
            h += [(k + f, hat, 70) for k in range(m) for f in (0, 2 / 3)]
        elif style == "sparse":
            h = [(0, KICK, 95)] + [(k + 0.5, SHAKER, 55) for k in range(m)] + [(m - 1, STICK, 80)]
        elif style == "tom":
            h = [(0, KICK, 100), (1, TOM_L, 90), (2 % m, TOM_M, 90), (m - 0.5, TOM_H, 85)]
            h += [(k, COWBELL if r.random() < 0.3 else CHH, 60) for k in range(m)]
        elif style == "electro":
            h = [(k, KICK, 110) for k in range(m)] + [(k * 0.25, CHH, 75 if k % 2 else 55) for k in range(4 * m)]
            h += [(1, CLAP, 100)] + ([(3, CLAP, 100), (3.5, SNARE, 70)] if m == 4 else [])
            if r.random() < 0.5:
                h += [(k + 0.5, OHH, 70) for k in range(m)]
        elif style == "latin":
            congas, bongos = [62, 63, 64], [60, 61]
            h = [(0, KICK, 95), (m - 1.5, KICK, 80)] + [(k * 0.5, r.choice(congas + bongos), 85) for k in range(2 * m)]
            h += [(t, 75, 90) for t in (0, 1.5, 3 % m)] + [(k + 0.5, r.choice([SHAKER, 69, 82]), 60) for k in range(m)]
            if r.random() < 0.5:
                h += [(k, r.choice([65, 66]), 85) for k in range(1, m, 2)]
        elif style == "fills":
            kit = [SNARE, TOM_H, TOM_M, TOM_L, 41, 43, 48, KICK]
            h = [(k * 0.25, r.choice(kit), r.randint(70, 115)) for k in range(4 * m) if r.random() < 0.7]
            h += [(k, r.choice([RIDE, 53, CHH, 57, 52, 55]), 75) for k in range(m)]
        if first and r.random() < 0.7:
            h.append((0, CRASH, 100))
        if last and r.random() < 0.6:
            toms = [SNARE, TOM_H, TOM_M, TOM_L]
            h += [(m - 1 + k * 0.25, toms[k], 90) for k in range(4)]
        for b, n, v in h:
            self.add(CH_DRUMS, start + b, 0.2, n, v)

    def melody(self, prog, bars, centre):
        r = self.r
        m = self.meter
        rhythms = ([[1, 1, 1, 1], [2, 1, 1], [1.5, 0.5, 2], [1, 0.5, 0.5, 2], [0.5] * 4 + [2], [3, 1],
                    [0.5, 1, 0.5, 2], [4]] if m == 4 else [[1, 1, 1], [2, 1], [1.5, 0.5, 1], [3]])
        notes, prev, t = [], centre, 0.0
        for b in range(bars):
            chords = prog[b % len(prog)]
            rh = r.choice(rhythms)
            if r.random() < 0.2:          # a breath: the bar's first notes rest
                rh = [-rh[0]] + rh[1:]
            off = 0.0
            for d in rh:
                if d < 0:
                    off += -d
                    continue
                pcs = chords[min(int(off / m * len(chords)), len(chords) - 1)] if off == int(off) else self.scale
                cands = [p for p in range(centre - 9, centre + 10) if p % 12 in pcs]
                cands.sort(key=lambda p: abs(p - prev) + r.random() * 4 + 0.3 * abs(p - centre))
                p = cands[0] if r.random() < 0.7 else cands[min(1, len(cands) - 1)]
                notes.append((b * m + off, d * r.uniform(0.8, 0.97), p))
                prev = p
                off += d
        return notes


def low_part(composer, rng, program, low, high):
    """Notes of a low instrument that is not the bass, on CH_LOW, from the song's chords: held
    roots, a line an octave or a fifth from the bass's, repeated notes, or for timpani single
    strokes and rolls. Drawn from rng only."""
    style = rng.choice(["held", "held", "line", "pulse"] if program != 47 else ["strokes", "rolls", "strokes"])
    out = []
    for c0, dur, pcs in composer.changes:
        if rng.random() < 0.2:
            continue
        root = low + (pcs[0] - low) % 12
        fifth = root + 7 if root + 7 <= high else root - 5
        if style == "held":
            out.append((c0, dur * 0.95, root if rng.random() < 0.7 else fifth, 80))
        elif style == "line":
            for k in range(int(dur)):
                out.append((c0 + k, 0.9, [root, fifth, root + 12 if root + 12 <= high else root][k % 3], 78))
        elif style == "pulse":
            for k in range(int(dur * 2)):
                out.append((c0 + k * 0.5, 0.4, root, 74 if k % 2 else 84))
        elif style == "strokes":
            for k in range(int(dur)):
                if rng.random() < 0.5:
                    out.append((c0 + k, 0.8, root if k % 2 == 0 else fifth, 95))
        else:
            for k in range(int(dur * 8)):
                out.append((c0 + k / 8.0, 0.12, root, 60 + int(30 * k / (dur * 8))))
    for t, d, p, v in out:
        composer.notes.append((CH_LOW, t, t + d, int(p), int(min(127, v + rng.randint(-8, 8)))))


# ---------------------------------------------------------------- recorded kits and treated basses

_kits = {}


def hydrogen_kit(name):
    """A hydrogen kit as {note: [(low, high, gain, samples [n, 2])]} for the General MIDI notes the
    composer writes, by the names of its instruments."""
    if name in _kits:
        return _kits[name]
    import xml.etree.ElementTree as ET
    folder = os.path.join(HYDROGEN, name)
    root = ET.parse(os.path.join(folder, "drumkit.xml")).getroot()
    for el in root.iter():
        el.tag = el.tag.split("}")[-1]
    found = []
    for inst in root.iter("instrument"):
        label = (inst.findtext("name") or "").lower()
        volume = float(inst.findtext("volume") or 1) * float(inst.findtext("gain") or 1)
        pan = (float(inst.findtext("pan_L") or 1), float(inst.findtext("pan_R") or 1))
        layers = []
        direct = inst.findtext("filename")          # older kits: one sample, no layers
        if direct and os.path.exists(os.path.join(folder, direct)):
            layers.append((0.0, 1.0, 1.0, os.path.join(folder, direct)))
        for layer in inst.iter("layer"):
            f = layer.findtext("filename")
            if f and os.path.exists(os.path.join(folder, f)):
                layers.append((float(layer.findtext("min") or 0), float(layer.findtext("max") or 1),
                               float(layer.findtext("gain") or 1), os.path.join(folder, f)))
        if layers and label:
            found.append((label, volume, pan, layers))

    def pick(*words, avoid=()):
        for w in words:
            for label, volume, pan, layers in found:
                if w in label and not any(a in label for a in avoid):
                    return volume, pan, layers
        return None

    toms = [f for f in found if "tom" in f[0]]
    order = lambda f: 0 if ("low" in f[0] or "floor" in f[0]) else 2 if ("hi" in f[0] or "high" in f[0]) else 1
    toms.sort(key=order)
    tom = lambda i: toms[min(i, len(toms) - 1)][1:] if toms else None
    wanted = {
        KICK: pick("kick", "bassdrum", "bass drum", "bd"), 35: pick("kick", "bassdrum", "bass drum"),
        SNARE: pick("snare", avoid=("roll", "rim")), 40: pick("snare", avoid=("roll",)),
        STICK: pick("stick", "rim", "click"), CLAP: pick("clap"),
        CHH: pick("closed", "hat cl", "hh", "hat", avoid=("open", "op ", "pedal")),
        PHH: pick("pedal", "closed", "hh", "hat", avoid=("open",)), OHH: pick("open", "hat op", "ohh", "hat"),
        CRASH: pick("crash", "splash", "cymbal"), 57: pick("crash", "cymbal"), 52: pick("china", "crash"),
        55: pick("splash", "crash"), RIDE: pick("ride", avoid=("bell", "cup")), 59: pick("ride"),
        53: pick("bell", "cup", "ride"), COWBELL: pick("cowbell"), TAMB: pick("tamb", "shaker", "maraca"),
        SHAKER: pick("shaker", "maraca", "tamb"),
        TOM_L: tom(0), 41: tom(0), 43: tom(0), TOM_M: tom(1), 48: tom(2), TOM_H: tom(2),
    }
    kit = {}
    for note, what in wanted.items():
        if what is None:
            continue
        volume, pan, layers = what
        kit[note] = [(lo, hi, volume * g, read_sample(path) * np.array(pan)) for lo, hi, g, path in layers]
    _kits[name] = kit
    return kit


def read_sample(path):
    """[n, 2] float64 at RATE, by way of sox (the kits' samples are FLAC, AIFF and WAV)."""
    with tempfile.TemporaryDirectory(prefix="tfkit-") as tmp:
        wav = os.path.join(tmp, "s.wav")
        subprocess.run(["sox", path, "-r", str(RATE), "-c", "2", "-b", "16", wav], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            _, x = wavfile.read(wav)
    return x.astype(np.float64) / 32768.0


def play_kit(kit, notes, bpm, n_samples, rng):
    """The drum notes played from a sample kit: the layer by velocity, open hi-hats cut by the next
    closed or pedal one, and a small room."""
    y = np.zeros((n_samples, 2))
    hats = sorted(int((0.3 + b0 * 60.0 / bpm) * RATE) for _, b0, _, p, _ in notes if p in (CHH, PHH))
    for _, b0, _, p, v in notes:
        if p not in kit:
            continue
        vel = v / 127.0
        layers = [l for l in kit[p] if l[0] <= vel <= l[1]] or kit[p]
        lo, hi, gain, x = layers[rng.randrange(len(layers))] if len(layers) > 1 else layers[0]
        at = int((0.3 + b0 * 60.0 / bpm) * RATE)
        x = x * gain * (0.35 + 0.65 * vel)
        if p == OHH:
            later = [h for h in hats if h > at]
            if later and later[0] - at < len(x):
                cut = later[0] - at
                x = x[:cut] * np.minimum(1, (cut - np.arange(cut)) / 400.0)[:, None]
        k = min(len(x), n_samples - at)
        if k > 0:
            y[at:at + k] += x[:k]
    if rng.random() < 0.7:
        y += room(y, rng)
    return y


def room(y, rng):
    """A small synthetic room's reflections of y: decaying decorrelated noise, 0.2 to 1.2 s."""
    n = int(rng.uniform(0.2, 1.2) * RATE)
    g = np.random.default_rng(rng.randrange(1 << 30))
    t = np.arange(n) / RATE
    ir = g.standard_normal((n, 2)) * np.exp(-6.9 * t / (n / RATE))[:, None]
    ir[: int(0.01 * RATE)] = 0
    size = 1 << int(np.ceil(np.log2(len(y) + n)))
    wet = np.fft.irfft(np.fft.rfft(y, size, axis=0) * np.fft.rfft(ir, size, axis=0), size, axis=0)[:len(y)]
    return wet * rng.uniform(0.05, 0.3) * np.sqrt(np.sum(y ** 2) / (np.sum(wet ** 2) + 1e-20))


def treat_bass(y, fx, rng):
    """A bass through what players and mixes put it through: drive (an overdriven amplifier), a
    resonant low-pass at a fixed corner (a synthesiser's filter), or a thin, picked tone with
    little below 100 Hz."""
    from scipy.signal import butter, sosfilt, iirpeak, lfilter
    level = np.sqrt(np.mean(y ** 2)) + 1e-12
    if "drive" in fx:
        pre = rng.uniform(2, 12) / (3 * level)
        bias = rng.uniform(0, 0.3)
        y = (np.tanh(y * pre + bias) - np.tanh(bias)) / pre
        y = sosfilt(butter(2, rng.uniform(1500, 5000), "low", fs=RATE, output="sos"), y, axis=0)
    if "filter" in fx:
        corner = math.exp(rng.uniform(math.log(250), math.log(2000)))
        y = sosfilt(butter(rng.choice([2, 4]), corner, "low", fs=RATE, output="sos"), y, axis=0)
        b, a = iirpeak(corner, rng.uniform(2, 8), fs=RATE)
        y = y + rng.uniform(0.5, 2.0) * lfilter(b, a, y, axis=0)
    if fx == "thin":
        y = sosfilt(butter(2, rng.uniform(80, 160), "high", fs=RATE, output="sos"), y, axis=0)
        b, a = iirpeak(rng.uniform(700, 2500), 1.5, fs=RATE)
        y = y + rng.uniform(0.5, 1.5) * lfilter(b, a, y, axis=0)
    return y * level / (np.sqrt(np.mean(y ** 2)) + 1e-12)


# ---------------------------------------------------------------- rendering

def song_plan(set_name, index):
    seed = SEED_BASE[set_name] + index
    r = random.Random(seed * 7919)
    sfs = SOUNDFONTS[set_name]
    if set_name == "train" and index >= MORE_SOUNDFONTS_FROM:
        sfs = MORE_TRAIN_SOUNDFONTS
    sf = sfs[index % len(sfs)]
    kits = TRAIN_KITS[os.path.basename(sf)] if set_name in ("train", "drawn") else KITS
    voice = r.random()
    plan = dict(name="%s_%03d" % (set_name, index), seed=seed, sf=sf,
                bass=r.choice(BASS_PROGRAMS), kit=r.choice(kits),
                lead=("espeak" if voice < 0.3 else r.choice(VOICE_PROGRAMS) if voice < 0.75
                      else r.choice(LEAD_PROGRAMS)),
                rest=[r.choice(REST_PROGRAMS[g]) for g in r.sample(list(REST_PROGRAMS), 3)],
                pan={ch: (64 + r.randint(-12, 12) if ch in (CH_BASS, CH_LEAD, CH_DRUMS) else r.randint(10, 118))
                     for ch in [CH_BASS, CH_LEAD, CH_DRUMS] + CH_REST},
                level={ch: r.randint(70, 120) for ch in [CH_BASS, CH_LEAD, CH_DRUMS] + CH_REST},
                reverb={ch: r.choice([0, 10, 30, 50, 80]) for ch in [CH_BASS, CH_LEAD, CH_DRUMS] + CH_REST},
                room=round(r.uniform(0.2, 0.9), 2))
    if set_name == "train":
        # Wider levels and panning than the held-out songs; drawn after them so those stay as they were.
        plan["level"] = {ch: r.randint(45, 127) for ch in plan["level"]}
        plan["pan"][CH_DRUMS] = 64 + r.randint(-30, 30)
        plan["pan"][CH_BASS] = 64 + r.randint(-20, 20)
    if set_name == "train" and index >= RECORDED_FROM:
        q = random.Random(seed * 7919 + 1)
        plan["sf"] = MORE_TRAIN_SOUNDFONTS[index % len(MORE_TRAIN_SOUNDFONTS)]
        kits = TRAIN_KITS[os.path.basename(plan["sf"])]
        source = q.random()
        if source < 0.4:
            plan["drumkit"] = q.choice(HYDROGEN_KITS)
        elif source < 0.6:
            plan["drumkit"] = q.choice(AVL_KITS)
        else:
            electronic = [k for k in (24, 25) if k in kits]
            plan["kit"] = q.choice(electronic) if electronic and q.random() < 0.4 else q.choice(kits)
        plan["bass"] = q.choice(RECORDED_BASSES)
        plan["bass_fx"] = q.choice(BASS_FX)
        plan["fx_seed"] = q.randrange(1 << 30)
        if q.random() < 0.6:
            program, low, high = q.choice(LOW_PARTS)
            plan["low"] = dict(program=program, low=low, high=high, seed=q.randrange(1 << 30))
            plan["pan"][CH_LOW] = q.randint(20, 108)
            plan["level"][CH_LOW] = q.randint(60, 120)
            plan["reverb"][CH_LOW] = q.choice([0, 10, 30, 50])
    if set_name == "train" and index >= POWER_FROM:
        q = random.Random(seed * 7919 + 4)
        plan.pop("drumkit", None)
        plan["sf"] = POWER_SOUNDFONTS[index % len(POWER_SOUNDFONTS)]
        plan["kit"] = 16
        plan["bass"] = q.choice([33, 34])
        plan["bass_fx"] = "none"
    elif set_name == "train" and index >= ONESHOTS_FROM:
        q = random.Random(seed * 7919 + 3)
        plan["oneshot_bass"] = q.randrange(len(ONESHOT_BASSES))
        if q.random() < 0.5:
            kit = {}
            for notes, pool in ONESHOT_DRUMS.items():
                pick = q.choice(pool)
                kit.update({str(n): pick for n in notes})
            toms = q.choice(ONESHOT_TOMS)
            for notes, pick in zip(((TOM_L, 41, 43), (TOM_M, 47), (48, TOM_H)), toms):
                kit.update({str(n): pick for n in notes})
            plan["drumkit"] = "oneshots"
            plan["oneshot_kit"] = kit
        plan["oneshot_seed"] = q.randrange(1 << 30)
    elif set_name == "train" and index >= FREEPATS_FROM:
        q = random.Random(seed * 7919 + 2)
        plan["bass"] = q.choice(FREEPATS_BASSES)
        chans = [CH_BASS] + ([CH_LOW] if "low" in plan else [])
        if q.random() < 1 / 3:
            plan.pop("drumkit", None)
            plan["kit"] = 0
            chans.append(CH_DRUMS)
        if q.random() < 0.5:
            chans += [ch for ch, prog in zip(CH_REST, plan["rest"]) if prog in FREEPATS_PROGRAMS]
        plan["freepats"] = chans
        plan["fp_seed"] = q.randrange(1 << 30)
    return plan


def write_midi(path, plan, notes, channels, bpm, end_beat):
    sec_per_beat = 60.0 / bpm
    progs = {CH_BASS: plan["bass"], CH_LEAD: plan["lead"] if isinstance(plan["lead"], int) else 0,
             CH_DRUMS: plan["kit"], CH_REST[0]: plan["rest"][0], CH_REST[1]: plan["rest"][1],
             CH_REST[2]: plan["rest"][2]}
    if "low" in plan:
        progs[CH_LOW] = plan["low"]["program"]
    ev = []
    for ch in channels:
        ev.append((0.0, 0, mido.Message("program_change", channel=ch, program=progs[ch])))
        for cc, val in ((7, plan["level"][ch]), (10, plan["pan"][ch]), (91, plan["reverb"][ch]), (93, 0)):
            ev.append((0.0, 0, mido.Message("control_change", channel=ch, control=cc, value=val)))
    for ch, b0, b1, p, v in notes:
        if ch in channels:
            ev.append((0.3 + b0 * sec_per_beat, 2, mido.Message("note_on", channel=ch, note=p, velocity=v)))
            ev.append((0.3 + b1 * sec_per_beat, 1, mido.Message("note_off", channel=ch, note=p, velocity=0)))
    ev.append((0.3 + end_beat * sec_per_beat + 2.0, 3, mido.Message("control_change", channel=15, control=110, value=0)))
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
    mf.save(path)


def render(midi, sf, wav, room):
    return synthesised_wav(["fluidsynth", "-ni", "-q", "-C", "0", "-R", "1", "-g", "0.5",
                            "-o", "synth.reverb.room-size=%.2f" % room, "-o", "synth.polyphony=256",
                            "-r", str(RATE), "-T", "wav", "-O", "float", "-F", wav, sf, midi], wav)


def render_freepats(midi, wav):
    return synthesised_wav(["timidity", "-c", FREEPATS_CFG, "-Ow", "--output-24bit", "--output-stereo",
                            "--preserve-silence", "-s", str(RATE), "-o", wav, midi], wav)


def synthesised_wav(command, wav):
    """Runs a MIDI renderer that writes wav and reads it back as float64."""
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        rate, data = wavfile.read(wav)
    assert rate == RATE
    return data.astype(np.float64)


def from_freepats(plan, song, notes, chans, n_samples, tmp, y):
    """y with each of chans' parts that the plan gives to freepats played from it instead, at the
    level (within 3 dB) its soundfont rendering had; a part freepats leaves silent stays."""
    rng = random.Random(plan["fp_seed"] + sum(chans))
    end_beat = song.n_beats + song.meter
    mid, wav = os.path.join(tmp, "f.mid"), os.path.join(tmp, "f.wav")

    def padded(x):
        z = np.zeros((n_samples, 2))
        k = min(n_samples, len(x))
        z[:k] = x[:k]
        return z
    for ch in chans:
        part = [n for n in notes if n[0] == ch]
        if ch not in plan.get("freepats", ()) or not part:
            continue
        write_midi(mid, plan, part, [ch], song.bpm, end_beat)
        # A part alone in its stem was rendered from the soundfont just before: y is its reference.
        ref = y if chans == [ch] else padded(render(mid, plan["sf"], wav, plan["room"]))
        new = padded(render_freepats(mid, wav))
        if not new.any() or not ref.any():
            continue
        scale = np.sqrt(np.mean(ref ** 2)) / np.sqrt(np.mean(new ** 2)) * 10 ** (rng.uniform(-3, 3) / 20)
        y = y - ref + new * scale
    return y


def oneshot_bass(plan, notes, bpm, n_samples, rng):
    """The bass line played from one sampled note, resampled to each pitch (formants and length
    move with it, as a simple sampler's do), cut at the note's end with a short release."""
    path, base = ONESHOT_BASSES[plan["oneshot_bass"]]
    x = oneshot(path).mean(axis=1)
    pitched = {}
    y = np.zeros(n_samples)
    release = int(rng.uniform(0.01, 0.06) * RATE)
    for _, b0, b1, p, v in notes:
        if p not in pitched:
            ratio = Fraction(2 ** ((p - base) / 12.0)).limit_denominator(200)
            pitched[p] = resample_poly(x, ratio.denominator, ratio.numerator)
        s = pitched[p]
        at = int((0.3 + b0 * 60.0 / bpm) * RATE)
        keep = min(len(s), int((b1 - b0) * 60.0 / bpm * RATE) + release, n_samples - at)
        if keep <= 0:
            continue
        s = s[:keep] * (0.35 + 0.65 * v / 127.0)
        if keep < len(pitched[p]):
            fade = min(release, keep)
            s[keep - fade:] *= np.linspace(1, 0, fade)
        y[at:at + keep] += s
    pan = (plan["pan"][CH_BASS] - 64) / 64.0
    y = np.stack([y * math.sqrt((1 - pan) / 2), y * math.sqrt((1 + pan) / 2)], axis=1)
    if rng.random() < 0.4:
        y += room(y, rng)
    return y


_oneshots = {}


def oneshot(path):
    """A one-shot sample, read once per process (the songs draw from the same few)."""
    if path not in _oneshots:
        _oneshots[path] = read_sample(path)
    return _oneshots[path]


def oneshot_kit(files):
    """A kit in play_kit's form from one sample per General MIDI note."""
    return {int(note): [(0.0, 1.0, 1.0, oneshot(path))] for note, path in files.items()}


def f0_of(x, rate):
    """Median pitch of a voiced sound by autocorrelation over its loud frames."""
    n = 2048
    found = []
    for a in range(0, len(x) - n, n // 2):
        f = x[a:a + n] * np.hanning(n)
        if np.sqrt(np.mean(f ** 2)) < 0.2 * np.sqrt(np.mean(x ** 2) + 1e-12):
            continue
        ac = np.fft.irfft(np.abs(np.fft.rfft(f, 2 * n)) ** 2)[:n]
        lo, hi = int(rate / 500), int(rate / 70)
        k = lo + int(np.argmax(ac[lo:hi]))
        if ac[k] > 0.3 * ac[0]:
            found.append(rate / k)
    return float(np.median(found)) if found else 0.0


def sing(notes, bpm, n_samples, seed, tmp):
    """espeak-ng syllables moved onto the melody's pitches and lengths with sox."""
    r = random.Random(seed)
    voice = r.choice(VOICES)
    speed = r.randint(90, 150)
    out = np.zeros(n_samples)
    cache = {}
    for i, (_, b0, b1, p, v) in enumerate(notes):
        word = r.choice(SYLLABLES)
        if word not in cache:
            raw = os.path.join(tmp, "w_%s.wav" % word)
            subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(r.randint(30, 70)),
                            "-w", raw, word], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            rate, x = wavfile.read(raw)
            x = x.astype(np.float64) / 32768.0
            loud = np.nonzero(np.abs(x) > 0.02 * np.max(np.abs(x)))[0]
            if len(loud) == 0:
                continue
            x = x[loud[0]:loud[-1] + 1]
            cache[word] = (raw, len(x) / rate, f0_of(x, rate), loud[0] / rate)
        raw, length, f0, lead_in = cache[word]
        if f0 <= 0:
            continue
        target = 440.0 * 2 ** ((p - 69) / 12.0)
        cents = 1200 * math.log2(target / f0)
        while abs(cents) > 1500:    # an octave error of the pitch estimate
            cents -= math.copysign(1200, cents)
        dur = (b1 - b0) * 60.0 / bpm
        tempo = max(0.3, min(3.0, length / max(dur, 0.08)))
        shifted = os.path.join(tmp, "n.wav")
        done = subprocess.run(["sox", "-R", raw, "-r", str(RATE), shifted, "trim", "%.4f" % lead_in,
                               "pitch", "%.0f" % cents, "tempo", "-s", "%.3f" % tempo],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode != 0:
            continue
        _, y = wavfile.read(shifted)
        y = y.astype(np.float64) / 32768.0 * (v / 100.0)
        fade = min(len(y) // 4, int(0.02 * RATE))
        if fade > 0:
            y[:fade] *= np.linspace(0, 1, fade)
            y[-fade:] *= np.linspace(1, 0, fade)
        a = int((0.3 + b0 * 60.0 / bpm) * RATE)
        k = max(0, min(len(y), n_samples - a))
        out[a:a + k] += y[:k]
    return out


def recorded_drums(plan, song, notes, n_samples, tmp, rendered):
    """The Drums stem played from a recorded kit instead of the soundfont's, at the level the
    General MIDI kit had; a timpani part on CH_LOW stays from the soundfont."""
    rng = random.Random(plan["fx_seed"] + 1)
    kit_notes = [n for n in notes if n[0] == CH_DRUMS]
    if plan["drumkit"] == "oneshots":
        y = play_kit(oneshot_kit(plan["oneshot_kit"]), kit_notes, song.bpm, n_samples, rng)
    elif plan["drumkit"].endswith(".sf2"):
        # The AVL kits are melodic presets (bank 0, program 0): played on channel 0.
        one = dict(plan, rest=[0] + plan["rest"][1:])
        for key in ("level", "pan", "reverb"):
            one[key] = dict(plan[key])
            one[key][CH_REST[0]] = plan[key][CH_DRUMS]
        mid, wav = os.path.join(tmp, "k.mid"), os.path.join(tmp, "k.wav")
        write_midi(mid, one, [(CH_REST[0],) + n[1:] for n in kit_notes], [CH_REST[0]], song.bpm,
                   song.n_beats + song.meter)
        x = render(mid, plan["drumkit"], wav, plan["room"])
        y = np.zeros((n_samples, 2))
        k = min(n_samples, len(x))
        y[:k] = x[:k]
    else:
        y = play_kit(hydrogen_kit(plan["drumkit"]), kit_notes, song.bpm, n_samples, rng)
    if not y.any():
        return rendered
    if any(n[0] == CH_LOW for n in notes):
        mid, wav = os.path.join(tmp, "t.mid"), os.path.join(tmp, "t.wav")
        write_midi(mid, plan, [n for n in notes if n[0] == CH_LOW], [CH_LOW], song.bpm, song.n_beats + song.meter)
        x = render(mid, plan["sf"], wav, plan["room"])
        timpani = np.zeros((n_samples, 2))
        k = min(n_samples, len(x))
        timpani[:k] = x[:k]
        rendered = rendered - timpani      # the soundfont's kit alone sets the level
    else:
        timpani = 0
    like = np.sqrt(np.mean(rendered ** 2)) + 1e-9
    y = y * like / (np.sqrt(np.mean(y ** 2)) + 1e-12) * 10 ** (rng.uniform(-4, 4) / 20)
    return y + timpani


def build(set_name, index, out):
    plan = song_plan(set_name, index)
    song = Composer(plan["seed"], training=set_name == "train").compose()
    group = dict(GROUP)
    if "low" in plan:
        low = plan["low"]
        low_part(song, random.Random(low["seed"]), low["program"], low["low"], low["high"])
        if low["program"] == 47:
            group["Drums"] = [CH_DRUMS, CH_LOW]
        else:
            group["the rest"] = CH_REST + [CH_LOW]
    end_beat = song.n_beats + song.meter
    n_samples = int((0.3 + end_beat * 60.0 / song.bpm + 2.0) * RATE)
    tmp = tempfile.mkdtemp(prefix="tfmulti-")
    try:
        stems = {}
        for stem in STEMS:
            chans = group[stem]
            notes = [n for n in song.notes if n[0] in chans]
            y = np.zeros((n_samples, 2))
            if notes and stem == "Vocals" and plan["lead"] == "espeak":
                mono = sing(notes, song.bpm, n_samples, plan["seed"], tmp)
                pan = (plan["pan"][CH_LEAD] - 64) / 64.0
                gain = plan["level"][CH_LEAD] / 127.0 * 0.35
                y[:, 0] = mono * gain * math.sqrt((1 - pan) / 2) * math.sqrt(2)
                y[:, 1] = mono * gain * math.sqrt((1 + pan) / 2) * math.sqrt(2)
            elif notes:
                mid = os.path.join(tmp, "s.mid")
                wav = os.path.join(tmp, "s.wav")
                write_midi(mid, plan, notes, chans, song.bpm, end_beat)
                x = render(mid, plan["sf"], wav, plan["room"])
                if stem == "Drums" and not x.any() and plan["kit"] != 0:
                    plan["kit"] = 0     # a kit this soundfont lacks: the standard kit
                    write_midi(mid, plan, notes, chans, song.bpm, end_beat)
                    x = render(mid, plan["sf"], wav, plan["room"])
                k = min(n_samples, len(x))
                y[:k] = x[:k]
                if stem == "Drums" and "drumkit" in plan:
                    y = recorded_drums(plan, song, notes, n_samples, tmp, y)
                if "freepats" in plan:
                    y = from_freepats(plan, song, notes, chans, n_samples, tmp, y)
                if stem == "Bass" and "oneshot_bass" in plan and y.any():
                    rng = random.Random(plan["oneshot_seed"])
                    z = oneshot_bass(plan, notes, song.bpm, n_samples, rng)
                    y = z * np.sqrt(np.mean(y ** 2)) / (np.sqrt(np.mean(z ** 2)) + 1e-12) \
                        * 10 ** (rng.uniform(-3, 3) / 20)
                if stem == "Bass" and plan.get("bass_fx", "none") != "none":
                    y = treat_bass(y, plan["bass_fx"], random.Random(plan["fx_seed"]))
            stems[stem] = y
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    peak = np.max(np.abs(sum(stems.values())))
    gain = 0.89 / max(peak, 1e-9) * random.Random(plan["seed"]).uniform(0.3, 1.0)
    q = {k: np.round(v * gain * 32767).astype(np.int32) for k, v in stems.items()}
    mix = sum(q.values())
    assert np.max(np.abs(mix)) <= 32767
    os.makedirs(os.path.join(out, plan["name"]), exist_ok=True)
    for k, v in q.items():
        wavfile.write(os.path.join(out, plan["name"], k + ".wav"), RATE, v.astype(np.int16))
    if set_name != "train":     # training reads the stems alone; their sum is the mix
        wavfile.write(os.path.join(out, plan["name"] + ".wav"), RATE, mix.astype(np.int16))
    return dict(plan, duration=round(n_samples / RATE, 2), bpm=round(song.bpm, 1), meter=song.meter,
                silent=[k for k, v in q.items() if not v.any()], sf=os.path.basename(plan["sf"]),
                pan={str(k): v for k, v in plan["pan"].items()}, level={str(k): v for k, v in plan["level"].items()},
                reverb={str(k): v for k, v in plan["reverb"].items()})


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--set", choices=["train", "eval", "drawn"], required=True)
    ap.add_argument("--out", default="")
    ap.add_argument("--count", type=int, default=0, help="songs (default: train 280, eval 10, drawn 160)")
    ap.add_argument("--first", type=int, default=0, help="index of the first song")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    a = ap.parse_args()
    out = a.out or os.path.expanduser("~/.cache/tuneforge-multitrack-" + a.set)
    count = a.count or {"train": 280, "eval": 10, "drawn": 160}[a.set]
    needed = list(SOUNDFONTS[a.set])
    if a.set == "train" and a.first < ONESHOTS_FROM and a.first + count > FREEPATS_FROM:
        needed.append(FREEPATS_CFG)
    if a.set == "train" and a.first + count > ONESHOTS_FROM:
        needed += sorted({p for p, _ in ONESHOT_BASSES} | {p for pool in ONESHOT_DRUMS.values() for p in pool}
                         | {p for toms in ONESHOT_TOMS for p in toms})
    for sf in needed:
        if not os.path.exists(sf):
            sys.exit("missing soundfont or sample %s: run tools/corpus/setup.sh" % sf)
    os.makedirs(out, exist_ok=True)
    with ProcessPoolExecutor(max_workers=max(1, a.jobs)) as ex:
        metas = list(ex.map(build, [a.set] * count, range(a.first, a.first + count), [out] * count))
    for m in metas:
        print("%s %6.1f s %5.1f BPM %d/4 lead %-6s %s%s" % (m["name"], m["duration"], m["bpm"], m["meter"],
                                                          m["lead"], m["sf"],
                                                          " silent: " + ", ".join(m["silent"]) if m["silent"] else ""))
    with open(os.path.join(out, "songs.json"), "w") as f:
        json.dump(metas, f, indent=1)


if __name__ == "__main__":
    main()
