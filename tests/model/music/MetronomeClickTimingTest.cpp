// End to end: the bar and time-signature models announce their lists, the
// metronome controller posts them to the real processor, and the rendered
// clicks land on the song's beats at any speed.
#include "support/AudioTestSupport.h"

#include "rt/MetronomeAudioSource.h"
#include "core/Identifiers.h"
#include "music/MetronomeController.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "support/TestTransportHost.h"

#include <gtest/gtest.h>

TEST (MetronomeClickTiming, ClicksLandOnTheBarListsBeatsAtHalfAndOneAndAHalfSpeed)
{
    constexpr int blockSize = 512;
    constexpr double rate = 44100.0;

    // Bars of one second from 0.2 s: four beats each, three from bar 2 on.
    auto list = std::make_shared<BeatTimings>();
    for (int i = 0; i < 8; ++i)
    {
        const float t = 0.2f + (float) i;
        // The last field is the bar start in samples: 0.2 s at 44100 gives 8820. Rounding is
        // needed because the float time is not exact, and plain truncation could lose a sample.
        list->push_back ({ t, i, 1, (int) std::lround (t * rate) });
    }
    std::vector<double> beats;
    // Eight bar starts enclose seven full bars. Expected are 2 * 4 + 5 * 3 = 23 beats, the last at
    // 0.2 + 6 + 2/3, about 6.867 s.
    for (int bar = 0; bar < 7; ++bar)
    {
        const int perBar = bar < 2 ? 4 : 3;
        for (int k = 0; k < perBar; ++k)
            beats.push_back (0.2 + bar + (double) k / perBar);
    }

    for (float speed : { 0.5f, 1.5f })
    {
        SCOPED_TRACE (speed);
        MetronomeAudioSource source;
        DspDataModel dsp { juce::ValueTree (IDs::DspData) };
        TimeSignatureDataModel timeSignatures;
        BeatsDataModel bars { timeSignatures };
        TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, bars, noLoopGrids(), noLoopGrids() };
        MetronomeDataModel metronome { juce::ValueTree (IDs::AppSettings), transport, bars, timeSignatures };

        // The controller's callback appends to this list, so it has to be declared before the
        // controller and outlive it. All commands are placed at position 0.
        std::vector<audiotest::TimedCommand> timeline;
        MetronomeController controller (source, [&] (DspCommand::Ptr c) { timeline.push_back ({ 0, c }); },
                                        metronome, dsp, timeSignatures, bars);

        auto& marks = timeSignatures.getTree();
        marks.appendChild (TimeSignatureDataModel::createTimeSignatureMarker ({ 0.2, 4, 4, 0, false }), nullptr);
        // The change to 3/4 is set at 2.2 s, exactly where bar 2 starts, and names that bar as
        // well.
        marks.appendChild (TimeSignatureDataModel::createTimeSignatureMarker ({ 2.2, 3, 4, 2, false }), nullptr);
        timeSignatures.sendTimeSignaturesChanged();
        bars.replaceBarTimings (list, false, nullptr, true);
        ASSERT_GE (timeline.size(), 2u);

        dsp.speed = speed;
        // Playback is reported before the metronome is switched on. In the other order it would
        // start in the free-running mode, and the clicks would not follow the bars.
        metronome.playStateChanged (PlayState::playing);
        metronome.setMetronomeEnabled (true);
        ASSERT_TRUE (source.getSettings().enabled);
        ASSERT_FALSE (source.getSettings().countIn);

        DspProcessor processor (std::make_unique<audiotest::PassThroughStretcher>(), DspProcessor::Rendering::inBlock);
        processor.setMetronome (&source);
        // The song itself is silent, so any onset found in the output comes from a click. At 44.1
        // kHz its 4194304 samples last about 95 s, well beyond the part rendered.
        timeline.push_back ({ 0, DspCommand::makeSource (audiotest::SignalSource::constant (0.0f, 0.0f, 1 << 22)) });
        // The speed is set twice: in the data model, which the controller listens to, and here for
        // the processor that plays the song.
        timeline.push_back ({ 0, audiotest::value (DspCommand::Speed, speed) });
        timeline.push_back ({ 0, audiotest::value (DspCommand::PlayState, 1.0f) });

        const double lastBeat = beats.back() / speed;
        // Beat times are in song time, so dividing by the speed gives output time. The extra 0.2 s
        // leaves room for the last click but stops before the eighth bar: at speed 1.5 it covers
        // 0.3 s of song, up to about 7.167 s, and that bar starts at 7.2 s.
        const int numBlocks = (int) ((lastBeat + 0.2) * rate) / blockSize;
        const auto out = audiotest::renderOffline (processor, numBlocks, blockSize, timeline);
        const auto found = audiotest::onsets (out.getReadPointer (0), out.getNumSamples());

        // The counts have to match before the loop pairs them by index. A missing or extra click
        // would shift all the later pairs.
        ASSERT_EQ (found.size(), beats.size());
        for (size_t i = 0; i < beats.size(); ++i)
            EXPECT_NEAR (found[i] / rate, beats[i] / speed, 0.001) << "beat " << i;
    }
}
