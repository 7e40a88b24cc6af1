#!/usr/bin/python3
"""Makes the training songs, trains the built-in beat network and exports it.

  nice -n 10 /usr/bin/python3 tools/beat_model/train_beat_network.py \\
      [--work DIR] [--threads 4] [--jobs 8] [--epochs 75] [--out resources/binary/beats/BeatNetwork.onnx]

Needs the project built (build/tools/beat_features), tools/corpus/setup.sh and
Debian's python3-torch and python3-onnx. Steps, each skipped when its output
is already in --work (default ~/.cache/tuneforge-beat-train):
  1. tools/corpus/gen.py --set beat-train: 600 short synthesised songs with
     exact beat times (seeds from 1000; the measuring songs never enter);
  2. build/tools/beat_features: the application's own beat features of each;
  3. training a small temporal convolutional network on them (seeded; a
     twentieth of the songs is kept aside to choose the best epoch);
  4. the ONNX export ("input" [1, frames, 81, 1] -> "beats" [1, frames, 1]) and
     the network's output on tests/data/corpus/waltz_d_90_nodrums.wav, which
     tests/analysis/beats/BeatDetectorTest.cpp compares with ONNX Runtime's.
"""
import argparse
import glob
import os
import subprocess
import sys
import time

import numpy as np
import torch
from torch import nn

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FPS = 11025.0 / 128.0
BANDS = 81
SEED = 58
CROP = 1600              # frames of a training example (about 18.6 s)
BATCH = 16
DECODER_LAMBDA = 16      # the beat decoder's beat region is 1/16 of the interval
EPOCHS = 75
OUTPUT_DELAY = 1         # frames
FIXTURE = "tests/data/corpus/waltz_d_90_nodrums.wav"
FIXTURE_RESULT = "tests/data/analysis/beats/waltz_d_90_nodrums.activation"


class BeatNetwork(nn.Module):
    """Per frame, the 81 bands, their rise since the frame before and their rise
    above the highest neighbouring band two frames before (as the fixed graph's
    flux) go through a convolution over three frames; then dilated convolutions
    over time (non-causal, same length) with residual connections see about 12 s
    either side; a sigmoid gives the beat activation. One-dimensional
    convolutions throughout: they train and run fast on one core."""

    def __init__(self, front=48, channels=32, kernel=5, dilations=(1, 2, 4, 8, 16, 32, 64, 128), dropout=0.1):
        super().__init__()
        self.front = nn.Sequential(
            nn.Conv1d(3 * BANDS, front, 3, padding=1), nn.ELU(), nn.Dropout(dropout),
            nn.Conv1d(front, channels, 1), nn.ELU(), nn.Dropout(dropout))
        self.dilated = nn.ModuleList(
            nn.Conv1d(channels, channels, kernel, dilation=d, padding=d * (kernel - 1) // 2) for d in dilations)
        self.mix = nn.ModuleList(nn.Conv1d(channels, channels, 1) for _ in dilations)
        self.drop = nn.Dropout(dropout)
        self.act = nn.ELU()
        self.out = nn.Conv1d(channels, 1, 1)

    @staticmethod
    def delayed(x, frames):                  # x: [N, 81, T], the first frame repeated before
        return nn.functional.pad(x, (frames, 0), mode="replicate")[:, :, :x.shape[2]]

    def logits(self, x):                     # x: [N, T, 81]
        bands = x.transpose(1, 2)            # [N, 81, T]
        rise = torch.relu(bands - self.delayed(bands, 1))
        widest = nn.functional.max_pool1d(x, 3, stride=1, padding=1).transpose(1, 2)
        flux = torch.relu(bands - self.delayed(widest, 2))
        h = self.front(torch.cat([bands, rise, flux], dim=1))
        for conv, mix in zip(self.dilated, self.mix):
            h = h + mix(self.drop(self.act(conv(h))))
        return self.out(self.act(h)).squeeze(1)   # [N, T]

    def forward(self, x):                    # the application's layout: [1, T, 81, 1] -> [1, T, 1]
        a = torch.sigmoid(self.logits(x.squeeze(3))).unsqueeze(1)
        # The beat job moves every beat 15 ms earlier (BarDetectorJob::beatTimeOffset,
        # for the fixed graph's late peaks); this network's peaks are on time, so
        # they leave it one frame (11.6 ms) late.
        a = nn.functional.pad(a, (OUTPUT_DELAY, 0))[:, :, :a.shape[2]]
        return a.transpose(1, 2)


def run(cmd):
    print("+", " ".join(cmd), flush=True)
    subprocess.run(cmd, check=True)


def make_songs(work, jobs):
    audio = os.path.join(work, "audio")
    if os.path.exists(os.path.join(audio, "corpus.json")):
        return audio
    run(["/usr/bin/python3", os.path.join(ROOT, "tools/corpus/gen.py"), "--set", "beat-train", "--out", audio,
         "--jobs", str(jobs)])
    return audio


def make_features(tool, audio, work, jobs):
    feats = os.path.join(work, "features")
    os.makedirs(feats, exist_ok=True)
    wavs = sorted(glob.glob(os.path.join(audio, "*.wav")))
    todo = [w for w in wavs if not os.path.exists(os.path.join(feats, os.path.basename(w)[:-4] + ".npy"))]
    procs = [subprocess.Popen([tool, feats] + todo[k::jobs]) for k in range(jobs) if todo[k::jobs]]
    if any(p.wait() != 0 for p in procs):
        sys.exit("beat_features failed")
    return feats, [os.path.basename(w)[:-4] for w in wavs]


def targets(beats_path, frames):
    """1 on each beat's frame, 0.5 on the frame before (the onset may lie a frame
    off), and falling from 0.9 over the rest of the decoder's beat region: the
    sixteenth of the beat interval after the beat (five frames at 60 BPM, two at
    180). A one-frame spike left most of a slow beat's region unlikely, and the
    decoder then preferred double tempo; a fixed width halved fast songs."""
    y = np.zeros(frames, np.float32)
    with open(beats_path) as f:
        times = [float(line.split()[0]) for line in f if line.strip()]
    for k, t in enumerate(times):
        i = int(round(t * FPS))
        near = [times[j] for j in (k - 1, k + 1) if 0 <= j < len(times)]
        interval = np.mean([abs(t - u) for u in near]) * FPS if near else FPS * 0.5
        region = max(1, int(round(interval / DECODER_LAMBDA)))
        values = [(i - 1, 0.5), (i, 1.0)] + [(i + r, 0.9 - 0.4 * (r - 1) / region) for r in range(1, region)]
        for j, v in values:
            if 0 <= j < frames:
                y[j] = max(y[j], v)
    return y


def load(feats, audio, names):
    data = []
    for n in names:
        x = np.load(os.path.join(feats, n + ".npy"))
        data.append((x, targets(os.path.join(audio, n + ".beats"), len(x))))
    return data


def example(rng, x, y):
    """A random crop, stretched in time by up to ±12 % and shifted by up to ±2 bands."""
    stretch = rng.uniform(0.88, 1.12)
    need = int(CROP * stretch) + 2
    start = rng.integers(0, max(1, len(x) - need))
    pos = start + np.arange(CROP) * stretch
    pos = pos[pos < len(x) - 1]
    i0 = pos.astype(int)
    w = (pos - i0)[:, None].astype(np.float32)
    xs = x[i0] * (1 - w) + x[i0 + 1] * w
    # targets: the nearest output frame of each beat keeps its weight
    ys = np.zeros(len(pos), np.float32)
    beat_frames = np.nonzero(y > 0)[0]
    for b in beat_frames:
        k = int(round((b - start) / stretch))
        if 0 <= k < len(ys):
            ys[k] = max(ys[k], y[b])
    shift = int(rng.integers(-2, 3))
    if shift:
        xs = np.roll(xs, shift, axis=1)
        if shift > 0:
            xs[:, :shift] = xs[:, shift:shift + 1]
        else:
            xs[:, shift:] = xs[:, shift - 1:shift]
    out_x = np.zeros((CROP, BANDS), np.float32)
    out_y = np.full(CROP, -1.0, np.float32)          # -1: padding, not scored
    out_x[:len(xs)] = xs
    out_y[:len(ys)] = ys
    return out_x, out_y


def loss_of(model, x, y):
    logits = model.logits(x)
    mask = y >= 0
    return nn.functional.binary_cross_entropy_with_logits(logits[mask], y[mask])


def train(data, val, epochs, threads):
    torch.manual_seed(SEED)
    rng = np.random.default_rng(SEED)
    torch.set_num_threads(threads)
    model = BeatNetwork()
    print("parameters:", sum(p.numel() for p in model.parameters()), flush=True)
    opt = torch.optim.Adam(model.parameters(), lr=2e-3)
    steps_per_epoch = max(1, sum(len(x) for x, _ in data) // (CROP * BATCH))
    start = time.time()
    best, best_state = float("inf"), None
    for epoch in range(1, epochs + 1):
        model.train()
        # the learning rate falls from 2e-3 to 1e-4
        for g in opt.param_groups:
            g["lr"] = 2e-3 * (0.05 ** ((epoch - 1) / max(1, epochs - 1)))
        total = 0.0
        for _ in range(steps_per_epoch):
            batch = [example(rng, *data[int(rng.integers(len(data)))]) for _ in range(BATCH)]
            x = torch.from_numpy(np.stack([b[0] for b in batch]))
            y = torch.from_numpy(np.stack([b[1] for b in batch]))
            opt.zero_grad()
            loss = loss_of(model, x, y)
            loss.backward()
            opt.step()
            total += loss.item()
        model.eval()
        with torch.no_grad():
            v = float(np.mean([loss_of(model, torch.from_numpy(x[None]), torch.from_numpy(y[None])).item()
                               for x, y in val]))
        print("epoch %3d  %6.0f s  lr %.5f  train %.4f  held aside %.4f" % (
            epoch, time.time() - start, opt.param_groups[0]["lr"], total / steps_per_epoch, v), flush=True)
        if v < best:
            best = v
            best_state = {k: t.clone() for k, t in model.state_dict().items()}
    model.load_state_dict(best_state)
    model.eval()
    print("best held-aside loss %.4f after %.0f s" % (best, time.time() - start), flush=True)
    return model


def export(model, path):
    dummy = torch.zeros(1, 500, BANDS, 1)
    torch.onnx.export(model, dummy, path, input_names=["input"], output_names=["beats"],
                      dynamic_axes={"input": {1: "frames"}, "beats": {1: "frames"}}, opset_version=13,
                      do_constant_folding=True)
    import onnx
    m = onnx.load(path)
    onnx.checker.check_model(m)
    m.producer_name = "tuneforge-tools"
    m.producer_version = ""
    onnx.save(m, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--work", default=os.path.expanduser("~/.cache/tuneforge-beat-train"))
    ap.add_argument("--tool", default=os.path.join(ROOT, "build/tools/beat_features"))
    ap.add_argument("--threads", type=int, default=4, help="torch threads (fewer run faster on a busy machine)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="songs made at once")
    ap.add_argument("--epochs", type=int, default=EPOCHS)
    ap.add_argument("--out", default=os.path.join(ROOT, "resources/binary/beats/BeatNetwork.onnx"))
    ap.add_argument("--fixture-result", default=os.path.join(ROOT, FIXTURE_RESULT))
    a = ap.parse_args()
    if not os.path.exists(a.tool):
        sys.exit("build the project first (%s is missing)" % a.tool)
    t0 = time.time()
    audio = make_songs(a.work, a.jobs)
    feats, names = make_features(a.tool, audio, a.work, a.jobs)
    print("songs and features: %.0f s" % (time.time() - t0), flush=True)
    # the held-aside songs: every twentieth, by name
    val_names = names[::20]
    train_names = [n for n in names if n not in set(val_names)]
    data = load(feats, audio, train_names)
    val = load(feats, audio, val_names)
    print("%d training songs (%.1f h), %d held aside" % (
        len(data), sum(len(x) for x, _ in data) / FPS / 3600, len(val)), flush=True)
    model = train(data, val, a.epochs, a.threads)
    torch.save(model.state_dict(), os.path.join(a.work, "beat_network.pt"))
    export(model, a.out)
    # the stored result of the test fixture, from the same features the application computes
    fixture_dir = os.path.join(a.work, "fixture")
    run([a.tool, fixture_dir, os.path.join(ROOT, FIXTURE)])
    x = np.load(os.path.join(fixture_dir, os.path.basename(FIXTURE)[:-4] + ".npy"))
    with torch.no_grad():
        act = model(torch.from_numpy(x)[None, :, :, None]).numpy().reshape(-1)
    os.makedirs(os.path.dirname(a.fixture_result), exist_ok=True)
    with open(a.fixture_result, "w") as f:
        f.write("".join("%.6f\n" % v for v in act))
    print("wrote %s (%d bytes) and %s; total %.0f s" % (a.out, os.path.getsize(a.out), a.fixture_result,
                                                         time.time() - t0), flush=True)


if __name__ == "__main__":
    main()
