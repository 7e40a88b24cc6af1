// The committed metronome clicks and piano notes: remade by their tools,
// readable, and what their names say.
#include "support/TestEnvironment.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
    // The order matters: the format table in the click test is matched to these names by index, so
    // a new click needs an entry at the same place in both.
    const char* const clickNames[] = {
        "click01_clave_lo_wav", "click02_clave_hi_wav", "click03_snap_wav", "click04_tambourine_wav",
        "click05_stick_lo_wav", "click06_stick_hi_wav", "click07_block_wav", "click08_thud_wav",
        "click09_blip_lo_wav", "click10_blip_hi_wav", "click11_pop_lo_wav", "click12_pop_hi_wav",
        "click13_click_wav", "click14_soft_click_wav",
    };

    // An unknown name gives an empty block instead of a null pointer. Such a block fails to
    // decode, and the tests then stop at their checks of size or channel count.
    juce::MemoryBlock resource (const char* name)
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource (name, size);
        return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    // Returns a buffer without channels if the data cannot be read, and then leaves rate
    // untouched, which is why callers set it to 0 first.
    juce::AudioBuffer<float> decode (const juce::MemoryBlock& wav, double& rate)
    {
        juce::WavAudioFormat format;
        // The stream reads the block in place without copying it, so wav has to outlive the
        // reader; the reader takes over the stream, and createReaderFor deletes it if opening
        // fails.
        std::unique_ptr<juce::AudioFormatReader> reader (
            format.createReaderFor (new juce::MemoryInputStream (wav, false), true));
        if (reader == nullptr)
            return {};
        rate = reader->sampleRate;
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        return buffer;
    }

    // Fundamental by autocorrelation: past the first negative lobe, the
    // shortest lag that comes within 10 % of the strongest peak.
    double fundamental (const juce::AudioBuffer<float>& b, double rate)
    {
        const int offset = (int) (0.1 * rate); // past the hammer noise
        // Uses the sound up to 0.6 s, or less if it is shorter, so at 44.1 kHz the analysis covers
        // at most 22050 samples after the offset.
        const int span = juce::jmin (b.getNumSamples(), (int) (0.6 * rate)) - offset;
        const float* x = b.getReadPointer (0, offset);
        // The longest lag sets the lowest pitch that can be found, 40 Hz; the lowest note tested,
        // 42, is about 92.5 Hz or a lag of 477 samples.
        const int maxLag = (int) (rate / 40.0);
        std::vector<double> r ((size_t) maxLag + 1, 0.0);
        for (int lag = 1; lag <= maxLag; ++lag)
        {
            double sum = 0.0;
            for (int i = 0; i + lag < span; ++i)
                sum += (double) x[i] * x[i + lag];
            // Divides by the number of products summed, since longer lags have fewer of them and
            // would otherwise look weaker.
            r[(size_t) lag] = sum / (double) (span - lag);
        }
        int lag = 1;
        // Tiny shifts correlate strongly with any smooth signal, so this first lobe has to be
        // skipped before looking for a peak.
        while (lag < maxLag && r[(size_t) lag] > 0.0)
            ++lag;
        const double best = *std::max_element (r.begin() + lag, r.end());
        // Multiples of the period match almost as well as the period itself. Taking the strongest
        // peak could therefore report a note an octave too low, so the first lag near the maximum
        // is used.
        while (lag < maxLag && r[(size_t) lag] < 0.9 * best)
            ++lag;
        // The threshold is crossed on the way up, so climb to the top of that peak.
        while (lag < maxLag && r[(size_t) lag + 1] > r[(size_t) lag])
            ++lag;
        // Parabolic refinement between whole lags.
        const double a = r[(size_t) lag - 1], c = r[(size_t) lag], d = r[(size_t) lag + 1];
        const double denominator = a - 2.0 * c + d;
        // The peak moves towards the larger neighbour: with values 0.8, 1.0 and 0.9 the shift is
        // 0.5 * (-0.1) / (-0.3), about 0.17 of a sample. Three equal values have no curvature, and
        // the whole lag is kept.
        const double shift = denominator != 0.0 ? 0.5 * (a - d) / denominator : 0.0;
        return rate / ((double) lag + shift);
    }
}

TEST (BuiltInSounds, ClickToolRemakesTheCommittedClicks)
{
    const auto tool = testenv::toolsDir().getChildFile ("make_click_sounds");
    ASSERT_TRUE (tool.existsAsFile()) << tool.getFullPathName();
    const auto folder = testenv::makeTempFolder ("clicks");

    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray { tool.getFullPathName(), folder.getFullPathName() }));
    // The exit code and the files mean something only once the tool has ended, and the time limit
    // keeps a hanging tool from blocking the test run.
    ASSERT_TRUE (process.waitForProcessToFinish (30000));
    ASSERT_EQ (process.getExitCode(), 0u);

    for (const char* name : clickNames)
    {
        SCOPED_TRACE (name);
        const auto committed = resource (name);
        ASSERT_GT (committed.getSize(), 44u);
        const auto file = folder.getChildFile (juce::String (name).replace ("_wav", ".wav"));
        juce::MemoryBlock remade;
        ASSERT_TRUE (file.loadFileAsData (remade));
        // Compares whole files byte by byte, header included, so a change to the tool without new
        // committed clicks fails here, and the reverse too.
        EXPECT_TRUE (remade == committed);
    }
}

TEST (BuiltInSounds, ClicksAreShortMonoAndStartAtOnce)
{
    // Sample rate and length in samples of each click, in list order.
    const std::pair<double, int> formats[] = {
        { 44100.0, 5090 }, { 44100.0, 5090 }, { 44100.0, 4882 }, { 44100.0, 4119 }, { 44100.0, 10962 },
        { 48000.0, 11961 }, { 44100.0, 7480 }, { 44100.0, 7480 }, { 44100.0, 7480 }, { 44100.0, 7480 },
        { 44100.0, 7480 }, { 44100.0, 7480 }, { 44100.0, 459 }, { 44100.0, 167 },
    };
    std::vector<juce::AudioBuffer<float>> clicks;
    for (size_t index = 0; index < std::size (clickNames); ++index)
    {
        const char* name = clickNames[index];
        SCOPED_TRACE (name);
        double rate = 0.0;
        auto b = decode (resource (name), rate);
        ASSERT_EQ (b.getNumChannels(), 1);
        EXPECT_EQ (rate, formats[index].first);
        EXPECT_EQ (b.getNumSamples(), formats[index].second);
        const float peak = b.getMagnitude (0, b.getNumSamples());
        EXPECT_GT (peak, 0.3f);
        // Audible within the first half millisecond: the click lands where it is triggered.
        EXPECT_GT (b.getMagnitude (0, 0, (int) (0.0005 * rate) + 1), 0.01f * peak);
        // The last sample is almost silent, so playback does not end in an audible step.
        EXPECT_LT (std::abs (b.getSample (0, b.getNumSamples() - 1)), 0.001f);
        clicks.push_back (std::move (b));
    }
    // Compares each pair once, to catch two names that hold practically the same sound.
    for (size_t i = 0; i < clicks.size(); ++i)
        for (size_t j = i + 1; j < clicks.size(); ++j)
        {
            // Clips of different lengths count as different at once, which also keeps the sample
            // loop within both buffers.
            const bool sameLength = clicks[i].getNumSamples() == clicks[j].getNumSamples();
            bool same = sameLength;
            for (int k = 0; same && k < clicks[i].getNumSamples(); ++k)
                same = std::abs (clicks[i].getSample (0, k) - clicks[j].getSample (0, k)) < 1e-3f;
            EXPECT_FALSE (same) << clickNames[i] << " sounds like " << clickNames[j];
        }
}

TEST (BuiltInSounds, PianoSamplesPlayTheirNotes)
{
    // Stereo 44.1 kHz recordings; the lower notes ring longer, so a held chord keeps sounding.
    struct Recording { const char* name; int note; double seconds; };
    const Recording recordings[] = {
        { "piano_Fs2_wav", 42, 7.9 }, { "piano_Fs3_wav", 54, 6.7 }, { "piano_Fs4_wav", 66, 5.5 }, { "piano_Fs5_wav", 78, 4.4 },
    };
    for (auto [name, note, seconds] : recordings)
    {
        SCOPED_TRACE (name);
        double rate = 0.0;
        const auto b = decode (resource (name), rate);
        ASSERT_EQ (b.getNumChannels(), 2);
        EXPECT_EQ (rate, 44100.0);
        EXPECT_NEAR (b.getNumSamples() / rate, seconds, 0.01);
        // Still sounding a second before its end (the last 0.3 s fade out):
        // no more than 50 dB below its attack.
        const int late = (int) ((seconds - 1.0) * rate);
        // For the 7.9 s note the window runs from 6.9 to 7.1 s, well ahead of the fade. A factor
        // of 0.003 is about -50 dB.
        EXPECT_GT (b.getMagnitude (late, (int) (0.2 * rate)), 0.003f * b.getMagnitude (0, b.getNumSamples()));
        const double expected = juce::MidiMessage::getMidiNoteInHertz (note);
        const double measured = fundamental (b, rate);
        // The ratio is turned into cents, 100 to a semitone. A limit of 50 means that the nearest
        // note is the right one; a sample of the neighbouring key would be off by about 100.
        EXPECT_NEAR (1200.0 * std::log2 (measured / expected), 0.0, 50.0) << measured << " Hz";
    }
}
