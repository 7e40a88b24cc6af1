/*
 * Turns feature matrices into a chord class per frame and then into timed chord segments.
 * setModelData builds one GmmClassifier per model set, and loadModels reads new sets from disk and
 * hands them to it. classify merges the sets' frame scores into combinedScores, viterbi finds the
 * best class sequence under the transition matrix, and the result stays in framePath for
 * getLabeledSegments. Model data must therefore be in place before classify, and classify must run
 * before segments are asked for. A progress callback that returns true stops the work.
 */
#include "harmony/ChordClassifier.h"

#include "harmony/AnalysisDebugWriter.h"
#include "harmony/ChordModelFile.h"
#include "music/MarkerLabFile.h"

#include <JuceHeader.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace
{
    // Added to a score before its logarithm, so that a zero score becomes about -708 instead of
    // minus infinity and paths through that frame can still be compared.
    constexpr double tiny = 2.2250738585072014e-308;

    // Reads a "blok" transition matrix of C x C doubles. 0: no "blok" file,
    // 1: read, 2: unusable shape or short file (reported).
    int readTransitionMatrix (const std::string& path, int classes, ChordTransitionModel& model)
    {
        std::ifstream in (path, std::ios::binary);
        char magic[4] {};
        if (! in || ! in.read (magic, 4) || std::memcmp (magic, "blok", 4) != 0)
            return 0;
        std::int16_t version = 0;
        char type = 0;
        std::int32_t rows = 0, columns = 0, third = 0;
        // The fields are read one at a time in the machine's own byte order, and 19 bytes precede
        // the values. The version and the third integer are read just to move past them.
        in.read (reinterpret_cast<char*> (&version), 2);
        in.get (type);
        // A wrong element type throws, unlike the other failures, which come back as a code, so
        // loadModels can throw too. A file that ends before the type falls through to the shape
        // test.
        if (in && type != '3')
            throw std::runtime_error ("data in file is not same as for block!");
        in.read (reinterpret_cast<char*> (&rows), 4);
        in.read (reinterpret_cast<char*> (&columns), 4);
        in.read (reinterpret_cast<char*> (&third), 4);
        // Tested before the allocation, so the buffer size follows the known class count and not
        // whatever the file claims.
        if (! in || rows != classes || columns != classes)
        {
            std::cout << "ERROR: transition matrix " << path << " is not " << classes << " x " << classes << std::endl;
            return 2;
        }
        std::vector<double> values ((size_t) rows * (size_t) columns);
        if (! in.read (reinterpret_cast<char*> (values.data()), (std::streamsize) (values.size() * sizeof (double))))
        {
            std::cout << "ERROR: transition matrix " << path << " ends early" << std::endl;
            return 2;
        }
        model.rows = rows;
        model.columns = columns;
        // Zero tells viterbi that the off-diagonal values may differ, which selects its full
        // search over predecessors. A positive value here would make it read just the first two
        // entries of this matrix.
        model.selfTransition = 0.0;
        for (auto& v : values)
            v = std::log (v + model.floor);
        model.logTransitions = std::move (values);
        return 1;
    }
}

ChordClassifier::ChordClassifier (const ClassifierSettings& s, const std::string& path, const ChordRecognitionParams& p)
    : settings (s), modelFilePath (path), parameters (p)
{
}

ChordClassifier::~ChordClassifier() = default;

// Shares ownership of the data and rebuilds the classifiers from it. The set count overwrites
// parameters.modelSetCount, which both classify and a later loadModels read. On null data, no sets
// or a null set it returns false with no classifiers, and classify then yields an empty path.
bool ChordClassifier::setModelData (std::shared_ptr<ChordRecognitionModelData> data)
{
    modelData = std::move (data);
    gmmClassifiers.clear();
    const int n = modelData == nullptr ? 0 : (int) modelData->modelSets.size();
    parameters.modelSetCount = n;
    if (n == 0)
        return false;
    // A set that failed to read leaves no usable classifier.
    for (const auto& set : modelData->modelSets)
        if (set == nullptr)
        {
            gmmClassifiers.clear();
            return false;
        }
    for (const auto& set : modelData->modelSets)
    {
        gmmClassifiers.push_back (std::make_unique<GmmClassifier> (settings, modelFilePath));
        gmmClassifiers.back()->setModels (set);
    }
    const int classes = (int) gmmClassifiers.front()->getLabels().size();
    // Rebuilt just when the size differs, so a matrix that loadModels has read from a file for
    // this class count survives. The data is shared, so other holders see the rebuilt matrix as
    // well.
    if (modelData->transitions.stateCount != classes)
        modelData->transitions.initialise (classes, settings.selfTransition);
    return true;
}

// Reads into a fresh object and hands it over at the very end, so a failure before that leaves the
// current classifiers and transitions untouched. The class count comes from those current
// classifiers, so setModelData must have succeeded once before. A path with an extension names one
// binary file; without one it is a prefix, and "chords" stands for "chords0.gmmtext",
// "chords1.gmmtext" and so on.
bool ChordClassifier::loadModels()
{
    auto data = std::make_shared<ChordRecognitionModelData>();
    std::vector<GmmModelList> sets;
    if (juce::File (modelFilePath).getFileExtension().isNotEmpty())
    {
        std::ifstream in (modelFilePath, std::ios::binary);
        if (! in)
            std::cout << std::endl
                      << "ERROR: ReadChordModelsFromBinaryFile file not found: " << modelFilePath << std::endl
                      << std::endl;
        else if (ReadChordModels (in, *data, sets))
            data->modelSets = sets;
    }
    else
    {
        for (int i = 0; i < std::min (parameters.modelSetCount, ChordModelLimits::maxSets); ++i)
        {
            auto set = LoadTextModels (modelFilePath + std::to_string (i) + ".gmmtext");
            // One unreadable file discards the sets already read, so a model is loaded whole or
            // not at all.
            if (set == nullptr)
            {
                sets.clear();
                break;
            }
            sets.push_back (set);
        }
        data->modelSets = sets;
    }
    if (data->modelSets.empty() || gmmClassifiers.empty())
        return false; // nothing read, or no class count to size the search by

    const int n = (int) gmmClassifiers.front()->getLabels().size();
    auto& tm = data->transitions;
    tm.stateCount = n;
    // Each class starts with the same log probability, so the first frame is decided by its scores
    // and what follows. With 409 classes the value is about -6.0 before the floor is added.
    tm.logInitial.assign ((size_t) n, std::log (1.0 / n + tm.floor));
    if (! settings.transitionMatrixPath.empty())
    {
        // A configured matrix that is absent or has the wrong shape fails the load; it does not
        // fall back to the uniform matrix.
        if (readTransitionMatrix (settings.transitionMatrixPath, n, tm) != 1)
            return false;
    }
    else
        tm.initialise (n, settings.selfTransition);
    return setModelData (data);
}

// Finds the most likely class sequence in the log domain. delta[c] holds the best score of a path
// that ends in class c at the current frame, and the predecessor table remembers where that path
// came from, so the sequence can be read backwards at the end. The result is empty when the scores
// and the transition model disagree in size or when progress asks to stop.
std::vector<int> ChordClassifier::viterbi (const ScoreMatrix& scores, const ChordTransitionModel& tm,
                                           const std::function<bool (int)>& progress)
{
    const int T = scores.rows, C = scores.columns;
    std::vector<int> path;
    if (T <= 0 || C <= 0 || tm.rows != C || tm.columns != C || (int) tm.logInitial.size() != C)
        return path;

    std::vector<double> delta ((size_t) C), next ((size_t) C);
    // The predecessors take two bytes each where the classes allow (the
    // built-in vocabulary has 409), the bulk of the search's memory.
    std::vector<std::int16_t> narrow;
    std::vector<int> wide;
    // For 10000 frames of 409 classes this takes about 8 MB instead of 16.
    if (C <= std::numeric_limits<std::int16_t>::max())
        narrow.assign ((size_t) T * (size_t) C, 0);
    else
        wide.assign ((size_t) T * (size_t) C, 0);
    // An empty narrow table means that the wide one is in use. That holds because T and C are both
    // positive here, so the chosen table always has entries.
    auto setBack = [&] (size_t at, int from) {
        if (narrow.empty())
            wide[at] = from;
        else
            narrow[at] = (std::int16_t) from;
    };
    auto backAt = [&] (size_t at) { return narrow.empty() ? wide[at] : (int) narrow[at]; };
    for (int c = 0; c < C; ++c)
        delta[(size_t) c] = std::log (scores.values[(size_t) c] + tiny) + tm.logInitial[(size_t) c];

    // A matrix built by initialise has one value off the diagonal: the best
    // predecessor of c is c itself or the best other class, found from the two
    // best previous scores. Ties still go to the lowest index.
    const bool uniformOffDiagonal = tm.selfTransition > 0.0 && C > 1;
    // Entry 0 lies on the diagonal and entry 1 beside it, so in a uniform matrix these two values
    // describe every transition.
    const double logSelf = C > 0 ? tm.logTransitions[0] : 0.0;
    const double logOff = C > 1 ? tm.logTransitions[1] : 0.0;

    for (int t = 1; t < T; ++t)
    {
        const double* obs = scores.values.data() + (size_t) t * (size_t) C;
        const size_t back = (size_t) t * (size_t) C;
        if (uniformOffDiagonal)
        {
            // One pass finds the two best previous classes, which makes a frame cost about C steps
            // instead of C * C (409 against 167281). For scores -5, -3, -4 it ends with best 1 and
            // second 2.
            int best = 0, second = -1;
            for (int i = 1; i < C; ++i)
            {
                if (delta[(size_t) i] > delta[(size_t) best])
                {
                    second = best;
                    best = i;
                }
                else if (second < 0 || delta[(size_t) i] > delta[(size_t) second])
                    second = i;
            }
            for (int c = 0; c < C; ++c)
            {
                // The best class may not count as its own "other", so it takes the runner-up.
                // second is valid by now because this branch needs at least two classes.
                const int other = c == best ? second : best;
                const double viaSelf = delta[(size_t) c] + logSelf;
                const double viaOther = delta[(size_t) other] + logOff;
                int from;
                if (viaSelf > viaOther)
                    from = c;
                else if (viaOther > viaSelf)
                    from = other;
                else
                    from = std::min (c, other);
                setBack (back + (size_t) c, from);
                next[(size_t) c] = std::log (obs[c] + tiny) + (from == c ? viaSelf : viaOther);
            }
        }
        else
        {
            for (int c = 0; c < C; ++c)
            {
                double bestValue = -INFINITY;
                int from = 0;
                for (int i = 0; i < C; ++i)
                {
                    // Row i, column c holds the step from class i to class c. The strict
                    // comparison below keeps the lowest i on a tie, matching the shortcut above.
                    const double v = delta[(size_t) i] + tm.logTransitions[(size_t) i * (size_t) C + (size_t) c];
                    if (v > bestValue)
                    {
                        bestValue = v;
                        from = i;
                    }
                }
                setBack (back + (size_t) c, from);
                next[(size_t) c] = std::log (obs[c] + tiny) + bestValue;
            }
        }
        // The old row becomes the buffer for the next frame, which overwrites it completely.
        delta.swap (next);
        // Covers the range from 70 to 95 percent: frame 200 of 1000 reports 75. Asking every 200
        // frames keeps the callback cheap while a stop still takes effect during a long search.
        if (t % 200 == 0 && progress && progress ((int) (70 + 25.0 * t / T)))
            return {};
    }

    path.resize ((size_t) T);
    int last = 0;
    for (int c = 1; c < C; ++c)
        if (delta[(size_t) c] > delta[(size_t) last])
            last = c;
    path[(size_t) T - 1] = last;
    // The entry stored for frame t + 1 under its chosen class is the class of frame t. The entries
    // of frame 0 have no predecessor and are not read.
    for (int t = T - 2; t >= 0; --t)
        path[(size_t) t] = backAt ((size_t) (t + 1) * (size_t) C + (size_t) path[(size_t) t + 1]);
    return path;
}

// The pointers are borrowed for the length of the call; the caller's vector keeps ownership.
void ChordClassifier::classify (const std::vector<std::unique_ptr<FeatureMatrix>>& owned, const std::string& name,
                                std::function<bool (int)> progress)
{
    std::vector<const FeatureMatrix*> features;
    for (const auto& f : owned)
        features.push_back (f.get());
    classify (features, name, progress);
}

void ChordClassifier::classify (const std::vector<const FeatureMatrix*>& features, const std::string& name,
                                const std::function<bool (int)>& progress)
{
    auto stop = [&] (int percent) { return progress && progress (percent); };

    const int setCount = std::clamp (parameters.modelSetCount, 0, 10);
    // The weights are scaled to sum to 1, so that the combined score stays a mean: 1, 1, 2 become
    // 0.25, 0.25, 0.5.
    setWeights.assign (parameters.modelSetWeights, parameters.modelSetWeights + setCount);
    double weightSum = 0.0;
    for (double w : setWeights)
        weightSum += w;
    for (double& w : setWeights)
        w /= weightSum;

    // Must come before the first use of features.front() below.
    if (features.empty())
        throw std::out_of_range ("ChordClassifier::classify: no feature matrix");

    // Each set scores its own matrix; extra matrices or sets are left out.
    const int N = (int) std::min ({ features.size(), gmmClassifiers.size(), setWeights.size() });
    // The first matrix decides for all sets whether frames carry their own times or follow a fixed
    // period.
    const bool timed = ! features.front()->frameTimes.empty();
    // The sets' own scores are kept only to be written out; otherwise each
    // frame's rows go straight into the combined scores, so memory does not
    // hold one matrix per set.
    const bool keepSets = settings.writeScoreMatrices && juce::File::isAbsolutePath (settings.scoreMatrixDir);
    for (int j = 0; j < N; ++j)
    {
        auto& gmm = *gmmClassifiers[(size_t) j];
        if (! keepSets)
        {
            // Scoring happens later, frame by frame, but the timing must be set now, because
            // timeOf reads it back from the classifiers when segments are built.
            if (timed)
                gmm.setTiming (features[(size_t) j]->frameTimes);
            else
                gmm.setTiming ((double) features.front()->framePeriod);
            continue;
        }
        if (timed)
            gmm.classify (*features[(size_t) j], features[(size_t) j]->frameTimes);
        else
            gmm.classify (*features[(size_t) j], (double) features.front()->framePeriod);
        // Timed input divides by one more than the matrix count and so stops short of 70: two
        // matrices report 50 and 60, against 55 and 70 with a fixed period.
        const int percent = timed ? (int) (40 + 30.0 * (j + 1) / (features.size() + 1))
                                  : (int) (40 + 30.0 * (j + 1) / features.size());
        if (stop (percent))
            return;
    }
    if (keepSets && stop (70))
        return;

    // The previous result is dropped before the early return, so a run without classifiers leaves
    // no old segments behind.
    framePath.clear();
    combinedScores = {};
    if (N == 0)
        return;

    // Takes the smallest row and class counts of the sets, so that combine stays inside each of
    // them: 1000 and 998 frames combine to 998. A value of -1 means nothing has been seen yet.
    int rows = -1, columns = -1;
    for (int j = 0; j < N; ++j)
    {
        const int r = std::max (0, features[(size_t) j]->rows), c = gmmClassifiers[(size_t) j]->getNumClasses();
        rows = rows < 0 ? r : std::min (rows, r);
        columns = columns < 0 ? c : std::min (columns, c);
    }

    // The weighted geometric mean of the sets' scores, read from their rows.
    combinedScores.rows = rows;
    combinedScores.columns = columns;
    combinedScores.values.assign ((size_t) rows * (size_t) columns, 1.0);
    // With equal weights the scores are just multiplied here and raised to the common power once
    // at the end, which gives the same mean with one pow per cell. Scores 0.2 and 0.8 at weight
    // 0.5 give 0.16 and then 0.4.
    const bool equalWeights = std::all_of (setWeights.begin(), setWeights.begin() + N,
                                           [&] (double w) { return w == setWeights.front(); });
    auto combine = [&] (int j, int r, const double* in) {
        const double w = setWeights[(size_t) j];
        double* out = combinedScores.values.data() + (size_t) r * (size_t) columns;
        for (int c = 0; c < columns; ++c)
            out[c] *= equalWeights ? in[c] : std::pow (in[c], w);
    };
    if (keepSets)
    {
        for (int j = 0; j < N; ++j)
        {
            const auto& sj = gmmClassifiers[(size_t) j]->getScores();
            for (int r = 0; r < rows; ++r)
                combine (j, r, sj[(size_t) r].data());
        }
    }
    else
    {
        // Progress as if the sets were scored one after the other: set j's
        // percentage once its share of the frames is done.
        int reported = 0;
        // For 100 rows and two sets the first percentage is due after 50 rows and the second after
        // 100. The loop catches up when several are due at once, and the wide type keeps rows *
        // (reported + 1) from overflowing.
        auto report = [&] (long long done) {
            for (; reported < N && (long long) rows * (reported + 1) / N <= done; ++reported)
                if (stop (timed ? (int) (40 + 30.0 * (reported + 1) / (features.size() + 1))
                                : (int) (40 + 30.0 * (reported + 1) / features.size())))
                    return true;
            return false;
        };
        std::vector<double> row;
        // With no rows at all the loop below does not run, so the sets' percentages are reported
        // here.
        if (report (0))
            return;
        for (int r = 0; r < rows; ++r)
        {
            for (int j = 0; j < N; ++j)
            {
                gmmClassifiers[(size_t) j]->scoreFrame (*features[(size_t) j], r, row);
                combine (j, r, row.data());
            }
            if (report (r + 1))
                return;
        }
        if (stop (70))
            return;
    }
    if (equalWeights)
        for (double& v : combinedScores.values)
            v = std::pow (v, setWeights.front());

    // The transitions must have as many classes as combinedScores has columns; otherwise viterbi
    // returns an empty path and framePath stays empty.
    auto path = viterbi (combinedScores, modelData->transitions, stop);
    if (path.empty() && rows > 0)
        return; // stopped
    framePath = std::move (path);

    // The path is already stored, so stopping here skips the files but keeps the segments
    // available.
    if (stop (95))
        return;

    if (keepSets)
    {
        const juce::File scoreDir (settings.scoreMatrixDir);
        scoreDir.createDirectory();
        for (int j = 0; j < N; ++j)
        {
            const auto file = AnalysisDebugWriter::fileInside (scoreDir, name + "_" + std::to_string (j) + ".scoremat");
            const auto& sj = gmmClassifiers[(size_t) j]->getScores();
            // The writer takes one contiguous block, so the rows are appended in order, with the
            // first row setting the width.
            ScoreMatrix dense { (int) sj.size(), sj.empty() ? 0 : (int) sj.front().size(), {} };
            for (const auto& row : sj)
                dense.values.insert (dense.values.end(), row.begin(), row.begin() + (std::ptrdiff_t) std::min<size_t> (row.size(), (size_t) dense.columns));
            // A name that fileInside refuses, such as one with a slash, skips its file without
            // affecting the classification.
            if (file != juce::File())
                writeBlokFile (file.getFullPathName().toStdString(), dense);
        }
        const auto file = AnalysisDebugWriter::fileInside (scoreDir, name + "_Composite.scoremat");
        if (file != juce::File())
            writeBlokFile (file.getFullPathName().toStdString(), combinedScores);
    }

    if (settings.writeLabFile && juce::File::isAbsolutePath (settings.labFileDir))
    {
        const juce::File labDir (settings.labFileDir);
        labDir.createDirectory();
        const auto file = AnalysisDebugWriter::fileInside (labDir, name + ".lab");
        if (file != juce::File())
        {
            std::ofstream out (file.getFullPathName().toStdString());
            // Keeps the decimal point a point and the digits ungrouped, whatever the program's
            // global locale is.
            out.imbue (std::locale::classic());
            const auto& labels = gmmClassifiers.front()->getLabels();
            const auto& timing = *gmmClassifiers.front();
            const int T = (int) framePath.size();
            for (int s = 0; s < T;)
            {
                int k = s + 1;
                while (k < T && framePath[(size_t) k] == framePath[(size_t) s])
                    ++k;
                // A run ends where the next one starts, and the last run ends at the last frame.
                // Classes 5, 5, 7, 7 give frames 0 to 2 and 2 to 3. With 5, 5, 7 the final run
                // would have no length, so the test below leaves it out.
                const int end = k < T ? k : T - 1;
                if (k < T || s < end)
                    out << timeOf (timing, s) << " " << timeOf (timing, end) << " "
                        << labSpelling (labels[(size_t) framePath[(size_t) s]]) << std::endl;
                s = k;
            }
        }
    }
    // The answer is ignored because no work is left to stop.
    stop (97);
}

std::string ChordClassifier::labSpelling (const std::string& label)
{
    return MarkerLabFile::toChordLabel (juce::String::fromUTF8 (label.c_str())).toStdString();
}

double ChordClassifier::timeOf (const GmmClassifier& source, int frame) const
{
    // A period of exactly 0 selects the stored frame times, and a frame outside them gives 0.
    // Otherwise the time is a product: frame 50 at a period of 0.1 lies at 5.0.
    if (source.getFramePeriod() == 0.0)
    {
        const auto& times = source.getFrameTimes();
        return frame >= 0 && frame < (int) times.size() ? times[(size_t) frame] : 0.0;
    }
    return source.getFramePeriod() * frame;
}

// Appends to out without clearing it, and adds nothing before a successful classify. Runs are cut
// as in the .lab file, so a last run of a single frame is left out.
void ChordClassifier::getLabeledSegments (std::vector<LabeledSegment>& out) const
{
    if (framePath.empty() || gmmClassifiers.empty())
        return;
    // The times come from the second set when there is one, while the labels come from the first.
    const auto& timing = gmmClassifiers.size() >= 2 ? *gmmClassifiers[1] : *gmmClassifiers.front();
    const auto& labels = gmmClassifiers.front()->getLabels();
    const int T = (int) framePath.size();
    int s = 0;
    for (int k = 1; k < T; ++k)
        if (framePath[(size_t) k] != framePath[(size_t) s])
        {
            out.push_back ({ timeOf (timing, s), timeOf (timing, k), labels[(size_t) framePath[(size_t) s]] });
            s = k;
        }
    if (s < T - 1)
        out.push_back ({ timeOf (timing, s), timeOf (timing, T - 1), labels[(size_t) framePath[(size_t) s]] });
}
