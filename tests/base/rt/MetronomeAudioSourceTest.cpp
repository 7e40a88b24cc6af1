/*
 * Checks when the metronome clicks, how loud, and which ticks it reports, by rendering into a
 * buffer and finding the click onsets. In bar mode the clicks follow the song position passed to
 * each render call, using the bar positions and time signatures handed over by give. In a count-in
 * they follow the metronome's own tempo and ignore the song. Onset checks allow two samples of
 * deviation, as beat lengths are often not whole numbers. Ticks reach the callback through the
 * message loop, so tests that read them must let that loop run first.
 */
#include "support/AudioTestSupport.h"

#include "rt/MetronomeAudioSource.h"
#include "rt/SpeexResamplingSource.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int blockSize = 512;

    // Renders the metronome block by block as the processor does, the song
    // position advancing by speed × block.
    juce::AudioBuffer<float> renderClicks (MetronomeAudioSource& m, int numSamples, int startPosition, double speed)
    {
        m.prepareToPlay (blockSize, 44100.0);
        juce::AudioBuffer<float> out (2, numSamples);
        // A new JUCE buffer is not zeroed, and the metronome adds its clicks to what is there, so
        // without this the onsets would be found in leftover memory.
        out.clear();
        int songPos = startPosition;
        for (int start = 0; start < numSamples; start += blockSize)
        {
            const int n = juce::jmin (blockSize, numSamples - start);
            m.render (juce::AudioSourceChannelInfo (&out, start, n), songPos, speed);
            // The cast drops fractions, but a full block advances by exactly 256, 512 or 768 at
            // the speeds used here. A fraction can be lost in a shorter last block alone, after
            // which the position is not used again.
            songPos += (int) (speed * n);
        }
        return out;
    }

    // Positions are song samples at 44100 Hz, so 44100 becomes a bar at 1.0 s. Bar indices count
    // from 0, because the size is read before the new entry is added.
    std::shared_ptr<const BeatTimings> barsAt (std::initializer_list<int> positions)
    {
        BeatTimings bars;
        for (int p : positions)
            bars.push_back ({ (float) p / 44100.0f, (int) bars.size(), 1, p });
        return std::make_shared<const BeatTimings> (std::move (bars));
    }

    // Without a table of its own, a test gets a single 4/4 entry from the start of the song. In an
    // entry the first number is the time in seconds and the fourth the bar it starts at, counted
    // from 1.
    void give (MetronomeAudioSource& m, BeatTimingsPtr bars, TimeSignatureTable table = { { 0.0, 4, 4, 1, false } })
    {
        m.swapBarTimings (bars);
        auto t = std::make_unique<TimeSignatureTable> (std::move (table));
        m.swapTimeSignatures (t);
    }
}

TEST (MetronomeAudioSource, BarModeClicksOnBarsAndBeatsAtTheSongsTimeForEverySpeed)
{
    // Bars of 88200 song samples with four beats of 22050.
    const std::vector<int> songClicks { 1000, 23050, 45100, 67150, 89200, 111250 };

    for (double speed : { 0.5, 1.0, 1.5 })
    {
        SCOPED_TRACE (speed);
        MetronomeAudioSource m;
        give (m, barsAt ({ 1000, 89200, 177400 }));
        m.changeSettings ([&] (auto& s)
        {
            s.subdivisions = 1;
            s.enabled = true;
        });

        // The same 120000 song samples are covered at each speed, which takes 240000 output
        // samples at 0.5 and 80000 at 1.5. All six clicks fit every time, as the next one would be
        // at song sample 133300.
        const int length = (int) (120000 / speed);
        auto out = renderClicks (m, length, 0, speed);
        const auto found = audiotest::onsets (out.getReadPointer (0), length);

        std::vector<int> expected;
        for (int s : songClicks)
            if (s / speed < length)
                expected.push_back ((int) (s / speed));
        ASSERT_EQ (found.size(), expected.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR (found[i], expected[i], 2);
    }
}

TEST (MetronomeAudioSource, NotesFollowBarBeatAndSubdivisionInTheTimeSignatureInForce)
{
    // A 6/8 bar of 66150 samples followed by a 4/4 bar; two subdivisions.
    struct Case { int barNote, beatNote, subNote; size_t clicks; };
    // A note of 0 silences its level. Six beats in the first bar and four in the second give 2 bar
    // clicks, 5 + 3 beats that are not bar lines, 6 + 4 halves between beats, and 12 + 8 with
    // everything on. The second case also shows that a silenced bar line is not replaced by a beat
    // click.
    for (auto c : { Case { 1, 0, 0, 2 }, Case { 0, 2, 0, 5 + 3 }, Case { 0, 0, 2, 6 + 4 }, Case { 1, 2, 13, 12 + 8 } })
    {
        MetronomeAudioSource m;
        // The change to 4/4 is at 1.5 s, which is song sample 66150, the start of the second bar.
        // Beats are 11025 samples long before it and 22050 after.
        give (m, barsAt ({ 0, 66150, 154350, 242550 }), { { 0.0, 6, 8, 1, false }, { 1.5, 4, 4, 2, false } });
        m.changeSettings ([&] (auto& s)
        {
            s.barNote = c.barNote;
            s.beatNote = c.beatNote;
            s.subdivisionNote = c.subNote;
            s.subdivisions = 2;
            s.enabled = true;
        });
        // The length stops exactly at the third bar line, so its click is not counted.
        auto out = renderClicks (m, 154350, 0, 1.0);
        EXPECT_EQ (audiotest::onsets (out.getReadPointer (0), out.getNumSamples()).size(), c.clicks)
            << c.barNote << " " << c.beatNote << " " << c.subNote;
    }
}

TEST (MetronomeAudioSource, ResynchronisesAfterAJumpAndClicksABarLineRightAtTheNewPosition)
{
    MetronomeAudioSource m;
    give (m, barsAt ({ 0, 44100, 88200, 132300 }));
    m.changeSettings ([&] (auto& s)
    {
        s.beatNote = 0;
        s.enabled = true;
    });
    m.prepareToPlay (blockSize, 44100.0);

    juce::AudioBuffer<float> out (2, blockSize);
    out.clear();
    // The block covers 30000 to 30511, between two bar lines, so nothing may sound. In particular,
    // the bar line passed at 0 must not be made up for.
    m.render (juce::AudioSourceChannelInfo (&out, 0, blockSize), 30000, 1.0);
    EXPECT_TRUE (audiotest::onsets (out.getReadPointer (0), blockSize).empty());

    out.clear();
    // Playing on would have continued at 30512, so 88200 is a jump. The bar line lies on the very
    // first sample of the block, where a search for the next line strictly after the position
    // would miss it.
    m.render (juce::AudioSourceChannelInfo (&out, 0, blockSize), 88200, 1.0);
    const auto found = audiotest::onsets (out.getReadPointer (0), blockSize);
    ASSERT_EQ (found.size(), 1u);
    EXPECT_LE (found[0], 2);
}

TEST (MetronomeAudioSource, DisabledAddsNothingAndGainsFollowVolumeAndPan)
{
    auto renderWith = [] (bool enabled, float volume, float left, float right)
    {
        MetronomeAudioSource m;
        give (m, barsAt ({ 100, 44200 }));
        m.changeSettings ([&] (auto& s)
        {
            s.enabled = enabled;
            s.volume = volume;
            s.leftGain = left;
            s.rightGain = right;
        });
        return renderClicks (m, 4 * blockSize, 0, 1.0);
    };

    // Full volume and full gains are passed here, so the switch alone has to account for the
    // silence.
    const auto silent = renderWith (false, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ (silent.getMagnitude (0, silent.getNumSamples()), 0.0f);

    // Channel gains are volume × pan gain × 2 of the same click.
    const auto full = renderWith (true, 1.0f, 0.5f, 0.5f);
    // The left gain comes to 1.0 both ways: 1 × 0.5 × 2 above and 0.5 × 1 × 2 here. The right goes
    // from 1.0 to 0.5 × 0.25 × 2 = 0.25.
    const auto panned = renderWith (true, 0.5f, 1.0f, 0.25f);
    // Makes sure there is a click at all, as the comparisons below would also hold between two
    // silent buffers.
    EXPECT_GT (full.getMagnitude (0, 0, full.getNumSamples()), 0.15f);
    for (int i = 0; i < full.getNumSamples(); ++i)
    {
        ASSERT_FLOAT_EQ (panned.getSample (0, i), full.getSample (0, i)) << i;
        ASSERT_FLOAT_EQ (panned.getSample (1, i), 0.25f * full.getSample (1, i)) << i;
    }
}

TEST (MetronomeAudioSource, ZeroCountsAndTempoNeverDivideByZero)
{
    for (bool countIn : { false, true })
    {
        MetronomeAudioSource m;
        // The time signature has zero beats, and the settings below add zero beats per bar, zero
        // subdivisions and a tempo of 0, so every divisor used for spacing clicks is zero at once.
        give (m, barsAt ({ 0, 44100, 88200 }), { { 0.0, 0, 4, 1, false } });
        m.changeSettings ([&] (auto& s)
        {
            s.countIn = countIn;
            s.beatsPerBar = 0;
            s.subdivisions = 0;
            s.bpm = 0.0f;
            s.enabled = true;
        });
        auto out = renderClicks (m, 100000, 0, 1.0);
        // Bar mode still clicks each bar; a count-in without tempo is silent.
        EXPECT_EQ (audiotest::onsets (out.getReadPointer (0), 100000).size(), countIn ? 0u : 3u);
    }

    // Bars but no time signature table: the bar of 176400 samples is taken as four beats. The
    // second bar line falls just past the end, which leaves four clicks.
    MetronomeAudioSource noTable;
    BeatTimingsPtr bars = barsAt ({ 0, 44100 * 4 });
    noTable.swapBarTimings (bars);
    noTable.changeSettings ([&] (auto& s)
    {
        s.subdivisions = 1;
        s.enabled = true;
    });
    auto out = renderClicks (noTable, 44100 * 4, 0, 1.0);
    EXPECT_EQ (audiotest::onsets (out.getReadPointer (0), 44100 * 4).size(), 4u);  // a bar of four without a table
}

// A metronome counting in bars of four at 110 BPM, whose ticks, as the
// message thread is told them, are collected in ticks.
class MetronomeCountIn : public MessageLoopTest
{
protected:
    MetronomeCountIn() { m.setTickCallback ([this] (int t) { ticks.push_back (t); }); }
    // The callback writes into ticks, which is destroyed before m because it is declared after it.
    // Clearing the callback first keeps a late tick from reaching a vector that is gone.
    ~MetronomeCountIn() override { m.setTickCallback ({}); }

    void countIn (int subdivisions, int subdivisionNote)
    {
        m.changeSettings ([&] (auto& s)
        {
            s.countIn = true;
            // At this tempo a beat is 24054.5 samples, so rounding mistakes that a whole number
            // would hide can show.
            s.bpm = 110.0f;
            s.beatsPerBar = 4;
            s.subdivisions = subdivisions;
            s.subdivisionNote = subdivisionNote;
            s.enabled = true;
        });
    }

    MetronomeAudioSource m;
    std::vector<int> ticks;
};

TEST_F (MetronomeCountIn, TicksAtItsOwnTempoWrapsEachBarAndReportsTicksOnTheMessageThread)
{
    countIn (2, 2);

    const int barLength = 96218;  // (int) (44100 × 60 / 110 × 4)
    // The start position of 12345 must have no effect, since the count-in starts at its own first
    // beat. The 1000 extra samples make room for the first click of a third bar.
    auto out = renderClicks (m, 2 * barLength + 1000, 12345, 1.0);
    const auto found = audiotest::onsets (out.getReadPointer (0), out.getNumSamples());

    std::vector<int> expected;
    for (int bar = 0; bar < 2; ++bar)
        for (int i = 0; i < 8; ++i)
            expected.push_back (bar * barLength + (int) (44100.0 * 60.0 / 110.0 * i / 2));
    expected.push_back (2 * barLength);

    ASSERT_EQ (found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_NEAR (found[i], expected[i], 2) << i;

    // The vector is filled while the message loop runs, so it has to be pumped until all 17 ticks
    // are in.
    ASSERT_TRUE (runUntil ([&] { return ticks.size() == expected.size(); }));
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ (ticks[i] % 8, (int) (i % 8));  // a bar's first tick may come as 8 just before the wrap
}

TEST_F (MetronomeCountIn, EachTickIsReportedOnceWhereverABlockEnds)
{
    // At 110 BPM a beat is 24054.5 samples: a block that ends just past the
    // second tick must not leave it for the next block too.
    countIn (1, MetronomeAudioSource::Settings().subdivisionNote);
    m.prepareToPlay (blockSize, 44100.0);
    const int beat = (int) (44100.0 * 60.0 / 110.0);
    // 100 samples less than four beats is 96116, which ends before the bar wraps at 96218, so a
    // fifth tick cannot belong here.
    juce::AudioBuffer<float> out (2, 4 * beat - 100);
    out.clear();
    // The first block is 24055 samples long and ends half a sample past the second tick. In the
    // step, start must advance by the old n before n becomes 512, otherwise later blocks would
    // overlap the first.
    for (int start = 0, n = beat + 1; start < out.getNumSamples(); start += n, n = blockSize)
    {
        n = juce::jmin (n, out.getNumSamples() - start);
        m.render (juce::AudioSourceChannelInfo (&out, start, n), 0, 1.0);
    }
    ASSERT_TRUE (runUntil ([&] { return ticks.size() >= 4u; }));
    // Waiting stops as soon as four ticks are in. This extra time lets a repeated one arrive,
    // which the exact comparison below would then catch.
    runFor (50);
    EXPECT_EQ (ticks, (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (audiotest::onsets (out.getReadPointer (0), out.getNumSamples()).size(), 4u);
}

// At the highest volume, panned to either side or centred, every click sound
// in bar mode and in the count-in stays below full scale on the output the
// device gets: through the processor and the resampler to 48 kHz. A volume
// above the controls' range plays as the highest.
TEST (MetronomeAudioSource, ClicksLeaveHeadroomAtTheHighestVolumeOnTheMixedOutput)
{
    // The centre gains are about 0.707 on both sides, so the sum of their squares is 1, as at
    // either end.
    const std::pair<float, float> pans[] = { { 1.0f, 0.0f }, { 0.70710677f, 0.70710677f }, { 0.0f, 1.0f } };
    for (const auto& click : MetronomeAudioSource::clickSounds)
        for (bool countIn : { false, true })
            for (auto [left, right] : pans)
                for (float volume : { 2.0f, 3.0f })
                {
                    SCOPED_TRACE (juce::String (click.name) + (countIn ? " count-in" : " bar mode") + " pan "
                                  + juce::String (left) + " volume " + juce::String (volume));
                    MetronomeAudioSource m;
                    m.changeSettings ([&] (auto& s)
                    {
                        s.enabled = true;
                        s.countIn = countIn;
                        s.bpm = 240.0f;
                        s.volume = volume;
                        s.leftGain = left;
                        s.rightGain = right;
                        s.subdivisions = 2;
                        // With the same sound on every level, the loudest case for that sound is
                        // covered, including the tails of clicks that run into the next one.
                        s.barNote = s.beatNote = s.subdivisionNote = click.note;
                    });
                    DspProcessor processor (std::make_unique<audiotest::PassThroughStretcher>(), DspProcessor::Rendering::inBlock);
                    processor.setMetronome (&m);
                    // Four beats in 22050 samples with two subdivisions put clicks about 2756
                    // samples apart in bar mode, twice as dense as the count-in at 240 BPM.
                    give (m, barsAt ({ 0, 22050, 44100, 66150 }));
                    SpeexResamplingSource device (&processor, false, 2, 44100, 48000);
                    device.prepareToPlay (blockSize, 48000.0);
                    auto& queue = processor.getCommandQueue();
                    queue.tryEnqueue (DspCommand::makeSource (audiotest::SignalSource::constant (0.0f, 0.0f, 1 << 20)));
                    // In a count-in the song is held with play state 2, and the clicks must sound
                    // all the same. In bar mode it has to play, because the clicks follow its
                    // position.
                    queue.tryEnqueue (audiotest::value (DspCommand::PlayState, countIn ? 2.0f : 1.0f));

                    float peak = 0.0f;
                    juce::AudioBuffer<float> out (2, blockSize);
                    for (int b = 0; b < 48000 / blockSize; ++b)
                    {
                        out.clear();
                        device.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, blockSize));
                        peak = std::max (peak, out.getMagnitude (0, blockSize));
                    }
                    EXPECT_LT (peak, 1.0f);
                    // The lower limit keeps the test from passing on silence. The peak is taken
                    // over both outputs, so hard panning still leaves one loud side.
                    EXPECT_GT (peak, 0.25f);
                }
}
