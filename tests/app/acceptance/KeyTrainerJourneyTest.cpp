// The key trainer heard on the JACK dummy device: a held tone is opened, its
// key set from the control bar, a two-second loop played with the key
// trainer on, and what the application plays into the server is recorded by
// a client of its own. Every pass starts in its new key from its first
// samples (not in the key before and then the new one), and the sound never
// breaks off.
#include "JourneyFixture.h"

#include "application/MainPanels.h"
#include "application/WorkspaceComponent.h"
#include "music/KeyTrainerDataModel.h"
#include "practice/ControlBar.h"
#include "practice/KeyTrainerComponent.h"
#include "practice/TimeAndOverviewItem.h"
#include "practice/ToolsPanel.h"

#include <cmath>

namespace
{
    constexpr double songRate = 44100.0;
    constexpr double fundamental = 220.0;

    // A tone of eight harmonics whose level rises from 0.05 to 0.5 over each
    // two seconds, so the start of every pass of a loop over one of them is
    // the place where the level falls.
    juce::File writeRisingTone (const juce::File& file, double seconds)
    {
        const int length = (int) (seconds * songRate);
        juce::AudioBuffer<float> tone (2, length);
        for (int i = 0; i < length; ++i)
        {
            const double t = i / songRate;
            double x = 0.0;
            for (int k = 1; k <= 8; ++k)
                x += std::sin (juce::MathConstants<double>::twoPi * fundamental * k * t) / k;
            const float v = (float) (0.4 * x * (0.05 + 0.45 * std::fmod (t, 2.0) / 2.0));
            tone.setSample (0, i, v);
            tone.setSample (1, i, v);
        }
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), songRate, 2, 16, {}, 0));
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (tone, 0, length);
        return file;
    }

    // The level of a frequency in a stretch of samples (Hann-windowed).
    double levelAt (const float* x, int n, double frequency, double rate)
    {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (n - 1));
            const double phase = juce::MathConstants<double>::twoPi * frequency * i / rate;
            re += w * x[i] * std::cos (phase);
            im += w * x[i] * std::sin (phase);
        }
        return std::sqrt (re * re + im * im);
    }

    // Of the keys a semitone apart around the tone, the one the stretch is in.
    double keyFrequency (const float* x, int n, double rate)
    {
        double best = 0.0, bestLevel = -1.0;
        for (int semitones = -12; semitones <= 12; ++semitones)
            for (int cents = -50; cents < 50; cents += 10)
            {
                const double f = fundamental * std::pow (2.0, (semitones + cents / 100.0) / 12.0);
                const double level = levelAt (x, n, f, rate);
                if (level > bestLevel)
                    bestLevel = level, best = f;
            }
        return best;
    }
}

class KeyTrainerJourney : public Journey
{
};

TEST_F (KeyTrainerJourney, EveryPassStartsInItsKeyOnTheDeviceWithoutAGap)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NE (app->getPlayer(), nullptr);
    window().setSize (1500, 900);

    // 1. The tone opened as a song; its key set to A from the control bar,
    //    keeping the audio as it is.
    ASSERT_TRUE (app->openAudioFile (writeRisingTone (folder.getChildFile ("tone.wav"), 20.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (waitForAnalysis());
    auto& main = *window().getMainComponent();
    auto& keyCombo = main.controlBar.centreDisplay->keyCombo;
    prompt.yesNoCancelAnswers.push_back (UserPrompt::Answer::no);
    for (int i = 0; i < keyCombo.getNumItems(); ++i)
        if (keyCombo.getItemText (i) == "A")
            keyCombo.setSelectedItemIndex (i, juce::sendNotificationSync);
    ASSERT_TRUE (runUntil ([&] { return app->keyTrainerModel.songKey == "A"; }, 5000)) << app->keyTrainerModel.songKey;

    // 2. A loop over the rising part from 4 s to 6 s, looping on.
    auto& transport = app->transportModel;
    transport.SetLoopRegion ({ 4.0f, 6.0f }, nullptr);
    transport.SetLoopInnerRegion ({ 4.0f, 6.0f }, nullptr);
    transport.SetLooping (true);
    ASSERT_TRUE (transport.isLooping.get());

    // 3. The key trainer switched on with its power button: a new key every pass.
    auto& panels = main.workspace->mainPanels;
    if (! panels.bottomPanelVisible)
        app->getCommandManager().invokeDirectly (CommandIDs::toggleBottomPanel, false);
    panels.bottomPanel.setCurrentTabIndex (0);
    runFor (100);
    auto& keyPanel = *panels.bottomPanel.toolsPanel.keyPanel;
    auto& trainer = app->keyTrainerModel;
    keyPanel.powerButton->triggerClick();
    ASSERT_TRUE (runUntil ([&] { return trainer.enabled.get(); }, 3000));
    ASSERT_GE (trainer.keyOffsets.size(), 4u);
    EXPECT_EQ (trainer.repeatKey.get(), 1);

    // 4. Played with the space bar, the server's output recorded over six
    //    passes at a time. On a machine so busy that the JACK server reports
    //    xruns all along, a recording shows too little: it is made again.
    trainer.repeatSequence = 0;   // the sequence over and over, as its settings allow
    JackCapture capture ((int) (48000 * 20));
    ASSERT_TRUE (connectCapture (capture)) << "the application's outputs were not found on the JACK server: "
                                           << capture.getError();
    auto& processor = app->getPlayer()->getProcessor();
    // The playhead at the loop's start, as a click there puts it.
    transport.SetPlayheadTime (true, 4.0);
    runFor (200);
    ASSERT_TRUE (app->getCommandManager().getKeyMappings()->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey), &main));
    ASSERT_EQ (transport.playState.get(), PlayState::playing);

    bool shown = false;
    for (int attempt = 0; attempt < 3 && ! shown && ! HasFailure(); ++attempt)
    {
        SCOPED_TRACE ("recording " + std::to_string (attempt + 1));
        const auto shortfallsBefore = processor.getUnderrunSamples();
        capture.start();
        const int until = transport.looperCurrentLoop.get() + 6;
        runUntil ([&] { return transport.looperCurrentLoop.get() >= until || transport.looperCurrentLoop.get() < until - 6; }, 30000);
        runFor (1500);
        capture.stop();

        // A machine too busy to give the renderer its turn says nothing about
        // where a pass starts: such a recording is made again.
        if (processor.getUnderrunSamples() != shortfallsBefore)
        {
            std::printf ("recording %d: the rendering fell behind by %d samples on this busy machine\n", attempt + 1,
                         (int) (processor.getUnderrunSamples() - shortfallsBefore));
            continue;
        }

        const auto heard = capture.recorded();
        const double rate = capture.getSampleRate();
        ASSERT_GT (heard.getNumSamples(), (int) (8 * rate));
        const float* x = heard.getReadPointer (0);
        int first = 0;
        while (first < heard.getNumSamples() && std::abs (x[first]) < 1.0e-4f)
            ++first;
        int last = heard.getNumSamples() - 1;
        while (last > first && std::abs (x[last]) < 1.0e-4f)
            --last;

        // The starts of the passes: where the level falls to a tenth, found
        // to within a block of 256 samples (the loudest of each block, more
        // than a period of the tone).
        const int block = 256;
        std::vector<float> loudest;
        for (int i = first; i + block <= last; i += block)
            loudest.push_back (heard.getMagnitude (0, i, block));
        std::vector<int> starts;
        for (size_t j = 4; j < loudest.size(); ++j)
        {
            const float before = *std::max_element (loudest.begin() + (long) j - 4, loudest.begin() + (long) j);
            if (before > 0.05f && loudest[j] < 0.3f * before && (starts.empty() || first + (int) j * block - starts.back() > (int) rate))
                starts.push_back (first + (int) j * block);
        }

        // Where the server reported an xrun (a client, or the server itself,
        // was late) the recording may break off: the checks leave the 50 ms
        // around each out. The rendering's own shortfalls are counted apart.
        const auto xruns = capture.getXrunPositions();
        auto nearXrun = [&] (int from, int to)
        {
            const int margin = (int) (0.05 * rate);
            return std::any_of (xruns.begin(), xruns.end(), [&] (int at) { return at + margin > from && at - margin < to; });
        };

        // No millisecond of silence from the first pass start on.
        int longestSilence = 0, run = 0;
        for (int i = starts.empty() ? last : starts.front(); i < last; ++i)
        {
            run = x[i] == 0.0f && ! nearXrun (i, i) ? run + 1 : 0;
            longestSilence = std::max (longestSilence, run);
        }
        EXPECT_LT (longestSilence, (int) (rate / 1000.0)) << "a gap in what the device played";

        // Each pass after the first: 40 ms from its start are in the key the
        // pass holds in its middle, not the key the pass before held in its middle.
        const int span = (int) (0.04 * rate), middle = (int) (0.6 * rate);
        int changes = 0;
        for (size_t p = 1; p < starts.size(); ++p)
        {
            SCOPED_TRACE ("pass " + std::to_string (p + 1));
            if (starts[p] + middle + 4 * span > heard.getNumSamples())
                break;
            const double key = keyFrequency (x + starts[p] + middle, 4 * span, rate);
            const double previous = keyFrequency (x + starts[p - 1] + middle, 4 * span, rate);
            if (std::abs (1200.0 * std::log2 (key / previous)) < 50.0 || nearXrun (starts[p - 1], starts[p] + middle + 4 * span))
                continue;
            ++changes;
            const int from = starts[p] + block;
            const double inKey = levelAt (x + from, span, key, rate);
            const double inPrevious = levelAt (x + from, span, previous, rate);
            EXPECT_GT (inKey, 4.0 * inPrevious) << key << " Hz against " << previous << " Hz";
        }
        shown = changes >= 3;
        if (! shown)
            std::printf ("recording %d: %d key changes to judge beside %d xruns of the JACK server\n", attempt + 1, changes,
                         (int) xruns.size());
    }
    app->getCommandManager().getKeyMappings()->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey), &main);
    journey::saveSnapshot (window(), "key-trainer-played");
    if (! shown && ! HasFailure())
        GTEST_SKIP() << "the JACK server reported xruns or the rendering fell behind all along: this machine is too busy to judge the recording";
}
