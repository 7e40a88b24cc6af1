#!/usr/bin/python3
"""Writes the fixed-graph beat network, the built-in one before the trained
network (train_beat_network.py) replaced it, kept so anyone can compare: an ONNX
graph that turns the beat features (log-compressed constant-Q magnitudes, 81
bands, 86.13 frames per second) into a per-frame beat activation between 0 and 1.

  /usr/bin/python3 tools/beat_model/make_beat_network.py tests/data/analysis/beats/FixedBeatNetwork.onnx
  build/bin/tf_analyse --beat-model tests/data/analysis/beats/FixedBeatNetwork.onnx --only beats AUDIO OUT

Needs Debian's python3-onnx and python3-numpy. The graph, in order:
  1. spectral flux against the frequency-max-filtered frame LAG frames earlier,
     positive part only (sustained and vibrato tones give little);
  2. weighted sum over bands (low bands, where kick and bass sit, count more);
  3. a short centred average (zero phase);
  4. minus the local mean, positive part (a steady texture is not a beat);
  5. divided by the larger of the local maximum and a share of the song's maximum;
  6. a sigmoid that maps the normalised strength to an activation.
tests/model/beats/BeatDetectorTest.cpp holds a C++ reference of the same
function; keep its constants in step with these.
"""
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper

BANDS = 81
LAG = 2                 # frames of the flux difference
FREQ_MAX = 3            # bands of the max filter on the earlier frame
LOW_BANDS = 24          # features below about 110 Hz
LOW_WEIGHT = 2.0
SMOOTH = 3              # frames of the centred average
MEAN_WINDOW = 17        # frames of the local mean (about 0.2 s)
MAX_WINDOW = 259        # frames of the local maximum (about 3 s)
GLOBAL_SHARE = 0.2      # the local maximum is at least this share of the song's
EPSILON = 1e-6
SLOPE = 8.0
CENTRE = 0.5


def weights():
    w = np.ones(BANDS, dtype=np.float32)
    w[:LOW_BANDS] = LOW_WEIGHT
    return w


def const(name, array, dtype=np.float32):
    return helper.make_tensor(name, TensorProto.FLOAT if dtype == np.float32 else TensorProto.INT64,
                              list(np.shape(array)), np.asarray(array, dtype=dtype).flatten().tolist())


def centred_pool(op, name, inp, out, frames, **attrs):
    half = (frames - 1) // 2
    return helper.make_node(op, [inp], [out], name=name, kernel_shape=[frames, 1],
                            pads=[half, 0, frames - 1 - half, 0], strides=[1, 1], **attrs)


def build():
    nodes = [
        helper.make_node("Reshape", ["input", "shape4"], ["x"], name="to_image"),
        helper.make_node("MaxPool", ["x"], ["xmax"], name="freq_max", kernel_shape=[1, FREQ_MAX],
                         pads=[0, (FREQ_MAX - 1) // 2, 0, FREQ_MAX - 1 - (FREQ_MAX - 1) // 2], strides=[1, 1]),
        helper.make_node("Pad", ["xmax", "lag_pads"], ["xpad"], name="delay_pad", mode="edge"),
        helper.make_node("Slice", ["xpad", "slice_start", "slice_end", "slice_axis"], ["xprev"], name="delay"),
        helper.make_node("Sub", ["x", "xprev"], ["diff"], name="flux_diff"),
        helper.make_node("Relu", ["diff"], ["flux"], name="flux_positive"),
        helper.make_node("Mul", ["flux", "band_weights"], ["weighted"], name="band_weighting"),
        helper.make_node("ReduceSum", ["weighted", "band_axis"], ["odf"], name="band_sum", keepdims=1),
        centred_pool("AveragePool", "smooth", "odf", "smooth", SMOOTH, count_include_pad=0),
        centred_pool("AveragePool", "local_mean", "smooth", "mean", MEAN_WINDOW, count_include_pad=0),
        helper.make_node("Sub", ["smooth", "mean"], ["centred"], name="minus_mean"),
        helper.make_node("Relu", ["centred"], ["peaks"], name="peaks_positive"),
        centred_pool("MaxPool", "local_max", "peaks", "lmax", MAX_WINDOW),
        helper.make_node("ReduceMax", ["peaks"], ["gmax"], name="song_max", keepdims=1),
        helper.make_node("Mul", ["gmax", "global_share"], ["gfloor"], name="song_floor"),
        helper.make_node("Max", ["lmax", "gfloor"], ["norm0"], name="normaliser"),
        helper.make_node("Add", ["norm0", "epsilon"], ["norm"], name="normaliser_eps"),
        helper.make_node("Div", ["peaks", "norm"], ["strength"], name="normalise"),
        helper.make_node("Sub", ["strength", "centre"], ["shifted"], name="sig_shift"),
        helper.make_node("Mul", ["shifted", "slope"], ["scaled"], name="sig_scale"),
        helper.make_node("Sigmoid", ["scaled"], ["act"], name="activation"),
        helper.make_node("Reshape", ["act", "shape3"], ["beats"], name="to_frames"),
    ]
    inits = [
        const("shape4", [1, 1, -1, BANDS], np.int64),
        const("shape3", [1, -1, 1], np.int64),
        const("lag_pads", [0, 0, LAG, 0, 0, 0, 0, 0], np.int64),
        const("slice_start", [0], np.int64),
        const("slice_end", [-LAG], np.int64),
        const("slice_axis", [2], np.int64),
        const("band_weights", weights()),
        const("band_axis", [3], np.int64),
        const("global_share", [GLOBAL_SHARE]),
        const("epsilon", [EPSILON]),
        const("centre", [CENTRE]),
        const("slope", [SLOPE]),
    ]
    graph = helper.make_graph(
        nodes, "beat_network",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, "frames", BANDS, 1])],
        [helper.make_tensor_value_info("beats", TensorProto.FLOAT, [1, "frames", 1])],
        inits)
    model = helper.make_model(graph, producer_name="tuneforge-tools", opset_imports=[helper.make_opsetid("", 13)])
    model.ir_version = 7
    onnx.checker.check_model(model)
    return model


if __name__ == "__main__":
    # NAME=VALUE arguments before the output override the constants above (for
    # trying other settings; the committed model uses none).
    args = sys.argv[1:]
    for a in args[:-1]:
        name, value = a.split("=", 1)
        if name not in globals() or not name.isupper():
            sys.exit("unknown setting " + name)
        globals()[name] = type(globals()[name])(float(value))
    if len(args) < 1:
        sys.exit("usage: make_beat_network.py [NAME=VALUE ...] OUTPUT.onnx")
    with open(args[-1], "wb") as f:
        f.write(build().SerializeToString())
