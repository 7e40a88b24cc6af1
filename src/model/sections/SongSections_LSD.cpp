/*
 * Splits a song into sections at several levels of detail by Laplacian spectral clustering of its
 * beats. Constant-Q and MFCC features are averaged over beat intervals; the first give the links
 * between similar beats, the second go into the path term, and the combined affinity matrix is
 * decomposed and clustered once per cluster count. Both run overloads lead to runOn, which leaves
 * its results in beatTimes, clusterLabels and, with fusion on, levels. These members are
 * meaningful only after it returned true. The constant-Q part is either streamed in blocks or held
 * whole, and both ways feed the same later steps.
 */
#include "sections/SongSections_LSD.h"

#include "dsp/ConstQAnalyser.h"
#include "harmony/AnalysisDebugWriter.h"
#include "harmony/ChordRecognizer.h"
#include "harmony/SelfDistanceMatrix.h"
#include "sections/BoundaryAlignment.h"
#include "sections/HarmonicPercussiveSeparation.h"
#include "sections/KMeans.h"
#include "sections/LevelFusion.h"
#include "sections/MedianFilter.h"
#include "sections/Mfcc.h"
#include "sections/SectionDumps.h"
#include "sections/SpectralClustering.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>

namespace
{
    constexpr int analysisRate = 11025;

    // The frames [start, end) of each beat interval, as the beat
    // synchronisation of the whole matrix takes them (all of it, coverage 1).
    std::vector<std::pair<int, int>> intervalFrames (const std::vector<int32_t>& b, int rows)
    {
        std::vector<std::pair<int, int>> spans;
        for (size_t i = 0; i + 1 < b.size(); ++i)
        {
            const int f = b[i], g = b[i + 1];
            int start = f, end = f == g ? f + 1 : std::max (f, g);
            start = std::max (0, start);
            end = std::min (end, rows);
            spans.emplace_back (start, std::max (start, end));
        }
        return spans;
    }

    // The harmonic constant-Q part in decibels, synchronised to the beat
    // intervals by its median, as from the whole matrix but a block of
    // frames at a time: the spectrogram, its harmonic part and their
    // decibels are never held for the whole song. Rows of empty intervals
    // stay 0; the others are relative to the loudest value, as the whole
    // matrix makes them.
    template <typename Sample>
    bool streamedBeatChroma (const ConstQAnalyser& analyser, const Sample* audio, long long count, int hop, int frames,
                             int firstBand, int bands, const std::vector<int32_t>& beatFrames, Block2d<float>& beatChroma,
                             const std::function<bool (int)>& stop)
    {
        const auto spans = intervalFrames (beatFrames, frames);
        beatChroma = Block2d<float> ((int32_t) spans.size(), bands);
        std::vector<char> filled (spans.size(), 0);
        // More than one interval can be open at a time, because an interval of two equal beat
        // frames overlaps the one after it.
        std::map<size_t, std::vector<float>> open; // frames so far of intervals still open, frame-major
        size_t nextSpan = 0;
        float largest = -std::numeric_limits<float>::infinity();

        // Takes one frame of the harmonic part. Frames must come in rising order without gaps,
        // since intervals are opened and closed by comparing their bounds with t.
        auto take = [&] (int t, const float* harmonic) {
            std::vector<float> db ((size_t) bands);
            for (int c = 0; c < bands; ++c)
            {
                const float v = harmonic[c];
                // The 1e-10 keeps the logarithm finite: a silent band comes out at -100 dB.
                db[(size_t) c] = (float) (10.0 * std::log10 ((double) (v * v) + 1e-10));
                largest = std::max (largest, db[(size_t) c]);
            }
            while (nextSpan < spans.size() && spans[nextSpan].first <= t)
                open[nextSpan++];
            for (auto it = open.begin(); it != open.end();)
            {
                const auto [start, end] = spans[it->first];
                if (t >= start && t < end)
                    it->second.insert (it->second.end(), db.begin(), db.end());
                // Closing is tested apart from collecting, so an empty interval is opened, gets no
                // frame and is erased again with its filled flag still 0.
                if (t + 1 >= end)
                {
                    // The upper median of the interval's frames, band by band.
                    const auto& values = it->second;
                    const int n = end - start;
                    if (n > 0 && (int) values.size() == n * bands)
                    {
                        std::vector<float> column ((size_t) n);
                        for (int c = 0; c < bands; ++c)
                        {
                            for (int r = 0; r < n; ++r)
                                column[(size_t) r] = values[(size_t) r * (size_t) bands + (size_t) c];
                            // Index n / 2 is the upper median: of 4 frames the third smallest
                            // value is taken, not a mean of the middle two.
                            std::nth_element (column.begin(), column.begin() + n / 2, column.end());
                            beatChroma.at ((int) it->first, c) = column[(size_t) (n / 2)];
                        }
                        filled[it->first] = 1;
                    }
                    it = open.erase (it);
                }
                else
                    ++it;
            }
        };

        // The time median reaches this many frames either side: a frame is
        // separated once they are in, from a stretch that holds them.
        const int reach = hpssTimeReach;
        Block2d<float> pending (0, bands);
        // pendingStart is the song frame held in row 0 of pending; done is the first frame not yet
        // handed to take.
        int pendingStart = 0, done = 0;
        const bool rendered = analyser.renderInBlocks (
            audio, (int) count, hop, frames, firstBand, bands,
            [&] (int firstFrame, int blockFrames, const float* rows) {
                const int kept = pending.rows;
                Block2d<float> grown (kept + blockFrames, bands);
                std::copy (pending.data.begin(), pending.data.end(), grown.data.begin());
                for (int r = 0; r < bands; ++r)
                {
                    const float* row = rows + (size_t) r * (size_t) blockFrames;
                    // The renderer delivers one row per band with the highest first; this turns it
                    // into one row per frame with the lowest band in column 0.
                    for (int t = 0; t < blockFrames; ++t)
                        grown.at (kept + t, bands - 1 - r) = row[t];
                }
                pending = std::move (grown);
                const int pendingEnd = firstFrame + blockFrames;
                // The last frames of a block wait for their right-hand neighbours, except at the
                // end of the song, where there are none. With a reach of 10, a first block of 100
                // frames makes frames 0 to 89 ready.
                const int ready = pendingEnd >= frames ? frames : pendingEnd - reach;
                if (ready > done)
                {
                    const auto harmonic = separateHarmonicPercussive (pending, {});
                    if (harmonic == nullptr)
                        return false;
                    for (int t = done; t < ready; ++t)
                        take (t, harmonic->row (t - pendingStart));
                    done = ready;
                }
                // Keep only what the next frames' medians read.
                const int keepFrom = std::max (pendingStart, done - reach);
                if (keepFrom > pendingStart)
                {
                    Block2d<float> rest (pendingEnd - keepFrom, bands);
                    std::copy (pending.data.begin() + (std::ptrdiff_t) ((size_t) (keepFrom - pendingStart) * (size_t) bands),
                               pending.data.end(), rest.data.begin());
                    pending = std::move (rest);
                    pendingStart = keepFrom;
                }
                return true;
            },
            [&stop] (int percent) { return stop (21 + percent * 8 / 100); });
        if (! rendered || stop (30) || stop (50))
            return false;
        // The loudest value is known only after the last frame. Subtracting it from the medians
        // gives what medians of shifted frames would give, because a constant shift does not
        // change their order.
        for (int i = 0; i < beatChroma.rows; ++i)
            if (filled[(size_t) i] != 0)
                for (int c = 0; c < bands; ++c)
                    beatChroma.at (i, c) -= largest;
        return true;
    }

    float medianBeatTempo (const std::vector<double>& beats)
    {
        std::vector<double> intervals;
        // Repeated or backward beats are left out, as they would give a zero or negative interval.
        for (size_t i = 1; i < beats.size(); ++i)
            if (beats[i] > beats[i - 1])
                intervals.push_back (beats[i] - beats[i - 1]);
        if (intervals.empty())
            return 120.0f;
        std::nth_element (intervals.begin(), intervals.begin() + (long) intervals.size() / 2, intervals.end());
        // The upper median interval in seconds becomes beats per minute: 0.5 s gives 120, which is
        // also the answer when there is no interval.
        return (float) (60.0 / intervals[intervals.size() / 2]);
    }
}

// Thins both lists in step so that at most `most` intervals remain, which bounds the n x n
// matrices built from them. Lists of different length, or a limit below 1, leave everything as it
// is.
void SongSections_LSD::coarsenBeatGrid (std::vector<int32_t>& frames, std::vector<double>& times, int most)
{
    const int intervals = (int) frames.size() - 1;
    if (intervals <= most || most < 1 || times.size() != frames.size())
        return;
    // Rounded up, so that the limit holds. Example: 10 intervals with a limit of 4 give groups of
    // 3, the starts 0, 3, 6 and 9 are kept, and the end is added: 4 intervals, the last one
    // shorter.
    const int group = (intervals + most - 1) / most;
    std::vector<int32_t> keptFrames;
    std::vector<double> keptTimes;
    for (int i = 0; i < intervals; i += group)
    {
        keptFrames.push_back (frames[(size_t) i]);
        keptTimes.push_back (times[(size_t) i]);
    }
    keptFrames.push_back (frames.back());
    keptTimes.push_back (times.back());
    frames = std::move (keptFrames);
    times = std::move (keptTimes);
}

// Example for n = 100 and w = 1: -1 gives 2 * ceil(sqrt(99)) = 20, and -2 gives ceil(13.3) + 1 =
// 15. The first test keeps the root's argument positive when the band covers nearly everything.
// The result can exceed n - 1 or be 0, so the caller has to limit it.
int SongSections_LSD::neighbourCount (int n, int w, int numNeighbours)
{
    if (numNeighbours == -1)
        return 2 * w + 1 >= n ? 2 : 2 * (int) std::ceil (std::sqrt ((double) (n - 2 * w + 1)));
    if (numNeighbours == -2)
        return (int) std::ceil (2.0 * std::log2 ((double) n)) + 1;
    if (numNeighbours < 0)
        return 2;
    return numNeighbours;
}

// Each minimum is a number of bars less one beat, and shrinks for finer levels. Four beats a bar
// at tempo 120 give (8 * 240 - 60) / 120 = 15.5 s for level 0, 7.5 s for levels 1 to 3, 3.5 s for
// levels 4 to 6 and 1.5 s after that. tempo must be positive and finite.
std::vector<float> SongSections_LSD::minSectionDurations (int levels, int beatsPerBar, float tempo)
{
    // 240 and 180 are four and three beats of 60 seconds, still to be divided by the tempo; a
    // count that is not a multiple of 4 is treated as three.
    const float bar = (beatsPerBar & 3) == 0 ? 240.0f : 180.0f;
    std::vector<float> durations;
    for (int j = 0; j < levels; ++j)
    {
        const float bars = j == 0 ? 8.0f : j <= 3 ? 4.0f : j <= 6 ? 2.0f : 1.0f;
        durations.push_back ((bars * bar - 60.0f) / tempo);
    }
    return durations;
}

bool SongSections_LSD::run (const std::vector<float>& audio, int sampleRate, const std::vector<double>* beatTimesIn,
                            int beatsPerBar, int minClustersIn, int maxClustersIn, const SectionLsdParams* params,
                            float tempo, const std::function<bool (int)>& progress, const std::string& debugFolder,
                            bool dumpSwitch)
{
    // Passing pointers lets float and double audio share one implementation without a converted
    // copy of the song.
    return runOn (audio.data(), (long long) audio.size(), sampleRate, beatTimesIn, beatsPerBar, minClustersIn, maxClustersIn,
                  params, tempo, progress, debugFolder, dumpSwitch);
}

bool SongSections_LSD::run (const std::vector<double>& audio, int sampleRate, const std::vector<double>* beatTimesIn,
                            int beatsPerBar, int minClustersIn, int maxClustersIn, const SectionLsdParams* params,
                            float tempo, const std::function<bool (int)>& progress, const std::string& debugFolder,
                            bool dumpSwitch)
{
    return runOn (audio.data(), (long long) audio.size(), sampleRate, beatTimesIn, beatsPerBar, minClustersIn, maxClustersIn,
                  params, tempo, progress, debugFolder, dumpSwitch);
}

template <typename Sample>
bool SongSections_LSD::runOn (const Sample* audio, long long count, int sampleRate, const std::vector<double>* beatTimesIn,
                              int beatsPerBar, int minClustersIn, int maxClustersIn, const SectionLsdParams* params,
                              float tempo, const std::function<bool (int)>& progress, const std::string& debugFolder,
                              bool dumpSwitch)
{
    // back() is the latest beat only in a sorted list, so callers must sort first, as
    // SectionLsdJob::analyse does.
    if (beatTimesIn == nullptr || beatTimesIn->empty() || beatTimesIn->back() < 10.0)
        return false;
    // Only the analysis rate has matching feature and beat grids.
    if (sampleRate != analysisRate || minClustersIn < 1 || maxClustersIn < minClustersIn)
        return false;

    if (params != nullptr)
        settings = *params;
    minClusters = minClustersIn;
    maxClusters = maxClustersIn;
    // The integer division keeps whole seconds: 2000000 samples give 181.0. makeBeatGrid compares
    // the last beat with this value.
    duration = (double) (count / sampleRate);
    if (settings.sizeDivisor != 1)
    {
        // Works on the copy in settings, not on the caller's parameters. With a divisor of 2,
        // filter sizes 7 and 13 become 3 and 7, and a width of 1 stays 1; the final | 1 makes the
        // result odd and so never 0.
        auto rescale = [d = settings.sizeDivisor] (int32_t& v) { v = d == 0 ? 1 : (v / d) | 1; };
        rescale (settings.lagFilterSize);
        rescale (settings.neighbourWidth);
        rescale (settings.eigenSmoothSize);
    }

    // An empty progress function never stops the run. Once it answers true, run returns false.
    auto stop = [&progress] (int percent) { return progress && progress (percent); };
    if (stop (10))
        return false;

    const bool dumps = dumpSwitch && ! debugFolder.empty();
    // Empty unless dumps are on, which makes sectionDumpPath return empty paths that the writers
    // skip.
    const std::string folder = dumps ? debugFolder : std::string();
    if (dumps)
    {
        std::error_code ignored; // a folder that cannot be made only loses the dumps
        std::filesystem::create_directories (folder, ignored);
    }
    auto dumpPath = [&folder] (const std::string& name) { return sectionDumpPath (folder, name); };
    auto dumpFile = [&folder] (const std::string& name) {
        return AnalysisDebugWriter::fileInside (juce::File (juce::String (folder)), juce::String (name));
    };

    // Beat intervals on the feature grid, from frame 0 to the song's end
    // (the last frame both feature grids have).
    const int frames = (int) (count >> 8);
    // Refills beatFrames and beatTimes, which must stay equally long because entry i of both
    // describes the same beat. The added first and last entries make the stretches before the
    // first beat and after the last one into intervals too. Thinning comes last, so that it counts
    // these as well.
    auto makeBeatGrid = [&] (int lastFrame) {
        beatTimesToFrames (*beatTimesIn, beatFrames, beatTimes, (double) analysisRate / hop);
        if (! beatFrames.empty() && beatFrames.front() != 0)
        {
            beatFrames.insert (beatFrames.begin(), 0);
            beatTimes.insert (beatTimes.begin(), 0.0);
        }
        if (! beatTimes.empty() && beatTimes.back() < duration)
        {
            beatTimes.push_back (duration);
            beatFrames.push_back (lastFrame);
        }
        coarsenBeatGrid (beatFrames, beatTimes, maxIntervals);
    };

    // Constant-Q magnitudes, one row per hop, column 0 at C1. Unless the
    // whole matrices go into the dumps (or the beats take their mean), they
    // are synchronised to the beats a block of frames at a time.
    const bool streamed = ! dumps && ! settings.meanSyncConstQ;
    Block2d<float> chroma; // the harmonic part in decibels (whole, when not streamed)
    Block2d<float> beatChroma;
    if (streamed)
    {
        // The frame count that computeMfcc will return: with an FFT size of 1024 the padding of 2
        // * 512 cancels the window length. Knowing it now lets the beat grid be made before any
        // feature exists.
        const int mfccFrames = count > 0 ? (int) (1 + count / hop) : 0;
        makeBeatGrid (std::min (frames, mfccFrames));
        // Fewer than two intervals have no neighbour to link.
        if ((int) beatFrames.size() - 1 < 2)
            return false;
    }
    {
        Block2d<float> spectrum;
        {
            const ConstQAnalyser analyser (bandsPerOctave, lowestFrequency * 0.999, 440.0, sampleRate);
            if (stop (20))
                return false;
            // The band on the grid nearest to C1, and the 251 above it.
            int lowest = analyser.getNumBands() - 1;
            // Band indices rise as the frequency falls, so the search starts at the last index and
            // the bands above C1 have smaller ones.
            while (lowest > 0 && std::abs (analyser.getBandCentre (lowest) / lowestFrequency - 1.0) > 1e-3)
                --lowest;
            const int first = lowest - (numBands - 1);
            if (streamed)
            {
                if (! streamedBeatChroma (analyser, audio, count, hop, frames, first, numBands, beatFrames, beatChroma, stop))
                    return false;
            }
            else
            {
                // A block at a time straight into frame rows, lowest band first.
                spectrum = Block2d<float> (frames, numBands);
                if (! analyser.renderInBlocks (audio, (int) count, hop, frames, first, numBands,
                                               [&spectrum] (int firstFrame, int blockFrames, const float* rows) {
                                                   for (int r = 0; r < numBands; ++r)
                                                   {
                                                       const float* row = rows + (size_t) r * (size_t) blockFrames;
                                                       for (int t = 0; t < blockFrames; ++t)
                                                           spectrum.at (firstFrame + t, numBands - 1 - r) = row[t];
                                                   }
                                                   return true;
                                               },
                                               [&stop] (int percent) { return stop (21 + percent * 8 / 100); }))
                    return false;
            }
        }
        if (! streamed)
        {
            if (dumps)
                WriteBlock (dumpPath ("/power.mat"), spectrum);
            if (stop (30))
                return false;

            auto harmonic = separateHarmonicPercussive (spectrum, folder);
            // Frees the full spectrogram before the next large matrices are made.
            spectrum = {};
            if (stop (50) || harmonic == nullptr)
                return false;
            chroma = std::move (*harmonic);
            float largest = -std::numeric_limits<float>::infinity();
            for (auto& v : chroma.data)
            {
                v = (float) (10.0 * std::log10 ((double) (v * v) + 1e-10));
                largest = std::max (largest, v);
            }
            // Puts the loudest value at 0 dB, as streamedBeatChroma does for its medians.
            for (auto& v : chroma.data)
                v -= largest;
        }
    }

    Block2d<float> mfcc;
    {
        const auto vectors = computeMfcc (audio, audio + count, sampleRate, 1024, hop, "reflect",
                                          settings.numMelBands, sampleRate / 2, settings.numMfcc);
        // Read from the result and not from the settings, because computeMfcc caps the coefficient
        // count at the number of mel bands.
        const int columns = vectors.empty() ? 0 : (int) vectors.front().size();
        mfcc = Block2d<float> ((int32_t) vectors.size(), columns);
        for (size_t t = 0; t < vectors.size(); ++t)
            std::copy_n (vectors[t].begin(), std::min<size_t> ((size_t) columns, vectors[t].size()), mfcc.row ((int) t));
    }
    if (stop (60))
        return false;
    if (dumps)
    {
        AnalysisDebugWriter::writePitchSpectrum (dumpFile ("constQ.pspec"), chroma, (float) hop / (float) analysisRate,
                                                 (float) lowestFrequency, (float) numBands, bandsPerOctave);
        WriteBlock (dumpPath ("/mfcc.mat"), mfcc);
    }

    if (! streamed)
        makeBeatGrid (std::min (chroma.rows, mfcc.rows));
    // n counts intervals, one fewer than the beat entries. It is the side length of the matrices
    // from here on.
    const int n = (int) beatFrames.size() - 1;
    // Fewer than two intervals have no neighbour to link.
    if (n < 2)
        return false;

    // The whole of every interval (coverage 1), no normalisation.
    Block2d<float> beatMfcc;
    if (! streamed)
        syncFramesToBeats (chroma, beatChroma, beatFrames, settings.meanSyncConstQ ? 1 : 0, 0, 1.0f);
    // The MFCCs are always averaged (mode 1); meanSyncConstQ affects the constant-Q features
    // alone.
    syncFramesToBeats (mfcc, beatMfcc, beatFrames, 1, 0, 1.0f);
    chroma = {};
    mfcc = {};
    if (dumps)
    {
        AnalysisDebugWriter::writeChroma (dumpFile ("constQ.beatchroma"), beatChroma, beatTimes);
        AnalysisDebugWriter::writeChroma (dumpFile ("mfcc.beatchroma"), beatMfcc, beatTimes);
    }

    // Recurrence: mutual nearest neighbours outside a band around the diagonal.
    Block2d<float> recurrence;
    {
        Block2d<float> distances;
        computeSelfDistanceMatrix (beatChroma, settings.distanceWindow, settings.cosineDistance, distances);
        if (dumps)
            WriteBlock (dumpPath ("/ssm.mat"), distances);

        const int w = std::max (0, settings.neighbourWidth);
        // A beat has at most n - 1 others, and k - 1 must be a valid index for nth_element below.
        const int k = std::min (neighbourCount (n, w, settings.numNeighbours), n - 1);
        if (k < 1)
            return false;
        if (w > 0)
        {
            // A beat is at distance 0 from itself and usually close to its direct neighbours.
            // Raising the band to the largest distance keeps these cells from using up the k
            // places.
            const float largestDistance = *std::max_element (distances.data.begin(), distances.data.end());
            for (int i = 0; i < n; ++i)
                for (int j = std::max (0, i - w); j <= std::min (n - 1, i + w); ++j)
                    distances.at (i, j) = largestDistance;
        }

        // -1 marks a missing link, since 0 is a real distance between equal beats.
        recurrence = Block2d<float> (n, n, -1.0f);
        std::vector<float> thresholds ((size_t) n), row ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            // nth_element reorders its input, so it works on a copy of the row. The k-th smallest
            // distance becomes the threshold, and ties with it are linked too, which can give a
            // beat more than k links.
            std::copy_n (distances.row (i), n, row.begin());
            std::nth_element (row.begin(), row.begin() + (k - 1), row.end());
            thresholds[(size_t) i] = row[(size_t) k - 1];
            for (int j = 0; j < n; ++j)
                if (distances.at (i, j) <= thresholds[(size_t) i])
                    recurrence.at (i, j) = distances.at (i, j);
        }
        // The band is cleared once more, because its raised cells can still tie with a threshold.
        if (w > 0)
            for (int i = 0; i < n; ++i)
                for (int j = std::max (0, i - w); j <= std::min (n - 1, i + w); ++j)
                    recurrence.at (i, j) = -1.0f;
        // Keeps mutual links only: where just one of two beats chose the other, the minimum is -1
        // and both cells lose the link. The result is symmetric.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < i; ++j)
                if (recurrence.at (i, j) != recurrence.at (j, i))
                    recurrence.at (i, j) = recurrence.at (j, i) = std::min (recurrence.at (i, j), recurrence.at (j, i));

        // The upper median of the k-th neighbour distances sets the scale of the affinities. This
        // reorders thresholds, so they no longer belong to their beats.
        std::nth_element (thresholds.begin(), thresholds.begin() + n / 2, thresholds.end());
        double bandwidth = thresholds[(size_t) n / 2];
        // Identical beats (silence, a held chord) give a zero bandwidth; the
        // smallest positive threshold keeps 0/0 out of the affinities.
        if (! (bandwidth > 0.0) || ! std::isfinite (bandwidth))
        {
            bandwidth = 1.0;
            float smallest = std::numeric_limits<float>::infinity();
            for (float t : thresholds)
                if (t > 0.0f && t < smallest)
                    smallest = t;
            if (std::isfinite (smallest))
                bandwidth = smallest;
        }
        // Equal beats get 1, a distance equal to the bandwidth gets exp(-1), about 0.37, and
        // missing links get 0.
        for (auto& v : recurrence.data)
            v = v >= 0.0f ? (float) std::exp (-(double) v / bandwidth) : 0.0f;
    }
    if (stop (70))
        return false;
    if (dumps)
        WriteBlock (dumpPath ("/recurrances.mat"), recurrence);

    // In time-lag form a repeated passage, a diagonal in the recurrence matrix, lies along one
    // row. The median along each row then closes short gaps and removes single stray links, before
    // the matrix is turned back.
    recurrenceToTimeLag (recurrence);
    if (dumps)
        WriteBlock (dumpPath ("/time-lag-recurrances.mat"), recurrence);
    for (int l = 0; l < n; ++l)
        medianFilter (recurrence.row (l), n, settings.lagFilterSize, recurrence.row (l));
    if (dumps)
        WriteBlock (dumpPath ("/filtered.mat"), recurrence);
    timeLagToRecurrence (recurrence);
    if (dumps)
        WriteBlock (dumpPath ("/unfiltered.mat"), recurrence);
    // The decomposition cannot be interrupted: this is the last chance before it.
    if (stop (75))
        return false;

    // The beat MFCCs enter here, through the path term; a negative weight has the balance worked
    // out automatically.
    combineRecurrenceAndPath (recurrence, beatMfcc, settings.recurrenceWeight);
    if (dumps)
        WriteBlock (dumpPath ("/combined.mat"), recurrence);
    {
        SpectralClustering<RowMajorMatrixXf, Eigen::VectorXf> clustering (maxClusters);
        {
            // Assigning the map to a matrix copies the values, so recurrence can be released
            // before the decomposition. The inner scope frees the copy as soon as the eigenvectors
            // exist.
            const RowMajorMatrixXf affinity = Eigen::Map<const RowMajorMatrixXf> (recurrence.data.data(), n, n);
            recurrence = {};
            if (! clustering.computeLaplacianEigenvectors (affinity, maxClusters))
                return false;
        }
        auto& vectors = clustering.eigenvectors();
        if (dumps)
            WriteBlock (dumpPath ("/eigenvectors.mat"), vectors);
        // Smooths in place through the reference, so the embeddings for all cluster counts below
        // read the smoothed vectors.
        smoothEigenvectors (vectors, settings.eigenSmoothSize);
        if (dumps)
            WriteBlock (dumpPath ("/eigenvectors_smoothed.mat"), vectors);

        // One row per cluster count: with counts 2 to 13 there are 12 rows, and 5 clusters are in
        // row 3. The matrix stays local until the last stop test, so a cancelled run does not
        // replace clusterLabels.
        auto labels = std::make_shared<Block2d<int>> (maxClusters - minClusters + 1, n);
        for (int m = minClusters; m <= maxClusters; ++m)
        {
            const auto embedding = levelEmbedding (vectors, m);
            // Uses the count that levelEmbedding returns with the points, not m itself.
            const auto row = kmeansCluster (embedding.points, embedding.clusterCount);
            std::copy_n (row.begin(), std::min<size_t> (row.size(), (size_t) n), labels->row (m - minClusters));
        }
        if (stop (95))
            return false;
        clusterLabels = std::move (labels);
    }

    if (dumps)
    {
        WriteBlock (dumpPath ("/all_clusters.mat"), *clusterLabels);
        const std::vector<float> times (beatTimes.begin(), beatTimes.end());
        AnalysisDebugWriter::writeVector (dumpFile ("beats.vec"), times.data(), times.data() + times.size());
    }

    if (settings.fuseLevels)
    {
        // A missing tempo would make every minimum infinite or negative.
        if (! (tempo > 0.0f) || ! std::isfinite (tempo))
            tempo = medianBeatTempo (*beatTimesIn);
        const auto minimum = minSectionDurations (clusterLabels->rows, beatsPerBar, tempo);
        // Fusion needs the label rows and beatTimes on the same intervals. Alignment works on the
        // levels that it fills, so it has to follow.
        buildFusedLevels (*clusterLabels, beatTimes, levels, minimum, dumps ? folder + "/merged" : std::string());
        alignLevelBoundaries (levels);
        if (dumps)
            for (size_t j = 0; j < levels.size(); ++j)
                WriteSections (dumpPath ("/merged/alignfused_level" + std::to_string (j + 2) + ".sections"), levels[j]);
    }
    return true;
}
