#!/usr/bin/python3
"""Trains the stem network (stem_net.py) on the multitrack songs of
tools/corpus/multitrack.py, on the CPU with Debian's python3-torch.

  tools/corpus/multitrack.py --set train
  nice -n 10 tools/stem_models/train_stems.py [--data DIR] [--out FILE.pt] [--steps N] [--threads N]
  tools/stem_models/make_trained_model.py FILE.pt resources/runtime/assets4.dat

Each example is a few seconds of a training song, remixed: each stem gets its
own gain, is sometimes left out, and sometimes comes from another song or
another place, so the network learns the instruments rather than the songs.
The loss is the L1 distance between the masked mix spectrum and each true stem
spectrum (complex values and magnitudes), relative to the mix. Everything is
seeded; the same data, steps and thread count give the same weights.
"""
import argparse
import json
import math
import os
import random
import sys
import time
import warnings

# Threads that wait for a descheduled partner sleep instead of spinning: on a
# shared machine spinning made a step several times slower.
os.environ.setdefault("OMP_WAIT_POLICY", "PASSIVE")

import numpy as np  # noqa: E402
import torch  # noqa: E402
from scipy.io import wavfile  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stem_net import HOP, N_FFT, STEMS, StemNet  # noqa: E402

RATE = 44100
SEGMENT = 4 * RATE
WEIGHTS = torch.tensor([1.0, 1.0, 1.0, 0.5])   # the rest matters less than the three we give out


class Songs:
    """The training songs' stems, memory-mapped."""

    def __init__(self, folder):
        meta = json.load(open(os.path.join(folder, "songs.json")))
        self.stems = []
        for m in meta:
            song = []
            for s in STEMS:
                with warnings.catch_warnings():
                    warnings.simplefilter("ignore")
                    rate, x = wavfile.read(os.path.join(folder, m["name"], s + ".wav"), mmap=True)
                assert rate == RATE and x.dtype == np.int16
                song.append(x)
            if len(song[0]) > SEGMENT:
                self.stems.append(song)

    def cut(self, song, stem, start):
        x = self.stems[song][stem][start:start + SEGMENT]
        return np.asarray(x, dtype=np.float32).T / 32768.0    # [2, SEGMENT]


def example(songs, rng):
    """One remixed segment: [4, 2, SEGMENT] stems."""
    n = len(songs.stems)
    base = rng.randrange(n)
    start = rng.randrange(len(songs.stems[base][0]) - SEGMENT)
    out = np.zeros((len(STEMS), 2, SEGMENT), np.float32)
    for k in range(len(STEMS)):
        song, at = base, start
        if rng.random() < 0.25:
            song = rng.randrange(n)
            at = rng.randrange(len(songs.stems[song][0]) - SEGMENT)
        if rng.random() < 0.12:
            continue
        x = songs.cut(song, k, at)
        if rng.random() < 0.5:
            x = x[::-1]
        out[k] = x * 10 ** (rng.uniform(-9, 6) / 20)
    return out * 10 ** (rng.uniform(-12, 6) / 20)


def batch(songs, rng, size):
    xs = []
    while len(xs) < size:
        x = example(songs, rng)
        if np.mean(x.sum(axis=0) ** 2) > 1e-7:
            xs.append(x)
    return torch.from_numpy(np.stack(xs))          # [B, 4, 2, S]


WINDOW = torch.hann_window(N_FFT)


def spectrum(x):
    """[..., S] -> complex [..., T, F]."""
    shape = x.shape
    s = torch.stft(x.reshape(-1, shape[-1]), N_FFT, HOP, window=WINDOW, center=True, return_complex=True)
    return s.reshape(*shape[:-1], *s.shape[-2:]).transpose(-1, -2)


def loss_of(net, stems):
    spec = spectrum(stems)                          # [B, 4, 2, T, F]
    mix = spec.sum(dim=1)                           # [B, 2, T, F]
    masks = net(mix.abs())                          # [B, 4, 2, T, F]
    est = masks * mix.unsqueeze(1)
    scale = mix.abs().mean(dim=(1, 2, 3), keepdim=True).unsqueeze(1) + 1e-6
    err = (torch.view_as_real(est - spec).abs().sum(-1) + (est.abs() - spec.abs()).abs()) / scale
    per_stem = err.mean(dim=(0, 2, 3, 4))
    return (per_stem * WEIGHTS).sum() / WEIGHTS.sum(), per_stem


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--data", default=os.path.expanduser("~/.cache/tuneforge-multitrack-train"))
    ap.add_argument("--out", default=os.path.expanduser("~/.cache/tuneforge-stem-net.pt"))
    ap.add_argument("--steps", type=int, default=1000)
    ap.add_argument("--batch", type=int, default=6)
    ap.add_argument("--threads", type=int, default=3)
    ap.add_argument("--seed", type=int, default=59)
    a = ap.parse_args()

    torch.set_num_threads(a.threads)
    torch.manual_seed(a.seed)
    rng = random.Random(a.seed)
    songs = Songs(a.data)
    print("%d songs" % len(songs.stems), flush=True)
    net = StemNet()
    opt = torch.optim.Adam(net.parameters(), lr=1e-3)
    warm = 50
    sched = torch.optim.lr_scheduler.LambdaLR(
        opt, lambda s: min(1.0, (s + 1) / warm) * (0.02 + 0.98 * 0.5 * (1 + math.cos(math.pi * min(1.0, s / a.steps)))))
    begin = time.time()
    avg = None
    for step in range(1, a.steps + 1):
        net.train()
        loss, per_stem = loss_of(net, batch(songs, rng, a.batch))
        opt.zero_grad()
        loss.backward()
        torch.nn.utils.clip_grad_norm_(net.parameters(), 5.0)
        opt.step()
        sched.step()
        avg = per_stem.detach() if avg is None else 0.95 * avg + 0.05 * per_stem.detach()
        if step % 25 == 0 or step == a.steps:
            print("step %5d  %6.0f s  loss %s" % (step, time.time() - begin,
                                                 " ".join("%s %.3f" % (s[:4], v) for s, v in zip(STEMS, avg.tolist()))),
                  flush=True)
        if step % 200 == 0 or step == a.steps:
            torch.save(dict(state=net.state_dict(), step=step, seed=a.seed, seconds=time.time() - begin), a.out)
    print("trained in %.0f s" % (time.time() - begin))


if __name__ == "__main__":
    main()
