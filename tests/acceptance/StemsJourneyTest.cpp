// A musician's stems journey in the running application on the JACK dummy
// device: stems are generated, the drums muted and the bass soloed on the
// mixer's strips, the device output follows, and after a restart the song's
// stems come back from their files without being computed again.
#include "JourneyFixture.h"

#include "app/BottomPanelContent.h"
#include "audio/SongAudioPlayer.h"
#include "audio/rt/DspProcessor.h"
#include "audio/rt/MultiMixer.h"
#include "stems/ui/MixerComponent.h"

using journey::findChild;

class StemsJourney : public Journey
{
protected:
    // Gives null when the bottom panel or the mixer in it can't be found, which the test checks
    // before it touches a strip. The short run after the tab change lets the panel settle before
    // the search.
    MixerComponent* showMixer()
    {
        auto* bottom = findChild<BottomPanelContent> (window());
        if (bottom == nullptr)
            return nullptr;
        bottom->setCurrentTabIndex (1);
        runFor (100);
        return findChild<MixerComponent> (*bottom);
    }
};

TEST_F (StemsJourney, MuteSoloFollowTheOutputAndStemsReloadWithoutRecomputing)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    const auto resources = folder.getChildFile ("Resources");
    resources.createDirectory();
    // The file is copied under the name assets4.dat, and resourcesDir is pointed at its folder
    // before GenerateStems is called.
    ASSERT_TRUE (testenv::dataDir().getChildFile ("stems/gain_assets4.dat").copyFileTo (resources.getChildFile ("assets4.dat")));
    app->stemsModel.services.resourcesDir = resources.getFullPathName();

    const auto wav = writeTestWav (folder.getChildFile ("journey.wav"), 4.0);
    ASSERT_TRUE (app->openAudioFile (wav, false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 3.9; }));
    app->stemsModel.GenerateStems ({ "Drums", "Bass", "the rest", "Vocals" }, 4);
    ASSERT_TRUE (runUntil ([this] { return ! app->stemsModel.isGeneratingStems(); }, 30000));
    ASSERT_NE (app->stemsModel.getStemMixer(), nullptr);

    auto* mixer = showMixer();
    ASSERT_NE (mixer, nullptr);
    auto& transport = app->transportModel;
    transport.SetPlayheadTime (true, 0.2);
    transport.SetPlayState (PlayState::playing);
    // Playback starts at 0.2 s, and the first level is read only once the position has passed 0.4
    // s, so the device is known to be playing by then.
    ASSERT_TRUE (runUntil ([this] { return app->getPlayer()->getPlayPositionSeconds() > 0.4; }, 5000));
    const float all = outputLevel();

    // The strips' own buttons, clicked as the user does.
    mixer->stemStrip (0).muteButton.triggerClick();
    // The click takes effect while the application runs on, so each level is read after a short
    // run and not straight after the click.
    runFor (100);
    const float drumsMuted = outputLevel();
    mixer->stemStrip (1).soloButton.triggerClick();
    runFor (100);
    const float bassOnly = outputLevel();
    transport.SetPlayState (PlayState::paused);

    auto stemMixer = app->stemsModel.getStemMixer();
    // Only strip 0 was muted by its button. Tracks 2 and 3 must report muted as well because track
    // 1 is soloed, so isTrackMuted is expected to reflect solo too.
    EXPECT_TRUE (stemMixer->isTrackMuted (0));
    EXPECT_FALSE (stemMixer->isTrackMuted (1));
    EXPECT_TRUE (stemMixer->isTrackMuted (2) && stemMixer->isTrackMuted (3));
    EXPECT_GT (all, 0.05f);
    // Muting one of four equal shares leaves three quarters of the level; ratios from 0.67 to 0.83
    // pass. The check on the full level before it shows up a silent run, for which the ratio would
    // mean nothing.
    EXPECT_NEAR (drumsMuted / all, 0.75f, 0.08f) << all << " " << drumsMuted;
    EXPECT_LT (bassOnly, drumsMuted * 0.9f) << drumsMuted << " " << bassOnly;
    EXPECT_GT (bassOnly, 0.0f);
    journey::saveSnapshot (*mixer, "stems-mixer");

    // Saved with the song, then the application closes and starts again.
    ASSERT_EQ (current()->save (false, false), juce::FileBasedDocument::savedOk);
    // The stems are still being written after save has returned. Restarting before they are done
    // could leave the second start without files to load.
    ASSERT_TRUE (runUntil ([this] { return ! app->stemsModel.isSavingStems(); }, 30000));
    // The path is taken before the restart, while current() still gives the song that was saved.
    const auto song = current()->getFile();
    restart();
    ASSERT_NE (app->openSongFile (song, 0), nullptr);
    bool computed = false;
    ASSERT_TRUE (runUntil ([&] {
        // Once a poll has seen generation running, the flag stays true, so a computation that ends
        // before the mixer appears still fails the test.
        computed = computed || app->stemsModel.isGeneratingStems();
        return app->stemsModel.getStemMixer() != nullptr && ! app->stemsModel.isLoadingStems();
    }, 30000));
    EXPECT_FALSE (computed) << "the stems were computed again";
    // The earlier pointer belongs to the mixer from before the restart, so it is fetched again.
    stemMixer = app->stemsModel.getStemMixer();
    EXPECT_EQ (stemMixer->getNumTracks(), 4);
    EXPECT_TRUE (stemMixer->isTrackMuted (0));
    EXPECT_FALSE (stemMixer->isTrackMuted (1));
    EXPECT_TRUE (prompt.asked.empty()) << (prompt.asked.empty() ? juce::String() : prompt.asked[0].message);
}
