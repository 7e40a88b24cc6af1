#!/usr/bin/python3
"""Turns a trained model file back into weights train_stems.py can start from:

    /usr/bin/python3 tools/stem_models/weights_from_model.py resources/runtime/assets4.dat [OUT.pt]
        [--wave WAVE.pt] [--data DIR] [--channels 16,24,32,48,64] [--hidden 192] [--dilations 1,2,...]
        [--stack 0.5,2,3,4]

For when the FILE.pt a shipped model was written from is gone. With --wave it
also writes the waveform stage behind the masks as train_wave.py saves it
(--init takes it), its shape read from the file: its weights are the file's
16-bit ones, so make_trained_model.py writes them back exactly. The stage
needs no training songs; the masks do (below). The model file
holds each batch-normalised convolution with its normalisation folded in, so
each comes back as that convolution followed by a normalisation that, on a
batch of training examples from DIR, passes its input on unchanged: in
evaluation exactly (its running statistics are that batch's); in training,
which normalises by each batch's own statistics, only as nearly as batches are
alike (it prints how near on another batch). The network computes what
the file does, and make_trained_model.py writes the file back from OUT.pt to
within a 32-bit rounding of each weight.
"""
import argparse
import json
import os
import random
import re
import sys

import numpy as np
import onnx
import torch
from onnx import numpy_helper
from torch import nn

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stem_net import ROWS, StemNet  # noqa: E402
import train_stems  # noqa: E402
from wave_net import WaveNet  # noqa: E402


def weights(model, prefix):
    """The weights in the file under prefix, by name without it, as 32-bit floats."""
    values = {}
    for init in model.graph.initializer:
        if init.name.startswith(prefix):
            name = init.name[len(prefix):]
            if name.endswith("/half"):
                name = name[:-5]
            values[name] = torch.from_numpy(numpy_helper.to_array(init).astype(np.float32).copy())
    return values


def folded(model):
    """The network's weights in the file, by name, as 32-bit floats, and its convolutions' (weight, bias)
    names in the order the graph runs them."""
    values = weights(model, "net/")
    convs = [(n.input[1][4:], n.input[2][4:]) for n in model.graph.node
             if n.op_type == "Conv" and n.output[0].startswith("net/")]
    return values, convs


def wave_stage(model):
    """The waveform stage in the file as train_wave.py saves it, or None when the file has none."""
    values, convs = weights(model, "wave/"), {}
    for n in model.graph.node:
        if n.op_type == "Conv" and len(n.input) > 1 and n.input[1].startswith("wave/"):
            convs[n.input[1][5:]] = {a.name: list(a.ints) for a in n.attribute}
    if "down.0.conv.weight" not in values:
        return None
    levels = sum(1 for k in values if re.fullmatch(r"down\.\d+\.conv\.weight", k))
    inner = sum(1 for k in values if re.fullmatch(r"inner\.\d+\.conv\.weight", k))
    config = dict(channels=[values["down.%d.conv.weight" % i].shape[0] for i in range(levels)],
                  dilations=[convs["inner.%d.conv.weight" % i]["dilations"][0] for i in range(inner)])
    if "share" in values:
        config["alone"] = True
    if "down_filter" in convs:
        config["decimate"] = convs["down_filter"]["strides"][0]
    net = WaveNet(**config)
    state = net.state_dict()
    buffers = {k for k, _ in net.named_buffers()}
    for k in state:
        if k in values:
            if values[k].shape != state[k].shape:
                sys.exit("the stage's %s is %s in the file, %s in the network" % (k, list(values[k].shape),
                                                                                 list(state[k].shape)))
            state[k] = values[k]
        elif k not in buffers:
            sys.exit("the file's waveform stage has no %s" % k)
    net.load_state_dict(state)
    return dict(state=net.state_dict(), config=net.config, step=0, seed=0, masks=None)


def conv_order(net):
    """The network's convolutions in the order a forward pass runs them, each with the normalisation
    that follows it (or None)."""
    norms = {}
    for m in net.modules():
        if isinstance(getattr(m, "conv", None), nn.Module) and isinstance(getattr(m, "norm", None), nn.Module):
            norms[m.conv] = m.norm
        if isinstance(m, nn.Sequential) and len(m) == 2 and isinstance(m[1], nn.BatchNorm2d):
            norms[m[0]] = m[1]
    order = []
    hooks = [m.register_forward_hook(lambda mod, i, o: order.append(mod))
             for m in net.modules() if isinstance(m, (nn.Conv1d, nn.Conv2d))]
    net.eval()
    with torch.no_grad():
        net.row_masks(torch.rand(1, 2, 8, ROWS))
    for h in hooks:
        h.remove()
    return [(m, norms.get(m)) for m in order]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("model")
    ap.add_argument("out", nargs="?", help="the mask network's weights (none: only --wave)")
    ap.add_argument("--wave", default="", help="also write the waveform stage here")
    ap.add_argument("--data", default=os.path.expanduser("~/.cache/tuneforge-multitrack-train"))
    ap.add_argument("--channels", default="16,24,32,48,64")
    ap.add_argument("--hidden", type=int, default=192)
    ap.add_argument("--dilations", default="1,2,4,8,16,32,1,2,4,8,16,32")
    ap.add_argument("--stack", default="", help="the multiples of train_stems.py --stack the file was trained with")
    ap.add_argument("--examples", type=int, default=32)
    ap.add_argument("--valid", type=int, default=16, help="songs train_stems.py keeps for validation, not used")
    ap.add_argument("--seed", type=int, default=59)
    a = ap.parse_args()
    if not a.out and not a.wave:
        ap.error("nothing to write: give OUT.pt, --wave WAVE.pt or both")
    torch.manual_seed(a.seed)
    model = onnx.load(a.model)
    if a.wave:
        stage = wave_stage(model)
        if stage is None:
            sys.exit("%s has no waveform stage" % a.model)
        if a.out:
            stage["masks"] = os.path.basename(a.out)
        stage["init"] = os.path.basename(a.model)
        torch.save(stage, a.wave)
        print("waveform stage: %s, %d weights" % (stage["config"], sum(v.numel() for v in stage["state"].values())))
    if not a.out:
        return

    net = StemNet(hidden=a.hidden, dilations=[int(d) for d in a.dilations.split(",")],
                  channels=[int(c) for c in a.channels.split(",")],
                  stack=[float(h) for h in a.stack.split(",")] if a.stack else ())
    values, convs = folded(model)
    order = conv_order(net)
    if len(order) != len(convs):
        sys.exit("the file has %d convolutions, the network %d: other --channels, --hidden or --dilations?"
                 % (len(convs), len(order)))
    state = net.state_dict()
    param = {id(v): k for k, v in net.named_parameters()}
    for (weight, bias), (conv, _) in zip(convs, order):
        if values[weight].shape != conv.weight.shape:
            sys.exit("%s is %s in the file, %s in the network: other --stack?" % (weight, list(values[weight].shape),
                                                                  list(conv.weight.shape)))
        state[param[id(conv.weight)]] = values[weight]
        state[param[id(conv.bias)]] = values[bias]
    for name in ("scale", "shift"):
        state[name] = values["net." + name]
    net.load_state_dict(state)

    # Every normalisation passes its input on unchanged: with running statistics 0 and 1 - eps it does in
    # evaluation, so one pass gives each its real input's statistics.
    norms = [n for _, n in order if n is not None]
    for n in norms:
        n.weight.data.fill_(1)
        n.bias.data.zero_()
        n.running_mean.zero_()
        n.running_var.fill_(1 - n.eps)
    stats = {}

    def record(mod, inp, out):
        x = inp[0]
        dims = [0] + list(range(2, x.dim()))
        stats[mod] = (x.mean(dim=dims), x.var(dim=dims, unbiased=False))

    hooks = [n.register_forward_hook(record) for n in norms]
    names = sorted(m["name"] for m in json.load(open(os.path.join(a.data, "songs.json"))))
    songs = train_stems.Songs(a.data, names[:-a.valid])
    rng = random.Random(a.seed)
    rows, other = (train_stems.energies(train_stems.batch(songs, rng, a.examples, 4 * train_stems.RATE))[0]
                   for _ in range(2))
    net.eval()
    with torch.no_grad():
        before = net.row_masks(rows)
    for h in hooks:
        h.remove()
    for n in norms:
        mean, var = stats[n]
        n.running_mean.copy_(mean)
        n.running_var.copy_(var)
        n.weight.data.copy_((var + n.eps).sqrt())
        n.bias.data.copy_(mean)
    # Training normalises by each batch's own statistics: on a batch the statistics did not come from,
    # this shows how near the network in training is to the file.
    # A pass in training mode moves the running statistics, so the state is taken before it.
    state = {k: v.clone() for k, v in net.state_dict().items()}
    with torch.no_grad():
        after = net.row_masks(rows)
        unseen = net.row_masks(other)
        net.train()
        trained = net.row_masks(other)
    print("largest change of a mask: evaluation %.2g; training, on another batch, %.2g (mean %.2g)"
          % ((after - before).abs().max(), (trained - unseen).abs().max(), (trained - unseen).abs().mean()))
    torch.save(dict(state=state, step=0, seed=a.seed, init=os.path.basename(a.model), config=net.config), a.out)


if __name__ == "__main__":
    main()
