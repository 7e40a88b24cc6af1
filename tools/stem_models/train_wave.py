#!/usr/bin/python3
"""Trains the waveform stage (wave_net.py) behind a trained mask network, on
the CPU, with the songs, examples and checks of train_stems.py:

  nice -n 10 tools/stem_models/train_wave.py --masks MASKS.pt | --alone [--out FILE.pt] [--init EARLIER.pt]
                                           [--data DIR] [--more DIR] [--check-songs DIR]
                                           [--steps N] [--lr LR] [--channels C,C,C,C] [--dilations D,...] [--decimate N]
                                           [--tune-masks LR] [--anchor A] [--anchor-mastered A] [--anchor-to STAGE.pt MASKS.pt] [--log-loss E]
                                           [--behind STAGE.pt] [--fresh-out]
                                           [--as-mixed P] [--as-mixed-toned P] [--in-place P] [--mastered P]
                                           [--threads N] [--seed N] [--prefetch] [--keep] [--score]
  tools/stem_models/make_trained_model.py --wave FILE.pt MASKS.pt resources/runtime/assets4.dat

The mask network keeps its weights; each example goes through it as the
model file runs it (its masks times the mix's spectrum, back to sound), and
only the waveform stage learns what to add to its three stems. The loss is
train_stems.py's, per stem the error's energy over the stem's plus a quarter
of the mix's, here on the samples. Every --every steps the checks score each
excerpt's SDR above the oracle-gain baseline on the --check-songs songs (or
the training set's validation split), as train_stems.py --select gain does,
and FILE.pt keeps the best; the stage starts as nothing, so the first check
(step 0) is the mask network's own. With --tune-masks LR the mask network
learns too, at that (smaller) rate, through the stage, so that it can find
what the stage cannot correct alone; FILE.pt.masks then holds its weights
(a train_stems.py FILE.pt, for make_trained_model.py in place of MASKS.pt),
with the normalisations keeping their statistics as the model file has
them. --anchor A adds A times the error of the stems against what the model
gave before this run (relative, as the loss is), which holds it near where
it started while it learns; --anchor-mastered A gives the mastered examples
(--mastered) that weight instead, so the model can hold what it does on
records while it learns from the rest; --anchor-to STAGE.pt MASKS.pt holds
it near that stage and its masks instead, so that rounds which each go on
from the last stay near where the first began. --log-loss E takes each example's
relative error, plus E, in decibels before the mean, as the checks count gains: a stem's
error halved counts alike whether it was large or small, down to E, below
which (a stem left out of the example, say) it counts little. With --alone
there is no mask network: the stage hears only the mix and is the whole model (wave_net.py).
--behind STAGE.pt (repeatable, in order) puts trained stages, held as they
are, between the masks and the one that learns, which then corrects what the
last of them gives; with --init and --fresh-out it starts from an earlier
stage's weights with its output layer at zero, so that it starts as nothing
but hears as that stage learnt to (make_trained_model.py writes one stage, so
such a stage is only checked here). --as-mixed P makes a share P of the
examples songs as they were mixed (train_stems.py --as-mixed), and --in-place P a share P
of the others remixed in place (train_stems.py --in-place); --as-mixed-toned P tones a share
P of the examples as mixed (train_stems.py --as-mixed-toned), and --mastered P a share P
of all of them mastered (train_stems.py --mastered). Everything is seeded.
"""
import argparse
import copy
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import train_stems as ts  # noqa: E402  (first: it sets up the allocator and the waiting threads)
import torch  # noqa: E402
from torch import nn  # noqa: E402
from stem_net import HOP, N_FFT, STEMS, mean_state, network  # noqa: E402
from wave_net import CHANNELS, DILATIONS, WaveNet, padded, trained  # noqa: E402


def waveform(spectra, length):
    """Complex [..., T, F] -> [..., length] samples: the inverse of train_stems.spectrum(), as
    torch.istft(center=True) gives it, by overlap-adding the frames' quarters (the hop is a quarter
    of the window), several times faster than torch.istft here."""
    shape = spectra.shape
    t = shape[-2]
    frames = torch.fft.irfft(spectra.reshape(-1, t, shape[-1]), n=N_FFT) * ts.WINDOW      # [N, T, N_FFT]
    quarters = frames.reshape(len(frames), t, 4, HOP)

    def added(q):
        return sum(nn.functional.pad(q[:, :, k], (0, 0, k, 3 - k)) for k in range(4)).reshape(len(q), -1)

    signal = added(quarters)
    envelope = added(ts.WINDOW.square().reshape(1, 1, 4, HOP).expand(1, t, 4, HOP))
    start = N_FFT // 2
    x = signal[:, start:start + length] / envelope[:, start:start + length].clamp(min=1e-11)
    return x.reshape(*shape[:-2], length)


def masks_network(path):
    """A mask network from its FILE.pt, and its config. Always in eval mode: the normalisations keep the
    statistics the model file is written with."""
    state, config = mean_state([path])
    net = network(config)
    net.load_state_dict(state)
    return net.eval(), config


def first_stage(masks_net, spectra, length):
    """The mask network's three stems [B, 3, 2, S] from stem spectra [B, 4, 2, T, F]."""
    mix = spectra.sum(dim=1)
    masks = masks_net.bins_of(masks_net.row_masks(masks_net.rows_of(mix.abs())))
    return waveform(masks[:, :3] * mix.unsqueeze(1), length)


def stage_output(wave, mix, stems):
    """[B, 4, 2, S]: the waveform stage's stems and "the rest" they leave of mix [B, 2, S]."""
    n = mix.shape[-1]
    if stems is not None:
        stems = padded(stems, wave.levels, wave.decimate)
    out = wave(padded(mix, wave.levels, wave.decimate), stems)[..., :n]
    return torch.cat([out, (mix - out.sum(dim=1)).unsqueeze(1)], dim=1)


def stage_errors(wave, mix, stems, truth):
    """[B, 4] error energies of the waveform stage's stems ("the rest" what the three leave)
    against the true stems [B, 4, 2, S]."""
    return (stage_output(wave, mix, stems) - truth).square().sum(dim=(2, 3))


def relative(err, truth, mix):
    """train_stems.sdr_loss() on samples: [B, 4] error energy over the stem's plus a share of the mix's."""
    r = truth.square().sum(dim=(2, 3))
    return err / (r + ts.FLOOR * mix.square().sum(dim=(1, 2))[:, None])


def behind_stages(fixed, mix, stems):
    """The stems [B, 3, 2, S] through the trained stages held as they are, in order."""
    with torch.no_grad():
        for f in fixed:
            stems = stage_output(f, mix, stems)[:, :3]
    return stems


def check(masks_net, wave, excerpts, fixed=()):
    """Each stem's mean, over the excerpts [N, 4, 2, S] that have it, of the SDR above the oracle-gain
    baseline (the mix times the stem's share of the energy), in dB."""
    wave.eval()
    gain, counted = torch.zeros(len(STEMS)), torch.zeros(len(STEMS))
    with torch.no_grad():
        for k in range(0, len(excerpts), 4):
            truth = excerpts[k:k + 4]
            n = truth.shape[-1]
            stems = None if masks_net is None else first_stage(masks_net, ts.spectrum(truth), n)
            mix = truth.sum(dim=1)
            stems = behind_stages(fixed, mix, stems)
            e = stage_errors(wave, mix, stems, truth)
            r = truth.square().sum(dim=(2, 3))
            share = (r / r.sum(dim=1, keepdim=True))[..., None, None]
            base = (share * mix.unsqueeze(1) - truth).square().sum(dim=(2, 3)).clamp(min=1e-12)
            has = r > 1e-3 * mix.square().sum(dim=(1, 2))[:, None]
            gain += torch.where(has, 10 * torch.log10(base / e.clamp(min=1e-12)), torch.zeros_like(r)).sum(dim=0)
            counted += has.sum(dim=0)
    return (gain / counted.clamp(min=1)).tolist()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--masks", default="", help="the mask network's weights (a train_stems.py FILE.pt)")
    ap.add_argument("--alone", action="store_true", help="no mask network: the stage separates the mix by itself")
    ap.add_argument("--data", default=os.path.expanduser("~/.cache/tuneforge-multitrack-train"))
    ap.add_argument("--more", action="append", default=[], help="a further folder of training songs (repeatable)")
    ap.add_argument("--check-songs", default="", help="songs whose excerpts the checks choose by")
    ap.add_argument("--out", default=os.path.expanduser("~/.cache/tuneforge-wave-net.pt"))
    ap.add_argument("--init", default="", help="a waveform stage to go on from")
    ap.add_argument("--steps", type=int, default=2000)
    ap.add_argument("--batch", type=int, default=8)
    ap.add_argument("--seconds", type=float, default=4.0)
    ap.add_argument("--lr", type=float, default=3e-4)
    ap.add_argument("--valid", type=int, default=16, help="songs of --data kept for validation")
    ap.add_argument("--every", type=int, default=200)
    ap.add_argument("--threads", type=int, default=6)
    ap.add_argument("--seed", type=int, default=71)
    ap.add_argument("--channels", default=",".join(map(str, CHANNELS)))
    ap.add_argument("--dilations", default=",".join(map(str, DILATIONS)))
    ap.add_argument("--decimate", type=int, default=1,
                    help="work at this fraction of the rate, on the low band alone (wave_net.WaveNet)")
    ap.add_argument("--prefetch", action="store_true",
                    help="make the examples in a second process while the stage trains on the batch before")
    ap.add_argument("--keep", action="store_true", help="also keep each check's weights as FILE.pt.STEP")
    ap.add_argument("--score", action="store_true", help="only score the --init stage (or none) and stop")
    ap.add_argument("--tune-masks", type=float, default=0.0, metavar="LR",
                    help="the mask network learns too, at this rate (its weights in FILE.pt.masks)")
    ap.add_argument("--anchor", type=float, default=0.0, metavar="A",
                    help="the weight, in the loss, of the stems' error against the starting model's")
    ap.add_argument("--anchor-mastered", type=float, default=None, metavar="A",
                    help="--anchor's weight on the mastered examples instead (--mastered)")
    ap.add_argument("--anchor-to", nargs=2, default=None, metavar=("STAGE.pt", "MASKS.pt"),
                    help="hold the stems near this stage and its masks rather than where the run starts")
    ap.add_argument("--log-loss", type=float, default=0.0, metavar="E",
                    help="each example's relative error plus E in dB before the mean")
    ap.add_argument("--behind", action="append", default=[], metavar="STAGE.pt",
                    help="a trained stage held as it is before the one that learns (repeatable, in order)")
    ts.add_mixing_options(ap)
    ap.add_argument("--fresh-out", action="store_true",
                    help="with --init: the output layer starts at zero, so the stage starts as nothing")
    a = ap.parse_args()

    torch.set_num_threads(a.threads)
    torch.manual_seed(a.seed)
    rng = random.Random(a.seed)
    if bool(a.masks) == a.alone:
        sys.exit("give either --masks MASKS.pt or --alone")
    if a.tune_masks and not a.masks:
        sys.exit("--tune-masks needs --masks MASKS.pt")
    if a.anchor_mastered is not None and not a.mastered:
        sys.exit("--anchor-mastered needs --mastered P")
    if a.anchor_mastered is None:
        a.anchor_mastered = a.anchor
    anchored = a.anchor or a.anchor_mastered
    if a.anchor_to and not (anchored and a.masks):
        sys.exit("--anchor-to needs --anchor and --masks")
    if a.behind and (a.alone or a.tune_masks or anchored):
        sys.exit("--behind works behind fixed masks, without --alone, --tune-masks or --anchor")
    if a.fresh_out and not a.init:
        sys.exit("--fresh-out needs --init STAGE.pt")
    masks_net = None
    if a.masks:
        masks_net, masks_config = masks_network(a.masks)
        for p in masks_net.parameters():
            p.requires_grad_(a.tune_masks > 0)

    length = int(a.seconds * ts.RATE)
    train, names = ts.training_songs(a.data, a.more, a.valid, length)
    if a.check_songs:
        chosen = ts.Songs(a.check_songs, ts.song_names(a.check_songs))
        if set(chosen.names) & set(train.names):
            sys.exit("--check-songs: songs of it are trained on")
    else:
        chosen = ts.Songs(a.data, names[-a.valid:])
    excerpts = ts.validation_set(chosen, 8 * ts.RATE)
    print("%d training songs, checks by %d excerpts (%s ... %s)" % (
        len(train.stems), len(excerpts), chosen.names[0], chosen.names[-1]), flush=True)

    wave = WaveNet([int(c) for c in a.channels.split(",")], [int(d) for d in a.dilations.split(",")], a.decimate,
                   a.alone)
    if a.init:
        wave = trained(torch.load(a.init, map_location="cpu"))
        if a.fresh_out:
            last = wave.up[-1].conv
            nn.init.zeros_(last.weight)
            nn.init.zeros_(last.bias)
    fixed = [trained(torch.load(path, map_location="cpu")).requires_grad_(False) for path in a.behind]
    print("waveform stage: %d weights" % sum(p.numel() for p in wave.parameters()), flush=True)
    if anchored:
        if a.anchor_to:
            # Rounds that each go on from the last would otherwise be held only near where each began.
            start_wave = trained(torch.load(a.anchor_to[0], map_location="cpu")).requires_grad_(False).eval()
            start_masks = masks_network(a.anchor_to[1])[0].requires_grad_(False)
        else:
            # The model as it starts, unchanging; the masks only need a copy when they learn.
            start_wave = copy.deepcopy(wave).requires_grad_(False).eval()
            start_masks = copy.deepcopy(masks_net).requires_grad_(False) if a.tune_masks else masks_net

    def report(step, gains, mark=""):
        score = sum(gains[:3]) / 3
        print("check %5d  above baseline %s  score %.2f%s" % (
            step, " ".join("%s %.2f" % (s[:4], v) for s, v in zip(STEMS[:3], gains)), score, mark), flush=True)
        return score

    if a.score:
        report(0, check(masks_net, wave, excerpts, fixed))
        return
    best = report(0, check(masks_net, wave, excerpts, fixed),
                  "" if a.alone or (a.init and not a.fresh_out) else "  (before this stage)")
    groups = [dict(params=list(wave.parameters()), lr=a.lr)]
    if a.tune_masks:
        groups.append(dict(params=list(masks_net.parameters()), lr=a.tune_masks))
    opt = torch.optim.Adam(groups)
    learning = [p for g in groups for p in g["params"]]
    sched = ts.schedule(opt, a.steps)
    begin, avg = time.time(), None
    # train_stems.py's data options, all off as in its runs but those about how the examples are mixed.
    options = (a.batch, length) + (0.0,) * 9 + ts.mixing_options(a)
    prefetch = ts.Prefetch(train, rng, *options) if a.prefetch else None
    for step in range(1, a.steps + 1):
        if prefetch:
            spectra = prefetch()
            mastered = prefetch.mastered
        else:
            spectra, mastered = ts.marked(*ts.examples(train, rng, *options))
        with torch.no_grad():
            truth = waveform(spectra, length)
            mix = truth.sum(dim=1)
        with torch.set_grad_enabled(a.tune_masks > 0):
            stems = None if a.alone else first_stage(masks_net, spectra, length)
        stems = behind_stages(fixed, mix, stems)
        wave.train()
        four = stage_output(wave, mix, stems)
        errors = relative((four - truth).square().sum(dim=(2, 3)), truth, mix)
        per_stem = (10 * torch.log10(errors + a.log_loss) if a.log_loss else errors).mean(dim=0)
        loss = (per_stem * ts.WEIGHTS).sum() / ts.WEIGHTS.sum()
        if anchored:
            with torch.no_grad():
                first = stems if a.alone or start_masks is masks_net else first_stage(start_masks, spectra, length)
                before = stage_output(start_wave, mix, first)
            weight = torch.where(torch.from_numpy(mastered), a.anchor_mastered, a.anchor)
            drift = (weight[:, None] * relative((four - before).square().sum(dim=(2, 3)), truth, mix)).mean(dim=0)
            loss = loss + (drift * ts.WEIGHTS).sum() / ts.WEIGHTS.sum()
        ts.learned(opt, sched, loss, learning)
        avg = per_stem.detach() if avg is None else 0.95 * avg + 0.05 * per_stem.detach()
        if step % 25 == 0 or step == a.steps:
            ts.logged(step, begin, avg, 3)
        if step % a.every == 0 or step == a.steps:
            gains = check(masks_net, wave, excerpts, fixed)
            masks = os.path.basename(a.masks) if a.masks else None
            saved = dict(state=wave.state_dict(), config=wave.config, step=step, seed=a.seed,
                         masks=masks, behind=[os.path.basename(p) for p in a.behind],
                         check_gains=dict(zip(STEMS, gains)))

            def save(path):
                if not a.tune_masks:
                    torch.save(saved, path)
                    return
                # The stage names the tuned masks it was trained behind; they start from MASKS.pt.
                torch.save(dict(saved, masks=os.path.basename(path) + ".masks"), path)
                torch.save(dict(state=masks_net.state_dict(), config=masks_config, step=step, seed=a.seed,
                                init=masks), path + ".masks")

            mark = ""
            if sum(gains[:3]) / 3 > best:
                best = sum(gains[:3]) / 3
                save(a.out)
                mark = "  (best)"
            if a.keep:
                save("%s.%d" % (a.out, step))
            report(step, gains, mark)
    print("trained in %.0f s" % (time.time() - begin))


if __name__ == "__main__":
    main()
