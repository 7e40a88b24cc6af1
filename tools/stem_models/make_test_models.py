#!/usr/bin/python3
"""Writes the small ONNX models that the stem engine's tests load.

Run with Debian's python3-onnx:
    /usr/bin/python3 tools/stem_models/make_test_models.py tests/data/stems

Every model takes float [1, 2, L] and gives float [1, S, 2, L]; each stem is
the mix times a fixed gain per stem and channel, so the tests can check stem
order, channel order, chunk offsets and the overlap-add exactly.
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 17
IR_VERSION = 8

# (left, right) gain per output stem, in the network's output order.
GAINS3 = [(0.5, 0.375), (0.25, 0.1875), (0.125, 0.09375)]  # Bass, Drums, Vocals
GAINS4 = GAINS3 + [(0.0625, 0.046875)]
GAINS6 = [(0.25, 0.125), (0.125, 0.0625), (0.0625, 0.03125),
          (0.03125, 0.015625), (0.015625, 0.0078125), (0.0078125, 0.00390625)]


def gain_model(gains, length="L", slow_nodes=0):
    stems = len(gains)
    g = np.array(gains, dtype=np.float32).reshape(1, stems, 2, 1)
    nodes = []
    inits = [numpy_helper.from_array(g, "gains"),
             numpy_helper.from_array(np.array([1], dtype=np.int64), "axis1")]
    current = "mix"
    if slow_nodes:
        # A long chain of element-wise work that no optimisation removes,
        # so a run lasts long enough to be stopped in the middle.
        inits += [numpy_helper.from_array(np.array(0.5, dtype=np.float32), "half")]
        for i in range(slow_nodes):
            out = "slow%d" % i
            nodes.append(helper.make_node("Add" if i % 2 == 0 else "Sub", [current, "half"], [out]))
            current = out
    nodes += [helper.make_node("Unsqueeze", [current, "axis1"], ["mix4"]),
              helper.make_node("Mul", ["mix4", "gains"], ["stems"])]
    graph = helper.make_graph(
        nodes, "stem_gains",
        [helper.make_tensor_value_info("mix", TensorProto.FLOAT, [1, 2, length])],
        [helper.make_tensor_value_info("stems", TensorProto.FLOAT, [1, stems, 2, length])],
        inits)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)],
                              producer_name="tuneforge-test-models")
    model.ir_version = IR_VERSION
    onnx.checker.check_model(model)
    return model


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "tests/data/stems"
    os.makedirs(out, exist_ok=True)
    models = {
        "gain_assets4.dat": gain_model(GAINS3),
        "fixed4096_assets4.dat": gain_model(GAINS3, length=4096),
        "fourout_assets4.dat": gain_model(GAINS4),
        "gain6.onnx": gain_model(GAINS6),
        "slow_assets4.dat": gain_model(GAINS3, slow_nodes=2000),
    }
    for name, model in models.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(model.SerializeToString())
    with open(os.path.join(out, "garbage_assets4.dat"), "wb") as f:
        f.write(b"This is not a model file.\n" * 4)


if __name__ == "__main__":
    main()
