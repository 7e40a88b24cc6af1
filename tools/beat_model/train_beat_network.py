#!/usr/bin/python3
"""Makes the training songs, trains the built-in beat network and exports it.

  nice -n 15 /usr/bin/python3 tools/beat_model/train_beat_network.py \\
      [--work DIR] [--run DIR] [--threads 1] [--jobs 8] [--epochs 40] [--out resources/binary/beats/BeatNetwork.onnx]

Needs the project built (build/tools/beat_features, build/bin/tf_analyse),
tools/corpus/setup.sh (fluidsynth, soundfonts, sox, mir_eval) and Debian's
python3-torch and python3-onnx. Steps, each skipped when its output is already
in --work (default ~/.cache/tuneforge-beat-train):
  1. tools/corpus/gen.py --set beat-train: 945 short synthesised songs with
     exact beat times (600 as drawn from seed 1000 on, then 150 without drums
     at 100-200 BPM and 75 in 3/4 without drums at 70-130 BPM from seed 3000
     on, then 120 fast orchestral ones without drums, a short note on every
     beat, from seed 5000 on; the measuring and held-out songs never enter),
     and --set beat-valid:
     the 120 after the first 600, kept aside to choose the checkpoint;
  2. a copy of every training song through sox, slowed or sped up (tempo
     0.8-1.25), transposed (1-4 semitones up or down) or both, its beat times
     moved with it; and every validation song slowed by 10 % and pitched up two
     semitones;
  3. build/tools/beat_features: the application's own beat features of each;
  4. training a small temporal convolutional network on them (seeded), in two
     stages: 40 epochs on the songs before the pulse songs and their copies
     (the first stage's network is kept as base.pt in --run, default WORK/run,
     and --base takes it from an earlier run instead), then 6 epochs on all
     of them at a lower learning rate. From half-way through each stage, every
     few epochs the network is exported and the application (tf_analyse) finds
     the beats of the validation songs and their sox copies; the checkpoint
     with the best mean beat F is kept;
  5. the ONNX export ("input" [1, frames, 81, 1] -> "beats" [1, frames, 1]) and
     the network's output on tests/data/corpus/waltz_d_90_nodrums.wav, which
     tests/model/beats/BeatDetectorTest.cpp compares with ONNX Runtime's.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import torch
from torch import nn

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools/corpus"))
from score import read_beats, read_wav, score_beats  # noqa: E402

FPS = 11025.0 / 128.0
BANDS = 81
SEED = 58
CROP = 1600              # frames of a training example (about 18.6 s)
BATCH = 16
DECODER_LAMBDA = 16      # the beat decoder's beat region is 1/16 of the interval
DECODER_BPM = (62, 200)  # validation songs whose tempo stays inside the decoder's 55-215 BPM when slowed
EPOCHS = 40
BASE_SONGS = 825         # the first stage learns from the songs before the pulse songs
FINE_EPOCHS = 6          # the second stage: all songs, from the first stage's network
FINE_LR = (3e-4, 1e-4)
OUTPUT_DELAY = 1         # frames
SILENCE_LEVEL = 1e-3     # sum of a frame's bands below which the output is scaled down (music: 0.02 and up)
FIXTURE = "tests/data/corpus/waltz_d_90_nodrums.wav"
FIXTURE_RESULT = "tests/data/analysis/beats/waltz_d_90_nodrums.activation"
VALID_COPIES = (("slow", ["tempo", "0.9"], 0.9), ("pitched", ["pitch", "200"], 1.0))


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
        # Silence has no beats: its output (about 0.05, the decoder's threshold)
        # would otherwise be decoded as a steady beat. The gate closes only
        # where the bands and their neighbours two frames either side are all
        # but empty, so music, however quiet, passes unchanged.
        level = nn.functional.max_pool1d(x.squeeze(3).sum(dim=2).unsqueeze(1), 5, stride=1, padding=2)
        a = a * torch.clamp(level / SILENCE_LEVEL, max=1.0)
        # The beat job moves every beat 15 ms earlier (BarDetectorJob::beatTimeOffset,
        # for the fixed graph's late peaks); this network's peaks are on time, so
        # they leave it one frame (11.6 ms) late.
        a = nn.functional.pad(a, (OUTPUT_DELAY, 0))[:, :, :a.shape[2]]
        return a.transpose(1, 2)


def run(cmd):
    print("+", " ".join(cmd), flush=True)
    subprocess.run(cmd, check=True)


def make_songs(work, sub, corpus_set, jobs):
    """The set's songs in work/sub, making those missing; returns the folder and their plans."""
    from songs import beat_train, beat_valid
    plans = {"beat-train": beat_train, "beat-valid": beat_valid}[corpus_set]()
    audio = os.path.join(work, sub)
    missing = [p["name"] for p in plans if not os.path.exists(os.path.join(audio, p["name"] + ".beats"))]
    if missing:
        run(["/usr/bin/python3", os.path.join(ROOT, "tools/corpus/gen.py"), "--set", corpus_set, "--out", audio,
             "--jobs", str(jobs)] + (["--only", ",".join(missing)] if len(missing) < len(plans) else []))
    return audio, plans


# ---------------------------------------------------------------- sox copies

def onset_curve(path, hop=44):
    """Rise of the log energy in 1 ms steps, for lining a sox copy up with its song."""
    rate, x = read_wav(path)
    x = x.mean(axis=1)
    n = len(x) // hop
    e = np.log10(np.square(x[:n * hop]).reshape(n, hop).sum(axis=1) + 1e-9)
    smooth = np.convolve(e, np.ones(4) / 4, mode="same")
    return np.maximum(np.diff(smooth, prepend=smooth[0]), 0.0), rate / hop


def sox_lag(original, copy, stretch):
    """Seconds by which the copy's onsets lie after the original's times divided by
    stretch: sox's tempo and pitch effects delay or advance by up to about 20 ms,
    depending on the factor."""
    a, rate = onset_curve(original)
    b, _ = onset_curve(copy)
    t = np.arange(len(b)) * stretch                       # copy's steps in the original's time
    a_on_b = np.interp(t, np.arange(len(a)), a, right=0.0)
    lags = np.arange(-40, 41)
    score = [np.dot(a_on_b[max(0, -k):len(b) - max(0, k)], b[max(0, k):len(b) - max(0, -k)]) for k in lags]
    return lags[int(np.argmax(score))] / rate


def sox_copy(src, dst, effects):
    subprocess.run(["sox", "-q", src, dst] + effects, check=True, stderr=subprocess.DEVNULL)


def make_train_copies(audio, metas, work, tool, jobs):
    """One sox copy of every training song; only its features and beat times are kept."""
    out = os.path.join(work, "sox")
    os.makedirs(out, exist_ok=True)
    rng = np.random.default_rng(SEED + 1)
    plans = []
    for m in metas:
        kind = ["tempo", "pitch", "both"][int(rng.integers(3))]
        f = float(np.exp(rng.uniform(np.log(0.8), np.log(1.25))))
        c = float(rng.uniform(100, 400) * rng.choice([-1, 1]))
        plans.append((m["name"], kind, round(f, 3), int(round(c))))

    def one(plan):
        name, kind, f, c = plan
        copy = name + "_sox"
        if os.path.exists(os.path.join(out, copy + ".npy")):
            return
        effects = ([] if kind == "pitch" else ["tempo", str(f)]) + ([] if kind == "tempo" else ["pitch", str(c)])
        stretch = 1.0 if kind == "pitch" else f
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, copy + ".wav")
            sox_copy(os.path.join(audio, name + ".wav"), wav, effects)
            lag = sox_lag(os.path.join(audio, name + ".wav"), wav, stretch)
            times = read_beats(os.path.join(audio, name + ".beats"))[0] / stretch + lag
            subprocess.run([tool, tmp, wav], check=True)
            with open(os.path.join(tmp, copy + ".beats"), "w") as f_out:
                f_out.write("".join("%.4f\n" % t for t in times))
            shutil.move(os.path.join(tmp, copy + ".beats"), os.path.join(out, copy + ".beats"))
            shutil.move(os.path.join(tmp, copy + ".npy"), os.path.join(out, copy + ".npy"))

    with ThreadPoolExecutor(jobs) as ex:
        list(ex.map(one, plans))
    return out, [p[0] + "_sox" for p in plans]


def make_valid_copies(valid, metas, jobs):
    """The validation songs slowed by 10 % and pitched up two semitones, as the
    real recordings are checked (their beat times follow from the original's)."""
    out = os.path.join(valid, "sox")
    os.makedirs(out, exist_ok=True)

    def one(m):
        for tag, effects, _ in VALID_COPIES:
            dst = os.path.join(out, "%s_%s.wav" % (m["name"], tag))
            if not os.path.exists(dst):
                sox_copy(os.path.join(valid, m["name"] + ".wav"), dst + ".part.wav", effects)
                os.replace(dst + ".part.wav", dst)

    with ThreadPoolExecutor(jobs) as ex:
        list(ex.map(one, metas))
    return out


def make_features(tool, wavs, feats, jobs):
    os.makedirs(feats, exist_ok=True)
    todo = [w for w in wavs if not os.path.exists(os.path.join(feats, os.path.basename(w)[:-4] + ".npy"))]
    procs = [subprocess.Popen([tool, feats] + todo[k::jobs]) for k in range(jobs) if todo[k::jobs]]
    if any(p.wait() != 0 for p in procs):
        sys.exit("beat_features failed")


# ---------------------------------------------------------------- training

def targets(times, frames):
    """The decoder's beat region of each beat: the first interval/16 frames
    after it (two at 180 BPM, six at 55), 1 on the beat's frame falling to 0.5
    at the region's end, 0 elsewhere. Peaks wider than the region cost fast
    songs: a path at half tempo, whose region is twice as wide, then explains
    each peak better than the right tempo does. Narrower ones cost slow songs
    the same way at double tempo."""
    y = np.zeros(frames, np.float32)
    for k, t in enumerate(times):
        i = int(round(t * FPS))
        near = [times[j] for j in (k - 1, k + 1) if 0 <= j < len(times)]
        interval = np.mean([abs(t - u) for u in near]) * FPS if near else FPS * 0.5
        region = max(1, int(np.ceil(round(interval) / DECODER_LAMBDA)))
        values = [(i + r, 1.0 - 0.5 * r / max(1, region - 1)) for r in range(region)]
        for j, v in values:
            if 0 <= j < frames:
                y[j] = max(y[j], v)
    return y


def load(pairs):
    """(features file, beats file) pairs -> (features, beat times)."""
    return [(np.load(x), read_beats(b)[0]) for x, b in pairs]


def example(rng, x, times):
    """A random crop, stretched in time by up to ±12 % and shifted by up to ±2
    bands; the targets are made for the stretched beat times."""
    stretch = rng.uniform(0.88, 1.12)
    need = int(CROP * stretch) + 2
    start = rng.integers(0, max(1, len(x) - need))
    pos = start + np.arange(CROP) * stretch
    pos = pos[pos < len(x) - 1]
    i0 = pos.astype(int)
    w = (pos - i0)[:, None].astype(np.float32)
    xs = x[i0] * (1 - w) + x[i0 + 1] * w
    ys = targets((np.asarray(times) * FPS - start) / stretch / FPS, len(pos))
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


class Validation:
    """Beat F of the application (tf_analyse with a candidate network) on the
    validation songs inside the decoder's tempo range, and on their sox copies."""

    def __init__(self, tf, valid, metas, copies, jobs):
        self.tf, self.jobs = tf, jobs
        self.items = []
        for m in metas:
            tempi = [m["bpm"], m.get("bpm_end") or m["bpm"]]
            if not (DECODER_BPM[0] <= min(tempi) and max(tempi) <= DECODER_BPM[1]):
                continue
            ref = read_beats(os.path.join(valid, m["name"] + ".beats"))[0]
            self.items.append((os.path.join(valid, m["name"] + ".wav"), ref))
            for tag, _, factor in VALID_COPIES:
                self.items.append((os.path.join(copies, "%s_%s.wav" % (m["name"], tag)), ref / factor))

    def __call__(self, model_path):
        with tempfile.TemporaryDirectory() as out:
            def one(item):
                wav, ref = item
                subprocess.run([self.tf, "--only", "beats", "--beat-model", model_path, wav, out],
                               check=True, capture_output=True)
                est = read_beats(os.path.join(out, os.path.basename(wav)[:-4] + ".beats"))[0]
                return score_beats(ref, None, est, None)["F"]

            with ThreadPoolExecutor(self.jobs) as ex:
                f = np.array(list(ex.map(one, self.items)))
        return float(f.mean()), int((f < 0.85).sum())


def train(data, val_loss_set, validation, epochs, threads, run_dir, base=None, seed=SEED, lr=(2e-3, 1e-4),
          check_every=5, tag="epoch"):
    """Trains a new network, or base's weights further; from half-way on, every
    check_every epochs the application's beat F on the validation songs picks
    the network kept. The learning rate falls from lr[0] to lr[1]."""
    torch.manual_seed(seed)
    rng = np.random.default_rng(seed)
    torch.set_num_threads(threads)
    model = BeatNetwork()
    if base is not None:
        model.load_state_dict(base)
    print("parameters:", sum(p.numel() for p in model.parameters()), flush=True)
    opt = torch.optim.Adam(model.parameters(), lr=lr[0])
    # an epoch: as many frames as the songs without their sox copies
    steps_per_epoch = max(1, sum(len(x) for x, _ in data) // 2 // (CROP * BATCH))
    start = time.time()
    best, best_state = (-1.0, 0), None
    candidate = os.path.join(run_dir, "candidate.onnx")
    for epoch in range(1, epochs + 1):
        model.train()
        for g in opt.param_groups:
            g["lr"] = lr[0] * ((lr[1] / lr[0]) ** ((epoch - 1) / max(1, epochs - 1)))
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
                               for x, y in val_loss_set]))
        line = "epoch %3d  %6.0f s  lr %.5f  train %.4f  validation loss %.4f" % (
            epoch, time.time() - start, opt.param_groups[0]["lr"], total / steps_per_epoch, v)
        if epoch >= epochs // 2 and (epochs - epoch) % check_every == 0:
            export(model, candidate)
            torch.save(model.state_dict(), os.path.join(run_dir, "%s_%03d.pt" % (tag, epoch)))
            f, low = validation(candidate)
            line += "  beat F %.4f (%d below 0.85)" % (f, low)
            if (f, -low) > (best[0], -best[1]):
                best = (f, low)
                best_state = {k: t.clone() for k, t in model.state_dict().items()}
                line += "  kept"
        print(line, flush=True)
    model.load_state_dict(best_state)
    model.eval()
    print("kept validation beat F %.4f (%d below 0.85); %.0f s" % (best[0], best[1], time.time() - start), flush=True)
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
    ap.add_argument("--tf", default=os.path.join(ROOT, "build/bin/tf_analyse"))
    ap.add_argument("--run", default="", help="folder of this run's checkpoints (default: WORK/run)")
    ap.add_argument("--threads", type=int, default=1, help="torch threads (more run slower on a busy machine)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="songs made at once")
    ap.add_argument("--epochs", type=int, default=EPOCHS, help="epochs of the first stage")
    ap.add_argument("--base", default="", help="the first stage's network (base.pt of an earlier run), not trained again")
    ap.add_argument("--out", default=os.path.join(ROOT, "resources/binary/beats/BeatNetwork.onnx"))
    ap.add_argument("--fixture-result", default=os.path.join(ROOT, FIXTURE_RESULT))
    a = ap.parse_args()
    for path in (a.tool, a.tf):
        if not os.path.exists(path):
            sys.exit("build the project first (%s is missing)" % path)
    os.makedirs(a.work, exist_ok=True)
    t0 = time.time()
    audio, metas = make_songs(a.work, "audio", "beat-train", a.jobs)
    valid, valid_metas = make_songs(a.work, "valid", "beat-valid", a.jobs)
    feats = os.path.join(a.work, "features")
    make_features(a.tool, [os.path.join(audio, m["name"] + ".wav") for m in metas], feats, a.jobs)
    make_features(a.tool, [os.path.join(valid, m["name"] + ".wav") for m in valid_metas], feats, a.jobs)
    sox_dir, copies = make_train_copies(audio, metas, a.work, a.tool, a.jobs)
    valid_copies = make_valid_copies(valid, valid_metas, a.jobs)
    print("songs, copies and features: %.0f s" % (time.time() - t0), flush=True)

    names = [m["name"] for m in metas]

    def songs_and_copies(count):
        return load([(os.path.join(feats, n + ".npy"), os.path.join(audio, n + ".beats")) for n in names[:count]]
                    + [(os.path.join(sox_dir, c + ".npy"), os.path.join(sox_dir, c + ".beats")) for c in copies[:count]])

    data = songs_and_copies(len(names))
    val_loss_set = [(x, targets(t, len(x))) for x, t in load(
        [(os.path.join(feats, m["name"] + ".npy"), os.path.join(valid, m["name"] + ".beats")) for m in valid_metas])]
    validation = Validation(a.tf, valid, valid_metas, valid_copies, min(4, a.jobs))
    print("%d training songs and as many sox copies (%.1f h), %d validation songs, %d files to choose on" % (
        len(names), sum(len(x) for x, _ in data) / FPS / 3600, len(valid_metas), len(validation.items)), flush=True)
    run_dir = a.run or os.path.join(a.work, "run")
    os.makedirs(run_dir, exist_ok=True)
    # Two stages: the network learns from all but the pulse songs, then goes on
    # with them added at a lower learning rate. The first, long stage can be
    # taken from an earlier run (--base, or base.pt in the run's folder).
    base_path = a.base or os.path.join(run_dir, "base.pt")
    if os.path.exists(base_path):
        print("stage 1: the network of", base_path, flush=True)
        base = torch.load(base_path)
    else:
        base = train(songs_and_copies(BASE_SONGS), val_loss_set, validation, a.epochs, a.threads, run_dir).state_dict()
        torch.save(base, base_path)
    model = train(data, val_loss_set, validation, FINE_EPOCHS, a.threads, run_dir, base=base, seed=SEED + 2,
                  lr=FINE_LR, check_every=2, tag="stage2")
    torch.save(model.state_dict(), os.path.join(run_dir, "beat_network.pt"))
    export(model, a.out)
    # the stored result of the test fixture, from the same features the application computes
    fixture_dir = os.path.join(run_dir, "fixture")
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
