// Writes a tiny ONNX model (Y = A + B over float[3]) for the runtime smoke
// test. The protobuf encoding is written by hand so no toolkit is needed.
#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
    std::string varint (uint64_t v)
    {
        std::string out;
        while (v >= 0x80) { out.push_back (char ((v & 0x7F) | 0x80)); v >>= 7; }
        out.push_back (char (v));
        return out;
    }

    std::string key (int field, int wireType) { return varint (uint64_t (field << 3 | wireType)); }
    std::string intField (int field, uint64_t v) { return key (field, 0) + varint (v); }
    std::string bytesField (int field, const std::string& b) { return key (field, 2) + varint (b.size()) + b; }

    // ValueInfoProto for a float tensor of shape [3].
    std::string floatVector (const std::string& name)
    {
        const auto dim = bytesField (1, intField (1, 3));           // Dimension.dim_value
        const auto shape = bytesField (1, dim);                     // TensorShapeProto.dim
        const auto tensor = intField (1, 1) + bytesField (2, shape); // elem_type FLOAT, shape
        const auto type = bytesField (1, tensor);                   // TypeProto.tensor_type
        return bytesField (1, name) + bytesField (2, type);
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: make_tiny_onnx OUTPUT.onnx\n");
        return 2;
    }

    const auto node = bytesField (1, "A") + bytesField (1, "B") + bytesField (2, "Y")
                    + bytesField (3, "add") + bytesField (4, "Add");
    const auto graph = bytesField (1, node) + bytesField (2, "tiny")
                     + bytesField (11, floatVector ("A")) + bytesField (11, floatVector ("B"))
                     + bytesField (12, floatVector ("Y"));
    const auto opset = bytesField (1, "") + intField (2, 13);
    const auto model = intField (1, 8) + bytesField (2, "tuneforge-tools")
                     + bytesField (7, graph) + bytesField (8, opset);

    FILE* f = std::fopen (argv[1], "wb");
    if (f == nullptr)
        return 1;
    const bool ok = std::fwrite (model.data(), 1, model.size(), f) == model.size();
    return (std::fclose (f) == 0 && ok) ? 0 : 1;
}
