#!/usr/bin/python3
"""Writes the fixed-graph four-stem model, the built-in model before the trained
one (make_trained_model.py) replaced it; kept to compare against:

    /usr/bin/python3 tools/stem_models/make_fixed_model.py /tmp/fixed/assets4.dat
    build/bin/tf_analyse --only stems --stem-model /tmp/fixed/assets4.dat AUDIO OUTDIR

The model is a fixed signal-processing graph, not a trained network, so it
carries no weights. It takes float [1, 2, L] (stereo at 44100 Hz, any L) and
gives float [1, 3, 2, L]: Bass, Drums and Vocals, each the mix filtered by a
soft time-frequency mask; the application derives "the rest" as what the
three leave of the mix.

  1. Short-time spectrum of each channel (Hann window of 4096, hop 1024).
  2. Harmonic and percussive estimates of the channels' joint magnitude:
     a grey-scale opening along time keeps what lasts (tones), one along
     frequency keeps what is broad-band (hits). Soft masks from their squares.
  3. Drums: the percussive share. Bass: the harmonic share below about
     100 Hz, fading out by 300 Hz. Vocals: the harmonic share between about
     200 Hz and 6 kHz that sounds equally in both channels (centre-panned).
  4. Each masked spectrum goes back to sound by inverse transform and
     weighted overlap-add, aligned sample for sample with the input.
"""
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 17
IR_VERSION = 8

RATE = 44100
N_FFT = 4096
HOP = 1024
BINS = N_FFT // 2 + 1
TIME_KERNEL = 9      # frames (about 0.2 s): what lasts longer is a tone
FREQ_KERNEL = 9      # bins (about 100 Hz): what is broader is a hit
BASS_FULL, BASS_ZERO = 100.0, 300.0
VOCAL_LOW_ZERO, VOCAL_LOW_FULL = 200.0, 300.0
VOCAL_HIGH_FULL, VOCAL_HIGH_ZERO = 3000.0, 6000.0
EPS = 1e-10
# Sum of the squared periodic Hann window at a quarter-window hop.
WOLA_GAIN = 1.5


class Graph:
    def __init__(self):
        self.nodes, self.inits, self.count = [], [], 0

    def name(self, base):
        self.count += 1
        return "%s_%d" % (base, self.count)

    def const(self, value, dtype=np.float32, base="c"):
        n = self.name(base)
        self.inits.append(numpy_helper.from_array(np.array(value, dtype=dtype), n))
        return n

    def op(self, op_type, inputs, base=None, **attrs):
        out = self.name(base or op_type.lower())
        self.nodes.append(helper.make_node(op_type, inputs, [out], **attrs))
        return out

    def i64(self, values):
        return self.const(values, np.int64, "i")


def analyse(g):
    """The input "mix" [1, 2, L] to its short-time spectrum [2, T, F, 2], with the
    real and imaginary parts and the power [2, T, F], the window and L."""
    # [1, 2, L] -> [2, L]
    x = g.op("Squeeze", ["mix", g.i64([0])], "x")
    length = g.op("Gather", [g.op("Shape", [x]), g.i64(1)], "length", axis=0)      # scalar L
    hop = g.i64(HOP)
    rem = g.op("Mod", [g.op("Sub", [hop, g.op("Mod", [length, hop])]), hop])       # pad to whole hops
    pad_end = g.op("Add", [g.i64(N_FFT), rem])
    pads = g.op("Concat", [g.i64([0, N_FFT, 0]), g.op("Unsqueeze", [pad_end, g.i64([0])])], axis=0)
    padded = g.op("Pad", [x, pads], "padded")                                        # [2, Lp]

    window = g.op("HannWindow", [g.i64(N_FFT)], "window", periodic=1, output_datatype=1)
    spectrum = g.op("STFT", [g.op("Unsqueeze", [padded, g.i64([2])]), hop, window, g.i64(N_FFT)],
                    "spectrum", onesided=1)                                           # [2, T, F, 2]

    re = g.op("Squeeze", [g.op("Slice", [spectrum, g.i64([0]), g.i64([1]), g.i64([3])]), g.i64([3])], "re")
    im = g.op("Squeeze", [g.op("Slice", [spectrum, g.i64([1]), g.i64([2]), g.i64([3])]), g.i64([3])], "im")
    power = g.op("Add", [g.op("Mul", [re, re]), g.op("Mul", [im, im])])              # [2, T, F]
    return spectrum, re, im, power, window, length


def build():
    g = Graph()
    f = lambda v: g.const(v)
    spectrum, re, im, power, window, length = analyse(g)
    magnitude = g.op("Sqrt", [g.op("ReduceSum", [power, g.i64([0])], keepdims=1)])   # [1, T, F]
    mag4 = g.op("Unsqueeze", [magnitude, g.i64([0])], "mag4")                         # [1, 1, T, F]

    def opening(src, kernel, pads):
        eroded = g.op("Neg", [g.op("MaxPool", [g.op("Neg", [src])], kernel_shape=kernel, pads=pads)])
        return g.op("MaxPool", [eroded], kernel_shape=kernel, pads=pads)

    kt, kf = TIME_KERNEL, FREQ_KERNEL
    harmonic = opening(mag4, [kt, 1], [kt // 2, 0, kt // 2, 0])
    percussive = opening(mag4, [1, kf], [0, kf // 2, 0, kf // 2])
    h2 = g.op("Mul", [harmonic, harmonic])
    p2 = g.op("Mul", [percussive, percussive])
    drums_mask = g.op("Div", [p2, g.op("Add", [g.op("Add", [h2, p2]), f(EPS)])], "drums_mask")
    tonal_mask = g.op("Sub", [f(1.0), drums_mask], "tonal_mask")                     # [1, 1, T, F]

    # Frequency weights over the bins, made in the graph.
    hz = g.op("Mul", [g.op("Cast", [g.op("Range", [g.i64(0), g.i64(BINS), g.i64(1)])], to=TensorProto.FLOAT),
                      f(RATE / N_FFT)], "hz")

    def ramp_down(full, zero):  # 1 below full, raised-cosine fade to 0 at zero
        w = g.op("Clip", [g.op("Div", [g.op("Sub", [f(zero), hz]), f(zero - full)]), f(0.0), f(1.0)])
        return g.op("Sub", [f(0.5), g.op("Mul", [f(0.5), g.op("Cos", [g.op("Mul", [w, f(np.pi)])])])])

    low = ramp_down(BASS_FULL, BASS_ZERO)
    # What the bass takes is left out, so the three masks never add up past 1.
    band = g.op("Mul", [g.op("Sub", [f(1.0), ramp_down(VOCAL_LOW_ZERO, VOCAL_LOW_FULL)]),
                        ramp_down(VOCAL_HIGH_FULL, VOCAL_HIGH_ZERO)])
    band = g.op("Mul", [band, g.op("Sub", [f(1.0), low])])

    # Centre-ness: 1 where both channels carry the same complex value.
    def channel(t, i):
        return g.op("Squeeze", [g.op("Slice", [t, g.i64([i]), g.i64([i + 1]), g.i64([0])]), g.i64([0])])
    lre, rre, lim, rim = channel(re, 0), channel(re, 1), channel(im, 0), channel(im, 1)
    cross_re = g.op("Add", [g.op("Mul", [lre, rre]), g.op("Mul", [lim, rim])])
    cross_im = g.op("Sub", [g.op("Mul", [lim, rre]), g.op("Mul", [lre, rim])])
    cross = g.op("Sqrt", [g.op("Add", [g.op("Mul", [cross_re, cross_re]), g.op("Mul", [cross_im, cross_im])])])
    total = g.op("ReduceSum", [power, g.i64([0])], keepdims=0)
    centre = g.op("Div", [g.op("Mul", [f(2.0), cross]), g.op("Add", [total, f(EPS)])], "centre")  # [T, F]

    bass_mask = g.op("Mul", [tonal_mask, low], "bass_mask")
    vocal_mask = g.op("Mul", [g.op("Mul", [tonal_mask, band]), g.op("Mul", [centre, centre])], "vocal_mask")
    masks = g.op("Concat", [bass_mask, drums_mask, vocal_mask], "masks", axis=1)     # [1, 3, T, F]
    masks = g.op("Unsqueeze", [g.op("Squeeze", [masks, g.i64([0])]), g.i64([1, 4])])  # [3, 1, T, F, 1]

    stems = g.op("Mul", [g.op("Unsqueeze", [spectrum, g.i64([0])]), masks], "masked")  # [3, 2, T, F, 2]
    resynthesise(g, stems, window, length)
    return finish(g, "builtin_stems", "tuneforge-builtin-stems",
                  "Signal-processing stem masks (Bass, Drums, Vocals); not a trained network.")


def resynthesise(g, stems, window, length, out="stems"):
    """Masked spectra [3, 2, T, F, 2] back to the output "stems" (or out) [1, 3, 2, L] by
    inverse transform and weighted overlap-add, sample for sample with the input."""
    f = lambda v: g.const(v)
    # The full conjugate-symmetric spectrum for the inverse transform.
    mirrored = g.op("Slice", [stems, g.i64([BINS - 2]), g.i64([0]), g.i64([3]), g.i64([-1])])
    mirrored = g.op("Mul", [mirrored, g.const([1.0, -1.0])])
    full = g.op("Concat", [stems, mirrored], "full", axis=3)                          # [3, 2, T, N, 2]
    frames_shape = g.op("Concat", [g.i64([6]), g.op("Slice", [g.op("Shape", [full]), g.i64([2]), g.i64([5])])], axis=0)
    full6 = g.op("Reshape", [full, frames_shape])                                     # [6, T, N, 2]
    time = g.op("DFT", [full6], "time", axis=2, inverse=1, onesided=0)
    frames = g.op("Squeeze", [g.op("Slice", [time, g.i64([0]), g.i64([1]), g.i64([3])]), g.i64([3])])  # [6, T, N]
    frames = g.op("Mul", [frames, g.op("Div", [window, f(WOLA_GAIN)])])

    # Overlap-add: frame t's quarter q lands in block t + q.
    quarters = g.op("Reshape", [frames, g.i64([6, -1, 4, HOP])])                       # [6, T, 4, HOP]
    blocks = None
    for q in range(4):
        part = g.op("Squeeze", [g.op("Slice", [quarters, g.i64([q]), g.i64([q + 1]), g.i64([2])]), g.i64([2])])
        part = g.op("Pad", [part, g.i64([0, q, 0, 0, 3 - q, 0])])
        blocks = part if blocks is None else g.op("Add", [blocks, part])
    signal = g.op("Reshape", [blocks, g.i64([6, -1])])                                  # [6, (T + 3) HOP]
    end = g.op("Unsqueeze", [g.op("Add", [length, g.i64(N_FFT)]), g.i64([0])])
    signal = g.op("Slice", [signal, g.i64([N_FFT]), end, g.i64([1])])                 # [6, L]
    out_shape = g.op("Concat", [g.i64([1, 3, 2]), g.op("Unsqueeze", [length, g.i64([0])])], axis=0)
    g.nodes.append(helper.make_node("Reshape", [signal, out_shape], [out]))


def finish(g, graph_name, producer, doc):
    graph = helper.make_graph(
        g.nodes, graph_name,
        [helper.make_tensor_value_info("mix", TensorProto.FLOAT, [1, 2, "L"])],
        [helper.make_tensor_value_info("stems", TensorProto.FLOAT, [1, 3, 2, "L"])],
        g.inits)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)],
                              producer_name=producer)
    model.ir_version = IR_VERSION
    model.doc_string = doc
    onnx.checker.check_model(model)
    return model


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_fixed_model.py OUT.dat")
    out = sys.argv[1]
    with open(out, "wb") as fh:
        fh.write(build().SerializeToString())


if __name__ == "__main__":
    main()
