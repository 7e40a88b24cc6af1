// The running application's waveform view over a range reaching past the
// song's end: there each channel's outline runs on as a flat line at 0.
#include "application/MainComponent.h"
#include "RunningAppFixture.h"

#include "views/WaveformView.h"
#include "views/WaveformWorkArea.h"
#include "support/Snapshot.h"

namespace
{
    // Loud square-ish audio: its outline fills most of each channel's lane.
    juce::File writeLoudWav (const juce::File& file, double seconds)
    {
        return writeStereoWav (file, seconds, [] (int i) { return (i / 50) % 2 == 0 ? 0.8f : -0.8f; });
    }

    bool differs (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) > 24;
    }
}

class WaveformInApp : public RunningApp
{
};

TEST_F (WaveformInApp, PastTheSongsEndEachChannelRunsFlatAtZero)
{
    ASSERT_TRUE (app->openAudioFile (writeLoudWav (folder.getChildFile ("loud.wav"), 4.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_NE (current(), nullptr);
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 3.9; }, 20000));
    window().setSize (1400, 900);
    auto* area = app->workArea;
    ASSERT_NE (area, nullptr);
    auto* view = area->getWaveformView();
    ASSERT_NE (view, nullptr);

    // Twice the song's length: the right half of the view lies past its end.
    app->viewAreaModel.SetVisibleRange ({ 0.0, 8.0 }, nullptr);
    runFor (500);
    const auto image = view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f);
    testenv::writePng (image, testenv::snapshotFile ("tuneforge-waveform-past-the-end.png"));
    const int w = image.getWidth(), h = image.getHeight();
    ASSERT_GT (w, 400);

    // A column inside the song is inked over most of its height; a column
    // past the end holds two short runs of ink (one per channel, each at its
    // lane's centre) on the background.
    const auto background = image.getPixelAt (w - 3, 1);
    const auto inkRuns = [&] (int x, int& inked)
    {
        std::vector<std::pair<int, int>> runs;
        inked = 0;
        for (int y = 0; y < h; ++y)
        {
            if (! differs (image.getPixelAt (x, y), background))
                continue;
            ++inked;
            if (! runs.empty() && runs.back().second == y - 1)
                runs.back().second = y;
            else
                runs.push_back ({ y, y });
        }
        return runs;
    };
    int inked = 0;
    inkRuns (w / 4, inked);
    EXPECT_GT (inked, h / 2) << "the song's own audio";
    for (int x = w / 2 + 20; x < w - 20; x += 37)
    {
        const auto runs = inkRuns (x, inked);
        ASSERT_EQ (runs.size(), 2u) << "x " << x;
        for (const auto& [top, bottom] : runs)
            EXPECT_LE (bottom - top, 3) << "x " << x << ": a flat line, not audio";
        // One line in the middle of each half of the view.
        EXPECT_NEAR ((runs[0].first + runs[0].second) / 2.0, h / 4.0, h / 10.0) << "x " << x;
        EXPECT_NEAR ((runs[1].first + runs[1].second) / 2.0, 3.0 * h / 4.0, h / 10.0) << "x " << x;
    }
}
