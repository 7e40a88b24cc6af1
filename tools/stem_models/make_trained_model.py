#!/usr/bin/python3
"""Writes the built-in four-stem model, resources/runtime/assets4.dat, from the
weights train_stems.py made:

    /usr/bin/python3 tools/stem_models/make_trained_model.py [--wiener] [--wave WAVE.pt[,WAVE2.pt...]] [--weights W1,W2...] WEIGHTS.pt [OTHER.pt...] resources/runtime/assets4.dat

With two weight files (a run and one started from it with --init), the model
takes their mean: fine-tuning gained on some sounds and lost on others, and
the mean kept most of the gains. With several stages (--wave A.pt,B.pt, each
with its masks' WEIGHTS.pt in the same order) the stages are averaged too, and
--weights gives each file's share of the mean (2,1: two thirds of the first):
a run's last step gains on the synthesised songs and gives some of the
recordings' bass away, and a share of it keeps part of the gain and most of
that bass.

The file takes float [1, 2, L] (stereo at 44100 Hz, any L) and gives float
[1, 3, 2, L]: Bass, Drums and Vocals. The short-time transform and its inverse
are the fixed graph's (make_fixed_model.py); between them the trained network
turns the magnitudes of both channels into a mask per stem, channel and bin.
The weights are stored as 16-bit floats (the model is half the size) and turned
back into 32-bit floats when ONNX Runtime loads the file. With --wiener the
masked stems also go through one multichannel Wiener step (wiener() below)
before the inverse transform. A network with a phase head (train_stems.py
--phase) reads the real and imaginary parts of the spectrum instead and gives
the stems' spectra itself, its masks in the lowest bins complex; it has no
Wiener step. Weights of two passes (train_stems.py --second) run both networks,
the second over what the first leaves to "the rest". With --wave the three
stems then go through a waveform stage (wave_net.py, trained by train_wave.py
behind these masks), which adds a correction of its own to each. A stage
trained --alone is the whole model: `--wave ALONE.pt OUT.dat`, no weights.
"""
import io
import os
import sys

import numpy as np
import onnx
import torch
from onnx import TensorProto, helper, numpy_helper

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fixed_model import OPSET, Graph, analyse, finish, resynthesise  # noqa: E402
from stem_net import BINS, ExportNet, ExportPhaseNet, mean_state, network, weighted_mean  # noqa: E402
from wave_net import multiple, trained  # noqa: E402


def network_graph(state, config):
    """The mask network alone as ONNX: "mag" [1, 2, T, F] -> "masks" [1, 3, 2, T, F]; with a phase
    head "re", "im" [1, 2, T, F] -> "stems" [1, 3, 2, T, F, 2]."""
    net = network(config)
    net.load_state_dict(state)
    net.eval()
    buf = io.BytesIO()
    with torch.no_grad():
        if net.phase is None:
            torch.onnx.export(ExportNet(net), torch.rand(1, 2, 40, BINS), buf, opset_version=OPSET,
                              input_names=["mag"], output_names=["masks"],
                              dynamic_axes={"mag": {2: "T"}, "masks": {3: "T"}}, do_constant_folding=True)
        else:
            torch.onnx.export(ExportPhaseNet(net), (torch.randn(1, 2, 40, BINS), torch.randn(1, 2, 40, BINS)), buf,
                              opset_version=OPSET, input_names=["re", "im"], output_names=["stems"],
                              dynamic_axes={"re": {2: "T"}, "im": {2: "T"}, "stems": {3: "T"}},
                              do_constant_folding=True)
    return onnx.load_from_string(buf.getvalue()).graph


def splice(g, net, rename, prefix="net/"):
    """Adds the network's nodes to g, its inputs and outputs named as rename says and the rest
    under prefix; large weights become 16-bit floats with a Cast back."""
    rename = dict(rename)

    def name(n):
        if n == "":
            return n
        if n not in rename:
            rename[n] = prefix + n
        return rename[n]

    for init in net.initializer:
        value = numpy_helper.to_array(init)
        if value.dtype == np.float32 and value.size > 16:
            half = name(init.name) + "/half"
            g.inits.append(numpy_helper.from_array(value.astype(np.float16), half))
            g.nodes.append(helper.make_node("Cast", [half], [name(init.name)], to=TensorProto.FLOAT))
        else:
            g.inits.append(numpy_helper.from_array(value, name(init.name)))
    for node in net.node:
        copy = helper.make_node(node.op_type, [name(i) for i in node.input], [name(o) for o in node.output],
                                name=name(node.name) if node.name else "", domain=node.domain)
        copy.attribute.extend(node.attribute)
        g.nodes.append(copy)


def wiener(g, re, im, masks):
    """The masked stems refined by one multichannel Wiener step: each stem's power v_j from its
    mask (the mean over the channels of mask |X|^2, "the rest" taking what the three leave), its
    spatial covariance R_j over the chunk from the masked spectra, and each stem the mix's
    spectrum through v_j R_j (sum_k v_k R_k)^-1. Where the stems come from different directions
    (panned, or with reverb of their own), the two channels together tell them apart better than
    each channel's mask alone. masks [3, 2, T, F] -> spectra [3, 2, T, F, 2]."""
    f = lambda v: g.const(v)
    ch = lambda t, i: g.op("Squeeze", [g.op("Slice", [t, g.i64([i]), g.i64([i + 1]), g.i64([0])]), g.i64([0])])
    at = lambda t, i: g.op("Squeeze", [g.op("Slice", [t, g.i64([i]), g.i64([i + 1]), g.i64([1])]), g.i64([1])])
    mul, add, sub, div = (lambda a, b, o=o: g.op(o, [a, b]) for o in ("Mul", "Add", "Sub", "Div"))
    rest = g.op("Relu", [sub(f(1.0), g.op("ReduceSum", [masks, g.i64([0])], keepdims=1))])
    m = g.op("Concat", [masks, rest], axis=0)                                          # [4, 2, T, F]
    re0, re1, im0, im1 = ch(re, 0), ch(re, 1), ch(im, 0), ch(im, 1)                    # [T, F]
    p0, p1 = add(mul(re0, re0), mul(im0, im0)), add(mul(re1, re1), mul(im1, im1))
    xr, xi = add(mul(re0, re1), mul(im0, im1)), sub(mul(im0, re1), mul(re0, im1))      # X0 conj(X1)
    m0, m1 = at(m, 0), at(m, 1)                                                        # [4, T, F]
    a0, a1, a01 = mul(mul(m0, m0), p0), mul(mul(m1, m1), p1), mul(m0, m1)
    over_t = lambda t: g.op("ReduceSum", [t, g.i64([1])], keepdims=1)                  # [4, 1, F]
    norm = add(over_t(mul(add(a0, a1), f(0.5))), f(1e-8))
    # Each stem's power as its mask times the mix's rather than its square: with alike covariances
    # the step gives back the masks themselves, so it only adds what the two channels tell.
    v = mul(add(mul(m0, p0), mul(m1, p1)), f(0.5))                                     # [4, T, F]
    r11, r22 = div(over_t(a0), norm), div(over_t(a1), norm)
    r12r, r12i = div(over_t(mul(a01, xr)), norm), div(over_t(mul(a01, xi)), norm)
    vr = lambda r: g.op("ReduceSum", [mul(v, r), g.i64([0])], keepdims=0)              # [T, F]
    c11, c22, c12r, c12i = vr(r11), vr(r22), vr(r12r), vr(r12i)
    # A little of the mix's own power on the diagonal keeps the inverse finite where it is nearly
    # singular (one stem alone, or silence).
    load = add(mul(add(c11, c22), f(1e-3)), f(1e-6))
    c11, c22 = add(c11, load), add(c22, load)
    det = sub(mul(c11, c22), add(mul(c12r, c12r), mul(c12i, c12i)))
    # y = C^-1 X: (c22 X0 - c12 X1, c11 X1 - conj(c12) X0) / det
    y0r = div(sub(mul(c22, re0), sub(mul(c12r, re1), mul(c12i, im1))), det)
    y0i = div(sub(mul(c22, im0), add(mul(c12r, im1), mul(c12i, re1))), det)
    y1r = div(sub(mul(c11, re1), add(mul(c12r, re0), mul(c12i, im0))), det)
    y1i = div(sub(mul(c11, im1), sub(mul(c12r, im0), mul(c12i, re0))), det)
    three = lambda t: g.op("Slice", [t, g.i64([0]), g.i64([3]), g.i64([0])])
    v3, r11, r22, r12r, r12i = three(v), three(r11), three(r22), three(r12r), three(r12i)
    # s_j = v_j R_j y: (r11 y0 + r12 y1, conj(r12) y0 + r22 y1)
    s0r = mul(v3, add(mul(r11, y0r), sub(mul(r12r, y1r), mul(r12i, y1i))))
    s0i = mul(v3, add(mul(r11, y0i), add(mul(r12r, y1i), mul(r12i, y1r))))
    s1r = mul(v3, add(mul(r22, y1r), add(mul(r12r, y0r), mul(r12i, y0i))))
    s1i = mul(v3, add(mul(r22, y1i), sub(mul(r12r, y0i), mul(r12i, y0r))))
    u = lambda t: g.op("Unsqueeze", [t, g.i64([1, 4])])                                # [3, 1, T, F, 1]
    left = g.op("Concat", [u(s0r), u(s0i)], axis=4)
    right = g.op("Concat", [u(s1r), u(s1i)], axis=4)
    return g.op("Concat", [left, right], "refined", axis=1)                            # [3, 2, T, F, 2]


def wave_graph(saved):
    """The waveform stage alone as ONNX: "wmix" [1, 2, S], "wstems" [1, 3, 2, S] (none for a stage
    trained --alone) -> "wout" [1, 3, 2, S], S a multiple of multiple(levels)."""
    wave = trained(saved)
    m = multiple(wave.levels, wave.decimate)
    inputs, names, axes = (torch.randn(1, 2, 40 * m),), ["wmix"], {"wmix": {2: "S"}, "wout": {3: "S"}}
    if not wave.alone:
        inputs, names, axes = inputs + (torch.randn(1, 3, 2, 40 * m),), names + ["wstems"], dict(axes, wstems={3: "S"})
    buf = io.BytesIO()
    with torch.no_grad():
        torch.onnx.export(wave, inputs, buf, opset_version=OPSET, input_names=names, output_names=["wout"],
                          dynamic_axes=axes, do_constant_folding=True)
    return onnx.load_from_string(buf.getvalue()).graph, m


def waveform_stage(g, saved, stems, length):
    """The masked stems [1, 3, 2, L] (or none) through the waveform stage to the output "stems": the
    mix and they padded with silence to a whole number of its steps, and what it gives cut back to L."""
    net, m = wave_graph(saved)
    rem = g.op("Mod", [g.op("Sub", [g.i64(m), g.op("Mod", [length, g.i64(m)])]), g.i64(m)])
    rem = g.op("Unsqueeze", [rem, g.i64([0])])
    mix = g.op("Pad", ["mix", g.op("Concat", [g.i64([0, 0, 0, 0, 0]), rem], axis=0)])
    rename = {"wmix": mix}
    if stems is not None:
        rename["wstems"] = g.op("Pad", [stems, g.op("Concat", [g.i64([0, 0, 0, 0, 0, 0, 0]), rem], axis=0)])
    out = rename["wout"] = g.name("wout")
    splice(g, net, rename, prefix="wave/")
    g.nodes.append(helper.make_node("Slice", [out, g.i64([0]), g.op("Unsqueeze", [length, g.i64([0])]), g.i64([3])],
                                    ["stems"]))


def build(state, config, refine=False, wave=None):
    g = Graph()
    spectrum, re, im, power, window, length = analyse(g)
    if config.get("phase"):
        if refine:
            sys.exit("--wiener works on masks; a phase head's complex factors have no Wiener step")
        stems = g.name("stems")
        splice(g, network_graph(state, config), {"re": g.op("Unsqueeze", [re, g.i64([0])]),
                                                  "im": g.op("Unsqueeze", [im, g.i64([0])]), "stems": stems})
        stems = g.op("Squeeze", [stems, g.i64([0])])                                   # [3, 2, T, F, 2]
    else:
        magnitude = g.op("Sqrt", [power], "magnitude")                               # [2, T, F]
        mag = g.op("Unsqueeze", [magnitude, g.i64([0])], "mag")                       # [1, 2, T, F]
        masks = g.name("masks")
        splice(g, network_graph(state, config), {"mag": mag, "masks": masks})                   # [1, 3, 2, T, F]
        if refine:
            stems = wiener(g, re, im, g.op("Squeeze", [masks, g.i64([0])]))
        else:
            masks = g.op("Unsqueeze", [g.op("Squeeze", [masks, g.i64([0])]), g.i64([4])])    # [3, 2, T, F, 1]
            stems = g.op("Mul", [g.op("Unsqueeze", [spectrum, g.i64([0])]), masks], "masked")  # [3, 2, T, F, 2]
    if wave is None:
        resynthesise(g, stems, window, length)
    else:
        masked = g.name("masked_stems")
        resynthesise(g, stems, window, length, masked)
        waveform_stage(g, wave, masked, length)
    return finish(g, "trained_stems", "tuneforge-trained-stems",
                  "Trained stem masks (Bass, Drums, Vocals): tools/stem_models/train_stems.py.")


def build_alone(wave):
    g = Graph()
    length = g.op("Gather", [g.op("Shape", ["mix"]), g.i64(2)], "length", axis=0)
    waveform_stage(g, wave, None, length)
    return finish(g, "trained_stems", "tuneforge-trained-stems",
                  "Trained waveform stem model (Bass, Drums, Vocals): tools/stem_models/train_wave.py --alone.")


def main():
    args = sys.argv[1:]
    wave = None
    stages = []
    if "--wave" in args:
        at = args.index("--wave")
        if at + 1 >= len(args):
            sys.exit("--wave needs the waveform stage's FILE.pt (train_wave.py)")
        stages = [torch.load(p, map_location="cpu") for p in args[at + 1].split(",")]
        wave = stages[0]
        del args[at:at + 2]
    weights = None
    if "--weights" in args:
        at = args.index("--weights")
        try:
            weights = [float(w) for w in args[at + 1].split(",")]
        except (IndexError, ValueError):
            sys.exit("--weights needs a number per weight file, as 2,1")
        del args[at:at + 2]
    refine = "--wiener" in args
    args = [a for a in args if a != "--wiener"]
    if wave is not None and wave["config"].get("alone"):
        if len(args) != 1 or refine or len(stages) > 1 or weights:
            sys.exit("usage: make_trained_model.py --wave ALONE.pt OUT.dat")
        with open(args[0], "wb") as fh:
            fh.write(build_alone(wave).SerializeToString())
        return
    usage = ("usage: make_trained_model.py [--wiener] [--wave WAVE.pt[,WAVE2.pt...]] [--weights W1,W2...] "
             "WEIGHTS.pt [OTHER.pt...] OUT.dat")
    files = args[:-1]
    if not files or (weights is None and len(files) > 2):
        sys.exit(usage)
    if weights is not None and len(weights) != len(files):
        sys.exit("--weights needs one number per weight file")
    if len(stages) > 1:
        if len(stages) != len(files):
            sys.exit("--wave needs one stage per weight file, in the same order")
        if any(st["config"] != wave["config"] for st in stages):
            sys.exit("the stages are not of one shape")
    torch.manual_seed(0)
    try:
        if len(stages) > 1:
            wave = dict(wave)
            wave["state"] = weighted_mean([st["state"] for st in stages], weights)
        state, config = mean_state(files, weights)
    except ValueError as e:
        sys.exit(str(e))
    model = build(state, config, refine=refine, wave=wave)
    with open(args[-1], "wb") as fh:
        fh.write(model.SerializeToString())


if __name__ == "__main__":
    main()
