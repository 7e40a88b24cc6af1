#!/usr/bin/python3
"""Writes the built-in four-stem model, resources/runtime/assets4.dat, from the
weights train_stems.py made:

    /usr/bin/python3 tools/stem_models/make_trained_model.py WEIGHTS.pt [OTHER.pt] resources/runtime/assets4.dat

With two weight files (a run and one started from it with --init), the model
takes their mean: fine-tuning gained on some sounds and lost on others, and
the mean kept most of the gains.

The file takes float [1, 2, L] (stereo at 44100 Hz, any L) and gives float
[1, 3, 2, L]: Bass, Drums and Vocals. The short-time transform and its inverse
are the fixed graph's (make_fixed_model.py); between them the trained network
turns the magnitudes of both channels into a mask per stem, channel and bin.
The weights are stored as 16-bit floats (the model is half the size) and turned
back into 32-bit floats when ONNX Runtime loads the file.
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
from stem_net import BINS, ExportNet, StemNet, mean_state  # noqa: E402


def network_graph(state, config):
    """The mask network alone as ONNX: "mag" [1, 2, T, F] -> "masks" [1, 3, 2, T, F]."""
    net = StemNet(**config)
    net.load_state_dict(state)
    net.eval()
    buf = io.BytesIO()
    with torch.no_grad():
        torch.onnx.export(ExportNet(net), torch.rand(1, 2, 40, BINS), buf, opset_version=OPSET,
                          input_names=["mag"], output_names=["masks"],
                          dynamic_axes={"mag": {2: "T"}, "masks": {3: "T"}}, do_constant_folding=True)
    return onnx.load_from_string(buf.getvalue()).graph


def splice(g, net, mag, masks):
    """Adds the network's nodes to g, reading mag and writing masks; large weights
    become 16-bit floats with a Cast back."""
    rename = {"mag": mag, "masks": masks}

    def name(n):
        if n == "":
            return n
        if n not in rename:
            rename[n] = "net/" + n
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


def build(state, config):
    g = Graph()
    spectrum, re, im, power, window, length = analyse(g)
    magnitude = g.op("Sqrt", [power], "magnitude")                                   # [2, T, F]
    mag = g.op("Unsqueeze", [magnitude, g.i64([0])], "mag")                           # [1, 2, T, F]
    masks = g.name("masks")
    splice(g, network_graph(state, config), mag, masks)                                        # [1, 3, 2, T, F]
    masks = g.op("Unsqueeze", [g.op("Squeeze", [masks, g.i64([0])]), g.i64([4])])    # [3, 2, T, F, 1]
    stems = g.op("Mul", [g.op("Unsqueeze", [spectrum, g.i64([0])]), masks], "masked")  # [3, 2, T, F, 2]
    resynthesise(g, stems, window, length)
    return finish(g, "trained_stems", "tuneforge-trained-stems",
                  "Trained stem masks (Bass, Drums, Vocals): tools/stem_models/train_stems.py.")


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: make_trained_model.py WEIGHTS.pt [OTHER.pt] OUT.dat")
    torch.manual_seed(0)
    state, config = mean_state(sys.argv[1:-1])
    model = build(state, config)
    with open(sys.argv[-1], "wb") as fh:
        fh.write(model.SerializeToString())


if __name__ == "__main__":
    main()
