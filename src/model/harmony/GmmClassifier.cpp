/*
 * Turns each feature frame into one score per chord class. setModels builds the class list and the
 * packed tables together, so the class indices in both agree; scoreRow then fills a row by those
 * indices. classify stores the rows of all frames, while scoreFrame gives a single row through the
 * same path without touching the stored scores. The packed tables point into the shared model
 * list, so the models must stay in place until setModels is called again.
 */
#include "harmony/GmmClassifier.h"

#include "harmony/ChordModelFile.h"
#include "music/ChordNames.h"
#include "music/StringSplitting.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
    const char* const rootNames[12] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

    // Type 1 scales to a sum of 1, type 2 to a Euclidean length of 1, type 3 to the range 0 to 1;
    // other values leave the row as it is. For {1, 3} type 1 gives {0.25, 0.75} and type 3 gives
    // {0, 1}.
    void normaliseRow (std::vector<double>& row, int type)
    {
        if (row.empty())
            return;
        if (type == 1)
        {
            double sum = 0.0;
            for (double v : row)
                sum += std::abs (v);
            if (sum > 0.0)
                for (double& v : row)
                    v /= sum;
            else
                std::fill (row.begin(), row.end(), 1.0 / (double) row.size());
        }
        else if (type == 2)
        {
            double sum = 0.0;
            for (double v : row)
                sum += v * v;
            const double length = std::sqrt (sum);
            if (length > 1e-4)
                for (double& v : row)
                    v /= length;
            else
                std::fill (row.begin(), row.end(), 1.0 / std::sqrt ((double) row.size()));
        }
        else if (type == 3)
        {
            const auto [lo, hi] = std::minmax_element (row.begin(), row.end());
            // The iterators point into the row itself, so both values are copied before the loop
            // overwrites it.
            const double minimum = *lo, range = *hi - *lo;
            // A constant row carries no preference: uniform instead of 0/0.
            if (range > 0.0)
                for (double& v : row)
                    v = (v - minimum) / range;
            else
                std::fill (row.begin(), row.end(), 1.0 / (double) row.size());
        }
    }
}

GmmClassifier::GmmClassifier (const ClassifierSettings& s, const std::string& path) : settings (s), modelFilePath (path) {}

int GmmClassifier::getLabelIndex (const std::string& label) const
{
    // A plain find, since operator[] would add unknown labels to the map.
    const auto it = labelIndex.find (label);
    return it == labelIndex.end() ? -1 : it->second;
}

void GmmClassifier::setModels (GmmModelList list)
{
    models = std::move (list);
    modelsByName.clear();
    if (models != nullptr)
        for (const auto& m : *models)
            modelsByName.emplace (m->name, m.get());

    labels.clear();
    labelIndex.clear();
    modelBaseIndex.clear();
    // "N" takes the single index 0 and is not multiplied by roots: models maj, min and N give 12 *
    // 2 + 1 = 25 classes.
    const size_t named = modelsByName.size() - modelsByName.count ("N");
    labels.resize (12 * named + 1);
    labelIndex["N"] = 0;
    modelBaseIndex["N"] = 0;
    labels[0] = std::string ("N");   // as a literal, a false GCC 12 overflow warning

    if (models == nullptr)
        return;
    int i = 1;
    for (const auto& m : *models)
    {
        // Only the first model of a name has classes (the rest could not be told apart).
        if (m->name == "N" || modelsByName[m->name] != m.get())
            continue;
        // A model's classes are the twelve indices from its base upwards, in rootNames order;
        // scoreRow writes to base + r on that assumption.
        modelBaseIndex[m->name] = i;
        std::vector<std::string> parts;
        tokenizeString (m->name, '/', parts);
        std::string quality = m->name, bass;
        // A name like "min/5" splits into quality and bass, so that only the quality is
        // abbreviated; if that leaves it "min", root D is labelled "D:min/5". Names with more than
        // one slash stay whole.
        if (parts.size() == 2)
        {
            quality = parts[0];
            bass = parts[1];
        }
        abbreviateChordQuality (quality);
        std::string suffix = quality.empty() ? std::string() : ":" + quality;
        if (! bass.empty())
            suffix += "/" + bass;
        for (int r = 0; r < 12; ++r)
        {
            const std::string label = rootNames[r] + suffix;
            labelIndex[label] = i;
            labels[(size_t) i] = label;
            ++i;
        }
    }

    // Packing comes after the vocabulary because it needs the base indices. An "N" model is packed
    // too, at base 0.
    packed.clear();
    for (const auto& m : *models)
    {
        const auto base = modelBaseIndex.find (m->name);
        if (base == modelBaseIndex.end() || modelsByName[m->name] != m.get())
            continue;
        PackedModel p;
        p.model = m.get();
        p.base = base->second;
        for (int k = 0; k < std::min (m->componentCount, GaussianMixtureDiagonal::maxComponents); ++k)
        {
            const auto& c = m->components[(size_t) k];
            double constant = 0.0;
            for (int d = 0; d < ChordModelLimits::dimension; ++d)
            {
                // Dimensions the component lacks get zero weight and so add nothing to the
                // distance.
                const double iv = d < c.dimension ? c.inverseVariance[(size_t) d] : 0.0;
                const double mean = d < c.dimension ? c.mean[(size_t) d] : 0.0;
                p.inverseVariance.push_back (iv);
                // The squared distance is expanded to iv*x^2 - 2*mean*iv*x + mean^2*iv. With mean
                // 0.5 and iv 4 the stored terms are -4 and 1, and x = 1 gives 4 - 4 + 1 = 1, the
                // same as 0.5^2 * 4.
                p.scaledMean.push_back (-2.0 * mean * iv);
                constant += mean * mean * iv;
            }
            p.constant.push_back (constant);
            p.coefficient.push_back (m->coefficients[(size_t) k]);
        }
        packed.push_back (std::move (p));
    }
}

bool GmmClassifier::loadModels (const std::string& path)
{
    const std::string& file = path.empty() ? modelFilePath : path;
    // The list is shared with the model data, which loses the set too; the
    // vocabulary and scoring tables must not keep pointing into it.
    if (models != nullptr)
    {
        // The old set goes before the new one is read, so a failed load leaves just the class "N",
        // not the previous vocabulary.
        models->clear();
        setModels (models);
    }
    auto list = LoadTextModels (file);
    if (list == nullptr)
        return false; // LoadTextModels has reported it
    setModels (list);
    return true;
}

bool GmmClassifier::classify (const FeatureMatrix& features, double period)
{
    setTiming (period);
    computeScores (features);
    return true;
}

bool GmmClassifier::classify (const FeatureMatrix& features, const std::vector<double>& times)
{
    setTiming (times);
    computeScores (features);
    return true;
}

void GmmClassifier::setTiming (double period)
{
    // A fixed period and explicit times exclude each other: setting one resets the other.
    framePeriod = period;
    frameTimes.clear();
}

void GmmClassifier::setTiming (const std::vector<double>& times)
{
    framePeriod = 0.0;
    frameTimes = times;
}

void GmmClassifier::computeScores (const FeatureMatrix& features)
{
    const int frames = std::max (features.rows, 0);
    scores.assign ((size_t) frames, {});
    // Scratch space shared by all frames, to spare an allocation per frame.
    std::vector<double> plain;
    for (int t = 0; t < frames; ++t)
        scoreRow (features, t, scores[(size_t) t], plain);
}

void GmmClassifier::scoreFrame (const FeatureMatrix& features, int t, std::vector<double>& row) const
{
    std::vector<double> plain;
    scoreRow (features, t, row, plain);
}

void GmmClassifier::scoreRow (const FeatureMatrix& features, int t, std::vector<double>& row, std::vector<double>& plain) const
{
    constexpr int D = ChordModelLimits::dimension;
    const int n = std::max (features.columns, 0);
    const size_t classes = labels.size();
    // at() throws if setModels has never run, because the "N" entry is made there.
    const int nBase = modelBaseIndex.at ("N");
    // The frame twice over (and its squares), so that x[d + r] is the value
    // that rotation r puts at d; a matrix narrower than the models is padded.
    double x[2 * D] {}, x2[2 * D] {};
    plain.assign ((size_t) std::max (n, D), 0.0);

    double sum = 0.0;
    for (int d = 0; d < n; ++d)
    {
        plain[(size_t) d] = features.at (t, d);
        sum += plain[(size_t) d];
    }
    // A frame whose values sum to less than 1.2 counts as silence. With 25 classes "N" gets 0.99
    // and the other 24 share 0.01, about 0.0004 each, before normalisation. The max with 1
    // prevents a division by zero when "N" is the sole class.
    if (sum * 0.08333333333333333 < 0.1 || classes < 2)
    {
        row.assign (classes, (1.0 - silenceScore) / (double) std::max<size_t> (classes - 1, 1));
        row[(size_t) nBase] = silenceScore;
        normaliseRow (row, settings.normalisation);
        return;
    }
    row.assign (classes, 0.0);
    // A tiny floor for sets without an "N" model: if every density underflows to 0, sum
    // normalisation gives the whole row to "N" instead of spreading it evenly. An "N" model
    // overwrites it.
    row[(size_t) nBase] = 1e-40;
    if (n != D)
    {
        // Not chroma: rotate within the matrix's own width, model by model.
        std::vector<double> rotated (plain.size(), 0.0);
        for (const auto& p : packed)
        {
            if (p.model->name == "N")
            {
                row[(size_t) p.base] = p.model->likelihood (plain.data());
                continue;
            }
            for (int r = 0; r < 12; ++r)
            {
                for (int k = 0; k < n; ++k)
                    rotated[(size_t) k] = plain[(size_t) ((k + r) % n)];
                row[(size_t) (p.base + r)] = p.model->likelihood (rotated.data());
            }
        }
        normaliseRow (row, settings.normalisation);
        return;
    }
    for (int k = 0; k < 2 * D; ++k)
    {
        x[k] = plain[(size_t) (k % D)];
        x2[k] = x[k] * x[k];
    }

    for (const auto& p : packed)
    {
        if (p.model->name == "N")
        {
            // The "N" model has no root, so it sees the unrotated frame and fills one class.
            row[(size_t) p.base] = p.model->likelihood (plain.data());
            continue;
        }
        double density[D] {};
        for (size_t k = 0; k < p.constant.size(); ++k)
        {
            const double* iv = p.inverseVariance.data() + k * D;
            const double* sm = p.scaledMean.data() + k * D;
            double q[D];
            for (int r = 0; r < D; ++r)
                q[r] = p.constant[k];
            // All rotations advance together through one dimension at a time. The doubled frame
            // lets the inner loop read neighbouring values without a modulo.
            for (int d = 0; d < D; ++d)
                for (int r = 0; r < D; ++r)
                    q[r] += iv[d] * x2[d + r] + sm[d] * x[d + r];
            // The coefficient already holds the weight and the Gaussian norm, so these sums match
            // what likelihood gives for the rotated frame, apart from rounding.
            for (int r = 0; r < D; ++r)
                density[r] += p.coefficient[k] * GaussianMixtureDiagonal::tableExp (-0.5 * q[r]);
        }
        for (int r = 0; r < 12; ++r)
            row[(size_t) (p.base + r)] = density[r];
    }
    normaliseRow (row, settings.normalisation);
}
