// The count-in heard on the JACK dummy device: an analysed song at 120 BPM,
// the count-in switched on and play pressed. What the application plays is
// watched block by block from a thread of its own: before the song moves
// there are as many clicks as the count-in has beats, and the song starts
// about one click period after the last of them; the overlay shows each beat.
#include "JourneyFixture.h"

#include "practice/CountInComponent.h"

#include <chrono>

namespace
{
    // The output level and play position of each block, sampled from a thread
    // of its own every millisecond, with the time they were seen.
    class OutputWatch
    {
    public:
        struct Sample
        {
            double ms;
            int position;
            float level;
        };

        explicit OutputWatch (DspProcessor& p) : processor (p), thread ([this] { run(); }) {}
        ~OutputWatch() { stop(); }

        void stop()
        {
            stopping = true;
            if (thread.joinable())
                thread.join();
        }

        std::vector<Sample> samples() const
        {
            const std::lock_guard<std::mutex> hold (lock);
            return seen;
        }

    private:
        void run()
        {
            const auto start = std::chrono::steady_clock::now();
            while (! stopping)
            {
                const int position = processor.getPosition();
                const float level = std::max (processor.getRmsLevel (0), processor.getRmsLevel (1));
                const double ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
                {
                    const std::lock_guard<std::mutex> hold (lock);
                    seen.push_back ({ ms, position, level });
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        }

        DspProcessor& processor;
        mutable std::mutex lock;
        std::vector<Sample> seen;
        std::atomic<bool> stopping { false };
        std::thread thread;
    };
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
    const auto mp3 = folder.getChildFile ("count.mp3");
    ASSERT_TRUE (testenv::dataDir().getChildFile ("acceptance/pop_c_120.mp3").copyFileTo (mp3));
    prompt.fileAnswers.push_back (mp3);
    ASSERT_TRUE (invoke (CommandIDs::openAudioFile));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (waitForAnalysis());
    runFor (300);

    auto& metronome = app->metronomeModel;
    metronome.setCountInBars (1);
    metronome.setSubdivisions (1);
    if (! metronome.countInEnabled)
    {
        ASSERT_TRUE (invoke (CommandIDs::toggleCountIn));
    }
    ASSERT_TRUE (metronome.countInEnabled);
    ASSERT_FALSE (metronome.enabled.get());

    // The playhead on a bar line: the count is one bar of four beats.
    const auto bars = app->beatsModel.bars();
    ASSERT_TRUE (bars != nullptr && bars->size() > 10);
    app->transportModel.SetPlayheadTime (true, (*bars)[4].time + 0.01);
    runFor (300);

    auto& processor = app->getPlayer()->getProcessor();
    OutputWatch watch (processor);
    runFor (200);
    ASSERT_TRUE (invoke (CommandIDs::playResume));
    auto* overlay = dynamic_cast<CountInComponent*> (window().getMainComponent()->countInOverlay.get());
    ASSERT_NE (overlay, nullptr);
    // Each click the overlay hears: when, and the beat it then shows.
    struct Heard
    {
        double ms;
        int beat;
    };
    std::vector<Heard> heardByOverlay;
    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    double playingAt = -1.0;
    const bool started = runUntil ([&] {
        const auto now = juce::Time::getMillisecondCounterHiRes() - t0;
        while ((int) heardByOverlay.size() < overlay->getClicksDone())
            heardByOverlay.push_back ({ now, juce::jmax (1, overlay->getShownBeat()) });
        if (app->transportModel.playState.get() == PlayState::playing)
            playingAt = now;
        return playingAt >= 0.0;
    }, 10000);
    ASSERT_TRUE (started);
    runFor (1000);
    app->transportModel.SetPlayState (PlayState::paused);
    watch.stop();

    const auto samples = watch.samples();
    ASSERT_FALSE (samples.empty());
    // The song starts where the position first moves on in two blocks running
    // (the count-in's move of the playhead is a single step).
    size_t songAt = samples.size();
    for (size_t i = 0, steps = 0; i + 1 < samples.size(); ++i)
    {
        steps = samples[i + 1].position > samples[i].position ? steps + 1 : (samples[i + 1].position == samples[i].position ? steps : 0);
        if (samples[i + 1].position < samples[i].position)
            steps = 0;
        if (steps == 2)
        {
            for (songAt = i + 1; songAt > 0 && samples[songAt - 1].position != samples[songAt].position;)
                --songAt;
            break;
        }
    }
    const double songStart = songAt < samples.size() ? samples[songAt].ms : -1.0;
    std::vector<double> clicks;
    bool loud = false;
    for (size_t i = 0; i < songAt; ++i)
    {
        const auto& s = samples[i];
        const bool now = s.level > 0.005f;
        if (now && ! loud && (clicks.empty() || s.ms - clicks.back() > 150.0) && s.ms < songStart - 50.0)
            clicks.push_back (s.ms);
        loud = now;
    }
    juce::String heard;
    for (auto c : clicks)
        heard << juce::String (c, 0) << " ";
    EXPECT_EQ (clicks.size(), 4u) << heard << " song at " << songStart;

    // The overlay hears each click once, a click period apart, shows 1 to 4,
    // and the song starts about one click period after the last.
    juce::String seen;
    for (const auto& h : heardByOverlay)
        seen << juce::String (h.ms, 0) << " ms: " << h.beat << "; ";
    ASSERT_EQ (heardByOverlay.size(), 4u) << seen;
    for (size_t i = 0; i < heardByOverlay.size(); ++i)
    {
        EXPECT_EQ (heardByOverlay[i].beat, (int) i + 1) << seen;
        if (i > 0)
        {
            EXPECT_GT (heardByOverlay[i].ms - heardByOverlay[i - 1].ms, 300.0) << "a click heard twice: " << seen;
        }
    }
    const double afterLast = playingAt - heardByOverlay.back().ms;
    EXPECT_GT (afterLast, 300.0) << seen << " playing at " << playingAt;
    EXPECT_LT (afterLast, 900.0) << seen << " playing at " << playingAt;
}
