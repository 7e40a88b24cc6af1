/*
 * Reads and writes chord model sets in a binary and a text form, and serves bytes in memory as a
 * stream. ReadChordModels checks the file tag, version and header, then calls LoadBinaryModels
 * once per set, which calls readModelBody once per model; each leaves the stream at the start of
 * the next record, so the order of reads is the file format. WriteChordModels and WriteTextModels
 * produce the same order, and a change to one side needs the same change on the other. Counts are
 * checked before they size a vector, and the readers report errors on standard output and return
 * false or an empty pointer.
 */
#include "harmony/ChordModelFile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>

namespace
{
    // The closing zero of each literal is part of the tag in the file: 11 letters and a zero make
    // 12 bytes here. Comparisons and writes therefore use sizeof, not the string length.
    constexpr char fileMagic[12] = "ChordModels";
    constexpr char setTag[11] = "GMM Models";
    constexpr char modelTag[4] = "GMM";
    constexpr int nameFieldSize = 15;

    void error (const char* text) { std::cout << "ERROR: " << text << std::endl; }

    // Copies the raw bytes into the value, so the file's byte order must be that of the machine,
    // and T must be a plain number type. After a false result the value must not be used.
    template <typename T>
    bool readValue (std::istream& in, T& value)
    {
        in.read (reinterpret_cast<char*> (&value), sizeof (T));
        return (bool) in;
    }

    template <typename T>
    void writeValue (std::ostream& out, const T& value)
    {
        out.write (reinterpret_cast<const char*> (&value), sizeof (T));
    }

    bool readBytes (std::istream& in, char* bytes, size_t n)
    {
        in.read (bytes, (std::streamsize) n);
        return (bool) in;
    }

    // Refuses zero, negative numbers, NaN and infinity; the comparison with zero alone would let
    // positive infinity through.
    bool usableVariance (double v) { return std::isfinite (v) && v > 0.0; }

    // One model record after its tag; false (reported) on any fault.
    bool readModelBody (std::istream& in, GaussianMixtureDiagonal& model)
    {
        // One byte more than the field and zeroed, so the name is terminated even when all 15
        // bytes are used.
        char name[nameFieldSize + 1] {};
        // The second count is read only to move the stream past it; the writer puts 1 there.
        std::int16_t count = 0, secondCount = 0;
        if (! readBytes (in, name, nameFieldSize) || ! readValue (in, count) || ! readValue (in, secondCount))
        {
            error ("Chord Model file ends early");
            return false;
        }
        model.name = std::string (name, strnlen (name, nameFieldSize));
        // The count is signed, and a negative one must be caught before the cast to size_t below,
        // which would turn -1 into a huge size.
        if (count < 0 || count > GaussianMixtureDiagonal::maxComponents)
        {
            std::cout << "ERROR: GMM model \"" << model.name << "\" has " << count << " components (at most "
                      << GaussianMixtureDiagonal::maxComponents << ")" << std::endl;
            return false;
        }
        // All weights come before the first component. With tag, name and two counts taking 4 + 15
        // + 2 + 2 = 23 bytes, a model with 2 components fills 23 + 2 * 8 + 2 * 194 = 427 bytes.
        model.weights.resize ((size_t) count);
        for (auto& w : model.weights)
            if (! readValue (in, w))
            {
                error ("Chord Model file ends early");
                return false;
            }
        model.components.resize ((size_t) count);
        for (auto& c : model.components)
        {
            std::int16_t dimension = 0;
            if (! readValue (in, dimension))
            {
                error ("Chord Model file ends early");
                return false;
            }
            // A component is a 2-byte dimension, 12 means and 12 variances, 2 + 24 * 8 = 194
            // bytes. Any other dimension is refused before the vectors are sized.
            if (dimension != ChordModelLimits::dimension)
            {
                std::cout << "ERROR: GMM model \"" << model.name << "\" has dimension " << dimension << " (expected "
                          << ChordModelLimits::dimension << ")" << std::endl;
                return false;
            }
            c.dimension = dimension;
            c.mean.resize ((size_t) dimension);
            c.variance.resize ((size_t) dimension);
            bool ok = readBytes (in, reinterpret_cast<char*> (c.mean.data()), sizeof (double) * (size_t) dimension)
                      && readBytes (in, reinterpret_cast<char*> (c.variance.data()), sizeof (double) * (size_t) dimension);
            if (! ok)
            {
                error ("Chord Model file ends early");
                return false;
            }
            for (double v : c.variance)
                if (! usableVariance (v))
                {
                    std::cout << "ERROR: GMM model \"" << model.name << "\" has a variance that is not positive"
                              << std::endl;
                    return false;
                }
        }
        // Comes last, when every weight, mean and variance is in place and the variances have
        // passed the check.
        model.finalise();
        return true;
    }
}

// A set starts with 15 bytes: the 11-byte tag, a version and a model count. On success the stream
// stands just behind the last model, which lets the caller read the next set straight away.
GmmModelList LoadBinaryModels (std::istream& in)
{
    char tag[sizeof (setTag)] {};
    if (! readBytes (in, tag, sizeof (tag)))
    {
        error ("Chord Model file ends early");
        return {};
    }
    if (std::memcmp (tag, setTag, sizeof (setTag)) != 0)
    {
        error ("File is not a GMM file");
        return {};
    }
    std::int16_t version = 0, count = 0;
    if (! readValue (in, version))
    {
        error ("Chord Model file ends early");
        return {};
    }
    if (version != 1)
    {
        error ("GMM Model file has unrecognized file format");
        return {};
    }
    if (! readValue (in, count))
    {
        error ("Chord Model file ends early");
        return {};
    }
    if (count < 0 || count > ChordModelLimits::maxModelsPerSet)
    {
        std::cout << "ERROR: GMM model set has " << count << " models (at most " << ChordModelLimits::maxModelsPerSet
                  << ")" << std::endl;
        return {};
    }

    // A count of 0 gives an empty list, not an empty pointer, so callers can tell a set without
    // models from an error. On a fault in any model the models read before it are dropped with the
    // list.
    auto list = std::make_shared<std::vector<std::unique_ptr<GaussianMixtureDiagonal>>>();
    for (int m = 0; m < count; ++m)
    {
        char mtag[sizeof (modelTag)] {};
        if (! readBytes (in, mtag, sizeof (mtag)))
        {
            error ("Chord Model file ends early");
            return {};
        }
        if (std::memcmp (mtag, modelTag, sizeof (modelTag)) != 0)
        {
            std::cout << "ERROR: File is not a GMM file" << std::endl
                      << std::endl
                      << "ERROR: LoadBinaryModels reading Gmm" << std::endl
                      << std::endl;
            return {};
        }
        auto model = std::make_unique<GaussianMixtureDiagonal>();
        if (! readModelBody (in, *model))
            return {};
        list->push_back (std::move (model));
    }
    return list;
}

bool ReadChordModels (std::istream& in, ChordRecognitionModelData& data, std::vector<GmmModelList>& sets)
{
    char magic[sizeof (fileMagic)] {};
    if (! readBytes (in, magic, sizeof (magic)) || std::memcmp (magic, fileMagic, sizeof (fileMagic)) != 0)
    {
        error ("File is not a Chord Model file");
        return false;
    }
    std::int16_t version = 0;
    if (! readValue (in, version))
    {
        error ("Chord Model file ends early");
        return false;
    }
    // Versions other than 1 and 2 (also 0 and below) are unknown: nothing of
    // them can be read safely.
    if (version < 1 || version > 2)
    {
        error ("Chord Model file has unrecognized file format");
        return false;
    }

    int setCount = 0;
    // Version 2 stores a length and a parameter header before the sets, and the set count is
    // inside that header. Version 1 has only a 2-byte count, so data.header keeps the caller's
    // values.
    if (version == 2)
    {
        std::int16_t length = 0;
        if (! readValue (in, length) || length < 0)
        {
            error (length < 0 ? "Chord Model file has unrecognized file format" : "Chord Model file ends early");
            return false;
        }
        // A longer header than ours: read our part, skip the rest.
        ChordRecognitionParams header = data.header;
        // A shorter header overwrites only its own bytes and the rest keep the values from
        // data.header. A length of 100 replaces 100 of the 192 bytes, while a length of 200 fills
        // all 192 and skips 8.
        const int kept = std::min<int> (length, (int) sizeof (ChordRecognitionParams));
        // ignore does not set the fail state when it meets the end of the file, so gcount is
        // needed to notice that the skipped part was cut short.
        if (! readBytes (in, reinterpret_cast<char*> (&header), (size_t) kept)
            || ! in.ignore (length - kept) || in.gcount() != length - kept)
        {
            error ("Chord Model file ends early");
            return false;
        }
        // The copy is stored only after the whole header was read, so a file that ends inside it
        // leaves data.header as it was. A later error in a set does not undo this.
        data.header = header;
        // Only the low 16 bits count, taken as signed: 65541 gives 5, and 65535 gives -1, which
        // the range check below refuses.
        setCount = (std::int16_t) (data.header.modelSetCount & 0xffff);
    }
    else
    {
        std::int16_t count = 0;
        if (! readValue (in, count))
        {
            error ("Chord Model file ends early");
            return false;
        }
        setCount = count;
    }
    if (setCount < 0 || setCount > ChordModelLimits::maxSets)
    {
        std::cout << "ERROR: Chord Model file has " << setCount << " model sets (at most " << ChordModelLimits::maxSets
                  << ")" << std::endl;
        return false;
    }

    bool ok = true;
    // A set that fails is still appended, as an empty pointer at the end of sets, and ends the
    // loop. Callers must look at the result before using the list.
    for (int s = 0; s < setCount && ok; ++s)
    {
        auto set = LoadBinaryModels (in);
        ok = set != nullptr;
        sets.push_back (std::move (set));
    }
    return ok;
}

bool ReadChordModelsFromBinaryFile (const std::string& path, ChordRecognitionModelData& data,
                                    std::vector<GmmModelList>& sets)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
    {
        std::cout << std::endl << "ERROR: ReadChordModelsFromBinaryFile file not found: " << path << std::endl << std::endl;
        return false;
    }
    return ReadChordModels (in, data, sets);
}

bool WriteChordModels (std::ostream& out, const ChordRecognitionParams& header, const std::vector<GmmModelList>& sets)
{
    // The reader takes the number of sets from the header, so a header that disagrees with the
    // list is refused before anything is written.
    if ((int) sets.size() != header.modelSetCount)
        return false;
    out.write (fileMagic, sizeof (fileMagic));
    writeValue (out, (std::int16_t) 2);
    // The header's length goes in front of it, which is what allows a reader with a shorter or
    // longer header to find the first set.
    writeValue (out, (std::int16_t) (int) sizeof (ChordRecognitionParams));
    out.write (reinterpret_cast<const char*> (&header), (int) sizeof (ChordRecognitionParams));
    for (const auto& set : sets)
    {
        // This is met while writing, so the stream already holds the header and the sets before
        // the empty one when false is returned.
        if (set == nullptr)
            return false;
        out.write (setTag, sizeof (setTag));
        writeValue (out, (std::int16_t) 1);
        writeValue (out, (std::int16_t) set->size());
        for (const auto& model : *set)
        {
            out.write (modelTag, sizeof (modelTag));
            // The zeroed field and the limit of 14 characters keep a zero at the end; a name of 20
            // characters is cut to its first 14.
            char name[nameFieldSize] {};
            std::strncpy (name, model->name.c_str(), nameFieldSize - 1);
            out.write (name, nameFieldSize);
            writeValue (out, (std::int16_t) model->components.size());
            writeValue (out, (std::int16_t) 1);
            // The reader expects as many weights as the component count written above, so both
            // vectors must have the same length. Likewise each mean and variance must hold as many
            // values as c.dimension.
            for (double w : model->weights)
                writeValue (out, w);
            for (const auto& c : model->components)
            {
                writeValue (out, (std::int16_t) c.dimension);
                out.write (reinterpret_cast<const char*> (c.mean.data()), (std::streamsize) (sizeof (double) * c.mean.size()));
                out.write (reinterpret_cast<const char*> (c.variance.data()),
                           (std::streamsize) (sizeof (double) * c.variance.size()));
            }
        }
    }
    out.flush();
    return (bool) out;
}

GmmModelList LoadTextModels (const std::string& path)
{
    std::ifstream in (path);
    auto fail = [&] (const char* why) -> GmmModelList {
        if (why == nullptr)
            std::cout << std::endl << "ERROR: Model file not file: " << path << std::endl << std::endl;
        else
            std::cout << "ERROR: " << why << ": " << path << std::endl;
        return {};
    };
    if (! in)
        return fail (nullptr);
    // The classic locale makes the decimal point a dot whatever the program's global locale is;
    // the writer does the same.
    in.imbue (std::locale::classic());

    std::string line, word;
    // The first line is a title and is skipped unchecked. In the next pair only the number
    // matters, the word before it is not compared.
    std::getline (in, line);
    int count = 0;
    if (! (in >> word >> count) || count < 0 || count > ChordModelLimits::maxModelsPerSet)
        return fail ("bad model count in text model file");

    auto list = std::make_shared<std::vector<std::unique_ptr<GaussianMixtureDiagonal>>>();
    for (int m = 0; m < count; ++m)
    {
        auto model = std::make_unique<GaussianMixtureDiagonal>();
        int k = 0;
        if (! (in >> word >> k) || k < 0 || k > GaussianMixtureDiagonal::maxComponents)
            return fail ("bad model in text model file");
        // The name is what follows the first colon, so "model:C:m7" gives "C:m7", and a word
        // without a colon is taken whole. Names must hold no white space, because >> ends the word
        // there.
        const auto colon = word.find (':');
        model->name = colon == std::string::npos ? word : word.substr (colon + 1);
        model->weights.resize ((size_t) k);
        for (auto& w : model->weights)
            if (! (in >> w))
                return fail ("text model file ends early");
        model->components.resize ((size_t) k);
        for (auto& c : model->components)
        {
            int ignored = 0;
            // The number after the dimension must be present but is not used. The dimension is
            // checked before it sizes the vectors.
            if (! (in >> c.dimension >> ignored) || c.dimension != ChordModelLimits::dimension)
                return fail ("bad component in text model file");
            c.mean.resize ((size_t) c.dimension);
            c.variance.resize ((size_t) c.dimension);
            for (auto& v : c.mean)
                if (! (in >> v))
                    return fail ("text model file ends early");
            for (auto& v : c.variance)
                if (! (in >> v) || ! usableVariance (v))
                    return fail ("bad variance in text model file");
        }
        model->finalise();
        list->push_back (std::move (model));
    }
    return list;
}

bool WriteTextModels (const std::string& path, const std::vector<std::unique_ptr<GaussianMixtureDiagonal>>& models)
{
    std::ofstream out (path);
    out.imbue (std::locale::classic());
    // 17 significant digits are enough for a double to come back from text with exactly the same
    // value.
    out.precision (17);
    out << "GMM text models\nmodels " << models.size() << "\n";
    for (const auto& m : models)
    {
        out << "model:" << m->name << " " << m->components.size() << "\n";
        // Line breaks are only for human readers: after the title line the loader splits at any
        // white space, so the order of the numbers is what counts.
        for (double w : m->weights)
            out << w << " ";
        out << "\n";
        for (const auto& c : m->components)
        {
            out << c.dimension << " 1\n";
            for (double v : c.mean)
                out << v << " ";
            out << "\n";
            for (double v : c.variance)
                out << v << " ";
            out << "\n";
        }
    }
    // Closing first flushes the buffered text, so a write error that shows only then is included
    // in the result.
    out.close();
    return ! out.fail();
}

// Replaces an existing file. The tag, a 2-byte 1, the value type, the row count and the column
// count twice come first, then the doubles exactly as they lie in m.values.
void writeBlokFile (const std::string& path, const ScoreMatrix& m)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out.write ("blok", 4);
    writeValue (out, (std::int16_t) 1);
    out.put ('3');
    writeValue (out, m.rows);
    writeValue (out, m.columns);
    writeValue (out, m.columns);
    out.write (reinterpret_cast<const char*> (m.values.data()), (std::streamsize) (sizeof (double) * m.values.size()));
    out.close();
}

// The whole block becomes the read area at once, so reading past size bytes simply meets the end
// of the stream. The bytes must outlive the buffer, and seeking fails because streambuf's default
// is not overridden.
membuf::membuf (const char* data, size_t size)
{
    auto* p = const_cast<char*> (data); // the get area is never written
    setg (p, p, p + size);
}

// The base class is built before the buffer member, so it starts without one. Attaching the buffer
// in the body also clears the bad state that a stream without a buffer has.
memstream::memstream (const char* data, size_t size) : std::istream (nullptr), buffer (data, size)
{
    rdbuf (&buffer);
}
