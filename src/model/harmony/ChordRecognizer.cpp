/*
 * Turns mono audio into chroma rows for chord matching. The constructor fills in zero parameters
 * and builds a smoothing window plus one pitch weighting per model set. computeFeatures then fixes
 * the tuning, computes the spectrogram and runs computeChroma, which gathers bands into semitones,
 * evens out their level and folds them into 12 bins per set. With beat-synchronous output on,
 * computeBeatChroma pools those frames over a beat grid, so it needs the frame chroma to exist
 * first. The stages share framesPerSecond and the pitch range, and a progress callback that
 * answers true ends the run with false.
 */
#include "harmony/ChordRecognizer.h"

#include "harmony/AnalysisDebugWriter.h"
#include "harmony/GaborConstQSpectrogram.h"
#include "audio/AudioDataModel.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numeric>

namespace
{
    constexpr double maxAnalysedFrequency = ChordRecognizer::inputRate / 2.0;
    // Stands in for silence as a tiny positive value. Chroma folded from it stays far below the
    // 0.001 limit in normaliseChromaVector, so a silent frame ends as zeros when normalisation is
    // on.
    constexpr float silentPitch = 1e-13f;

    bool stopped (const ChordRecognizer::Progress& progress, int percent)
    {
        return progress && progress (percent);
    }

    // Takes its argument by value because nth_element reorders it. For an even count the lower
    // middle value is the maximum of the part before mid: {4, 1, 3, 2} gives upper 3 and lower 2,
    // so 2.5.
    double median (std::vector<double> v)
    {
        if (v.empty())
            return 0.0;
        const size_t mid = v.size() / 2;
        std::nth_element (v.begin(), v.begin() + (long) mid, v.end());
        if (v.size() % 2 == 1)
            return v[mid];
        const double upper = v[mid];
        return 0.5 * (upper + *std::max_element (v.begin(), v.begin() + (long) mid));
    }
}

// The constant places 440 Hz on 69: 12 · log2(440) is about 105.376, less 36.376. It does not
// follow tuningReference, so the pitch range stays the same for any tuning. 100 Hz gives 43.35 and
// so 43.
int ChordRecognizer::pitchOf (double hz)
{
    return (int) std::round (12.0 * std::log2 (hz) - 36.376312);
}

ChordRecognizer::ChordRecognizer (const ChordRecognitionParams& p, double tuningFrequency, float offset,
                                  const juce::File& folder)
    : pitchSpectrum (std::make_unique<Block2d<float>>()), params (p), outputDir (folder),
      tuningReference (tuningFrequency), tuningOffset (offset)
{
    // The order matters: the hop and the upper frequency are derived from the sample rate, so that
    // must be filled in first. At 11025 Hz the default hop is 1102.5 rounded to 1103, which makes
    // about 9.995 frames per second, not exactly 10.
    if (params.sampleRate <= 0)
        params.sampleRate = inputRate;
    if (params.hopSize == 0)
        params.hopSize = (int32_t) std::round (0.1 * params.sampleRate);
    if (params.minFrequency == 0)
        params.minFrequency = 100.0f;
    if (params.maxFrequency == 0)
        params.maxFrequency = (float) params.sampleRate / 2;
    if (params.binsPerOctave == 0)
        params.binsPerOctave = 60;

    // Odd for any positive band count, so the window has a true centre: 60 bins per octave give 5
    // · 6 + 1 = 31 taps, 12 give 7. The taps run over pitches, not over spectrogram bands.
    int windowLength = (params.binsPerOctave / 12) * 6 + 1;
    // Fixed-rate mode overwrites whatever the caller set for these fields, and the high rate wins
    // when both flags are on. The rates are 22050 / 256 and 22050 / 1024.
    if (params.fixedFrameRateHigh != 0 || params.fixedFrameRateLow == 1)
    {
        const bool high = params.fixedFrameRateHigh != 0;
        params.sampleRate = 22050;
        params.hopSize = high ? 256 : 1024;
        params.minFrequency = 27.5f;
        params.maxFrequency = 4434.922f;
        params.binsPerOctave = 12;
        params.localNormalisation = 0;
        params.frontEndFlag = 0;
        params.reserved68 = 1;
        params.frontEndThreshold = 0.0001f;
        framesPerSecond = high ? 86.1328125 : 21.533203125;
        windowLength = 7;
    }
    else
    {
        framesPerSecond = params.hopSize > 0 ? (double) params.sampleRate / params.hopSize : 0.0;
    }

    // A Hamming window. Length 1 keeps its initial 1, since the formula would divide by
    // windowLength - 1 = 0.
    smoothingWindow.resize ((size_t) std::max (1, windowLength), 1.0f);
    if (windowLength > 1)
        for (int i = 0; i < windowLength; ++i)
            smoothingWindow[(size_t) i] = (float) (0.54 - 0.46 * std::cos (2.0 * M_PI * i / (windowLength - 1)));
    // Scaled to sum to 1, so that convolving with the window gives a weighted local mean at the
    // level of the signal.
    const float windowSum = std::accumulate (smoothingWindow.begin(), smoothingWindow.end(), 0.0f);
    for (auto& w : smoothingWindow)
        w /= windowSum;

    // Only as many weights as the fixed array holds are summed and scaled, even if more sets are
    // requested. A zero sum leaves them as they are instead of dividing by it.
    const int n = std::max (0, params.modelSetCount);
    const int weighted = std::min (n, (int) std::size (params.modelSetWeights));
    const double weightSum = std::accumulate (params.modelSetWeights, params.modelSetWeights + weighted, 0.0);
    if (weightSum != 0)
        for (int j = 0; j < weighted; ++j)
            params.modelSetWeights[j] /= weightSum;

    // The slots hold null until computeChroma and computeBeatChroma fill them, which is why
    // getBeatChroma tests the pointer.
    frameChroma.resize ((size_t) n);
    beatChroma.resize ((size_t) n);

    lowPitch = pitchOf (params.minFrequency);
    // highPitch is exclusive. With the defaults the range runs from 43 up to but not including
    // 113, so P is 70.
    highPitch = pitchOf (std::min ((double) params.maxFrequency, maxAnalysedFrequency));
    const int P = std::max (0, highPitch - lowPitch);
    pitchProfiles.resize ((size_t) n);
    for (int j = 0; j < n; ++j)
    {
        // A single set hears the whole range equally; several sets split it into overlapping
        // registers below.
        if (n == 1)
        {
            pitchProfiles[0].assign ((size_t) P, 1.0f);
            continue;
        }
        // Centres are spread evenly between pitches 24 and 96, and the width shrinks as sets are
        // added. Two sets get sigma 10 and centres 48 and 72.
        const int sigma = (int) std::round (30.0f / (float) (n + 1));
        const int centre = (int) std::round ((float) (j + 1) * 72.0f / (float) (n + 1) + 24.0f);
        pitchProfiles[(size_t) j] = gaussianProfile (centre, sigma, lowPitch, highPitch);
    }
}

ChordRecognizer::~ChordRecognizer() = default;

std::unique_ptr<ChordRecognizer> ChordRecognizer::analyse (const float* mono, int n, double rate,
                                                           const ChordRecognitionParams& p, double tuningFrequency,
                                                           float offset, const std::vector<double>& beats,
                                                           const Progress& progress)
{
    const auto audio = AudioDataModel::makeMonoAudio11k (mono, n, rate);
    auto recognizer = std::make_unique<ChordRecognizer> (p, tuningFrequency, offset);
    if (! recognizer->computeFeatures (audio != nullptr ? *audio : std::vector<double>(), "chroma", beats, progress,
                                       (float) tuningFrequency, offset))
        return nullptr;
    return recognizer;
}

const FeatureMatrix& ChordRecognizer::getBeatChroma (int set) const
{
    static const FeatureMatrix empty;
    // An index outside the model sets throws std::out_of_range; a valid set without beat chroma
    // yields the shared empty matrix.
    const auto& m = beatChroma.at ((size_t) set);
    return m != nullptr ? *m : empty;
}

bool ChordRecognizer::computeFeatures (const std::vector<double>& audio, const std::string& name,
                                       const std::vector<double>& beatTimes, const Progress& progress,
                                       float tuningFrequency, float offset)
{
    refName = name;
    inputSampleRate = inputRate;
    numSamples = (int64_t) audio.size();
    // Resetting both fields means that the tuning given to the constructor does not reach the
    // spectrogram; only the arguments of this call do, and only with useTuningEstimate set.
    tuningReference = 440.0;
    tuningOffset = 0.0f;
    // A failed estimate (0 Hz, NaN) would put the band grid nowhere: keep 440 Hz.
    if (params.useTuningEstimate != 0 && std::isfinite (tuningFrequency) && tuningFrequency > 0)
    {
        tuningReference = tuningFrequency;
        tuningOffset = std::isfinite (offset) ? offset : 0.0f;
    }

    if (stopped (progress, 5) || stopped (progress, 10))
        return false;

    // computeChroma derives highPitch from this field without a cap of its own. Limiting it here
    // keeps its pitch count equal to the length of the profiles built in the constructor.
    if (params.maxFrequency > maxAnalysedFrequency)
        params.maxFrequency = (float) maxAnalysedFrequency;

    spectrogram = std::make_unique<GaborConstQSpectrogram> (params.binsPerOctave, params.minFrequency,
                                                            tuningReference, params.hopSize, numSamples);
    if (params.verbose != 0)
    {
        std::cout << "Tuning Estimate  : " << tuningReference << "\n"
                  << "minFrequency     : " << params.minFrequency << "\n"
                  << "maxFrequency     : " << params.maxFrequency << "\n"
                  << "Number of pitches: " << spectrogram->getNumBins() << "\n"
                  << "Hop              : " << params.hopSize << "\n"
                  << "bins per octave  : " << params.binsPerOctave << "\n"
                  << "Gamma            : " << params.compressionGamma << std::endl;
    }

    // The band grid already sits on the estimated reference, so the rows are not
    // shifted by the offset as well: that would compensate the tuning twice.
    spectrogram->compute (audio, 0.0f);

    if (stopped (progress, 20) || ! computeChroma (progress) || stopped (progress, 30))
        return false;

    if (params.beatSynchronous == 1)
    {
        // The grid has to span the whole song so that music before the first and after the last
        // beat gets rows too. Beats at 0.5 and 1.0 in a 1.4 s song become 0, 0.5, 1.0, 1.4.
        std::vector<double> grid (beatTimes);
        if (grid.empty() || grid.front() != 0.0)
            grid.insert (grid.begin(), 0.0);
        const double duration = (double) numSamples / inputSampleRate;
        if (grid.back() < duration)
            grid.push_back (duration);

        std::vector<double> intervals;
        for (size_t i = 1; i < grid.size(); ++i)
            intervals.push_back (grid[i] - grid[i - 1]);
        // The median keeps a short lead-in or tail from skewing the tempo. A median of 0.5 s means
        // 120 beats per minute; a zero median counts as infinitely fast, so such a grid is never
        // subdivided.
        const double m = median (intervals);
        const double tempo = m > 0 ? 60.0 / m : HUGE_VAL;
        if (intervals.empty() || tempo >= params.minBeatTempo)
        {
            if (! computeBeatChroma (grid, progress))
                return false;
        }
        else
        {
            // Slow beats are split at their midpoints, once only: 0, 1, 2 becomes 0, 0.5, 1, 1.5,
            // 2, doubling 60 beats per minute to 120.
            std::vector<double> half;
            half.reserve (grid.size() * 2);
            for (size_t i = 0; i < grid.size(); ++i)
            {
                if (i > 0)
                    half.push_back (0.5 * (grid[i - 1] + grid[i]));
                half.push_back (grid[i]);
            }
            if (! computeBeatChroma (half, progress))
                return false;
        }
    }

    return ! stopped (progress, 40);
}

bool ChordRecognizer::computeChroma (const Progress&)
{
    const int frames = spectrogram != nullptr ? spectrogram->numFrames : 0;
    const int rows = spectrogram != nullptr ? spectrogram->numBins : 0;
    // New matrices on each call, because the fold further down adds into the rows instead of
    // assigning them.
    for (auto& m : frameChroma)
    {
        m = std::make_unique<FeatureMatrix> (frames, 12);
        m->framePeriod = (float) (1.0 / framesPerSecond);
    }

    // Triangle weights over the bands of one semitone, peaking at index h. With 60 bands per
    // octave s is 5 and h is 2, giving 1/3, 2/3, 1, 2/3, 1/3; with 12 the single weight is 1.
    const int B = spectrogram != nullptr ? spectrogram->getBinsPerOctave() : params.binsPerOctave;
    const int s = std::max (1, B / 12);
    const int h = B / 24;
    std::vector<float> kernel ((size_t) s);
    for (int i = 0; i < s; ++i)
        kernel[(size_t) i] = 1.0f - (float) std::abs (i - h) / (float) (h + 1);

    lowPitch = pitchOf (params.minFrequency);
    highPitch = pitchOf (params.maxFrequency);
    const int P = std::max (0, highPitch - lowPitch);
    if (params.writeChroma != 0)
        pitchSpectrum = std::make_unique<Block2d<float>> (frames, P + 1);

    // Each pitch's triangle is centred on the row of its exact semitone on the
    // reference grid; rows run from the highest band down, so higher pitches sit
    // on smaller row numbers.
    std::vector<int> centreRow ((size_t) P, -1000000);
    // Without rows the far negative start value stays, and the range test in the triangle sum then
    // rejects every index.
    if (spectrogram != nullptr && rows > 0)
    {
        const double topHz = spectrogram->getRowFrequency (0);
        for (int p = 0; p < P; ++p)
        {
            // Pitch 69 lands on tuningReference itself. A pitch one octave below the top row's
            // frequency gets row B.
            const double hz = tuningReference * std::exp2 ((lowPitch + p - 69) / 12.0);
            centreRow[(size_t) p] = (int) std::lround (B * std::log2 (topHz / hz));
        }
    }

    const auto n = frameChroma.size();
    std::vector<float> v ((size_t) P), column ((size_t) rows);
    for (int t = 0; t < frames; ++t)
    {
        for (int r = 0; r < rows; ++r)
            column[(size_t) r] = spectrogram->magnitudes[(size_t) r * (size_t) frames + (size_t) t];

        for (int p = 0; p < P; ++p)
        {
            float sum = 0.0f;
            // Where a triangle overhangs the top or bottom of the spectrogram, only the rows
            // inside count and the sum is not rescaled.
            const int first = centreRow[(size_t) p] - h;
            for (int i = 0; i < s; ++i)
                if (const int r = first + i; r >= 0 && r < rows)
                    sum += kernel[(size_t) i] * column[(size_t) r];
            v[(size_t) p] = sum;
        }

        // Measured on the raw pitch sums, before any scaling, so that near-silence is not
        // amplified into apparent notes.
        double energy = 0.0;
        for (float x : v)
            energy += (double) x * x;
        if (energy < 0.00001)
        {
            std::fill (v.begin(), v.end(), silentPitch);
        }
        else if (params.localNormalisation != 0)
        {
            // Each pitch is compared with its neighbourhood: values at or below the local mean
            // become 0, the others are expressed in local standard deviations. A value of 0.5 with
            // mean 0.3 and variance 0.01 becomes 2. If there are fewer pitches than window taps,
            // convolveSame returns zeros and the whole frame is treated as silent.
            const auto mean = convolveSame (v, smoothingWindow);
            std::vector<float> dev ((size_t) P);
            for (int p = 0; p < P; ++p)
                dev[(size_t) p] = (v[(size_t) p] - mean[(size_t) p]) * (v[(size_t) p] - mean[(size_t) p]);
            const auto var = convolveSame (dev, smoothingWindow);
            for (int p = 0; p < P; ++p)
            {
                const float mu = mean[(size_t) p], va = var[(size_t) p];
                if (mu < 0.00005f || va < 1e-8f)
                    v[(size_t) p] = silentPitch;
                else
                    v[(size_t) p] = v[(size_t) p] > mu ? (v[(size_t) p] - mu) / std::sqrt (va) : 0.0f;
            }
        }
        else
        {
            double S = 0.0;
            for (float x : v)
                S += std::abs (x);
            // A second silence test, as a frame can pass the energy limit and still be faint: one
            // pitch of 0.005 has energy 0.000025 but a sum of only 0.005.
            if (S > 0.01)
                for (auto& x : v)
                    x *= (float) (1.0 / S);
            else
                std::fill (v.begin(), v.end(), silentPitch);
        }

        // The alternative front end (sections) drops the faint pitches that only
        // carry leakage and noise before compression.
        if (params.frontEndFlag != 0 && energy >= 0.00001)
            for (auto& x : v)
                if (x < params.frontEndThreshold)
                    x = 0.0f;

        // Logarithmic compression narrows the gap between loud and soft pitches. With a gamma of
        // 100, 0.5 and 0.05 become about 1.71 and 0.78. A gamma below 1 leaves the values linear.
        if (params.compressionGamma >= 1)
            for (auto& x : v)
                x = (float) std::log10 (1.0 + (double) params.compressionGamma * (double) x);

        for (size_t j = 0; j < n; ++j)
        {
            float* row = frameChroma[j]->row (t);
            const auto& profile = pitchProfiles[j];
            // Bin 0 collects the pitches divisible by 12, such as 60. The second modulo keeps the
            // index in 0 to 11 when a very low minFrequency makes the pitch negative: -1 goes to
            // bin 11.
            for (int p = 0; p < P && p < (int) profile.size(); ++p)
                row[((lowPitch + p) % 12 + 12) % 12] += profile[(size_t) p] * v[(size_t) p];
            normaliseChromaVector (row, params.chromaNormalisation);
        }

        // Saved after compression but before the set profiles are applied, so one pitch dump
        // serves all sets.
        if (params.writeChroma != 0)
            std::copy (v.begin(), v.end(), pitchSpectrum->row (t));
    }

    if (params.verbose != 0)
    {
        std::cout << "cqt    : " << rows << " x " << frames << "\n";
        if (n > 0)
            std::cout << "chroma : " << frameChroma[0]->rows << " x " << frameChroma[0]->columns << "\n";
        std::cout.flush();
    }
    if (params.writeChroma != 0)
        writeFrameDumps();
    return true;
}

void ChordRecognizer::writeFrameDumps() const
{
    const juce::String base (refName);
    const auto secondsPerFrame = (float) params.hopSize / (float) inputRate;
    if (spectrogram != nullptr)
    {
        // The magnitudes already lie row by row, one band per row, so the block can take over the
        // array as it stands.
        Block2d<float> bands (spectrogram->numBins, spectrogram->numFrames);
        bands.data = spectrogram->magnitudes;
        AnalysisDebugWriter::writePitchSpectrum (AnalysisDebugWriter::fileInside (outputDir, base + ".spectrum"), bands,
                                                 secondsPerFrame, params.minFrequency, params.maxFrequency,
                                                 params.binsPerOctave / 12);
    }
    AnalysisDebugWriter::writePitchSpectrum (AnalysisDebugWriter::fileInside (outputDir, base + ".psp"), *pitchSpectrum,
                                             secondsPerFrame, params.minFrequency, params.maxFrequency,
                                             params.binsPerOctave);
    for (size_t j = 0; j < frameChroma.size(); ++j)
        AnalysisDebugWriter::writeFrameChroma (
            AnalysisDebugWriter::fileInside (outputDir, base + "_" + juce::String ((int) j) + ".chroma"),
            *frameChroma[j], secondsPerFrame);
}

bool ChordRecognizer::computeBeatChroma (const std::vector<double>& grid, const Progress& progress)
{
    std::vector<int32_t> frames;
    frames.reserve (grid.size() + 1);
    keptBeatTimes.reserve (keptBeatTimes.size() + grid.size());
    beatTimesToFrames (grid, frames, keptBeatTimes, framesPerSecond);

    // The last frame index must close an interval, so the frame count is added when the grid ends
    // before it. Afterwards one start time per interval may remain. At 10 frames per second, grid
    // 0, 0.5, 1.0, 1.4 gives 0, 5, 10, 14: with 15 frames a closing 15 is added and all four times
    // stay, with 14 frames the time 1.4 is dropped.
    const int R = frameChroma.empty() || frameChroma[0] == nullptr ? 0 : frameChroma[0]->rows;
    if (! frames.empty() && frames.back() < R)
        frames.push_back (R);
    const size_t intervals = frames.empty() ? 0 : frames.size() - 1;
    if (keptBeatTimes.size() > intervals)
        keptBeatTimes.pop_back();

    const int n = (int) frameChroma.size();
    for (int j = 0; j < n; ++j)
    {
        auto m = std::make_unique<FeatureMatrix>();
        m->framePeriod = 0.0f;
        m->frameTimes = keptBeatTimes;
        if (frameChroma[(size_t) j] != nullptr)
            syncFramesToBeats (*frameChroma[(size_t) j], *m, frames, params.beatMean, (unsigned) params.chromaNormalisation,
                               params.beatCentreFraction);
        beatChroma[(size_t) j] = std::move (m);
        if (params.writeChroma != 0)
            AnalysisDebugWriter::writeChroma (
                AnalysisDebugWriter::fileInside (outputDir, juce::String (refName) + "_" + juce::String (j) + ".beatchroma"),
                *beatChroma[(size_t) j], keptBeatTimes);
        if (stopped (progress, ((j + 1) / n) * 10 + 30))
            return false;
    }
    return true;
}

void beatTimesToFrames (const std::vector<double>& times, std::vector<int32_t>& frames,
                        std::vector<double>& keptTimes, double framesPerSecond)
{
    frames.reserve (frames.size() + times.size());
    keptTimes.reserve (keptTimes.size() + times.size());
    // Starting at -1 lets a beat in frame 0 through. Only direct neighbours are compared, so times
    // are expected in ascending order. At 10 frames per second, 0.50, 0.52, 0.61 map to 5, 5, 6
    // and 0.52 is dropped.
    long long previous = -1;
    for (double x : times)
    {
        const auto f = std::llround (x * framesPerSecond);
        if (f != previous)
        {
            frames.push_back ((int32_t) f);
            keptTimes.push_back (x);
        }
        previous = f;
    }
}

void syncFramesToBeats (const Block2d<float>& source, Block2d<float>& output, const std::vector<int32_t>& b,
                        int useMean, unsigned normalisation, float coverage)
{
    const int R = source.rows, C = source.columns;
    const int n = b.empty() ? 0 : (int) b.size() - 1;
    output.rows = n;
    output.columns = C;
    output.data.resize ((size_t) n * (size_t) std::max (0, C));

    std::vector<float> acc ((size_t) std::max (0, C)), values;
    for (int i = 0; i < n; ++i)
    {
        const int f = b[(size_t) i], g = b[(size_t) i + 1];
        int start = 0, end = 0;
        if (coverage >= 0)
        {
            // Trims the same number of frames from both ends, away from the beat boundaries where
            // chords tend to change. For frames 10 to 20 and coverage 0.5, q is (int) (0.25 · 11)
            // = 2, leaving 12 up to but not including 18.
            const int q = (int) ((0.5f - 0.5f * coverage) * (float) (g - f + 1));
            const int a = f + q, e = g - q;
            if (a == e)
            {
                // The trimmed range has shrunk to a point, so one frame is used: the frame itself
                // when nothing was trimmed (f equals g), otherwise the one before the midpoint.
                start = q < 1 ? a : a - 1;
                end = start + 1;
            }
            else
            {
                start = a;
                end = std::max (a, e);
            }
        }
        else
        {
            // Negative coverage takes the untrimmed interval. An empty one is skipped before acc
            // is copied, so its row keeps what resize left there.
            if (f == g)
                continue;
            start = f;
            end = g > f ? g : f + 1;
        }

        std::fill (acc.begin(), acc.end(), 0.0f);
        start = std::max (0, start); // frames before the song hold nothing
        if (start < R)
        {
            end = std::min (end, R);
            // An interval past the last source row has nothing to pool; acc then stays zero and
            // the output row is zero as well.
            const int count = std::max (0, end - start);
            for (int c = 0; c < C && count > 0; ++c)
            {
                if ((useMean & 1) != 0)
                {
                    float sum = 0.0f;
                    for (int r = start; r < end; ++r)
                        sum += source.at (r, c);
                    acc[(size_t) c] = sum * (1.0f / (float) count);
                }
                else
                {
                    values.clear();
                    for (int r = start; r < end; ++r)
                        values.push_back (source.at (r, c));
                    // A partial sort is enough to place the element at count / 2. For 1, 2, 3, 4
                    // that is 3, with no averaging of the two middle values.
                    std::nth_element (values.begin(), values.begin() + count / 2, values.end());
                    acc[(size_t) c] = values[(size_t) (count / 2)];
                }
            }
        }
        if (normalisation != 0)
            normaliseChromaVector (acc.data(), (int) normalisation, C);
        std::copy (acc.begin(), acc.end(), output.row (i));
    }
}

void normaliseChromaVector (float* v, int type, int size)
{
    if (type == 0 || size <= 0)
        return;
    double f = 0.0;
    switch (type)
    {
        case 1:
            for (int i = 0; i < size; ++i)
                f += std::abs (v[i]);
            break;
        case 2:
            for (int i = 0; i < size; ++i)
                f += (double) v[i] * v[i];
            f = std::sqrt (f);
            break;
        case 3:
        case 4:
        {
            // Both extremes are read before the shift, and type 4 divides by the unshifted peak.
            // {2, 4, 6} becomes 0, 0.5, 1 under type 3 and 0, 1/3, 2/3 under type 4.
            const float lo = *std::min_element (v, v + size), hi = *std::max_element (v, v + size);
            for (int i = 0; i < size; ++i)
                v[i] -= lo;
            f = type == 3 ? (double) hi - lo : std::max ((double) hi, (double) std::abs (lo));
            break;
        }
        default:
            std::fill (v, v + size, 0.0f);
            return;
    }
    // Zeroing weak vectors avoids blowing up rounding noise. Under type 3 a flat vector has range
    // 0 and also ends as zeros, however loud it was.
    if (f > 0.001)
    {
        const auto scale = (float) (1.0 / f);
        for (int i = 0; i < size; ++i)
            v[i] *= scale;
    }
    else
    {
        std::fill (v, v + size, 0.0f);
    }
}

std::vector<float> convolveSame (const std::vector<float>& x, const std::vector<float>& k)
{
    const int n = (int) x.size(), m = (int) k.size(), c = m / 2;
    std::vector<float> out ((size_t) n, 0.0f);
    if (m == 0 || n < m)
        return out;
    // Only positions where the kernel fits entirely are computed. With 5 values and 3 taps, b runs
    // from 2 to 4 and fills outputs 1 to 3; the loop below copies 1 into 0 and 3 into 4.
    for (int b = m - 1; b < n; ++b)
    {
        float sum = 0.0f;
        for (int e = 0; e < m; ++e)
            sum += k[(size_t) e] * x[(size_t) (b - e)];
        out[(size_t) (b - c)] = sum;
    }
    for (int i = 0; i < c; ++i)
    {
        out[(size_t) i] = out[(size_t) c];
        out[(size_t) (n - 1 - i)] = out[(size_t) (n - 1 - c)];
    }
    return out;
}

std::vector<float> gaussianProfile (int centre, int sigma, int first, int last)
{
    std::vector<float> out;
    // The peak is 1 and the area is not normalised: with sigma 10, a pitch 10 away from the centre
    // weighs about 0.61. Many model sets can round sigma to 0; the profile then keeps the centre
    // pitch alone instead of dividing by zero.
    const int twoSigmaSquared = 2 * sigma * sigma;
    for (int p = first; p < last; ++p)
    {
        const int d2 = (p - centre) * (p - centre);
        out.push_back (twoSigmaSquared == 0 ? (d2 == 0 ? 1.0f : 0.0f)
                                            : (float) std::exp (-(double) d2 / (double) twoSigmaSquared));
    }
    return out;
}
