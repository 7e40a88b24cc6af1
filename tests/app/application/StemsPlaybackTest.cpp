// Stems end to end in the running application on the JACK dummy device: a
// WAV is opened, its stems are generated with the exact-gain test model and
// played, and muting the drums lowers what the device is sent.
#include "beats/AlgoController.h"
#include "application/MainComponent.h"
#include "RunningAppFixture.h"

#include "audio/SongAudioPlayer.h"
#include "rt/DspProcessor.h"
#include "rt/MultiMixer.h"
#include "core/Identifiers.h"

class StemsPlayback : public RunningApp {};

TEST_F (StemsPlayback, GeneratedStemsPlayAndMutingTheDrumsLowersTheOutput)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NE (app->getPlayer(), nullptr);

    const auto resources = folder.getChildFile ("Resources");
    resources.createDirectory();
    ASSERT_TRUE (testenv::dataDir().getChildFile ("stems/gain_assets4.dat").copyFileTo (resources.getChildFile ("assets4.dat")));
    auto& stems = app->stemsModel;
    stems.options.resourcesDir = resources.getFullPathName();

    // Long enough to go on playing while a late device catches up.
    const auto wav = writeTestWav (folder.getChildFile ("mix.wav"), 12.0);
    ASSERT_TRUE (app->openAudioFile (wav, false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 11.9; }));

    stems.GenerateStems ({ "Drums", "Bass", "the rest", "Vocals" }, 4);
    ASSERT_TRUE (runUntil ([&] { return ! stems.isGeneratingStems(); }, 30000));
    ASSERT_NE (stems.getStemMixer(), nullptr);
    ASSERT_EQ (stems.getStemMixer()->getNumTracks(), 4);
    EXPECT_TRUE (app->getPlayer()->isUsingStems());
    EXPECT_TRUE (prompt.asked.empty());

    auto& transport = app->transportModel;
    transport.SetPlayheadTime (true, 0.2);
    transport.SetPlayState (PlayState::playing);
    ASSERT_TRUE (runUntil ([&] { return app->getPlayer()->getPlayPositionSeconds() > 0.4; }, 5000));
    const float before = outputLevel();

    // Drums carry a quarter of the left channel in the test model.
    ASSERT_EQ (stems.tree.getChild (0).getProperty (IDs::StemName).toString(), "Drums");
    stems.setStemMute (0, true, true);
    EXPECT_TRUE (stems.getStemMixer()->isTrackMuted (0));
    const float muted = outputLevelNear (0.75f, before);

    stems.setStemMute (0, false, true);
    const float again = outputLevelNear (1.0f, before);
    transport.SetPlayState (PlayState::paused);

    EXPECT_GT (before, 0.05f);
    EXPECT_NEAR (muted / before, 0.75f, 0.08f) << before << " " << muted;
    EXPECT_NEAR (again / before, 1.0f, 0.08f) << before << " " << again;
}

TEST_F (StemsPlayback, SavingTheSongWritesItsStemsAndReopeningLoadsThemWithTheirSettings)
{
    const auto resources = folder.getChildFile ("Resources");
    resources.createDirectory();
    ASSERT_TRUE (testenv::dataDir().getChildFile ("stems/gain_assets4.dat").copyFileTo (resources.getChildFile ("assets4.dat")));
    auto& stems = app->stemsModel;
    stems.options.resourcesDir = resources.getFullPathName();

    const auto wav = writeTestWav (folder.getChildFile ("keep.wav"), 2.0);
    ASSERT_TRUE (app->openAudioFile (wav, false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 1.9; }));
    // The automatic analysis changes the song when it ends: the save comes after it.
    auto song = current();
    ASSERT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr && ! song->getAlgoController()->running; }, 60000));
    stems.GenerateStems ({ "Drums", "Bass", "the rest", "Vocals" }, 4);
    ASSERT_TRUE (runUntil ([&] { return ! stems.isGeneratingStems(); }, 30000));
    ASSERT_NE (stems.getStemMixer(), nullptr);
    stems.setStemVolume (1, 0.5f);
    EXPECT_FALSE (stems.areStemsSaved());

    // The song's own save writes the stems.
    ASSERT_EQ (current()->save (false, false), juce::FileBasedDocument::savedOk);
    ASSERT_TRUE (runUntil ([&] { return ! stems.isSavingStems(); }, 30000));
    EXPECT_TRUE (stems.areStemsSaved());
    // Nothing echoed back by the mixer marks the saved song as changed.
    runFor (500);
    EXPECT_FALSE (current()->hasChangedSinceSaved());
    const juce::File stemFolder (juce::String (stems.getStemFolder (true)));
    for (auto name : { "Drums", "Bass", "the rest", "Vocals" })
        EXPECT_TRUE (stemFolder.getChildFile (juce::String (name) + ".flac").existsAsFile()) << name;

    // Another song, then this one again: its stems come back from the files.
    openSong ("other", 1.0);
    EXPECT_EQ (stems.getStemMixer(), nullptr);
    EXPECT_TRUE (prompt.asked.empty()) << (prompt.asked.empty() ? juce::String() : prompt.asked[0].message);
    // The new song is not kept.
    prompt.yesNoCancelAnswers.push_back (UserPrompt::Answer::no);
    ASSERT_TRUE (app->openAudioFile (wav, true));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([&] { return stems.getStemMixer() != nullptr && ! stems.isLoadingStems(); }, 30000));
    auto mixer = stems.getStemMixer();
    EXPECT_EQ (mixer->getNumTracks(), 4);
    EXPECT_EQ (stems.tree.getChild (1).getProperty (IDs::StemName).toString(), "Bass");
    EXPECT_FLOAT_EQ (mixer->getTrackGain (1), 0.5f);
    EXPECT_TRUE (stems.stemsEnabled.get());
}
