// The whole application opening a WAV: the automatic analysis chain finds
// the song's tuning, beats and sections on the pool, writes its bars, and the
// bar track draws them.
#include "app/MainComponent.h"
#include "RunningAppFixture.h"

#include "analysis/beats/AlgoController.h"
#include "analysis/beats/Analyzers.h"
#include "views/BarTrack.h"

namespace
{
    // Drums at 120 BPM over a held A 440 chord: a kick on every beat and a
    // louder one on each bar's first beat; 44.1 kHz stereo.
    juce::File writeDrumWav (const juce::File& file, double seconds)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
        const int n = (int) (seconds * 44100.0);
        juce::AudioBuffer<float> buffer (2, n);
        juce::Random noise (3);
        for (int i = 0; i < n; ++i)
        {
            const double t = i / 44100.0;
            const int beat = (int) (t / 0.5);
            const double since = t - beat * 0.5;
            const double accent = beat % 4 == 0 ? 0.9 : 0.5;
            double v = 0.08 * (std::sin (2 * juce::MathConstants<double>::pi * 440.0 * t)
                               + std::sin (2 * juce::MathConstants<double>::pi * 554.37 * t));
            v += accent * std::exp (-since * 25.0) * std::sin (2 * juce::MathConstants<double>::pi * (55.0 + 150.0 * std::exp (-since * 40.0)) * since);
            v += 0.2 * std::exp (-since * 120.0) * (noise.nextDouble() * 2.0 - 1.0);
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, (float) juce::jlimit (-1.0, 1.0, v));
        }
        writer->writeFromAudioSampleBuffer (buffer, 0, n);
        return file;
    }

    // Bar lines reach higher than the beat ticks: count the bright runs along a
    // row above the ticks and the bar numbers.
    int countBarLines (const juce::Image& image, int y)
    {
        const float background = image.getPixelAt (25, y).getPerceivedBrightness();
        int lines = 0;
        bool inLine = false;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const bool bright = image.getPixelAt (x, y).getPerceivedBrightness() > background + 0.2f;
            if (bright && ! inLine)
                ++lines;
            inLine = bright;
        }
        return lines;
    }
}

class AnalysisChain : public RunningApp
{
};

TEST_F (AnalysisChain, AnOpenedWavGetsItsBarsDetectedAndDrawn)
{
    ASSERT_TRUE (app->openAudioFile (writeDrumWav (folder.getChildFile ("drums.wav"), 12.0), false));
    ASSERT_TRUE (waitForSwitch());
    auto song = current();
    ASSERT_NE (song, nullptr);

    // The chain starts when the audio is in and gives the commands back when done.
    ASSERT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr; }, 20000));
    ASSERT_TRUE (runUntil ([&] { return ! song->getAlgoController()->running; }, 60000));
    EXPECT_TRUE (Analyzers::areCommandsEnabled());

    const auto bars = app->beatsModel.bars();
    ASSERT_NE (bars, nullptr);
    // 24 beats in 4/4: six bar lines (and maybe a pickup), two seconds apart.
    ASSERT_GE (bars->size(), 5u);
    for (std::size_t i = 2; i < bars->size() - 1; ++i)
        EXPECT_NEAR ((*bars)[i].time - (*bars)[i - 1].time, 2.0f, 0.1f) << i;
    EXPECT_NEAR (app->beatsModel.bpm.get(), 120.0f, 3.0f);
    EXPECT_NEAR (app->chordsModel.estimatedTuning.get(), 440.0f, 2.0f);
    // Sections from the section job, their levels chosen.
    EXPECT_GT (app->sectionsModel.getHierarchy().getNumChildren(), 0);
    EXPECT_GT (app->sectionsModel.getSectionTimings().getNumChildren(), 0);

    // The automatic run leaves the song unchanged.
    EXPECT_TRUE (runUntil ([&] { return ! song->hasChangedSinceSaved(); }, 3000));
    EXPECT_FALSE (song->getUndoManager().canUndo());

    // Drawn on a bar track over the song's bars.
    app->viewAreaModel.SetVisibleRange ({ 0.0, 12.0 }, nullptr);
    BarTrack track (&app->viewAreaModel, &app->transportModel, &app->beatsModel);
    track.setBounds (0, 0, 1200, 60);
    const auto image = track.createComponentSnapshot (track.getLocalBounds(), true, 1.0f);
    const auto png = juce::File ("/tmp/tuneforge-analysis-chain-bartrack.png");
    png.deleteFile();
    if (auto out = png.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *out);
    // Six bar lines 200 px apart (the one at 0 under the playhead marker).
    EXPECT_GE (countBarLines (image, 38), 5);
}
