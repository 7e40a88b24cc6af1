#!/usr/bin/python3
"""Trains the stem network (stem_net.py) on the multitrack songs of
tools/corpus/multitrack.py, on the CPU with Debian's python3-torch.

  tools/corpus/multitrack.py --set train
  nice -n 10 tools/stem_models/train_stems.py [--data DIR] [--out FILE.pt] [--steps N] [--threads N]
  tools/stem_models/make_trained_model.py FILE.pt resources/runtime/assets4.dat

The last --valid songs (training seeds, never trained on) are the validation
split; every --every steps the network separates fixed excerpts of them, and
FILE.pt keeps the weights with the best mean SDR of Bass, Drums and Vocals
there (FILE.pt.last the latest). Nothing held out for reporting is looked at.

Each example is a few seconds of a training song, remixed: each stem gets its
own gain and a random tone (a tilt, and for the bass sometimes a low shelf, as
mixes of real basses often have), is sometimes left out, has its channels
swapped, or is taken from another song or another place, so the network learns
the instruments rather than the songs. The loss, per example and stem, is the
error's energy over the stem's energy plus a quarter of the mix's, on the
complex spectrum (the waveform's error, the transform being a tight frame): the
distortion an SDR measures, with a floor so a quiet or silent stem counts
without dividing by nothing. (Its logarithm, the SDR itself, let the quiet
stems pull every mask to nothing early on, everything going to "the rest",
and training never came back from that.) Everything is seeded; the same data,
steps and thread count give the same weights.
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
from stem_net import BINS, HOP, N_FFT, STEMS, StemNet  # noqa: E402

RATE = 44100
WEIGHTS = torch.tensor([1.0, 1.0, 1.0, 0.5])   # the rest matters less than the three we give out
FLOOR = 0.25                                    # of the mix's energy, in the loss
HZ = torch.arange(BINS, dtype=torch.float32) * RATE / N_FFT


class Songs:
    """The training songs' stems, memory-mapped."""

    def __init__(self, folder, names):
        self.stems, self.names = [], []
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


def example(songs, rng, length):
    """One remixed segment: [4, 2, length] stems."""
    n = len(songs.stems)
    base = rng.randrange(n)
    start = rng.randrange(len(songs.stems[base][0]) - length)
    out = np.zeros((len(STEMS), 2, length), np.float32)
    for k in range(len(STEMS)):
        song, at = base, start
        if rng.random() < 0.25:
            song = rng.randrange(n)
            at = rng.randrange(len(songs.stems[song][0]) - length)
        if rng.random() < 0.1:
            continue
        x = songs.cut(song, k, at, length)
        if rng.random() < 0.2:
            x = x[::-1]                  # channels swapped
        out[k] = x * 10 ** (rng.uniform(-12, 6) / 20)
    return out * 10 ** (rng.uniform(-12, 6) / 20)


def tone(rng, stem):
    """A random gain per bin [BINS]: a tilt around 1 kHz, and for the bass sometimes a low shelf."""
    octaves = torch.log2(HZ.clamp(min=20.0) / 1000.0)
    db = rng.uniform(-2.5, 2.5) * octaves
    if stem == 0 and rng.random() < 0.5:
        corner = rng.uniform(90, 200)
        db = db + rng.uniform(0, 9) / (1 + (HZ / corner) ** 4)
    return 10 ** (db.clamp(-15, 15) / 20)


WINDOW = torch.hann_window(N_FFT)


def spectrum(x):
    """[..., S] -> complex [..., T, F]."""
    shape = x.shape
    s = torch.stft(x.reshape(-1, shape[-1]), N_FFT, HOP, window=WINDOW, center=True, return_complex=True)
    return s.reshape(*shape[:-1], *s.shape[-2:]).transpose(-1, -2)


def batch(songs, rng, size, length):
    """[B, 4, 2, T, F] complex stem spectra, toned."""
    xs, tones = [], []
    while len(xs) < size:
        x = example(songs, rng, length)
        if np.mean(x.sum(axis=0) ** 2) > 1e-7:
            xs.append(x)
            tones.append(torch.stack([tone(rng, k) if rng.random() < 0.6 else torch.ones(BINS)
                                      for k in range(len(STEMS))]))
    spectra = spectrum(torch.from_numpy(np.stack(xs)))
    return spectra * torch.stack(tones)[:, :, None, None, :]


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


def sdr_loss(masks, p, q, r):
    """Error energy over the stem's plus a quarter of the mix's, [B, 4], of row masks [B, 4, 2, T, ROWS]."""
    floor = FLOOR * p.sum(dim=(1, 2, 3))[:, None]
    err = (masks.square() * p.unsqueeze(1) - 2 * masks * q).sum(dim=(2, 3, 4)) + r
    return err.clamp(min=0) / (r + floor)


def loss_of(net, spectra):
    with torch.no_grad():
        rows, p, q, r = energies(spectra)
    per = sdr_loss(net.row_masks(rows), p, q, r)
    per_stem = per.mean(dim=0)
    return (per_stem * WEIGHTS).sum() / WEIGHTS.sum(), per_stem


def validation_set(songs, length):
    """Fixed excerpts of the validation songs, as they were mixed: [N, 4, 2, S] samples (their
    spectra are made four at a time when needed: all at once they took 1.5 GB)."""
    out = []
    for i in range(len(songs.stems)):
        total = len(songs.stems[i][0])
        for at in (total // 4, total // 2):
            if at + length <= total:
                out.append(np.stack([songs.cut(i, k, at, length) for k in range(len(STEMS))]))
    return torch.from_numpy(np.stack(out))


def validate(net, excerpts):
    """Plain SDR of each stem over all excerpts together, in dB."""
    net.eval()
    err = torch.zeros(len(STEMS))
    energy = torch.zeros(len(STEMS))
    with torch.no_grad():
        for k in range(0, len(excerpts), 4):
            rows, p, q, r = energies(spectrum(excerpts[k:k + 4]))
            masks = net.row_masks(rows)
            err += ((masks.square() * p.unsqueeze(1) - 2 * masks * q).sum(dim=(2, 3, 4)) + r).sum(dim=0)
            energy += r.sum(dim=0)
    return (10 * torch.log10(energy / err.clamp(min=1e-9))).tolist()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--data", default=os.path.expanduser("~/.cache/tuneforge-multitrack-train"))
    ap.add_argument("--out", default=os.path.expanduser("~/.cache/tuneforge-stem-net.pt"))
    ap.add_argument("--steps", type=int, default=2400)
    ap.add_argument("--batch", type=int, default=8)
    ap.add_argument("--seconds", type=float, default=4.0, help="length of an example")
    ap.add_argument("--lr", type=float, default=1.5e-3)
    ap.add_argument("--valid", type=int, default=16, help="songs kept for validation")
    ap.add_argument("--every", type=int, default=200, help="steps between validations")
    ap.add_argument("--threads", type=int, default=6)
    ap.add_argument("--seed", type=int, default=59)
    a = ap.parse_args()

    torch.set_num_threads(a.threads)
    torch.manual_seed(a.seed)
    rng = random.Random(a.seed)
    names = sorted(m["name"] for m in json.load(open(os.path.join(a.data, "songs.json"))))
    length = int(a.seconds * RATE)
    train = Songs(a.data, names[:-a.valid])
    train.stems = [s for s in train.stems if len(s[0]) > length]
    held = Songs(a.data, names[-a.valid:])
    valid = validation_set(held, 8 * RATE)
    print("%d training songs, %d validation excerpts (%s ... %s)" % (len(train.stems), len(valid),
                                                                      held.names[0], held.names[-1]), flush=True)
    net = StemNet()
    opt = torch.optim.Adam(net.parameters(), lr=a.lr)
    warm = 100
    sched = torch.optim.lr_scheduler.LambdaLR(
        opt, lambda s: min(1.0, (s + 1) / warm) * (0.02 + 0.98 * 0.5 * (1 + math.cos(math.pi * min(1.0, s / a.steps)))))
    begin = time.time()
    avg, best = None, -1e9
    for step in range(1, a.steps + 1):
        net.train()
        loss, per_stem = loss_of(net, batch(train, rng, a.batch, length))
        opt.zero_grad()
        loss.backward()
        torch.nn.utils.clip_grad_norm_(net.parameters(), 5.0)
        opt.step()
        sched.step()
        avg = per_stem.detach() if avg is None else 0.95 * avg + 0.05 * per_stem.detach()
        if step % 25 == 0 or step == a.steps:
            print("step %5d  %6.0f s  loss %s" % (step, time.time() - begin,
                                                 " ".join("%s %.2f" % (s[:4], v) for s, v in zip(STEMS, avg.tolist()))),
                  flush=True)
        if step % a.every == 0 or step == a.steps:
            sdrs = validate(net, valid)
            score = float(np.mean(sdrs[:3]))
            saved = dict(state=net.state_dict(), step=step, seed=a.seed, seconds=time.time() - begin,
                         valid=dict(zip(STEMS, sdrs)))
            torch.save(saved, a.out + ".last")
            mark = ""
            if score > best:
                best = score
                torch.save(saved, a.out)
                mark = "  (best)"
            print("valid %5d  SDR %s  mean %.2f%s" % (step, " ".join("%s %.2f" % (s[:4], v) for s, v in zip(STEMS, sdrs)),
                                                      score, mark), flush=True)
    print("trained in %.0f s" % (time.time() - begin))


if __name__ == "__main__":
    main()
