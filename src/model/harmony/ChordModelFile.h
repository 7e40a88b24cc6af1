// Chord model files: the binary file of model sets with its parameter header,
// the ".gmmtext" text form of one set, "blok" matrix files, and a stream that
// reads built-in bytes in place.
#pragma once

#include "harmony/ChordRecognitionModelData.h"
#include "harmony/ScoreMatrix.h"

#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

// The limits the readers hold files to, so that a damaged or hostile file is
// refused instead of read past its end or into huge allocations.
namespace ChordModelLimits
{
    constexpr int maxSets = 10; // the header has ten set weights
    constexpr int maxModelsPerSet = 1024;
    constexpr int dimension = 12; // every component models a chroma vector
}

// Reads a chord model file. Fills data.header (version 2) and appends one
// list per model set to sets. Errors go to standard output as "ERROR: " lines;
// any error refuses the whole file (result false), and the sets read so far
// stay in sets for inspection only.
bool ReadChordModels (std::istream& in, ChordRecognitionModelData& data, std::vector<GmmModelList>& sets);

// One model set; an empty pointer after an error (already reported).
GmmModelList LoadBinaryModels (std::istream& in);

bool ReadChordModelsFromBinaryFile (const std::string& path, ChordRecognitionModelData& data,
                                    std::vector<GmmModelList>& sets);

// Writes a version 2 file with the given header; the header's modelSetCount
// must equal sets.size(). False when the stream fails.
bool WriteChordModels (std::ostream& out, const ChordRecognitionParams& header, const std::vector<GmmModelList>& sets);

// A ".gmmtext" file: one model set as text. An empty pointer when it cannot be
// opened or read.
GmmModelList LoadTextModels (const std::string& path);
bool WriteTextModels (const std::string& path, const std::vector<std::unique_ptr<GaussianMixtureDiagonal>>& models);

// "blok" file of doubles (value type '3').
void writeBlokFile (const std::string& path, const ScoreMatrix& m);

// A read-only stream over bytes in memory, without copying them.
class membuf : public std::streambuf
{
public:
    membuf (const char* data, size_t size);
};

class memstream : public std::istream
{
public:
    memstream (const char* data, size_t size);

private:
    membuf buffer;
};
