/*
 * These tests check the metronome's data model: when it switches on and off, which tempo and bar
 * length it takes from the song, and how it reads and writes its preferences. The model gets the
 * transport, bars and signatures and reports changes to its listeners. Events writes each report
 * down as a short text, so a test can compare the exact order and number of reports with a list of
 * strings. Many tests clear that list before the step they are about.
 */
#include "music/MetronomeDataModel.h"
#include "core/Identifiers.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "support/TestTransportHost.h"

#include <gtest/gtest.h>

namespace juce
{
    // GoogleTest looks for PrintTo in the namespace of the printed type, so this overload has to
    // be in juce. It makes a failed comparison show the lists in readable form.
    inline void PrintTo (const StringArray& a, std::ostream* os) { *os << a.joinIntoString (" | "); }
}

namespace
{
    // Two decimals make the recorded numbers stable as text, so 67.5 is always written as 67.50.
    juce::String n (double v) { return juce::String (v, 2); }

    struct Events : MetronomeDataModel::Listener
    {
        juce::StringArray seen;
        // Both flags are written as 0 or 1. "state 11" means on and running free, "state 10" means
        // on and following the song.
        void metronomeStateChanged (bool e, bool f) override { seen.add ("state " + juce::String ((int) e) + juce::String ((int) f)); }
        void metronomeTempoChanged (float bpm, float s) override { seen.add ("tempo " + n (bpm) + " " + n (s)); }
        void metronomeTimeSigChanged (int b, int u) override { seen.add ("timesig " + juce::String (b) + "/" + juce::String (u)); }
        void metronomeVolumeChanged (float v) override { seen.add ("volume " + n (v)); }
        void metronomePanChanged (double p) override { seen.add ("pan " + n (p)); }
        void metronomeEnabledChanged (bool e) override { seen.add ("enabled " + juce::String ((int) e)); }
        void metronomeAutoOnPlayChanged (bool a) override { seen.add ("auto " + juce::String ((int) a)); }
        void metronomeSoundChanged (int i, int s) override { seen.add ("sound " + juce::String (i) + " " + juce::String (s)); }
    };

    class MetronomeFixture : public ::testing::Test
    {
    protected:
        MetronomeFixture()
        {
            // 4/4 bars of 2 s (120 bpm) up to 20 s, then bars of 8/3 s (90 bpm);
            // a 3/4 marker at 10 s (the bar list keeps its own lengths).
            timeSignatures.getTree().appendChild (TimeSignatureDataModel::createTimeSignatureMarker ({ 0.0, 4, 4, 0, false }), nullptr);
            timeSignatures.getTree().appendChild (TimeSignatureDataModel::createTimeSignatureMarker ({ 10.0, 3, 4, 5, false }), nullptr);
            // The markers were put straight into the tree, so signatures cached earlier have to be
            // dropped before the bars use them.
            timeSignatures.invalidateCache();
            auto list = std::make_shared<BeatTimings>();
            for (int i = 0; i < 10; ++i)
                list->push_back ({ 2.0f * (float) i, i, 1, 0 });
            for (int i = 0; i < 10; ++i)
                list->push_back ({ 20.0f + 8.0f / 3.0f * (float) i, 10 + i, 1, 0 });
            bars.replaceBarTimings (list, false, nullptr, false);
            // Added last, so nothing done during the setup appears in the events.
            model.addListener (&events);
        }
        // events is declared after the model and destroyed before it. Removing the listener here
        // keeps the model from holding a pointer to a dead object.
        ~MetronomeFixture() override { model.removeListener (&events); }

        juce::ValueTree settings = [] {
            juce::ValueTree s { IDs::AppSettings };
            s.setProperty (IDs::MetroSnds, "0,1,2,5,", nullptr);
            return s;
        }();
        TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
        TimeSignatureDataModel timeSignatures;
        BeatsDataModel bars { timeSignatures };
        MetronomeDataModel model { settings, transport, bars, timeSignatures };
        Events events;
    };
}

TEST_F (MetronomeFixture, EnablingWhileStoppedTakesTheBarLengthAtThePlayhead)
{
    // 12 s lies after the 3/4 marker at 10 s, so the bar length taken over is 3/4.
    transport.playheadTime = 12.0;
    events.seen.clear();
    model.setMetronomeEnabled (true);
    // Switching on a second time changes nothing and must not add any events.
    model.setMetronomeEnabled (true);
    EXPECT_EQ (events.seen, juce::StringArray ({ "enabled 1", "timesig 3/4", "state 11" }));
    EXPECT_TRUE ((bool) model.tree[IDs::MetronomeEnabled]);

    events.seen.clear();
    model.setMetronomeEnabled (false);
    model.playStateChanged (PlayState::playing);
    // This position is in the 4/4 part. If the model still took over the bar length during
    // playback, beatsPerBar would turn to 4 below.
    transport.playheadTime = 2.0;
    events.seen.clear();
    model.setMetronomeEnabled (true);
    EXPECT_EQ (model.beatsPerBar, 3);  // playing: the song's bars decide, not the model
    EXPECT_EQ (events.seen, juce::StringArray ({ "enabled 1", "state 10" }));
}

TEST_F (MetronomeFixture, AutoOnPlayFollowsPlayback)
{
    model.setAutoOnPlay (true);
    EXPECT_EQ (events.seen, juce::StringArray ({ "auto 1" }));
    events.seen.clear();

    model.playStateChanged (PlayState::playing);
    EXPECT_TRUE (model.enabled.get());
    // Only the last event counts here: by then the metronome is on and follows the song.
    EXPECT_EQ (events.seen[events.seen.size() - 1], "state 10");

    events.seen.clear();
    model.playStateChanged (PlayState::paused);
    EXPECT_FALSE (model.enabled.get());
    // A pause reports the state twice, and both reports already say off. The list pins that number
    // down as well as the order.
    EXPECT_EQ (events.seen, juce::StringArray ({ "enabled 0", "state 00", "state 00" }));

    // Switching the option while playing switches the metronome at once.
    model.setAutoOnPlay (false);
    model.playStateChanged (PlayState::stopped);
    // The model was just told that playback stopped, while the transport says it is playing.
    // Switching the option on must go by the transport.
    transport.playState = PlayState::playing;
    model.setAutoOnPlay (true);
    EXPECT_TRUE (model.enabled.get());
    model.setAutoOnPlay (false);
    EXPECT_FALSE (model.enabled.get());
}

TEST_F (MetronomeFixture, SoundsAreStoredAsTextInTheSettings)
{
    model.setBeatSound (2, 7);
    // The whole list is written back, including the comma at the end.
    EXPECT_EQ (settings[IDs::MetroSnds].toString(), "0,1,7,5,");
    EXPECT_EQ (events.seen, juce::StringArray ({ "sound 2 7" }));

    // Values out of range are refused here, not adjusted: slots go from 0 to 3 and sounds from 0
    // to 20. No event is sent and the stored list stays as it was.
    for (auto [index, sound] : { std::pair (4, 3), std::pair (-1, 3), std::pair (1, 21), std::pair (1, -2) })
        model.setBeatSound (index, sound);
    EXPECT_EQ (model.sounds, (std::vector<int> { 0, 1, 7, 5 }));
    EXPECT_EQ (events.seen.size(), 1);

    // Parsing, unlike setBeatSound, adjusts what it finds. 25 becomes 20 and -4 becomes 0, a
    // number too long for an int ends at 20, and text that is no number counts as 0. Missing
    // entries are filled with 0 and a fifth one is ignored. Line breaks separate entries just as
    // commas do, and \r\n counts as a single break.
    struct Case { const char* text; std::array<int, 4> sounds; };
    const Case cases[] = {
        { "0,1,2,5,", { 0, 1, 2, 5 } },
        { "3", { 3, 0, 0, 0 } },
        { "25,-4,2,5", { 20, 0, 2, 5 } },
        { "4\n5\r\n6,7,8", { 4, 5, 6, 7 } },
        { "x,9,99999999999999999999,2", { 0, 9, 20, 2 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MetronomeDataModel::parseSounds (c.text), c.sounds) << c.text;
}

TEST_F (MetronomeFixture, PreferencesComeFromAndGoToTheSettings)
{
    juce::ValueTree s (IDs::AppSettings);
    s.setProperty (IDs::MetroSubdivisions, 12, nullptr);
    s.setProperty ("CountIn", true, nullptr);
    s.setProperty (IDs::CountInNumBars, 2, nullptr);
    // A second model is needed because the preferences are read during construction. The 12
    // subdivisions are limited to 8, and since the tree has no sound list, the default one is
    // used.
    MetronomeDataModel m { s, transport, bars, timeSignatures };
    EXPECT_EQ (m.subdivisions, 8);
    EXPECT_TRUE (m.countInEnabled);
    EXPECT_EQ (m.countInBars, 2);
    EXPECT_EQ (m.sounds, (std::vector<int> { 0, 1, 2, 5 })); // default list

    m.setSubdivisions (3);
    m.setCountInEnabled (false);
    m.setCountInBars (4);
    EXPECT_EQ ((int) s[IDs::MetroSubdivisions], 3);
    EXPECT_FALSE ((bool) s["CountIn"]);
    EXPECT_EQ ((int) s[IDs::CountInNumBars], 4);
}

TEST_F (MetronomeFixture, TempoFollowsTheBarUnderThePlayhead)
{
    // The control bar shows the tempo of the bar under the playhead (INST).
    model.setShowBpm (false);
    model.playheadTimeChanged (5.5);
    // Still a 4/4 bar of 2 s, so the tempo remains 120 and no second event is sent.
    model.playheadTimeChanged (6.0);
    EXPECT_EQ (events.seen, juce::StringArray ({ "tempo 120.00 1.00" }));  // first write only
    model.playheadTimeChanged (12.0);   // 3/4 in bars of 2 s
    // The tempo is the signature's beats divided by the bar's length. Three beats in 2 s give 90,
    // and three beats in 8/3 s give 67.5.
    model.playheadTimeChanged (25.0);   // 3/4 in bars of 8/3 s
    EXPECT_EQ (events.seen, juce::StringArray ({ "tempo 120.00 1.00", "tempo 90.00 1.00", "tempo 67.50 1.00" }));

    // A change of speed is reported with the tempo unchanged; the two values are sent side by side
    // and not multiplied here.
    model.setSpeed (0.5f);
    EXPECT_EQ (events.seen[3], "tempo 67.50 0.50");

    // With the global tempo shown (GLB), the clicks still keep the bar's tempo,
    // not the song's average.
    model.setShowBpm (true);
    // The song's average has to differ from the bar's tempo, or the next check could not tell
    // which of the two was used.
    ASSERT_NE (bars.getAvgBpm(), 67.5f);
    model.playheadTimeChanged (25.0);
    EXPECT_FLOAT_EQ (model.tempo.get(), 67.5f);
    model.playheadTimeChanged (5.5);
    EXPECT_FLOAT_EQ (model.tempo.get(), 120.0f);

    // A bar model without bars leaves the last tempo.
    const float last = model.tempo.get();
    bars.replaceBarTimings (std::make_shared<BeatTimings>(), false, nullptr, false);
    model.playheadTimeChanged (30.0);
    EXPECT_FLOAT_EQ (model.tempo.get(), last);
}

TEST_F (MetronomeFixture, OnlyTheListenedPropertiesNotify)
{
    // Writing this property directly sends no event; switching the metronome on for its listeners
    // takes setMetronomeEnabled. Volume and pan are reported straight from the tree.
    model.tree.setProperty (IDs::MetronomeEnabled, true, nullptr);
    EXPECT_TRUE (events.seen.isEmpty());
    model.tree.setProperty (IDs::MetronomeVolume, 0.5f, nullptr);
    model.tree.setProperty (IDs::MetronomePan, -0.25, nullptr);
    EXPECT_EQ (events.seen, juce::StringArray ({ "volume 0.50", "pan -0.25" }));
}

TEST_F (MetronomeFixture, LoadingASongCopiesAndReplaysItsValues)
{
    // The song brings only a tempo and a pan. Volume and the auto option must still be reported,
    // with their defaults 1.00 and 0, so that listeners don't keep values from the song before.
    juce::ValueTree song (IDs::Metronome);
    song.setProperty (IDs::MetronomeBPM, 96.0, nullptr);
    song.setProperty (IDs::MetronomePan, 0.5, nullptr);
    // Set by hand, to show that loading a song ends a count-in that is still running.
    model.countInRunning = true;
    model.LoadFromSong (song);
    EXPECT_EQ (model.tempo.get(), 96.0f);
    EXPECT_EQ (model.volume.get(), 1.0f);
    EXPECT_FALSE (model.countInRunning);
    EXPECT_TRUE (events.seen.contains ("tempo 96.00 1.00"));
    EXPECT_TRUE (events.seen.contains ("volume 1.00"));
    EXPECT_TRUE (events.seen.contains ("auto 0"));
}
