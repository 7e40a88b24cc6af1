// The count-in heard on the JACK dummy device: an analysed song at 120 BPM,
// the count-in switched on and play pressed. What the application plays into
// the server is recorded by a client of its own: before the song there are as
// many clicks as the count-in has beats, a beat apart, and the song starts
// about one click period after the last of them; the overlay shows each beat.
#include "JourneyFixture.h"

#include "practice/CountInComponent.h"

#include <cstdio>

namespace
{
    // A stretch of sound between silences in a recording, in seconds.
    struct Sound
    {
        double start, end;
    };

    // The sounds of a recording: where its loudest sample in each
    // millisecond rises above threshold after at least gap seconds below it,
    // up to the last millisecond above it before such a gap.
    std::vector<Sound> soundsIn (const juce::AudioBuffer<float>& heard, double rate, float threshold, double gap)
    {
        const int step = juce::jmax (1, (int) (rate / 1000.0));
        std::vector<Sound> sounds;
        double lastLoud = -1.0e9;
        for (int i = 0; i + step <= heard.getNumSamples(); i += step)
        {
            const double t = i / rate;
            if (std::max (heard.getMagnitude (0, i, step), heard.getMagnitude (1, i, step)) < threshold)
                continue;
            if (t - lastLoud > gap)
                sounds.push_back ({ t, t });
            sounds.back().end = t + step / rate;
            lastLoud = t;
        }
        return sounds;
    }

    juce::String describe (const std::vector<Sound>& sounds)
    {
        juce::String s;
        for (const auto& sound : sounds)
            s << juce::String (sound.start, 3) << ".." << juce::String (sound.end, 3) << " s; ";
        return s;
    }
}

class CountInJourney : public Journey
{
protected:
    void TearDown() override
    {
        // The settings outlive this test in the process's sandbox: the journeys
        // after it press play without a count-in.
        if (app != nullptr)
            app->metronomeModel.setCountIn (false);
        Journey::TearDown();
    }
};

TEST_F (CountInJourney, OneBarAt120CountsFourClicksAndStartsOnTheNextBeat)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NE (app->getPlayer(), nullptr);
    ASSERT_NE (openPopSong ("count"), nullptr);

    auto& metronome = app->metronomeModel;
    metronome.setCountInBars (1);
    metronome.setSubdivisions (1);
    if (! metronome.countInEnabled)
    {
        ASSERT_TRUE (invoke (CommandIDs::toggleCountIn));
    }
    ASSERT_TRUE (metronome.countInEnabled);
    ASSERT_FALSE (metronome.enabled.get());

    const auto bars = app->beatsModel.bars();
    ASSERT_TRUE (bars != nullptr && bars->size() > 10);

    JackCapture capture ((int) (48000 * 20));
    ASSERT_TRUE (connectCapture (capture)) << "the application's outputs were not found on the JACK server";
    auto& transport = app->transportModel;
    auto& processor = app->getPlayer()->getProcessor();

    // On a machine so busy that the JACK server reports xruns, or the
    // rendering falls behind, a recording may lose or move a click: the count
    // is played and recorded again.
    constexpr int attempts = 5;
    bool judged = false;
    for (int attempt = 0; attempt < attempts && ! judged && ! HasFailure(); ++attempt)
    {
        SCOPED_TRACE ("recording " + std::to_string (attempt + 1));
        // The playhead on a bar line: the count is one bar of four beats.
        transport.SetPlayheadTime (true, (*bars)[4].time + 0.01);
        ASSERT_TRUE (runUntil ([&] { return transport.playState.get() == PlayState::paused; }, 10000));
        runFor (300);

        const auto shortfallsBefore = processor.getUnderrunSamples();
        capture.start();
        runFor (200);
        ASSERT_TRUE (invoke (CommandIDs::playResume));
        auto* overlay = dynamic_cast<CountInComponent*> (window().getMainComponent()->countInOverlay.get());
        ASSERT_NE (overlay, nullptr);
        // The beat the overlay shows at each click it hears, looked at far
        // more often than clicks come, unless the message thread is held up.
        std::vector<int> shown;
        double lastLook = juce::Time::getMillisecondCounterHiRes(), longestWait = 0.0;
        ASSERT_TRUE (runUntil ([&] {
            const auto now = juce::Time::getMillisecondCounterHiRes();
            longestWait = std::max (longestWait, now - lastLook);
            lastLook = now;
            while ((int) shown.size() < overlay->getClicksDone())
                shown.push_back (juce::jmax (1, overlay->getShownBeat()));
            return transport.playState.get() == PlayState::playing;
        }, 30000)) << "the song never started";
        const int playingFrom = capture.getNumRecorded();
        ASSERT_TRUE (runUntil ([&] { return capture.getNumRecorded() - playingFrom > (int) capture.getSampleRate(); }, 30000));
        capture.stop();
        transport.SetPlayState (PlayState::paused);

        // The clicks are short sounds with silence between them; the song,
        // once it starts, sounds on without a break.
        const double rate = capture.getSampleRate();
        const auto heard = capture.recorded();
        const auto sounds = soundsIn (heard, rate, 0.01f, 0.1);
        std::vector<double> clicks;
        double songStart = -1.0;
        for (const auto& s : sounds)
        {
            if (s.end - s.start > 0.3)
            {
                songStart = s.start;
                break;
            }
            clicks.push_back (s.start);
        }
        const auto heardAs = describe (sounds);

        // Where the server reported an xrun (some client, or the server
        // itself, was late) before the song, the recording may have lost or
        // moved a click; a message thread held up may let a click more sound
        // before the count ends, or miss what the overlay showed.
        const auto judgedUntil = songStart >= 0.0 ? songStart + 0.05 : heard.getNumSamples() / rate;
        const auto xruns = capture.getXrunPositions();
        const auto xrunsBefore = std::count_if (xruns.begin(), xruns.end(), [&] (int at) { return at / rate < judgedUntil; });
        const auto shortfall = processor.getUnderrunSamples() - shortfallsBefore;
        if (xrunsBefore != 0 || shortfall != 0 || longestWait > 250.0)
        {
            std::printf ("recording %d: %d xruns of the JACK server, the rendering %d samples behind, the message thread "
                         "held up for %.0f ms on this busy machine\n",
                         attempt + 1, (int) xrunsBefore, (int) shortfall, longestWait);
            continue;
        }

        // The overlay hears each click once and shows 1 to 4.
        EXPECT_EQ (shown, (std::vector<int> { 1, 2, 3, 4 }));
        ASSERT_GE (songStart, 0.0) << "no song in the recording: " << heardAs;
        ASSERT_EQ (clicks.size(), 4u) << "the clicks before the song: " << heardAs;
        for (size_t i = 1; i < clicks.size(); ++i)
            EXPECT_NEAR (clicks[i] - clicks[i - 1], 0.5, 0.02) << "click " << i + 1 << ": " << heardAs;

        // The song starts about a click period after the last click. The
        // overlay starts it from the message thread; a start later than that
        // on a busy machine is recorded again, one earlier is a fault.
        const double afterLast = songStart - clicks.back();
        EXPECT_GT (afterLast, 0.35) << "the song started early: " << heardAs;
        if (afterLast > 0.35 + 0.65 * testenv::timeoutFactor() && attempt < attempts - 1)
        {
            std::printf ("recording %d: the song started %.3f s after the last click on this busy machine\n", attempt + 1, afterLast);
            continue;
        }
        EXPECT_LT (afterLast, 0.35 + 0.65 * testenv::timeoutFactor()) << "the song started late: " << heardAs;
        judged = true;
    }
    if (! judged && ! HasFailure())
        GTEST_SKIP() << "the JACK server reported xruns, the rendering fell behind or the message thread was held up all along: "
                        "this machine is too busy to judge the count-in";
}
