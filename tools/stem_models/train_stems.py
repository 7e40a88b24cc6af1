#!/usr/bin/python3
"""Trains the stem network (stem_net.py) on the multitrack songs of
tools/corpus/multitrack.py, on the CPU with Debian's python3-torch.

  tools/corpus/multitrack.py --set train
  nice -n 15 tools/stem_models/train_stems.py [--data DIR] [--more DIR] [--out FILE.pt] [--steps N]
                                             [--threads N] [--init EARLIER.pt[,OTHER.pt]] [--resume]
                                             [--channels C,C,C,C,C] [--hidden N] [--dilations D,D,...]
                                             [--timbre P] [--bright P] [--dark P] [--low-parts P] [--shift P] [--floor F]
                                             [--weights B,D,V,R]
                                             [--harmonics P] [--attacks P] [--as-mixed P] [--as-mixed-toned P]
                                             [--in-place P] [--mastered P] [--kick-decays S,S,...]
                                             [--parts DIR] [--parts-share P]
                                             [--bass-shut HZ] [--low WIDTH] [--low-dilations D,D,...] [--low-only]
                                             [--phase WIDTH] [--phase-dilations D,D,...] [--phase-only] [--phase-lr LR]
                                             [--second] [--leak P] [--stack H,H,...] [--stack-only]
                                             [--wiener] [--prefetch] [--select pooled|gain] [--keep]
                                             [--check-songs DIR] [--score]
  tools/stem_models/make_trained_model.py FILE.pt resources/runtime/assets4.dat

The last --valid songs (training seeds, never trained on) are the validation
split; every --every steps the network separates fixed excerpts of them, and
FILE.pt keeps the weights with the best mean SDR of Bass, Drums and Vocals
there, pooled over the excerpts, or with --select gain the best mean of each
excerpt's SDR above the oracle-gain baseline's, which weighs a quiet stem as
much as a loud one as the reported figures do; --keep also keeps each
check's weights. --check-songs DIR has the checks choose by excerpts of the
songs of DIR instead (the last split is still scored and logged): songs made
like the held-out ones, from the sample sets they use, with seeds of their own
(multitrack.py --set eval --first 100), so the choice rewards what carries
over to sounds the network was never trained on; --score only scores the
--init weights so (through the Wiener step with --wiener) and stops. FILE.pt.last is the latest, with the optimiser's and the
random generators' state, so --resume goes on from it after a stop (a
different --steps on resuming reshapes the rest of the learning-rate curve). --init
starts from the weights of an earlier run. Nothing held out for reporting is
looked at. --init weights of a smaller network (fewer channels, a narrower or
shorter temporal stack) are grown into the one asked for, which starts out
computing what the smaller one did.

Each example is a few seconds of a training song, remixed: each stem gets its
own gain and a random tone (a tilt, and for the bass sometimes a low shelf, as
mixes of real basses often have, or with --bright a cut there, as picked and
slapped basses sound, or with --dark a gentle low-pass, as basses are often
mixed), is sometimes left out, has its channels
swapped, or is taken from another song or another place, so the network learns
the instruments rather than the songs. A quarter of the examples have a
synthesiser bass line instead of the song's (sine subs, filtered saws and
squares, fundamentals E1 to E3: the General MIDI basses keep little of their
energy as low as real mixes do) and some an electronic kit instead of the
song's drums (swept-sine kicks, long ones too, noise snares, claps and hats),
made afresh from the seeded generator each time; with --low-parts P, a
share P of the examples also have a synthesised part in "the rest" just above
the bass (distorted power chords, organ chords, pads, plucked arpeggios on
roots E2 to D#4), which the Bass stem must leave alone; with --harmonics P, a
share P of the basses get a harmonic balance of their own (each partial its own
gain, the fundamental often cut, sometimes the even partials too, counted from
each frame's fundamental as the line's partials show it), so a program does not
sound only as the sample sets trained on voice it; with --attacks P, a share P
of the basses have their notes' attacks made percussive (the first few
milliseconds louder, often with a click), as picked and slapped basses have
them, so the Bass stem keeps them rather than leaving them to Drums; with --parts
DIR, a share (--parts-share) of the basses, and of the kits, are lines and hits
that lmms's synthesisers rendered (tools/corpus/lmms_parts.py), a synthesis
engine and patch set no song was made with; with --as-mixed P, a share P of
the examples are a song's segment as it was mixed instead, every stem from
the same place at its own level and untoned, so the bass and the kick land
together as often as in songs (the remixed examples draw them apart); with
--in-place P, a share P of the remixed examples take every stem from the same
place and leave none out, so they keep that while each stem is still levelled,
toned and sometimes stood in for; with --as-mixed-toned P, a share P of the
examples as mixed have each stem toned as a remixed one's may be (a tilt, for
the bass a shelf), as each track of a mix is equalised; with --mastered P, a
share P of the examples go through a bus compressor and a limiter that hear
the whole mix, their gain on every stem, as records are mastered. The loss,
per example and stem, is the error's energy over the stem's energy plus a
quarter of the mix's, on the complex spectrum (the waveform's error, the
transform being a tight frame): the distortion an SDR measures, with a floor
so a quiet or silent stem counts without dividing by nothing. (Its logarithm, the SDR itself, let the quiet
stems pull every mask to nothing early on, everything going to "the rest",
and training never came back from that.) Bass and drums weigh most in it
(--weights sets how much each stem counts).
With --wiener the error is that of the stems after the multichannel Wiener
step the model file then applies (make_trained_model.py --wiener), bin by
bin, so the masks are learned for it; the checks measure the same. --low
WIDTH adds a second network over the lowest rows (stem_net.Low), grown from
weights without it as computing nothing at first; --phase WIDTH a head there
that also sees the mix's phases and adds a complex factor to each mask
(stem_net.Phase), likewise starting as nothing, and the loss and the checks
count it. --second adds a second network of the same shape, a copy of the
--init weights, that hears only what the first leaves to "the rest" and moves
what it calls Bass, Drums or Vocals there into those stems (stem_net.TwoPass);
only it learns, and with --leak P the first pass misses a random share, up to
P, of each stem in training, as it does on sounds it never heard. --stack
0.5,2,3,4 lets each row also read the rows at those multiples of its
frequency, where a note's partials lie (the weights that read them start at
zero, so it starts as the --init weights); with --stack-only only the two
layers that read them learn. --prefetch makes the
examples in a second process while the network trains on the batch before
(the same batches; about a third of a step's time on one thread).
Everything is seeded; the same data,
steps and thread count give the same weights.
"""
import argparse
import ctypes
import json
import math
import multiprocessing
import os
import queue as queue_module
import random
import sys
import time
import warnings

# Threads that wait for a descheduled partner sleep instead of spinning: on a
# shared machine spinning made a step several times slower.
os.environ.setdefault("OMP_WAIT_POLICY", "PASSIVE")


def _keep_freed_memory():
    """Large tensors come from the heap and go back to it, not to the system: by default each one of
    more than 32 MB is mapped afresh and its pages faulted in and zeroed on every step, which took as
    long as the arithmetic."""
    try:
        libc = ctypes.CDLL("libc.so.6")
    except OSError:
        return
    M_TRIM_THRESHOLD, M_MMAP_MAX = -1, -4
    libc.mallopt(M_MMAP_MAX, 0)
    libc.mallopt(M_TRIM_THRESHOLD, 2 ** 31 - 1)


_keep_freed_memory()

import numpy as np  # noqa: E402
import scipy.fft  # noqa: E402
import torch  # noqa: E402
import torch.utils.checkpoint  # noqa: E402
from scipy.io import wavfile  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stem_net import (BASS_SHUT, BINS, CHANNELS, HOP, LOW_ROWS, N_FFT, STEMS, StemNet, TwoPass, bass_prior,  # noqa: E402
                      grown, mean_state, phase_features)  # noqa: E402

RATE = 44100
# Bass and drums weigh most: the lead is separated well already, and the rest is not given out.
WEIGHTS = torch.tensor([2.0, 1.5, 1.0, 0.5])
FLOOR = 0.25                                    # of the mix's energy, in the loss
HZ = torch.arange(BINS, dtype=torch.float32) * RATE / N_FFT


class Songs:
    """The training songs' stems, memory-mapped."""

    def __init__(self, folder, names):
        self.stems, self.names, self.drawn, self.parts = [], [], None, None
        kits = {m["name"]: m.get("kit") for m in json.load(open(os.path.join(folder, "songs.json")))}
        self.kits = [kits.get(name) for name in names]
        for name in names:
            song = []
            for s in STEMS:
                with warnings.catch_warnings():
                    warnings.simplefilter("ignore")
                    rate, x = wavfile.read(os.path.join(folder, name, s + ".wav"), mmap=True)
                assert rate == RATE and x.dtype == np.int16
                song.append(x)
            self.stems.append(song)
            self.names.append(name)

    def cut(self, song, stem, start, length):
        x = self.stems[song][stem][start:start + length]
        return np.asarray(x, dtype=np.float32).T / 32768.0    # [2, length]


def song_names(folder):
    """The songs of a multitrack.py folder, sorted."""
    return sorted(m["name"] for m in json.load(open(os.path.join(folder, "songs.json"))))


def training_songs(data, more, valid, length):
    """The songs trained on: data's but its last valid, and every folder of more, each longer
    than length samples; and data's song names."""
    names = song_names(data)
    train = Songs(data, names[:-valid])
    for folder in more:
        extra = Songs(folder, song_names(folder))
        train.stems += extra.stems
        train.names += extra.names
        train.kits += extra.kits
    long_enough = [len(s[0]) > length for s in train.stems]
    train.stems = [s for s, ok in zip(train.stems, long_enough) if ok]
    train.kits = [k for k, ok in zip(train.kits, long_enough) if ok]
    return train, names


def lowpass(x, rng, lo, hi, order=None):
    """x filtered by a random low-pass with its corner between lo and hi Hz (zero-phase, in one transform)."""
    hz = np.fft.rfftfreq(len(x), 1.0 / RATE)
    corner = math.exp(rng.uniform(math.log(lo), math.log(hi)))
    order = order or rng.choice([2, 4, 8])
    return np.fft.irfft(np.fft.rfft(x) / np.sqrt(1 + (hz / corner) ** order), len(x))


def highpass(x, corner, order=4):
    hz = np.fft.rfftfreq(len(x), 1.0 / RATE)
    return np.fft.irfft(np.fft.rfft(x) / np.sqrt(1 + (corner / np.maximum(hz, 1.0)) ** order), len(x))


SCALES = [[0, 2, 3, 5, 7, 8, 10], [0, 2, 4, 5, 7, 9, 11], [0, 3, 5, 7, 10], [0, 7, 12, 10, 5]]


def added(x, at, y):
    """Adds y into x from sample at on, as much of it as falls inside x."""
    a, b = max(at, 0), min(at + len(y), len(x))
    if b > a:
        x[a:b] += y[a - at:b - at]


def bass_notes(rng, beat, length):
    """Where a bass line's notes start and how long each is, in samples: eighths to halves, a few rests."""
    pos = -int(rng.uniform(0, 2 * beat) * RATE)
    while pos < length:
        n = int(beat * rng.choice([0.25, 0.5, 0.5, 1, 1, 2]) * RATE)
        if rng.random() > 0.12 and pos + n > 0:
            yield pos, n
        pos += n


def synth_bass(rng, length):
    """A mono synthesiser bass line, fundamentals E1 to E3: sine subs, filtered saws and squares, with
    envelopes; the General MIDI basses put little of their energy as low as real mixes do."""
    beat = 60.0 / rng.uniform(70, 170)
    kind = rng.choice(["sine", "sine", "saw", "square", "saw2"])
    root = rng.randint(28, 40)
    scale = rng.choice(SCALES)
    decay = rng.choice([0.15, 0.4, 1.0, 4.0])
    gate = rng.uniform(0.5, 1.0)
    x = np.zeros(length)
    for pos, n in bass_notes(rng, beat, length):
        hz = 440.0 * 2 ** ((root + rng.choice(scale) + 12 * (rng.random() < 0.2) - 69) / 12.0)
        m = int(n * gate)
        t = np.arange(m) / RATE
        phase = hz * t + rng.random()
        if kind == "sine":
            y = np.sin(2 * np.pi * phase) + rng.uniform(0, 0.3) * np.sin(4 * np.pi * phase)
        elif kind == "square":
            y = np.sign(np.sin(2 * np.pi * phase))
        else:
            y = 2 * (phase % 1.0) - 1
            if kind == "saw2":
                y = y + 2 * ((phase * 1.006 + 0.3) % 1.0) - 1
        env = np.exp(-t / decay) * np.minimum(1, t / 0.004) * np.minimum(1, (m - np.arange(m)) / (0.01 * RATE))
        added(x, pos, y * env)
    if kind != "sine":
        x = lowpass(x, rng, 150, 1500)
    if rng.random() < 0.3:
        x = np.tanh(x * rng.uniform(1, 4))
    return x


def plucked(rng, hz, m, style, damping, pickup):
    """m samples of one plucked string (Karplus-Strong: a burst circulating in a delay of one period
    through a two-tap average, which loses the highs first), heard through a pickup that cancels the
    harmonics with a node where it sits."""
    period = max(2, int(round(RATE / hz)))
    n = np.random.default_rng(rng.randrange(1 << 30))
    # The string pulled aside at one point: a triangle, whose harmonics fall as 1/k^2.
    at = max(1, int(period * rng.uniform(0.1, 0.3)))
    burst = np.concatenate([np.linspace(0, 1, at, endpoint=False), np.linspace(1, 0, period - at)])
    if style == "finger":           # the flesh of a finger rounds the corner
        w = max(1, int(period * rng.uniform(0.1, 0.3)))
        burst = np.convolve(burst, np.ones(w) / w, "same")
    elif style == "pick":           # a pick leaves it sharp, with a click
        burst += 0.1 * n.standard_normal(period)
    else:                           # a thumb or a pop hits the string fast, against the frets
        burst[:max(2, period // 16)] += 0.6
        burst += 0.2 * n.standard_normal(period)
    burst -= burst.mean()
    tap = rng.uniform(0.45, 0.5)
    y = np.zeros(m + period + 1)
    y[1:period + 1] = burst
    # Each block of one period depends only on the blocks before it, so it is one vector step.
    for at in range(period + 1, len(y), period):
        k = min(period, len(y) - at)
        back = at - period
        y[at:at + k] = damping * (tap * y[back:back + k] + (1 - tap) * y[back - 1:back - 1 + k])
    y = y[1:m + 1]
    lag = max(1, int(pickup * period))
    return y - np.concatenate([np.zeros(lag), y[:-lag]])


def synth_string_bass(rng, length):
    """A mono bass line of plucked strings, fundamentals E1 to G3: fingered, picked or slapped (with
    popped octaves), notes stopped by the hand, through an amplifier's low-pass and sometimes
    drive. Another timbre of the instrument than the sample sets' basses give."""
    beat = 60.0 / rng.uniform(70, 170)
    style = rng.choice(["finger", "finger", "pick", "slap"])
    root = rng.randint(28, 40)
    scale = rng.choice(SCALES)
    damping = rng.uniform(0.990, 0.999)
    pickup = rng.uniform(0.08, 0.25)
    gate = rng.uniform(0.4, 1.0)
    x = np.zeros(length)
    for pos, n in bass_notes(rng, beat, length):
        pop = style == "slap" and rng.random() < 0.3
        note = root + rng.choice(scale) + 12 * (pop or rng.random() < 0.15)
        m = max(64, int(n * gate))
        y = plucked(rng, 440.0 * 2 ** ((note - 69) / 12.0), m, style, damping, pickup)
        y *= np.minimum(1, (m - np.arange(m)) / (0.015 * RATE)) * rng.uniform(0.6, 1.0) * (1.5 if pop else 1.0)
        added(x, pos, y)
    x = lowpass(x, rng, 800 if style == "finger" else 1500, 5000)
    if rng.random() < 0.25:
        x = np.tanh(x / (np.abs(x).max() + 1e-9) * rng.uniform(1, 4))
    return x


KICK_DECAYS = [0.08, 0.2, 0.5, 0.9]     # seconds; the long ones ring like a held low note


def synth_drums(rng, length):
    """A mono electronic kit on a sixteenth grid: swept-sine kicks (long ones too), noise snares,
    claps and hats, sometimes toms."""
    step = 60.0 / rng.uniform(80, 170) / 4
    kick, snare, clap, hats, toms = (np.zeros(length) for _ in range(5))
    k_start, k_end = rng.uniform(90, 250), rng.uniform(38, 65)
    k_bend, k_decay = rng.uniform(0.01, 0.05), rng.choice(KICK_DECAYS)
    s_tone, s_decay = rng.uniform(150, 260), rng.uniform(0.08, 0.25)
    h_decay, o_decay = rng.uniform(0.015, 0.06), rng.uniform(0.15, 0.4)
    kicks = rng.choice([[0, 4, 8, 12], [0, 8], [0, 3, 8, 10], [0, 6, 10], [0, 7, 8, 14]])
    backbeat = rng.choice([snare, clap, snare])
    hat_every = rng.choice([1, 2, 2, 4])
    open_hats = rng.random() < 0.4
    with_toms = rng.random() < 0.2

    def noise(seconds, decay):
        t = np.arange(int(seconds * RATE)) / RATE
        return np.random.default_rng(rng.randrange(1 << 30)).standard_normal(len(t)) * np.exp(-t / decay)

    for i in range(-16, int(length / RATE / step) + 1):
        at, pos = int(i * step * RATE), i % 16
        vel = rng.uniform(0.7, 1.0)
        if pos in kicks or (rng.random() < 0.05):
            t = np.arange(int(min(4 * k_decay, 2.0) * RATE)) / RATE
            f = k_end + (k_start - k_end) * np.exp(-t / k_bend)
            y = np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t / k_decay)
            y[:128] += 0.3 * np.random.default_rng(i & 0xffff).standard_normal(128)
            added(kick, at, vel * y)
        if pos in (4, 12) or (rng.random() < 0.03):
            if backbeat is clap:
                y = np.concatenate([noise(0.011, 0.004) for _ in range(3)] + [noise(0.15, 0.05)])
            else:
                t = np.arange(int(0.4 * RATE)) / RATE
                y = 0.6 * np.sin(2 * np.pi * s_tone * t) * np.exp(-t / 0.04) + noise(0.4, s_decay)
            added(backbeat, at, vel * y)
        if pos % hat_every == 0 and rng.random() < 0.9:
            y = noise(0.5, o_decay if open_hats and pos % 4 == 2 else h_decay)
            added(hats, at, 0.5 * vel * y)
        if with_toms and pos >= 12 and rng.random() < 0.4:
            t = np.arange(int(0.4 * RATE)) / RATE
            f0 = rng.choice([90, 120, 160, 200])
            added(toms, at, vel * np.sin(2 * np.pi * np.cumsum(f0 * (1 + 0.5 * np.exp(-t / 0.02))) / RATE)
                * np.exp(-t / 0.15))
    return (kick + highpass(snare, rng.uniform(400, 1200), 2) + lowpass(highpass(clap, 700), rng, 1500, 5000, 2)
            + highpass(hats, rng.uniform(5000, 9000)) + toms)


def synth_low_part(rng, length):
    """A mono accompaniment part in the bass's neighbourhood, roots E2 to D#4: distorted power chords,
    organ chords, detuned saw pads or plucked arpeggios. Real mixes put guitars and synthesisers
    there, whose low harmonics a bass stem must leave to "the rest"."""
    beat = 60.0 / rng.uniform(70, 170)
    kind = rng.choice(["power", "power", "organ", "pad", "pluck"])
    root = rng.randint(40, 52)      # no lower than a guitar goes: below that a part is the bass's
    scale = rng.choice(SCALES[:2])
    shape = {"power": [0, 7, 12], "organ": [0, 4, 7, 12], "pad": [0, 3, 7, 10], "pluck": [0, 7, 12, 15]}[kind]
    drive = rng.uniform(2, 10)
    x = np.zeros(length)
    pos = -int(rng.uniform(0, 2 * beat) * RATE)
    while pos < length:
        bar = int(beat * 4 * RATE)
        degree = root + rng.choice(scale)
        step = beat * rng.choice([0.5, 0.5, 1, 2, 4] if kind != "pad" else [2, 4]) * RATE
        k = 0
        while k * step < bar:
            at = pos + int(k * step)
            m = int(step * rng.uniform(0.6, 1.0))
            if rng.random() > 0.15 and at + m > 0 and at < length:
                t = np.arange(m) / RATE
                y = np.zeros(m)
                notes = [shape[k % len(shape)]] if kind == "pluck" else shape
                for iv in notes:
                    hz = 440.0 * 2 ** ((degree + iv - 69) / 12.0)
                    ph = hz * t + rng.random()
                    if kind == "organ":
                        drawbars = (1.0, rng.uniform(0.2, 1), rng.uniform(0, 0.7), rng.uniform(0, 0.5))
                        y += sum(a * np.sin(2 * np.pi * (h + 1) * ph) for h, a in enumerate(drawbars))
                    else:
                        y += 2 * (ph % 1.0) - 1 + (2 * ((ph * 1.004) % 1.0) - 1 if kind == "pad" else 0)
                attack = 0.3 if kind == "pad" else 0.004
                env = np.minimum(1, t / attack) * np.minimum(1, (m - np.arange(m)) / (0.01 * RATE))
                if kind == "pluck":
                    env *= np.exp(-t / 0.25)
                y *= env
                if kind == "power":
                    y = np.tanh(y * drive)
                added(x, at, y)
            k += 1
        pos += bar
    return lowpass(x, rng, 700 if kind == "pad" else 1500, 6000)


# Modes of a kettle drum over its principal tone (the (1,1) mode): the air in the kettle tunes the
# next ones near a fifth, an octave and beyond, so it sounds pitched; the (0,1) thud lies below it.
KETTLE = ((1.0, 1.0), (1.504, 0.8), (1.742, 0.35), (2.0, 0.5), (2.245, 0.2), (2.494, 0.15), (2.8, 0.1))


def synth_timpani(rng, length):
    """A mono orchestral part for "Drums": tuned kettle drums (principal tones D2 to A3, on two
    pitches a fourth or fifth apart) struck on beats or rolled, sometimes a concert bass drum.
    They share the bass's octave, as the timpani of an orchestral kit do."""
    beat = 60.0 / rng.uniform(60, 150)
    low = rng.randint(38, 50)
    pitches = [low, low + rng.choice([5, 7])]
    bright, ring = rng.uniform(0.3, 1.5), rng.uniform(0.6, 2.5)
    drum_decay = rng.uniform(0.6, 2.0)
    x = np.zeros(length)
    noise = np.random.default_rng(rng.randrange(1 << 30))

    def stroke(at, hz, vel):
        n = int(min(4 * ring, 6.0) * RATE)
        t = np.arange(n) / RATE
        glide = 1 + rng.uniform(0.005, 0.03) * np.exp(-t / 0.08)       # harder strokes start sharp
        y = np.zeros(n)
        for ratio, amp in KETTLE:
            decay = ring / ratio ** rng.uniform(1, 2)
            y += amp * bright ** (ratio - 1) * np.sin(2 * np.pi * np.cumsum(hz * ratio * glide) / RATE
                                                      + rng.random() * 6.3) * np.exp(-t / decay)
        y += 0.6 * np.sin(2 * np.pi * hz * 0.6 * t) * np.exp(-t / 0.07)
        m = int(0.02 * RATE)
        y[:m] += 0.3 * bright * noise.standard_normal(m) * np.exp(-np.arange(m) / (0.004 * RATE))
        added(x, at, vel * y)

    pos = -int(rng.uniform(0, 4 * beat) * RATE)
    while pos < length:
        hz = 440.0 * 2 ** ((rng.choice(pitches) - 69) / 12.0)
        what = rng.random()
        if what < 0.25:                 # a roll over one to four beats, often swelling
            span = beat * rng.choice([1, 2, 4])
            rate = rng.uniform(10, 18)
            swell = rng.random() < 0.6
            for i in range(int(span * rate)):
                f = i / max(1.0, span * rate)
                stroke(pos + int(i / rate * RATE), hz, rng.uniform(0.3, 0.5) * ((0.3 + f) if swell else 1.0))
            pos += int(span * RATE)
        elif what < 0.85:               # a stroke, sometimes a quick pair
            stroke(pos, hz, rng.uniform(0.5, 1.0))
            if rng.random() < 0.25:
                stroke(pos + int(beat / 2 * RATE), hz, rng.uniform(0.4, 0.8))
            pos += int(beat * rng.choice([1, 2, 2, 4]) * RATE)
        else:
            pos += int(beat * rng.choice([2, 4]) * RATE)
        if rng.random() < 0.15:         # the concert bass drum under it
            t = np.arange(int(3 * drum_decay * RATE)) / RATE
            f = rng.uniform(38, 60)
            y = sum(a * np.sin(2 * np.pi * f * r * t + rng.random() * 6.3) * np.exp(-t * r / drum_decay)
                    for r, a in ((1.0, 1.0), (1.6, 0.5), (2.3, 0.3), (2.9, 0.2)))
            if pos < length and pos + len(t) > 0:     # its level drawn only when heard
                added(x, pos, rng.uniform(0.4, 1.0) * y)
    return x


def levelled(rng, y, like):
    """A part at the level of the stem it stands in for, within 6 dB (its dtype kept)."""
    rms = math.sqrt(float(np.mean(like ** 2)))
    return y * ((rms if rms > 1e-4 else 0.05) * 10 ** (rng.uniform(-6, 6) / 20) / (math.sqrt(float(np.mean(y ** 2))) + 1e-9))


def synthesised(rng, make, like, length):
    """[2, length]: a synthesised stem at the level of the one it stands in for, panned near the centre."""
    y = levelled(rng, make(rng, length), like)
    pan = rng.uniform(-0.2, 0.2)
    return np.stack([y * math.sqrt(1 - pan), y * math.sqrt(1 + pan)]).astype(np.float32)


class Parts:
    """Bass lines and drum hits rendered by lmms's synthesisers (tools/corpus/lmms_parts.py), read
    memory-mapped: another synthesis engine than any song's, for a share of the examples' basses
    and kits."""

    def __init__(self, folder, share):
        index = json.load(open(os.path.join(folder, "parts.json")))
        self.share = share
        self.basses = [self._read(os.path.join(folder, p)) for p in index["bass"]]
        self.basses = [b for b in self.basses if b.shape[1] > 8 * RATE]
        self.kits, self.pool = {}, {}
        for p in index["hits"]:
            _, kit, name = p.split("/")
            kind = name.split("_")[0]
            y = np.asarray(self._read(os.path.join(folder, p)), np.float32)
            self.kits.setdefault(kit, {}).setdefault(kind, []).append(y)
            self.pool.setdefault(kind, []).append(y)
        self.full = sorted(k for k, v in self.kits.items() if "kick" in v and ("snare" in v or "clap" in v))

    @staticmethod
    def _read(path):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            rate, x = wavfile.read(path, mmap=True)
        assert rate == RATE and x.dtype == np.float32
        return x.T                                              # [2, n]

    def bass(self, rng, like, length):
        y = self.basses[rng.randrange(len(self.basses))]
        at = rng.randrange(y.shape[1] - length) if y.shape[1] > length else 0
        return levelled(rng, np.array(y[:, at:at + length]), like)

    def drums(self, rng, like, length):
        """A kit on a sixteenth grid, each drum from the kit drawn or, where it has none or one
        time in five, from the pool of every folder's."""
        kit = self.kits[rng.choice(self.full)]
        sounds = {}
        for kind in ("kick", "snare", "clap", "hat", "open", "tom", "cymbal"):
            from_kit = kind in kit and rng.random() < 0.8
            choices = kit[kind] if from_kit else self.pool.get(kind)
            if choices:
                sounds[kind] = choices[rng.randrange(len(choices))]
        step = 60.0 / rng.uniform(70, 170) / 4
        kicks = rng.choice([[0, 4, 8, 12], [0, 8], [0, 3, 8, 10], [0, 6, 10], [0, 7, 8, 14], [0, 10]])
        backbeat = sounds.get("snare") if "clap" not in sounds or rng.random() < 0.7 else sounds.get("clap")
        keeper = "cymbal" if "cymbal" in sounds and rng.random() < 0.2 else "hat"
        hat_every = rng.choice([1, 2, 2, 4])
        open_hats = "open" in sounds and rng.random() < 0.4
        fills = "tom" in sounds and rng.random() < 0.3
        out = np.zeros((2, length + 2 * RATE), np.float32)

        def hit(y, at, vel):
            if y is not None and at < length:
                n = min(y.shape[1], out.shape[1] - at)
                out[:, at:at + n] += vel * y[:, :n]

        for i in range(0, int(length / RATE / step) + 1):
            at, pos = int(i * step * RATE), i % 16
            vel = rng.uniform(0.6, 1.0)
            if pos in kicks or rng.random() < 0.04:
                hit(sounds["kick"], at, vel)
            if pos in (4, 12) or rng.random() < 0.03:
                hit(backbeat, at, vel)
            if pos % hat_every == 0 and rng.random() < 0.9:
                kind = "open" if open_hats and pos % 4 == 2 else keeper
                hit(sounds.get(kind, sounds.get("hat")), at, 0.5 * vel)
            if fills and pos >= 12 and rng.random() < 0.4:
                hit(sounds["tom"], at, vel)
            if pos == 0 and "cymbal" in sounds and rng.random() < 0.25:
                hit(sounds["cymbal"], at, 0.6 * vel)
        return levelled(rng, out[:, :length], like)




def attacked(x, rng):
    """[2, length] bass with each note's attack made percussive, as picked and slapped basses and
    compressed mixes have it: the first few milliseconds louder, often with a pick's or thumb's
    click, which the Bass stem keeps rather than taking for a drum."""
    hop = RATE // 100
    mono = x.mean(axis=0)
    frames = len(mono) // hop
    if frames < 8:
        return x
    rms = np.sqrt(np.mean(mono[:frames * hop].reshape(frames, hop) ** 2, axis=1)) + 1e-7
    boost, decay = rng.uniform(1.5, 4.0), rng.uniform(0.008, 0.04) * RATE
    click, corner, click_len = rng.random() < 0.7, rng.uniform(800, 4000), int(rng.uniform(0.002, 0.006) * RATE)
    level = rng.uniform(0.5, 3.0)
    noise = np.random.default_rng(rng.randrange(1 << 30))
    gain = np.ones(len(mono), np.float32)
    out = x.copy()
    last = -100
    for i in range(3, frames):
        if rms[i] > 2.5 * rms[i - 3:i].min() and rms[i] > 0.05 * rms.max() and i - last >= 8:
            last = i
            at = max(i * hop - hop // 2, 0)
            # Twenty decays on, the boost rounds to nothing in float32.
            end = min(len(mono), at + int(20 * decay))
            t = np.arange(end - at, dtype=np.float32)
            gain[at:end] = np.maximum(gain[at:end], 1 + (boost - 1) * np.exp(-t / decay))
            if click:
                burst = highpass(noise.standard_normal(click_len) * np.exp(-np.arange(click_len) / (0.3 * click_len)),
                                 corner)
                burst *= level * rms[i] / (np.sqrt(np.mean(burst ** 2)) + 1e-9)
                for c in range(2):
                    side = np.sqrt(np.mean(x[c, at:at + 4 * hop] ** 2)) / (rms[i] + 1e-9)
                    added(out[c], at, (burst * side).astype(np.float32))
    return out * gain


SYNTH_BASS, SYNTH_DRUMS = 0.25, 0.15    # how often an example's bass or drums are synthesised instead


def resampled(x, n):
    """[2, m] -> [2, n], band-limited (in one transform): played back at the same rate, every
    frequency is m / n times higher."""
    spectrum = np.fft.rfft(x, axis=-1)
    bins = n // 2 + 1
    spectrum = spectrum[:, :bins] if spectrum.shape[1] >= bins else np.pad(spectrum, ((0, 0), (0, bins - spectrum.shape[1])))
    return (np.fft.irfft(spectrum, n, axis=-1) * (n / x.shape[1])).astype(np.float32)


SHIFT = 4.0         # semitones either way


def place(songs, rng, length):
    """A song an example is drawn from (as --kit-weight weighs them) and where in it it starts."""
    base = rng.choice(songs.drawn) if songs.drawn else rng.randrange(len(songs.stems))
    return base, rng.randrange(len(songs.stems[base][0]) - length)


def example(songs, rng, length, low_parts=0.0, shift=0.0, timpani=0.0, strings=0.0, attacks=0.0, in_place=0.0):
    """One remixed segment: [4, 2, length] stems; with the chance in_place every stem comes from the
    same song and place and none is left out, so the bass and the kick land together as in the song
    while each stem keeps its own level, tone and stand-ins; with the chance low_parts "the rest"
    also has a synthesised part in the bass's neighbourhood, with the chance timpani "Drums" also
    have synthesised kettle drums there, with the chance strings the bass is a synthesised plucked
    string's, with the chance attacks the bass's attacks are made percussive, and with the chance
    shift every stem read from the songs is played up to SHIFT semitones higher or lower (formants
    too, so the instruments sound as other sample sets would, and basses sit in other registers)."""
    n = len(songs.stems)
    base, start = place(songs, rng, length)
    # No draw when off, so earlier runs stay as they were.
    read = length
    if shift and rng.random() < shift:
        read = scipy.fft.next_fast_len(int(length * 2 ** (rng.uniform(-SHIFT, SHIFT) / 12)))
    together = in_place and rng.random() < in_place
    out = np.zeros((len(STEMS), 2, length), np.float32)
    for k in range(len(STEMS)):
        song, at = base, start
        if not together and rng.random() < 0.25:
            song = rng.randrange(n)
            at = rng.randrange(len(songs.stems[song][0]) - length)
        if not together and rng.random() < 0.1:
            continue
        total = len(songs.stems[song][0])
        if read != length and read < total:
            x = resampled(songs.cut(song, k, min(at, total - read), read), length)
        else:
            x = songs.cut(song, k, at, length)
        if songs.parts is not None and k in (0, 1) and rng.random() < songs.parts.share:
            x = songs.parts.bass(rng, x, length) if k == 0 else songs.parts.drums(rng, x, length)
        elif k == 0 and rng.random() < SYNTH_BASS:
            x = synthesised(rng, synth_bass, x, length)
        elif k == 0 and strings and rng.random() < strings:     # no draw when off, as below
            x = synthesised(rng, synth_string_bass, x, length)
        elif k == 1 and rng.random() < SYNTH_DRUMS:
            x = synthesised(rng, synth_drums, x, length)
        if k == 0 and attacks and rng.random() < attacks:
            x = attacked(x, rng)
        if rng.random() < 0.2:
            x = x[::-1]                  # channels swapped
        out[k] = x * 10 ** (rng.uniform(-12, 6) / 20)
    # No draw when off, so earlier runs stay as they were.
    if low_parts and rng.random() < low_parts:
        like = out[3] if np.mean(out[3] ** 2) > 1e-8 else out[0]
        y = synthesised(rng, synth_low_part, like, length)
        if rng.random() < 0.5:           # doubled and spread wide, as rhythm guitars often are
            y = np.stack([y[0], np.roll(y[1], rng.randint(300, 1500))]) * np.array([[1.2], [0.8]], np.float32)
        out[3] += y
    if timpani and rng.random() < timpani:
        like = out[0] if np.mean(out[0] ** 2) > 1e-8 else out[1]
        y = synthesised(rng, synth_timpani, like, length)
        out[1] += y if rng.random() < 0.7 else y[::-1] * np.array([[1.3], [0.7]], np.float32)   # off centre
    return out * 10 ** (rng.uniform(-12, 6) / 20)


def tone(rng, stem, timbre=0.0, bright=0.0, dark=0.0):
    """A random gain per bin [BINS]: a tilt around 1 kHz, for the bass sometimes a low shelf (with
    the chance bright a cut rather than a boost) and with the chance dark a gentle low-pass, and
    with the chance timbre a few broad peaks and dips."""
    octaves = torch.log2(HZ.clamp(min=20.0) / 1000.0)
    db = rng.uniform(-2.5, 2.5) * octaves
    if stem == 0 and rng.random() < 0.5:
        corner = rng.uniform(90, 200)
        # A picked or slapped bass, or one mixed thin, keeps little of its fundamental; the
        # network should still take it for the bass.
        shelf = -rng.uniform(3, 12) if bright and rng.random() < bright else rng.uniform(0, 9)
        db = db + shelf / (1 + (HZ / corner) ** 4)
    # Mixed basses often keep little above their first harmonics, leaving the low middle to
    # guitars and keys (no draw when off, as below).
    if dark and stem == 0 and rng.random() < dark:
        db = db - 10 * torch.log10(1 + (HZ / rng.uniform(150, 500)) ** 2)
    # Another sample set's or amplifier's colour: a program then does not sound only as the
    # few sample sets trained on render it (no draw when off, so earlier runs stay as they were).
    if timbre and rng.random() < timbre:
        for _ in range(rng.randint(1, 4)):
            centre = math.exp(rng.uniform(math.log(50.0), math.log(8000.0)))
            width = rng.uniform(0.3, 1.5)
            db = db + rng.uniform(-9, 9) * torch.exp(-0.5 * (torch.log2(HZ.clamp(min=20.0) / centre) / width) ** 2)
    return 10 ** (db.clamp(-15, 15) / 20)


WINDOW = torch.hann_window(N_FFT)


def spectrum(x):
    """[..., S] -> complex [..., T, F]."""
    shape = x.shape
    s = torch.stft(x.reshape(-1, shape[-1]), N_FFT, HOP, window=WINDOW, center=True, return_complex=True)
    return s.reshape(*shape[:-1], *s.shape[-2:]).transpose(-1, -2)


HARMONICS = 16      # partials a bass's own recipe reaches


def recipe(rng):
    """[HARMONICS + 1] gains in dB by partial number (0 standing for below the fundamental): a
    bass's harmonic balance as another instrument or sample set has it, following each note."""
    db = [rng.uniform(-18, 6)] + [rng.uniform(-10, 8) for _ in range(HARMONICS - 1)]
    if rng.random() < 0.3:           # hollow, as square waves and some synthesiser basses are
        db = [v - 12 if h % 2 == 0 else v for h, v in enumerate(db, 1)]
    slope = rng.uniform(-3, 1)        # per octave of partial number
    db = [v + slope * math.log2(h) for h, v in enumerate(db, 1)]
    return np.clip(np.array([db[0]] + db, np.float32), -24, 12)


def as_mixed(songs, rng, length):
    """One segment of a song as it was mixed: [4, 2, length], every stem from the same place at its
    own level, so the bass and the kick land together as often as songs have them; only the whole
    mix's level, and which channel is which, are drawn."""
    base, start = place(songs, rng, length)
    out = np.stack([songs.cut(base, k, start, length) for k in range(len(STEMS))])
    if rng.random() < 0.5:
        out = out[:, ::-1]
    return out * 10 ** (rng.uniform(-12, 6) / 20)


def _followed(level, up, down):
    """level [N] followed by a one-pole that rises with the coefficient up and falls with down."""
    out = np.empty_like(level)
    y = level[0]
    for i, v in enumerate(level.tolist()):
        y = v + (y - v) * (up if v > y else down)
        out[i] = y
    return out


def _framed(y, block):
    """y [S] zero-padded to whole blocks: [blocks, block]."""
    return np.pad(y, (0, -len(y) % block)).reshape(-1, block)


def _spread(values, block, n):
    """One value per block back to n samples, linearly between the blocks' centres."""
    centres = np.arange(len(values)) * block + block / 2
    return np.interp(np.arange(n), centres, values).astype(np.float32)


def mastered(x, rng):
    """[4, 2, S] stems with a mastering chain's gain on each: a bus compressor (its detector at
    times high-passed, as many are, so the kick pumps it less) and a look-ahead limiter, both
    hearing the whole mix, so the stems still sum to the mix as a record has it and the bass
    ducks under the kick there as it does in recordings."""
    mix = x.sum(axis=0)
    n = mix.shape[1]
    per = lambda ms, block: math.exp(-block / (RATE * ms / 1000))
    heard = mix.mean(axis=0)
    if rng.random() < 0.5:
        heard = highpass(heard, rng.uniform(60, 150), 2)
    db = 10 * np.log10(np.mean(_framed(heard, 64) ** 2, axis=1) + 1e-12)
    level = _followed(db, per(rng.uniform(3, 30), 64), per(rng.uniform(60, 400), 64))
    threshold = np.percentile(level, 90) - rng.uniform(2, 10)
    cut = np.maximum(level - threshold, 0) * (1 - 1 / rng.uniform(2, 6))
    gain = _spread(10 ** (-cut / 20), 64, n)
    # The limiter, after the compressor: the peak it has to hold under, reached before it comes
    # (the look-ahead), then a release.
    peaks = _framed(np.abs(mix * gain).max(axis=0), 32).max(axis=1)
    ceiling = peaks.max() * 10 ** (-rng.uniform(2, 8) / 20)
    need = np.clip(ceiling / np.maximum(peaks, 1e-9), 1e-6, 1)     # a silent mix stays finite
    ahead = rng.randint(1, 4)
    padded = np.pad(need, (0, ahead), constant_values=1)
    need = np.min([padded[k:k + len(need)] for k in range(ahead + 1)], axis=0)
    reduction = _followed(-20 * np.log10(need), 0.0, per(rng.uniform(20, 200), 32))
    return x * (gain * _spread(10 ** (-reduction / 20), 32, n))


def examples(songs, rng, size, length, timbre=0.0, bright=0.0, low_parts=0.0, dark=0.0, shift=0.0, timpani=0.0,
             strings=0.0, harmonics=0.0, attacks=0.0, plain=0.0, in_place=0.0, plain_toned=0.0, master=0.0):
    """A batch before the transform: [B, 4, 2, S] samples, [B, 4, F] tones, with harmonics
    [B, HARMONICS + 1] bass recipes (NaN where a bass keeps its own), else None, and [B] flags
    of the examples mastered. With the chance plain an
    example is a song as it was mixed (as_mixed()), untoned but with the chance plain_toned that
    its stems are toned as a remixed example's are; in_place is example()'s. With the chance master
    an example goes through mastered()."""
    xs, tones, recipes, marks = [], [], [], []
    while len(xs) < size:
        # No draw when off, so earlier runs stay as they were.
        mixed = plain and rng.random() < plain
        x = as_mixed(songs, rng, length) if mixed else example(songs, rng, length, low_parts, shift, timpani,
                                                                 strings, attacks, in_place)
        master_it = bool(master and rng.random() < master)     # no draw when off, as below
        if master_it:
            x = mastered(x, rng)
        if np.mean(x.sum(axis=0) ** 2) > 1e-7:
            xs.append(x)
            marks.append(master_it)
            # No draw when off or remixed, as above.
            untoned = mixed and not (plain_toned and rng.random() < plain_toned)
            tones.append(torch.ones(len(STEMS), BINS) if untoned else
                         torch.stack([tone(rng, k, timbre, bright, dark) if rng.random() < 0.6 else torch.ones(BINS)
                                      for k in range(len(STEMS))]))
            if harmonics:
                recipes.append(recipe(rng) if not mixed and rng.random() < harmonics
                               else np.full(HARMONICS + 1, np.nan, np.float32))
    return np.stack(xs), torch.stack(tones).numpy(), np.stack(recipes) if recipes else None, np.array(marks)


# Fundamentals a bass line's partials are counted from: E1 to E4 in eighths of a semitone, each
# summing its first six partials' magnitudes (the lower ones weighing more).
F0S = 41.2 * 2 ** (torch.arange(0, 36 * 8) / 96.0)
SALIENCE_ROWS = 256


def _salience_matrix():
    m = torch.zeros(SALIENCE_ROWS, len(F0S))
    for h in range(1, 7):
        at = F0S * h * N_FFT / RATE
        lo = at.floor().long()
        frac = at - lo
        ok = lo + 1 < SALIENCE_ROWS
        cols = torch.arange(len(F0S))[ok]
        m[lo[ok], cols] += (1 - frac[ok]) * 0.85 ** (h - 1)
        m[lo[ok] + 1, cols] += frac[ok] * 0.85 ** (h - 1)
    return m


SALIENCE = _salience_matrix()


def rebalance(bass, recipes):
    """Applies to bass [B, 2, T, F] complex, in place, each given recipe [B, HARMONICS + 1] (NaN:
    left as it is) by partial number, the fundamental found frame by frame. A fundamental an
    octave off still gives the line another harmonic balance, which is all this is for."""
    use = ~torch.isnan(recipes[:, 0])
    if not use.any():
        return
    mag = bass[use].abs().sum(dim=1)                                   # [b, T, F]
    f0 = F0S[(mag[..., :SALIENCE_ROWS] @ SALIENCE).argmax(dim=-1)]     # [b, T]
    h = (HZ / f0[..., None]).clamp(max=HARMONICS)                      # partial number of each bin
    lo = h.floor().long()
    frac = h - lo
    db = recipes[use]                                                  # [b, H + 1]
    pick = lambda k: torch.gather(db[:, None, :].expand(-1, h.shape[1], -1), 2, k)
    gain = 10 ** (((1 - frac) * pick(lo) + frac * pick((lo + 1).clamp(max=HARMONICS))) / 20)
    bass[use] = bass[use] * gain[:, None]


def toned(xs, tones, recipes=None):
    """[B, 4, 2, T, F] complex stem spectra of examples()."""
    spectra = spectrum(torch.from_numpy(xs)) * torch.from_numpy(tones)[:, :, None, None, :]
    if recipes is not None:
        rebalance(spectra[:, 0], torch.from_numpy(recipes))
    return spectra


def marked(xs, tones, recipes, marks):
    """toned() of examples(), with which of them were mastered: spectra, [B] flags."""
    return toned(xs, tones, recipes), marks


def batch(songs, rng, size, length, timbre=0.0, bright=0.0, low_parts=0.0, dark=0.0, shift=0.0, timpani=0.0,
          strings=0.0, harmonics=0.0, attacks=0.0, plain=0.0, in_place=0.0, plain_toned=0.0, master=0.0):
    """[B, 4, 2, T, F] complex stem spectra, toned."""
    return toned(*examples(songs, rng, size, length, timbre, bright, low_parts, dark, shift, timpani, strings,
                           harmonics, attacks, plain, in_place, plain_toned, master)[:3])


def _prefetch(songs, state, queue, args):
    torch.set_num_threads(1)
    parent = os.getppid()
    rng = random.Random()
    rng.setstate(state)
    while True:
        made = examples(songs, rng, *args)
        while True:
            try:
                queue.put((made, rng.getstate()), timeout=10)
                break
            except queue_module.Full:
                if os.getppid() != parent:      # the training stopped without telling
                    return


class Prefetch:
    """examples() made one batch ahead in another process, from the same generator: the batches
    come out as they would in this one, while the network trains on the one before. state() is
    the generator's state after the batch last taken, for resuming; mastered, which examples of
    that batch were mastered."""

    def __init__(self, songs, rng, *args):
        ctx = multiprocessing.get_context("fork")
        self.queue = ctx.Queue(maxsize=2)
        self.last = rng.getstate()
        self.proc = ctx.Process(target=_prefetch, args=(songs, self.last, self.queue, args), daemon=True)
        self.proc.start()

    def __call__(self):
        while True:
            try:
                made, self.last = self.queue.get(timeout=10)
                break
            except queue_module.Empty:
                # Killed (out of memory, say), it would leave this waiting for ever.
                if not self.proc.is_alive():
                    sys.exit("the process making the examples ahead stopped (exit code %s)" % self.proc.exitcode)
        spectra, self.mastered = marked(*made)
        return spectra

    def state(self):
        return self.last


def energies(spectra):
    """What the loss needs of [B, 4, 2, T, F] stem spectra, per row of the network (a mask m
    is one value per row, so the error |m X - S|^2 summed over a row's bins is
    m^2 sum|X|^2 - 2 m sum Re(conj(X) S) + sum|S|^2): the mix's row magnitudes, P, Q and R."""
    mix = spectra.sum(dim=1)
    rows = StemNet.rows_of(mix.abs())                                               # [B, 2, T, ROWS]
    p = StemNet.row_sums(mix.real.square() + mix.imag.square())                     # [B, 2, T, ROWS]
    q = StemNet.row_sums((mix.conj().unsqueeze(1) * spectra).real)                    # [B, 4, 2, T, ROWS]
    r = torch.view_as_real(spectra).square().sum(dim=(2, 3, 4, 5))                     # [B, 4]
    return rows, p, q, r


def mask_errors(masks, p, q, r, factors=None, qi=None):
    """[B, 4] error energies of the stems through row masks [B, 4, 2, T, ROWS], and with a phase
    head's complex factors [B, 3, 2, T, LOW_ROWS, 2] added to the masks of the lowest rows (single
    bins: there |(m + c) X - S|^2 = |m + c|^2 |X|^2 - 2 Re((m + c) X conj(S)) + |S|^2, qi the
    imaginary part of conj(X) S)."""
    e = (masks.square() * p.unsqueeze(1) - 2 * masks * q).sum(dim=(2, 3, 4)) + r
    if factors is None:
        return e
    n = LOW_ROWS
    cr, ci = factors[..., 0], factors[..., 1]
    cr = torch.cat([cr, -cr.sum(dim=1, keepdim=True)], dim=1)                  # "the rest" takes what they add
    ci = torch.cat([ci, -ci.sum(dim=1, keepdim=True)], dim=1)
    more = (2 * masks[..., :n] * cr + cr.square() + ci.square()) * p[..., :n].unsqueeze(1) \
        - 2 * (cr * q[..., :n] + ci * qi)
    return e + more.sum(dim=(2, 3, 4))


def phase_side(net, spectra):
    """What a phase head needs of [B, 4, 2, T, F] stem spectra: the mix's phase_features() and the
    imaginary part of conj(X) S in the lowest bins [B, 4, 2, T, LOW_ROWS]; (None, None) without one."""
    if net.phase is None:
        return None, None
    mix = spectra.sum(dim=1)
    qi = (mix[..., :LOW_ROWS].conj().unsqueeze(1) * spectra[..., :LOW_ROWS]).imag
    return phase_features(mix.real, mix.imag), qi


def baselines(p, q, r):
    """[B, 4] error energies of the oracle-gain baseline (the mix times each stem's share of the
    energy), and which stems each example has."""
    share = r / r.sum(dim=1, keepdim=True)
    pp, qq = p.sum(dim=(1, 2, 3))[:, None], q.sum(dim=(2, 3, 4))
    return (share.square() * pp - 2 * share * qq + r).clamp(min=1e-12), r > 1e-3 * pp


def sdr_loss(masks, p, q, r, factors=None, qi=None):
    """Error energy over the stem's plus a quarter of the mix's, [B, 4], of row masks [B, 4, 2, T, ROWS]."""
    floor = FLOOR * p.sum(dim=(1, 2, 3))[:, None]
    return mask_errors(masks, p, q, r, factors, qi).clamp(min=0) / (r + floor)


def wiener(masks, mix):
    """The multichannel Wiener step of make_trained_model.py --wiener, as torch computes it: masks
    [B, 4, 2, T, F] adding up to one over the stems, the mix's spectrum [B, 2, T, F] -> the three
    stems' spectra [B, 3, 2, T, F]. Each stem's power from its mask, its spatial covariance over the
    example (the model file's: over the chunk) from its masked spectrum."""
    m0, m1 = masks[:, :, 0], masks[:, :, 1]                                   # [B, 4, T, F]
    x0, x1 = mix[:, 0], mix[:, 1]                                             # [B, T, F]
    p0, p1 = (x0.real.square() + x0.imag.square()).unsqueeze(1), (x1.real.square() + x1.imag.square()).unsqueeze(1)
    cross = (x0 * x1.conj()).unsqueeze(1)
    a0, a1, a01 = m0.square() * p0, m1.square() * p1, m0 * m1
    norm = (0.5 * (a0 + a1)).sum(dim=2, keepdim=True) + 1e-8                 # [B, 4, 1, F]
    v = 0.5 * (m0 * p0 + m1 * p1)                                             # [B, 4, T, F]
    r11, r22 = a0.sum(dim=2, keepdim=True) / norm, a1.sum(dim=2, keepdim=True) / norm
    r12 = (a01 * cross).sum(dim=2, keepdim=True) / norm
    c11, c22, c12 = (v * r11).sum(dim=1), (v * r22).sum(dim=1), (v * r12).sum(dim=1)    # [B, T, F]
    load = 1e-3 * (c11 + c22) + 1e-6
    c11, c22 = c11 + load, c22 + load
    det = c11 * c22 - (c12.real.square() + c12.imag.square())
    y0, y1 = (c22 * x0 - c12 * x1) / det, (c11 * x1 - c12.conj() * x0) / det
    y0, y1 = y0.unsqueeze(1), y1.unsqueeze(1)
    s0 = v[:, :3] * (r11[:, :3] * y0 + r12[:, :3] * y1)
    s1 = v[:, :3] * (r12[:, :3].conj() * y0 + r22[:, :3] * y1)
    return torch.stack([s0, s1], dim=2)


def _refined_error(masks, spectra):
    mix = spectra.sum(dim=1)
    est = wiener(masks, mix)
    est = torch.cat([est, (mix - est.sum(dim=1)).unsqueeze(1)], dim=1)
    d = est - spectra
    return (d.real.square() + d.imag.square()).sum(dim=(2, 3, 4))


def refined_errors(net, spectra, row_masks):
    """[B, 4] error energies of the stems through the Wiener step, "the rest" what the three leave.
    One example at a time, worked out again for the gradient: the step's intermediates over every
    bin of a whole batch took several GB."""
    masks = net.bins_of(row_masks)
    if not torch.is_grad_enabled():
        return torch.cat([_refined_error(masks[i:i + 1], spectra[i:i + 1]) for i in range(len(masks))])
    return torch.cat([torch.utils.checkpoint.checkpoint(_refined_error, masks[i:i + 1], spectra[i:i + 1],
                                                        use_reentrant=False) for i in range(len(masks))])


def loss_of(net, spectra, refine=False):
    with torch.no_grad():
        rows, p, q, r = energies(spectra)
        features, qi = phase_side(net, spectra)
    if refine:
        err = refined_errors(net, spectra, net.row_masks(rows))
        per = err / (r + FLOOR * p.sum(dim=(1, 2, 3))[:, None])
    else:
        masks, factors = net.outputs(rows, features)
        per = sdr_loss(masks, p, q, r, factors, qi)
    per_stem = per.mean(dim=0)
    return (per_stem * WEIGHTS).sum() / WEIGHTS.sum(), per_stem


def validation_set(songs, length, names=None):
    """Fixed excerpts of the validation songs, as they were mixed: [N, 4, 2, S] samples (their
    spectra are made four at a time when needed: all at once they took 1.5 GB). With a list
    names, each excerpt's song name is appended to it."""
    out = []
    for i in range(len(songs.stems)):
        total = len(songs.stems[i][0])
        for at in (total // 4, total // 2):
            if at + length <= total:
                out.append(np.stack([songs.cut(i, k, at, length) for k in range(len(STEMS))]))
                if names is not None:
                    names.append(songs.names[i])
    return torch.from_numpy(np.stack(out))


def scored(net, excerpts, refine=False):
    """Each batch of four excerpts through the network: their row masks, the stems' error energies
    [B, 4] (through the Wiener step with refine), the baseline's, which stems they have, the true
    stem energies, and the stem spectra."""
    net.eval()
    with torch.no_grad():
        for k in range(0, len(excerpts), 4):
            spectra = spectrum(excerpts[k:k + 4])
            rows, p, q, r = energies(spectra)
            features, qi = phase_side(net, spectra)
            masks, factors = net.outputs(rows, features)
            e = refined_errors(net, spectra, masks) if refine else mask_errors(masks, p, q, r, factors, qi)
            yield (masks, e, *baselines(p, q, r), r, spectra)


def validate(net, excerpts, gains=False, refine=False):
    """Plain SDR of each stem over all excerpts together, in dB; with gains also the mean, over the
    excerpts that have the stem, of each excerpt's SDR above the oracle-gain baseline's (the mix
    times the stem's share of the energy). The pooled figure is ruled by the loud excerpts; the
    gains count a quiet bass as much as a loud one, as a song's figure does."""
    err = torch.zeros(len(STEMS))
    energy = torch.zeros(len(STEMS))
    gain, counted = torch.zeros(len(STEMS)), torch.zeros(len(STEMS))
    for _, e, base, has, r, _ in scored(net, excerpts, refine):
        err += e.sum(dim=0)
        energy += r.sum(dim=0)
        gain += torch.where(has, 10 * torch.log10(base / e.clamp(min=1e-12)), torch.zeros_like(r)).sum(dim=0)
        counted += has.sum(dim=0)
    pooled = (10 * torch.log10(energy / err.clamp(min=1e-9))).tolist()
    return (pooled, (gain / counted.clamp(min=1)).tolist()) if gains else pooled


def per_song(net, excerpts, names, refine=False):
    """Prints each song's SDR above the baseline per stem (its excerpts together), and where the
    true bass's energy goes: the share of it each stem's mask takes (the network's masks, before
    any Wiener step). A bass the masks hand to "the rest" or "Drums" is missed, not mistaken."""
    err, base, has, goes = {}, {}, {}, {}
    at = iter(names)
    for masks, e, b, h, _, spectra in scored(net, excerpts, refine):
        bass = StemNet.row_sums(spectra[:, 0].real.square() + spectra[:, 0].imag.square())     # [B, 2, T, ROWS]
        to = (masks * bass.unsqueeze(1)).sum(dim=(2, 3, 4))                                    # [B, 4]
        for i in range(len(e)):
            name = next(at)
            err[name] = err.get(name, 0) + e[i]
            base[name] = base.get(name, 0) + b[i]
            has[name] = has.get(name, False) | h[i]
            goes[name] = goes.get(name, 0) + to[i]
    print("song      above baseline: %s   the bass's energy to: %s" % (
        " ".join("%5s" % s[:5] for s in STEMS[:3]), " ".join("%5s" % s.split()[-1][:5] for s in STEMS)))
    for name in err:
        gain = 10 * torch.log10(base[name].clamp(min=1e-12) / err[name].clamp(min=1e-12))
        to = goes[name] / goes[name].sum().clamp(min=1e-12)
        gains = " ".join("%5.2f" % g if h else "    -" for g, h in zip(gain[:3].tolist(), has[name][:3]))
        shares = " ".join("%4.0f%%" % (100 * v) if has[name][0] else "    -" for v in to.tolist())
        print("%-9s %s   %s" % (name, gains, shares), flush=True)


def frozen(net, learning):
    """The normalisations outside the parts named learning (those of the weights started from)
    normalise by their running statistics in training too, as the model file does: each batch of
    eight then no longer moves them, nor what the rest of the network computes, away from what
    was learned."""
    for name, m in net.named_modules():
        if isinstance(m, torch.nn.modules.batchnorm._BatchNorm) and not name.startswith(learning):
            m.eval()


def schedule(opt, steps, warm=100):
    """The learning rate: a linear warm-up over warm steps, then a cosine fall to a fiftieth by steps."""
    return torch.optim.lr_scheduler.LambdaLR(
        opt, lambda s: min(1.0, (s + 1) / warm) * (0.02 + 0.98 * 0.5 * (1 + math.cos(math.pi * min(1.0, s / steps)))))


def learned(opt, sched, loss, params):
    """One step of the optimiser on loss, the gradient's norm clipped at 5."""
    opt.zero_grad()
    loss.backward()
    torch.nn.utils.clip_grad_norm_(params, 5.0)
    opt.step()
    sched.step()


def logged(step, begin, avg, digits=2):
    print("step %5d  %6.0f s  loss %s" % (step, time.time() - begin, " ".join(
        "%s %.*f" % (s[:4], digits, v) for s, v in zip(STEMS, avg.tolist()))), flush=True)


def add_mixing_options(ap):
    """The options about how the examples are mixed, which train_wave.py takes too."""
    ap.add_argument("--as-mixed", type=float, default=0.0, metavar="P",
                    help="chance that an example is a song's segment as it was mixed, not remixed")
    ap.add_argument("--as-mixed-toned", type=float, default=0.0, metavar="P",
                    help="chance that an example as it was mixed has its stems toned as a remixed one's are")
    ap.add_argument("--in-place", type=float, default=0.0, metavar="P",
                    help="chance that a remixed example takes every stem from the same place and leaves none out")
    ap.add_argument("--mastered", type=float, default=0.0, metavar="P",
                    help="chance that an example goes through a bus compressor and a limiter, as records are mastered")


def mixing_options(a):
    """Those options' values, in the order examples() takes them after attacks."""
    return a.as_mixed, a.in_place, a.as_mixed_toned, a.mastered


def main():
    global FLOOR, KICK_DECAYS, WEIGHTS
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--data", default=os.path.expanduser("~/.cache/tuneforge-multitrack-train"))
    ap.add_argument("--more", action="append", default=[],
                    help="a folder of more training songs, all trained on (multitrack.py --first)")
    ap.add_argument("--out", default=os.path.expanduser("~/.cache/tuneforge-stem-net.pt"))
    ap.add_argument("--steps", type=int, default=2400)
    ap.add_argument("--batch", type=int, default=8)
    ap.add_argument("--seconds", type=float, default=4.0, help="length of an example")
    ap.add_argument("--lr", type=float, default=1.5e-3)
    ap.add_argument("--valid", type=int, default=16, help="songs kept for validation")
    ap.add_argument("--every", type=int, default=200, help="steps between validations")
    ap.add_argument("--threads", type=int, default=6)
    ap.add_argument("--seed", type=int, default=59)
    ap.add_argument("--init", default="", help="weights to start from (a FILE.pt of an earlier run, or two"
                                               " separated by a comma: their mean)")
    ap.add_argument("--channels", default=",".join(map(str, CHANNELS)), help="encoder channels per level")
    ap.add_argument("--hidden", type=int, default=128, help="width of the temporal layers")
    ap.add_argument("--dilations", default="1,2,4,8,16,32", help="of the temporal layers")
    ap.add_argument("--timbre", type=float, default=0.0,
                    help="chance that a toned stem also gets a few broad random peaks and dips")
    ap.add_argument("--bright", type=float, default=0.0,
                    help="chance that a bass given a low shelf gets a cut there rather than a boost")
    ap.add_argument("--dark", type=float, default=0.0,
                    help="chance that a toned bass also gets a gentle low-pass between 150 and 500 Hz")
    ap.add_argument("--low-parts", type=float, default=0.0,
                    help="chance that an example's rest also has a synthesised part in the bass's register")
    ap.add_argument("--timpani", type=float, default=0.0,
                    help="chance that an example's drums also have synthesised kettle drums in the bass's octave")
    ap.add_argument("--strings", type=float, default=0.0,
                    help="chance that an example's bass (when not a synthesiser's) is a synthesised plucked string's")
    ap.add_argument("--harmonics", type=float, default=0.0,
                    help="chance that an example's bass gets a harmonic balance of its own, partial by partial"
                         " as each note's fundamental is found")
    ap.add_argument("--attacks", type=float, default=0.0,
                    help="chance that an example's bass has its notes' attacks made percussive (louder, often a click)")
    add_mixing_options(ap)
    ap.add_argument("--kick-decays", default=",".join("%g" % d for d in KICK_DECAYS),
                    help="decay times in seconds the synthesised kits' kicks are drawn from")
    ap.add_argument("--kit-weight", default="",
                    help="KIT:W: an example's song is W times as likely to be one with drum kit KIT (a General"
                         " MIDI program: 48, the orchestral kit)")
    ap.add_argument("--parts", default="",
                    help="DIR of tools/corpus/lmms_parts.py: bass lines and kits rendered by lmms's synthesisers")
    ap.add_argument("--parts-share", type=float, default=0.3,
                    help="with --parts, the share of the examples whose bass, and of those whose drums, come from it")
    ap.add_argument("--shift", type=float, default=0.0,
                    help="chance that an example's stems are played up to %g semitones higher or lower" % SHIFT)
    ap.add_argument("--weights", default=",".join("%g" % w for w in WEIGHTS.tolist()),
                    help="how much each stem's error counts in the loss (Bass, Drums, Vocals, the rest)")
    ap.add_argument("--floor", type=float, default=FLOOR,
                    help="share of the mix's energy added to each stem's in the loss")
    ap.add_argument("--bass-shut", type=float, default=0.0,
                    help="where the Bass prior shuts, in Hz (default: as the weights started from have it,"
                         " else %.0f): slapped basses keep much of their energy above it" % BASS_SHUT)
    ap.add_argument("--wiener", action="store_true",
                    help="train and check the stems as they come out of the Wiener step (make_trained_model.py --wiener)")
    ap.add_argument("--low", type=int, default=0,
                    help="width of a second network over the lowest %d rows refining all stems' logits there"
                         " (0: none)" % LOW_ROWS)
    ap.add_argument("--stack", default="",
                    help="multiples of each row's frequency (0.5,2,3,4) whose rows the network also sees there;"
                         " grown from weights without them, it starts out computing what they did")
    ap.add_argument("--stack-only", action="store_true",
                    help="only the two layers that read the stacked rows learn; every normalisation keeps its statistics")
    ap.add_argument("--low-dilations", default="1,2,4,8,16,32", help="of the low network's layers, in time and rows")
    ap.add_argument("--frozen-norm", action="store_true",
                    help="the normalisations of the weights started from keep their statistics while training")
    ap.add_argument("--phase", type=int, default=0,
                    help="width of a head over the lowest rows that also sees their phases and makes each mask"
                         " there a complex factor (stem_net.Phase)")
    ap.add_argument("--phase-dilations", default="1,2,4,8,16,32", help="of the phase head's layers")
    ap.add_argument("--phase-only", action="store_true", help="only the phase head learns")
    ap.add_argument("--phase-lr", type=float, default=0.0, help="the phase head's learning rate (default --lr)")
    ap.add_argument("--low-only", action="store_true",
                    help="only the low network learns: the weights started from, and their normalisations'"
                         " statistics, stay as they were")
    ap.add_argument("--second", action="store_true",
                    help="a second network, started as a copy of the --init weights, over what the first"
                         " leaves to \"the rest\" (stem_net.TwoPass); only it learns")
    ap.add_argument("--leak", type=float, default=0.0,
                    help="with --second: in training the first pass misses up to this share of each stem"
                         " (each example's own draw) for the second to find in \"the rest\"")
    ap.add_argument("--prefetch", action="store_true",
                    help="make the examples in another process while the network trains (the same batches)")
    ap.add_argument("--select", choices=["pooled", "gain"], default="pooled",
                    help="what FILE.pt keeps: the best pooled SDR, or the best mean gain over the baseline")
    ap.add_argument("--keep", action="store_true", help="also keep each check's weights as FILE.pt.STEP")
    ap.add_argument("--resume", action="store_true", help="go on from FILE.pt.last where a run stopped")
    ap.add_argument("--score", action="store_true",
                    help="only score the --init weights as a check would (with --check-songs, --wiener) and stop")
    ap.add_argument("--songs", action="store_true",
                    help="with --score: also each check song's figures, and where its bass's energy goes")
    ap.add_argument("--check-songs", default="",
                    help="a folder of songs never trained on whose excerpts the checks choose by"
                         " (multitrack.py --set eval --first 100; never the songs reported on)")
    a = ap.parse_args()
    FLOOR = a.floor
    WEIGHTS = torch.tensor([float(w) for w in a.weights.split(",")])
    if len(WEIGHTS) != len(STEMS) or (WEIGHTS < 0).any() or WEIGHTS.sum() <= 0:
        sys.exit("--weights: one weight for each of %s, none negative" % ", ".join(STEMS))
    KICK_DECAYS = [float(d) for d in a.kick_decays.split(",")]
    # Options that cannot go together stop the run before the songs are read.
    if a.second and (a.low_only or a.phase_only or a.phase or a.bass_shut):
        sys.exit("--second: the two networks are the --init weights' shape, and only the second learns")
    if a.stack_only and not a.stack:
        sys.exit("--stack-only needs --stack")
    if a.stack_only and (a.second or a.low_only or a.phase_only):
        sys.exit("--stack-only: the layers that read the stacked rows learn alone")

    torch.set_num_threads(a.threads)
    torch.manual_seed(a.seed)
    rng = random.Random(a.seed)
    length = int(a.seconds * RATE)
    train, names = training_songs(a.data, a.more, a.valid, length)
    if a.parts:
        train.parts = Parts(a.parts, a.parts_share)
        print("%d rendered bass lines, %d kits from %s" % (len(train.parts.basses), len(train.parts.full), a.parts),
              flush=True)
    if a.kit_weight:
        # Each example's song is drawn from a list holding the kit's songs that many times.
        kit, weight = (int(v) for v in a.kit_weight.split(":"))
        train.drawn = [i for i, k in enumerate(train.kits) for _ in range(weight if k == kit else 1)]
        print("%d songs with kit %d, drawn %d times as often" % (train.kits.count(kit), kit, weight), flush=True)
    held = Songs(a.data, names[-a.valid:])
    valid = validation_set(held, 8 * RATE)
    print("%d training songs, %d validation excerpts (%s ... %s)" % (len(train.stems), len(valid),
                                                                      held.names[0], held.names[-1]), flush=True)
    near = None
    if a.check_songs:
        chosen = Songs(a.check_songs, song_names(a.check_songs))
        if set(chosen.names) & set(train.names):
            sys.exit("--check-songs: songs of it are trained on")
        near_names = []
        near = validation_set(chosen, 8 * RATE, near_names)
        print("checks choose by %d excerpts (%s ... %s)" % (len(near), chosen.names[0], chosen.names[-1]), flush=True)
    shape = dict(hidden=a.hidden, dilations=[int(d) for d in a.dilations.split(",")],
                 channels=[int(c) for c in a.channels.split(",")], low=a.low,
                 low_dilations=[int(d) for d in a.low_dilations.split(",")], phase=a.phase,
                 phase_dilations=[int(d) for d in a.phase_dilations.split(",")],
                 stack=[float(h) for h in a.stack.split(",")] if a.stack else ())
    net = TwoPass(**shape) if a.second else StemNet(**shape)
    if a.second:
        net.leak = a.leak
    if a.init:
        state, config = mean_state(a.init.split(","))
        if config.get("second") and not a.second:
            sys.exit("--init: weights of two passes (a run with --second) need --second")
        if a.second and not config.get("second"):
            # Both passes start as the weights given: the first stays so, the second learns.
            state = grown(net.first, state, config)
            net.first.load_state_dict(state)
            net.second.load_state_dict(state)
        else:
            # A smaller network's weights are grown into this one, which starts out computing what it did.
            net.load_state_dict(state if config.get("second") else grown(net, state, config))
    if a.bass_shut:
        # The prior is a buffer, so the weights saved and the model file written from them keep it.
        net.prior[0, 0, 0] = bass_prior(a.bass_shut)
    if a.low_only and net.low is None:
        sys.exit("--low-only needs --low WIDTH")
    if (a.phase_only or a.phase_lr) and net.phase is None:
        sys.exit("--phase-only and --phase-lr need --phase WIDTH")
    if a.phase and a.wiener:
        sys.exit("--wiener works on masks; a phase head's complex factors have no Wiener step")
    if a.phase_only and a.low_only:
        sys.exit("--phase-only and --low-only: one part learns alone, or neither")
    # The parts that learn and were not started from: with --low-only or --phase-only one alone, and the
    # rest then computes exactly what the weights started from did (the part starts as nothing, so no
    # step can lose what they had learned before it has learned something itself). Their
    # normalisations are the ones that follow the batches.
    # With --stack-only the two layers that read the stacked rows: their added inputs start at zero.
    learning = ("phase.",) if a.phase_only else ("low.",) if a.low_only else ("second.",) if a.second \
        else ("down.0.conv.", "head.") if a.stack_only else ("low.", "phase.")
    if a.phase_only or a.low_only or a.second or a.stack_only:
        for name, p in net.named_parameters():
            p.requires_grad_(name.startswith(learning))

    def report(kind, step, sdrs, gains, score, mark=""):
        print("%s %5d  SDR %s  above baseline %s  score %.2f%s" % (
            kind, step, " ".join("%s %.2f" % (s[:4], v) for s, v in zip(STEMS, sdrs)),
            " ".join("%s %.2f" % (s[:4], v) for s, v in zip(STEMS[:3], gains)), score, mark), flush=True)

    def check(step, saved):
        """Scores the network on the validation excerpts, and by those of --check-songs when given (which
        then choose); records both in saved. Returns the choosing excerpts' SDRs, gains and score."""
        score_of = lambda sdrs, gains: float(np.mean(gains[:3] if a.select == "gain" else sdrs[:3]))
        sdrs, gains = validate(net, valid, gains=True, refine=a.wiener)
        saved.update(valid=dict(zip(STEMS, sdrs)), gains=dict(zip(STEMS, gains)))
        if near is not None:
            report("valid", step, sdrs, gains, score_of(sdrs, gains))
            sdrs, gains = validate(net, near, gains=True, refine=a.wiener)
            saved.update(check=dict(zip(STEMS, sdrs)), check_gains=dict(zip(STEMS, gains)))
        return sdrs, gains, score_of(sdrs, gains)

    if a.score:
        # The weights as they are, on the excerpts a run's checks use: weights made by another run, or
        # through the Wiener step (--wiener), measured on the same footing.
        sdrs, gains, score = check(0, {})
        report("check" if near is not None else "valid", 0, sdrs, gains, score)
        if a.songs and near is not None:
            per_song(net, near, near_names, a.wiener)
        return
    trained = [(n, p) for n, p in net.named_parameters() if p.requires_grad]
    head = [p for n, p in trained if n.startswith("phase.")]
    rest = [p for n, p in trained if not n.startswith("phase.")]
    opt = torch.optim.Adam([g for g in (dict(params=rest), dict(params=head, lr=a.phase_lr or a.lr)) if g["params"]],
                           lr=a.lr)
    sched = schedule(opt, a.steps)
    begin = time.time()
    avg, best, first = None, -1e9, 1
    if a.resume:
        last = torch.load(a.out + ".last", map_location="cpu")
        net.load_state_dict(last["state"])
        opt.load_state_dict(last["opt"])
        sched.load_state_dict(last["sched"])
        rng.setstate(last["rng"])
        torch.set_rng_state(last["torch_rng"])
        avg, best, first = last["avg"], last["best"], last["step"] + 1
        begin -= last["seconds"]
        print("resumed after step %d" % last["step"], flush=True)
    options = (a.batch, length, a.timbre, a.bright, a.low_parts, a.dark, a.shift, a.timpani, a.strings, a.harmonics,
               a.attacks) + mixing_options(a)
    prefetch = Prefetch(train, rng, *options) if a.prefetch else None
    for step in range(first, a.steps + 1):
        net.train()
        if a.frozen_norm or a.low_only or a.phase_only or a.second or a.stack_only:
            # With --second every normalisation keeps its statistics: the second pass starts out
            # computing exactly what the weights it was copied from do on "the rest".
            frozen(net, () if a.second else learning)
        loss, per_stem = loss_of(net, prefetch() if prefetch else batch(train, rng, *options), a.wiener)
        learned(opt, sched, loss, [p for p in net.parameters() if p.requires_grad])
        avg = per_stem.detach() if avg is None else 0.95 * avg + 0.05 * per_stem.detach()
        if step % 25 == 0 or step == a.steps:
            logged(step, begin, avg)
        if step % a.every == 0 or step == a.steps:
            saved = dict(state=net.state_dict(), step=step, seed=a.seed, seconds=time.time() - begin,
                         init=os.path.basename(a.init), config=net.config)
            sdrs, gains, score = check(step, saved)
            mark = ""
            if score > best:
                best = score
                torch.save(saved, a.out)
                mark = "  (best)"
            if a.keep:
                torch.save(saved, "%s.%d" % (a.out, step))
            # Everything a resumed run needs to go on as if it had not stopped.
            torch.save(dict(saved, opt=opt.state_dict(), sched=sched.state_dict(),
                            rng=prefetch.state() if prefetch else rng.getstate(),
                            torch_rng=torch.get_rng_state(), avg=avg, best=best), a.out + ".last")
            report("check" if near is not None else "valid", step, sdrs, gains, score, mark)
    print("trained in %.0f s" % (time.time() - begin))


if __name__ == "__main__":
    main()
