#!/usr/bin/python3
"""Can a mask network hold the separation of a few songs at all? It learns a
handful of fixed excerpts as they were mixed (no remixing, nothing else) and
prints, every 50 steps, each excerpt's Bass and Drums SDR above the
oracle-gain baseline and their mean share of the ideal ratio mask's gain:

  tools/stem_models/fit_excerpts.py WEIGHTS.pt SONGS_DIR [--songs 4] [--steps 400] [--lr 5e-4] [--threads 12]

The excerpts are train_stems.py's validation excerpts (two of 8 s per song) of
the first --songs songs of SONGS_DIR; use check songs, never the songs
reported on. The normalisations keep their statistics, as the model file has
them, so what is printed is what the model file would give. Nothing is saved.
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import train_stems as ts  # noqa: E402  (first: it sets up the allocator and the waiting threads)
import torch  # noqa: E402
from stem_net import mean_state, network  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("weights")
    ap.add_argument("songs")
    ap.add_argument("--songs", dest="count", type=int, default=4)
    ap.add_argument("--steps", type=int, default=400)
    ap.add_argument("--lr", type=float, default=5e-4)
    ap.add_argument("--threads", type=int, default=12)
    ap.add_argument("--seed", type=int, default=5)
    a = ap.parse_args()
    torch.set_num_threads(a.threads)
    torch.manual_seed(a.seed)
    songs = ts.Songs(a.songs, ts.song_names(a.songs)[:a.count])
    spectra = ts.spectrum(ts.validation_set(songs, 8 * ts.RATE))
    state, config = mean_state([a.weights])
    net = network(config)
    net.load_state_dict(state)
    rows, p, q, r = ts.energies(spectra)
    base, has = ts.baselines(p, q, r)
    mags = spectra.abs()
    ideal = mags / (mags.sum(dim=1, keepdim=True) + 1e-12) * spectra.sum(dim=1, keepdim=True)
    gain = lambda e: torch.where(has, 10 * torch.log10(base / e.clamp(min=1e-12)), torch.full_like(e, float("nan")))
    ceiling = gain((ideal - spectra).abs().square().sum(dim=(2, 3, 4)))
    row = lambda g, k: " ".join("%5.1f" % v for v in g[:, k].tolist())
    print("ideal ratio mask  Bass %s | Drums %s" % (row(ceiling, 0), row(ceiling, 1)), flush=True)

    def show(tag):
        net.eval()
        with torch.no_grad():
            g = gain(ts.mask_errors(net.row_masks(rows), p, q, r))
        share = g / ceiling
        print("%-16s  Bass %s | Drums %s | share of the ideal: Bass %.0f %%, Drums %.0f %%" % (
            tag, row(g, 0), row(g, 1), 100 * share[:, 0].nanmean(), 100 * share[:, 1].nanmean()), flush=True)

    show("start")
    opt = torch.optim.Adam(net.parameters(), lr=a.lr)
    begin = time.time()
    for step in range(1, a.steps + 1):
        net.train()
        ts.frozen(net, ())
        loss, _ = ts.loss_of(net, spectra)
        opt.zero_grad()
        loss.backward()
        opt.step()
        if step % 50 == 0 or step == a.steps:
            show("step %d (%.0f s)" % (step, time.time() - begin))


if __name__ == "__main__":
    main()
