// Reference arrays made by tools/make_section_goldens.py (NumPy/SciPy) and
// committed under tests/data/analysis/sections.
#pragma once

#include <map>
#include <string>
#include <vector>

struct GoldenArray
{
    int rows = 0;
    int columns = 0;
    std::vector<double> values;

    double at (int r, int c) const { return values[(size_t) r * (size_t) columns + (size_t) c]; }
    std::vector<float> asFloats() const { return std::vector<float> (values.begin(), values.end()); }
};

// All arrays of one file by name; fails the calling test when the file is missing.
std::map<std::string, GoldenArray> loadGoldenArrays (const std::string& fileName);
