// The count-in heard on a JACK dummy device: an analysed song, the count-in
// switched on and play pressed. What the application plays into the server is
// recorded by a client of its own: before the song there are as many clicks
// as the count-in has beats, a beat apart, and the song starts about one beat
// after the last of them; the overlay shows each beat. The bars are counted in
// as analysed, and at a tempo typed for them on a device at the song's own
// rate, whose clicks fall between two samples just before the end of a block:
// such a click could be told to the overlay twice, in that block and the next.
#include "JourneyFixture.h"

#include "practice/ControlBar.h"
#include "practice/CountInComponent.h"
#include "practice/TimeAndOverviewItem.h"
#include "support/JackServer.h"

#include <cstdio>
#include <unistd.h>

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

    // The clicks after the first of a bar of four at bpm, counted from the
    // start of a block of block samples, that fall between two samples and
    // end the block they sound in: well within a sample before a block's end.
    std::vector<double> clicksJustBeforeABlockEnds (double bpm, double rate, int block)
    {
        std::vector<double> found;
        const double beat = rate * 60.0 / bpm;
        for (int i = 1; i < 4; ++i)
        {
            const double at = beat * i;
            const double next = std::ceil (at);
            if ((juce::int64) next % block == 0 && next - at > 0.1 && next - at < 0.9)
                found.push_back (at);
        }
        return found;
    }

    juce::String describe (const std::vector<Sound>& sounds)
    {
        juce::String s;
        for (const auto& sound : sounds)
            s << juce::String (sound.start, 3) << ".." << juce::String (sound.end, 3) << " s; ";
        return s;
    }
}

enum class CountedBars
{
    // As analysed (about 120 BPM), on the run's server at 48 kHz.
    asAnalysed,
    // Typed at 129.2 BPM, on a server at the song's own 44.1 kHz: the song
    // needs no resampling, so the count runs in the device's blocks of 512
    // samples, and its clicks after the first fall 0.13, 0.25 and 0.38 of a
    // sample before a block ends.
    typedOnADeviceAtTheSongsRate
};

void PrintTo (CountedBars bars, std::ostream* out)
{
    *out << (bars == CountedBars::asAnalysed ? "the bars as analysed" : "129.2 BPM typed, at 44.1 kHz");
}

class CountInJourney : public Journey, public ::testing::WithParamInterface<CountedBars>
{
protected:
    void SetUp() override
    {
        if (GetParam() == CountedBars::typedOnADeviceAtTheSongsRate && testenv::jackAvailable())
        {
            // The server must be up before the application opens its device.
            ASSERT_TRUE (server.start()) << "no JACK server could be started";
            server.becomeDefault();
        }
        Journey::SetUp();
    }

    void TearDown() override
    {
        // The settings outlive this test in the process's sandbox: the journeys
        // after it press play without a count-in.
        if (app != nullptr)
            app->metronomeModel.setCountIn (false);
        Journey::TearDown();
        server.stop();
    }

    JackServer server { "tf-count-" + juce::String ((int) getpid()), SongAudioPlayer::songSampleRate };
};

TEST_P (CountInJourney, OneBarCountsFourClicksABeatApartAndStartsOnTheNextBeat)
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

    JackCapture capture ((int) (48000 * 20));
    ASSERT_TRUE (connectCapture (capture)) << "the application's outputs were not found on the JACK server: "
                                           << capture.getError();
    auto* device = app->getAudioEngine()->getDeviceManager()->getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    const double deviceRate = device->getCurrentSampleRate();
    const int block = device->getCurrentBufferSizeSamples();

    if (GetParam() == CountedBars::typedOnADeviceAtTheSongsRate)
    {
        ASSERT_EQ (deviceRate, (double) SongAudioPlayer::songSampleRate);
        auto& tempoField = main().controlBar.centreDisplay->tempoField;
        prompt.okCancelAnswers.push_back (true);  // all the bars equally spaced
        tempoField.showEditor();
        ASSERT_NE (tempoField.getCurrentTextEditor(), nullptr);
        tempoField.getCurrentTextEditor()->setText ("129.2", true);
        tempoField.textEditorReturnKeyPressed (*tempoField.getCurrentTextEditor());
        ASSERT_TRUE (runUntil ([&] { return std::abs (app->beatsModel.getAvgBpm() - 129.2f) < 0.01f; }))
            << "129.2 typed, the song at " << app->beatsModel.getAvgBpm() << " BPM";
    }

    const auto bars = app->beatsModel.bars();
    ASSERT_TRUE (bars != nullptr && bars->size() > 10);
    // The tempo counted in: the one of the bar the playhead is put in.
    int bar = 0, beatInBar = 0;
    float bpm = 0.0f;
    app->beatsModel.getBarBeatAt ((*bars)[4].time + 0.01, bar, beatInBar, bpm);
    ASSERT_GT (bpm, 0.0f);
    const double beat = 60.0 / bpm;
    if (GetParam() == CountedBars::typedOnADeviceAtTheSongsRate)
    {
        ASSERT_FALSE (clicksJustBeforeABlockEnds (bpm, deviceRate, block).empty())
            << "at " << bpm << " BPM the clicks fall elsewhere in blocks of " << block << " at " << deviceRate << " Hz";
    }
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
            EXPECT_NEAR (clicks[i] - clicks[i - 1], beat, 0.02) << "click " << i + 1 << ": " << heardAs;

        // The song starts about a click period after the last click. The
        // overlay starts it from the message thread; a start later than that
        // on a busy machine is recorded again, one earlier is a fault.
        const double afterLast = songStart - clicks.back();
        const double latest = 0.7 * beat + 0.65 * testenv::timeoutFactor();
        EXPECT_GT (afterLast, 0.7 * beat) << "the song started early: " << heardAs;
        if (afterLast > latest && attempt < attempts - 1)
        {
            std::printf ("recording %d: the song started %.3f s after the last click on this busy machine\n", attempt + 1, afterLast);
            continue;
        }
        EXPECT_LT (afterLast, latest) << "the song started late: " << heardAs;
        judged = true;
    }
    if (! judged && ! HasFailure())
        GTEST_SKIP() << "the JACK server reported xruns, the rendering fell behind or the message thread was held up all along: "
                        "this machine is too busy to judge the count-in";
}

INSTANTIATE_TEST_SUITE_P (Tempos, CountInJourney,
                          ::testing::Values (CountedBars::asAnalysed, CountedBars::typedOnADeviceAtTheSongsRate),
                          [] (const auto& tested)
                          {
                              return std::string (tested.param == CountedBars::asAnalysed ? "BarsAsAnalysed"
                                                                                         : "ClicksJustBeforeBlockEnds");
                          });
