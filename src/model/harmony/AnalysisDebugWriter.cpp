/*
 * Writes analysis results as tagged binary files and chord segments as text lines. The binary
 * writers share one path: open prepares the folder and the file and writes the tag and a short of
 * 1, the writer adds its own header fields and blocks, and finish turns the stream's state into
 * the return value. A block starts with its element type character, followed by its size and its
 * values. The text line goes straight to the caller's stream and uses none of these helpers.
 */
#include "harmony/AnalysisDebugWriter.h"

#include "music/ChordNames.h"

#include <iostream>

namespace
{
    constexpr char floatBlock = '2', doubleBlock = '3';

    // Opens the file for replacing; reports under the writer's name when it cannot.
    std::unique_ptr<juce::FileOutputStream> open (const juce::File& file, const char* writer, const char* tag)
    {
        std::unique_ptr<juce::FileOutputStream> out;
        // An empty File, such as fileInside returns for a refused name, ends in the error report
        // below instead of reaching the stream.
        if (file != juce::File() && file.getParentDirectory().createDirectory().wasOk())
        {
            out = std::make_unique<juce::FileOutputStream> (file);
            // A JUCE file stream starts at the end of an existing file, so without the rewind and
            // the truncation the old contents would stay in front of the new dump.
            if (! out->openedOk() || ! out->setPosition (0) || out->truncate().failed())
                out.reset();
        }
        if (out == nullptr)
        {
            std::cerr << "ERROR: " << writer << " failed to write file: " << file.getFullPathName() << std::endl;
            return out;
        }
        out->write (tag, 4);
        out->writeShort (1);
        return out;
    }

    void floatMatrix (juce::OutputStream& out, const Block2d<float>& m)
    {
        out.writeByte (floatBlock);
        out.writeInt (m.rows);
        out.writeInt (m.columns);
        out.writeInt (m.columns);
        // Bounded by the stored values as well as by the shape, with a negative dimension counted
        // as 0, so the loop stays inside data: 3 x 12 over 40 stored values writes 36.
        const size_t n = std::min (m.data.size(), (size_t) std::max (0, m.rows) * (size_t) std::max (0, m.columns));
        for (size_t i = 0; i < n; ++i)
            out.writeFloat (m.data[i]);
    }

    bool finish (std::unique_ptr<juce::FileOutputStream> out)
    {
        // Flushing comes first so that a failure while writing out buffered bytes still shows in
        // the status. The stream is owned here and closes on return.
        out->flush();
        return out->getStatus().wasOk();
    }
}

juce::File AnalysisDebugWriter::fileInside (const juce::File& folder, const juce::String& name)
{
    // getChildFile would resolve separators and dot segments, so such names are refused before it
    // is called.
    if (folder == juce::File() || name.isEmpty() || name == "." || name == ".." || name.containsAnyOf ("/\\")
        || name.containsChar (0))
        return {};
    return folder.getChildFile (name);
}

bool AnalysisDebugWriter::writeVector (const juce::File& file, const float* first, const float* last)
{
    auto out = open (file, "WriteVector", "vect");
    if (out == nullptr)
        return false;
    // A null or reversed range gives a valid file with a count of 0, not a failure.
    const auto count = (first != nullptr && last > first) ? (int) (last - first) : 0;
    out->writeByte (floatBlock);
    out->writeInt (count);
    for (int i = 0; i < count; ++i)
        out->writeFloat (first[i]);
    return finish (std::move (out));
}

bool AnalysisDebugWriter::writePitchSpectrum (const juce::File& file, const Block2d<float>& m, float secondsPerFrame,
                                              float minFrequency, float maxFrequency, int bins)
{
    auto out = open (file, "WritePitchSpectrum", "pspc");
    if (out == nullptr)
        return false;
    out->writeFloat (secondsPerFrame);
    out->writeFloat (minFrequency);
    out->writeFloat (maxFrequency);
    out->writeInt (bins);
    floatMatrix (*out, m);
    return finish (std::move (out));
}

bool AnalysisDebugWriter::writeChroma (const juce::File& file, const Block2d<float>& m, const std::vector<double>& times)
{
    auto out = open (file, "WriteChroma", "bchr");
    if (out == nullptr)
        return false;
    out->writeByte (doubleBlock);
    out->writeInt ((int) times.size());
    for (double t : times)
        out->writeDouble (t);
    floatMatrix (*out, m);
    return finish (std::move (out));
}

bool AnalysisDebugWriter::writeFrameChroma (const juce::File& file, const Block2d<float>& m, float secondsPerFrame)
{
    auto out = open (file, "WriteChroma", "pspc");
    if (out == nullptr)
        return false;
    // A single float stands before the matrix here, where writePitchSpectrum puts three floats and
    // an int under the same tag.
    out->writeFloat (secondsPerFrame);
    floatMatrix (*out, m);
    return finish (std::move (out));
}

bool AnalysisDebugWriter::writeChordLabLine (std::ostream& out, int labelIndex, const std::vector<std::string>& labels,
                                             int bass, double start, double end)
{
    if (labelIndex < 0 || labelIndex >= (int) labels.size())
        return false;
    const auto& label = labels[(size_t) labelIndex];
    out << start << ' ' << end << ' ' << label;
    if (bass != -1)
    {
        std::string root, quality, modifier, degree;
        parseChordLabel (label, root, quality, modifier, degree, nullptr);
        if (root != "N")
        {
            static const char* const intervals[] = { "1", "b2", "2", "b3", "3", "4", "b5", "5", "b6", "6", "b7", "7" };
            const int rootClass = chordRootToPitchClass (root.c_str());
            // Adding 12 keeps the index from going negative: root class 9 with bass 0 gives (0 - 9
            // + 12) % 12 = 3, written as "/b3".
            if (rootClass != -1 && bass >= 0 && bass != rootClass)
                out << '/' << intervals[(bass - rootClass + 12) % 12];
        }
    }
    out << std::endl;
    return true;
}
