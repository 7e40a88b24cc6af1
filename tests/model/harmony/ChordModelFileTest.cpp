/*
 * Writes chord model files in memory, reads them back and checks both the values and the handling
 * of damaged bytes. The helpers build small model sets, serialise them to a string and read that
 * string while capturing standard output, where the reader puts its error messages. Fixed byte
 * offsets let the tests alter one field of a good file and expect one particular message. Text
 * models and the layout of matrix files are covered at the end through temporary files.
 */
#include "harmony/ChordModelFile.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
    // The order matters: makeSet assigns names by index, and tests expect a given name at a given
    // position, such as "maj/3" at 1.
    const char* const builtInNames[34] = { "7",     "maj/3", "min/5", "dim",   "maj/5",   "min",    "min/b3", "maj",   "sus4",
                                           "5",     "sus2",  "maj6",  "1",     "aug",     "maj/7",  "min7",   "maj/2", "min/b7",
                                           "min11", "maj7",  "maj/b7", "#9",   "maj9",    "13",     "11",     "min9",  "minmaj7",
                                           "dim7",  "#11",   "9",     "hdim7", "b9",      "maj13",  "min13" };

    // Values differ by component and dimension, so a field read from the wrong place shows up. The
    // variance in dimension 5 of component 1, for example, is 0.02 + 0.005 + 0.01 = 0.035. The
    // weights sum to 1.
    std::unique_ptr<GaussianMixtureDiagonal> makeModel (const std::string& name, int components, double seed)
    {
        auto m = std::make_unique<GaussianMixtureDiagonal>();
        m->name = name;
        for (int k = 0; k < components; ++k)
        {
            GaussianComponent c;
            c.dimension = 12;
            for (int d = 0; d < 12; ++d)
            {
                c.mean.push_back (0.01 * d + seed + k);
                c.variance.push_back (0.02 + 0.001 * d + 0.01 * k);
            }
            m->components.push_back (c);
            m->weights.push_back (1.0 / components);
        }
        // This has to come after the components and weights are filled in, since the derived
        // terms, such as the coefficients, depend on them.
        m->finalise();
        return m;
    }

    // The small step in the seed gives each model of a set its own means; names repeat after 34
    // models.
    GmmModelList makeSet (int models, int components, double seed)
    {
        auto list = std::make_shared<std::vector<std::unique_ptr<GaussianMixtureDiagonal>>>();
        for (int i = 0; i < models; ++i)
            list->push_back (makeModel (builtInNames[i % 34], components, seed + i * 0.001));
        return list;
    }

    std::string writeFile (const ChordRecognitionParams& header, const std::vector<GmmModelList>& sets)
    {
        std::ostringstream out;
        EXPECT_TRUE (WriteChordModels (out, header, sets));
        return out.str();
    }

    // The sets are kept for failed reads too, because the tests check how far the reader got.
    struct ReadResult
    {
        bool ok;
        std::vector<GmmModelList> sets;
        ChordRecognitionModelData data;
        std::string output;
    };

    ReadResult read (const std::string& bytes)
    {
        ReadResult r;
        memstream in (bytes.data(), bytes.size());
        // GoogleTest allows one capture of standard output at a time, so a caller must not have
        // its own capture open around this call.
        testing::internal::CaptureStdout();
        r.ok = ReadChordModels (in, r.data, r.sets);
        r.output = testing::internal::GetCapturedStdout();
        return r;
    }

    std::string twoSetFile()
    {
        auto header = ChordRecognitionParams::builtIn();
        header.modelSetCount = 2;
        return writeFile (header, { makeSet (3, 2, 0.1), makeSet (3, 2, 0.2) });
    }

    // Offsets in twoSetFile(): magic 12, version 2, length 2, header 192.
    constexpr size_t firstSet = 208;
    // Tag 4, name 15, two 2-byte numbers, two 8-byte weights, then two components of 2 + 24 * 8 =
    // 194 bytes: 427 in all. A set is 15 + 3 * 427 = 1296 bytes and the whole file 208 + 2 * 1296
    // = 2800. A change of format must be carried into these sums.
    constexpr size_t modelBytes = 4 + 15 + 2 + 2 + 2 * 8 + 2 * (2 + 24 * 8);
    constexpr size_t setBytes = 11 + 2 + 2 + 3 * modelBytes;
}

TEST (ChordModelFile, WrittenFileReadsBackWithHeaderNamesValuesAndDerivedTerms)
{
    std::vector<GmmModelList> sets;
    for (int s = 0; s < 5; ++s)
        sets.push_back (makeSet (34, 3, 0.1 * s));
    const auto bytes = writeFile (ChordRecognitionParams::builtIn(), sets);
    // With three components a model takes 629 bytes, so a set of 34 takes 21401 and the file
    // 107213.
    EXPECT_EQ (bytes.size(), 208 + 5 * (15 + 34 * (4 + 15 + 2 + 2 + 3 * 8 + 3 * (2 + 24 * 8))));

    auto r = read (bytes);
    ASSERT_TRUE (r.ok) << r.output;
    EXPECT_EQ (r.output, "");
    const auto builtIn = ChordRecognitionParams::builtIn();
    EXPECT_EQ (std::memcmp (&r.data.header, &builtIn, sizeof (builtIn)), 0);
    ASSERT_EQ (r.sets.size(), 5u);
    for (int s = 0; s < 5; ++s)
    {
        ASSERT_EQ (r.sets[(size_t) s]->size(), 34u);
        for (int i = 0; i < 34; ++i)
        {
            const auto& got = *(*r.sets[(size_t) s])[(size_t) i];
            const auto& want = *(*sets[(size_t) s])[(size_t) i];
            EXPECT_EQ (got.name, builtInNames[i]);
            ASSERT_EQ (got.componentCount, 3);
            // Stored doubles must return bit for bit, so they are compared exactly; the inverse
            // variances and coefficients are computed again after reading and may differ by
            // rounding.
            EXPECT_EQ (got.weights, want.weights);
            EXPECT_EQ (got.components[2].mean, want.components[2].mean);
            EXPECT_EQ (got.components[2].variance, want.components[2].variance);
            EXPECT_DOUBLE_EQ (got.components[1].inverseVariance[5], 1.0 / want.components[1].variance[5]);
            EXPECT_DOUBLE_EQ (got.coefficients[0], want.coefficients[0]);
        }
    }
    // (2 pi)^-6 / sqrt (prod var), times the weight.
    const auto& c = (*r.sets[0])[0]->components[0];
    double product = 1.0;
    for (double v : c.variance)
        product *= v;
    // The tolerance is relative, because dividing by the root of twelve small variances makes the
    // coefficient large.
    EXPECT_NEAR ((*r.sets[0])[0]->coefficients[0], (1.0 / 3.0) * std::pow (2 * juce::MathConstants<double>::pi, -6.0) / std::sqrt (product),
                 1e-9 * (*r.sets[0])[0]->coefficients[0]);
}

TEST (ChordModelFile, DefaultHeaderRunsFromC1ToC9)
{
    ChordRecognitionModelData data;
    // C1 to C9 is eight octaves, a factor of 256: 32.703197 * 256 is about 8372.018.
    EXPECT_NEAR (data.header.minFrequency, 32.703197f, 1e-4);
    EXPECT_NEAR (data.header.maxFrequency, 8372.018f, 1e-2);
    EXPECT_EQ (data.header.modelSetCount, 1);
    EXPECT_EQ (data.header.verbose, 1);
    EXPECT_TRUE (data.modelSets.empty());
    EXPECT_EQ (data.transitions.stateCount, 0);
}

TEST (ChordModelFile, VersionOneWithoutSetsAndEmptyNames)
{
    std::string v1 ("ChordModels\0", 12);
    // Version 1 and header length 0, both 16-bit with the low byte first. The lengths are passed
    // to the string constructor because the text contains zero bytes.
    v1 += std::string ("\x01\x00\x00\x00", 4);
    auto r = read (v1);
    EXPECT_TRUE (r.ok);
    EXPECT_TRUE (r.sets.empty());

    // A model whose name field starts with a zero byte is "N"; leftovers after the terminator are ignored.
    auto header = ChordRecognitionParams::builtIn();
    // The count in the header has to agree with the number of sets handed to the writer.
    header.modelSetCount = 1;
    auto set = makeSet (2, 1, 0.0);
    (*set)[0]->name = "";
    auto bytes = writeFile (header, { set });
    // The offset skips the set's 15 bytes, the model tag's 4 and the first two name bytes, so the
    // terminator stays in front of the junk.
    std::memcpy (&bytes[firstSet + 15 + 4 + 2], "junk", 4);
    r = read (bytes);
    ASSERT_TRUE (r.ok) << r.output;
    EXPECT_EQ ((*r.sets[0])[0]->name, "N");
}

TEST (ChordModelFile, LongerHeaderIsSkippedAfterOurFields)
{
    auto bytes = twoSetFile();
    // This is the low byte of the 16-bit length, raised from 192 to 200; the high byte stays 0.
    // The extra bytes go in at 208, right before the first set, so a reader that ignored the
    // length would take them for the set's tag.
    bytes[14] = (char) 200; // length 200: eight unknown bytes follow our header
    bytes.insert (firstSet, 8, 'x');
    auto r = read (bytes);
    ASSERT_TRUE (r.ok) << r.output;
    EXPECT_EQ (r.sets.size(), 2u);
    EXPECT_EQ (r.data.header.modelSetCount, 2);
}

// Each damaged file is refused with a clear message and nothing is read past its end.
TEST (ChordModelFile, DamagedFilesAreRefusedWithAMessage)
{
    const auto good = twoSetFile();
    // The bytes are passed by value, so the good file stays intact for the next case.
    auto poke16 = [] (std::string b, size_t at, int v) {
        const auto value = (std::int16_t) v;
        std::memcpy (&b[at], &value, 2);
        return b;
    };
    auto poke64 = [] (std::string b, size_t at, double v) {
        std::memcpy (&b[at], &v, 8);
        return b;
    };
    const size_t secondSet = firstSet + setBytes;
    const size_t firstModel = firstSet + 15;
    // Tag, name, two 16-bit numbers and two weights come first, which puts the component at 223 +
    // 39 = 262. It starts with its dimension, followed by twelve means and then twelve variances.
    const size_t firstComponent = firstModel + 4 + 15 + 4 + 2 * 8;
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message;
        // A set's place in the list exists even when reading it fails: damage in the header leaves
        // 0 entries, in the first set 1 and in the second 2.
        size_t setsKept;
    };
    std::string badMagic = good;
    badMagic[0] = 'c';
    std::string badSetTag = good;
    badSetTag[secondSet] = 'X';
    std::string badModelTag = good;
    badModelTag[firstModel] = 'X';
    auto header11 = good;
    const std::int32_t eleven = 11;
    // The set count is a 32-bit number 80 bytes into the header, which itself starts at 16.
    std::memcpy (&header11[16 + 80], &eleven, 4);

    // The last two cases hit the variances of dimensions 0 and 1. NaN needs its own case because
    // comparisons such as v <= 0 are false for it, so the check has to demand v > 0.
    const Case cases[] = {
        { "bad magic", badMagic, "ERROR: File is not a Chord Model file", 0 },
        { "version 3", poke16 (good, 12, 3), "ERROR: Chord Model file has unrecognized file format", 0 },
        { "version 0", poke16 (good, 12, 0), "ERROR: Chord Model file has unrecognized file format", 0 },
        { "negative header length", poke16 (good, 14, -4), "ERROR: Chord Model file has unrecognized file format", 0 },
        { "eleven sets", header11, "ERROR: Chord Model file has 11 model sets", 0 },
        { "bad tag of the second set", badSetTag, "ERROR: File is not a GMM file", 2 },
        { "set version 2", poke16 (good, firstSet + 11, 2), "ERROR: GMM Model file has unrecognized file format", 1 },
        { "bad model tag", badModelTag, "ERROR: LoadBinaryModels reading Gmm", 1 },
        { "negative model count", poke16 (good, firstSet + 13, -1), "ERROR: GMM model set has -1 models", 1 },
        { "201 components", poke16 (good, firstModel + 4 + 15, 201), "has 201 components", 1 },
        { "dimension 13", poke16 (good, firstComponent, 13), "has dimension 13", 1 },
        { "zero variance", poke64 (good, firstComponent + 2 + 12 * 8, 0.0), "variance that is not positive", 1 },
        { "NaN variance", poke64 (good, firstComponent + 2 + 13 * 8, std::nan ("")), "variance that is not positive", 1 },
    };
    for (const auto& c : cases)
    {
        auto r = read (c.bytes);
        EXPECT_FALSE (r.ok) << c.what;
        EXPECT_NE (r.output.find (c.message), std::string::npos) << c.what << ": " << r.output;
        EXPECT_EQ (r.sets.size(), c.setsKept) << c.what;
    }
    // The first set of a file whose second set is damaged was read normally.
    auto r = read (badSetTag);
    ASSERT_NE (r.sets[0], nullptr);
    EXPECT_EQ (r.sets[0]->size(), 3u);
    // The failed set keeps its place as a null pointer, so callers must test entries before using
    // them.
    EXPECT_EQ (r.sets[1], nullptr);
}

TEST (ChordModelFile, EveryTruncationIsRefused)
{
    const auto good = twoSetFile();
    // Without this check, the refusals below would prove nothing if the complete file were refused
    // as well.
    ASSERT_TRUE (read (good).ok);
    // Cuts go byte by byte through the magic, the header and the start of the first set, then in
    // steps of 7. As 7 and 8 share no factor, later cuts fall at varying places within the
    // doubles. The last one, at 2795, removes just five bytes.
    for (size_t length = 0; length < good.size(); length += (length < 240 ? 1 : 7))
    {
        auto r = read (good.substr (0, length));
        EXPECT_FALSE (r.ok) << "cut at " << length;
        EXPECT_NE (r.output.find ("ERROR: "), std::string::npos) << "cut at " << length;
    }
}

TEST (ChordModelFile, TextModelsReadBackAndMissingFileIsReported)
{
    juce::TemporaryFile temp (".gmmtext");
    const auto path = temp.getFile().getFullPathName().toStdString();
    auto set = makeSet (3, 2, 0.3);
    ASSERT_TRUE (WriteTextModels (path, *set));
    auto list = LoadTextModels (path);
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (list->size(), 3u);
    EXPECT_EQ ((*list)[1]->name, "maj/3");
    // Exact equality after a trip through text requires the writer to print enough digits, 17
    // significant ones for an arbitrary double.
    EXPECT_EQ ((*list)[1]->components[1].mean, (*set)[1]->components[1].mean);
    EXPECT_DOUBLE_EQ ((*list)[1]->coefficients[1], (*set)[1]->coefficients[1]);

    testing::internal::CaptureStdout();
    EXPECT_EQ (LoadTextModels ("/nonexistent/x.gmmtext"), nullptr);
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "\nERROR: Model file not file: /nonexistent/x.gmmtext\n\n");
}

TEST (ChordModelFile, BlokFileLayout)
{
    juce::TemporaryFile temp (".scoremat");
    ScoreMatrix m { 2, 3, { 1, 2, 3, 4, 5, 6 } };
    writeBlokFile (temp.getFile().getFullPathName().toStdString(), m);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (temp.getFile().loadFileAsData (bytes));
    // Magic 4, two bytes, type character 1, three 32-bit sizes 12 and six doubles 48 add up to 67.
    ASSERT_EQ (bytes.getSize(), 67u);
    const auto* b = static_cast<const char*> (bytes.getData());
    EXPECT_EQ (std::string (b, 4), "blok");
    EXPECT_EQ (b[6], '3');
    std::int32_t dims[3];
    // The sizes start at the odd offset 7, so they are copied out instead of being read through a
    // cast pointer.
    std::memcpy (dims, b + 7, 12);
    EXPECT_EQ (dims[0], 2);
    EXPECT_EQ (dims[1], 3);
    EXPECT_EQ (dims[2], 3);
    double values[6];
    // The values start at 7 + 12 = 19 and are stored row by row, hence 1 to 6 in sequence.
    std::memcpy (values, b + 19, 48);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (values[i], i + 1.0);
}
