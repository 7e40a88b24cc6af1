// A musician's stems journey in the running application on the JACK dummy
// device: stems are generated, the drums muted and the bass soloed on the
// mixer's strips, the device output follows, and after a restart the song's
// stems come back from their files without being computed again.
#include "JourneyFixture.h"

#include "application/BottomPanelContent.h"
#include "audio/SongAudioPlayer.h"
#include "rt/DspProcessor.h"
#include "rt/MultiMixer.h"
#include "mixer/MixerComponent.h"
#include "core/PlatformTrash.h"

#include <csignal>
#include <sys/resource.h>

using journey::findChild;

namespace
{
    // A WAV of seeded noise, which no encoder makes small.
    juce::File writeNoiseWav (const juce::File& file, double seconds)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::AudioBuffer<float> buffer (2, (int) (seconds * 44100.0));
        juce::Random random (17);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        return file;
    }

    // No file of this process grows past the size while it lives: a disk
    // that fills up. Writes past it fail instead of ending the process.
    class FileSizeLimit
    {
    public:
        explicit FileSizeLimit (rlim_t bytes)
        {
            getrlimit (RLIMIT_FSIZE, &old);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit limit = old;
            limit.rlim_cur = bytes;
            setrlimit (RLIMIT_FSIZE, &limit);
        }
        ~FileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &old);
            std::signal (SIGXFSZ, previousHandler);
        }

    private:
        rlimit old {};
        void (*previousHandler) (int) = nullptr;
    };
}

class StemsJourney : public Journey
{
protected:
    MixerComponent* showMixer()
    {
        auto* bottom = findChild<BottomPanelContent> (window());
        if (bottom == nullptr)
            return nullptr;
        bottom->setCurrentTabIndex (1);
        runFor (100);
        return findChild<MixerComponent> (*bottom);
    }

    // Generates the four stems of the current song.
    bool generateStems()
    {
        app->stemsModel.GenerateStems ({ "Drums", "Bass", "the rest", "Vocals" }, 4);
        return runUntil ([this] { return ! app->stemsModel.isGeneratingStems(); }, 30000)
            && app->stemsModel.getStemMixer() != nullptr;
    }

    // Ctrl+S, and the wait until its stems are written.
    bool saveWithKeys()
    {
        return invoke (CommandIDs::saveSong) && runUntil ([this] { return ! app->stemsModel.isSavingStems(); }, 30000);
    }

    juce::File stemFolder() const { return juce::File (juce::String (app->stemsModel.getStemFolder (true))); }

    struct SavedStems
    {
        juce::File folder;
        std::map<juce::String, juce::String> hashes;  // of each file in the folder
    };

    // A song of noise opened and analysed, its four stems made with the test
    // model and saved by Ctrl+S.
    void openNoiseSongWithSavedStems (const juce::String& fileName, SavedStems& saved)
    {
        ASSERT_NO_FATAL_FAILURE (useTestModel());
        ASSERT_TRUE (app->openAudioFile (writeNoiseWav (folder.getChildFile (fileName), 4.0), false));
        ASSERT_TRUE (waitForSwitch());
        ASSERT_TRUE (waitForAnalysis());
        ASSERT_TRUE (generateStems());
        ASSERT_TRUE (saveWithKeys());
        saved.folder = stemFolder();
        saved.hashes = journey::hashTree (saved.folder);
        ASSERT_EQ (saved.hashes.size(), 4u);
    }

    int askedTitled (const juce::String& title) const
    {
        return (int) std::count_if (prompt.asked.begin(), prompt.asked.end(), [&] (const auto& a) { return a.title == title; });
    }

    // The last message of that title as the real dialog shows it, saved to be looked at.
    void snapshotMessage (const juce::String& title, const juce::String& name)
    {
        for (auto a = prompt.asked.rbegin(); a != prompt.asked.rend(); ++a)
            if (a->title == title)
            {
                juce::AlertWindow box (a->title, a->message, juce::MessageBoxIconType::WarningIcon);
                box.addButton ("OK", 1);
                journey::saveSnapshot (box, name);
                return;
            }
    }

    // Opens a saved song and waits for its stems; computed says whether they were separated again.
    bool openAndWaitForStems (const juce::File& song, bool& computed)
    {
        computed = false;
        if (app->openSongFile (song, 0) == nullptr)
            return false;
        return runUntil ([&] {
            computed = computed || app->stemsModel.isGeneratingStems();
            return app->stemsModel.getStemMixer() != nullptr && ! app->stemsModel.isLoadingStems();
        }, 30000);
    }
};

TEST_F (StemsJourney, MuteSoloFollowTheOutputAndStemsReloadWithoutRecomputing)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NO_FATAL_FAILURE (useTestModel());

    // Long enough to go on playing while a late device catches up.
    const auto wav = writeTestWav (folder.getChildFile ("journey.wav"), 12.0);
    ASSERT_TRUE (app->openAudioFile (wav, false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 11.9; }));
    app->stemsModel.GenerateStems ({ "Drums", "Bass", "the rest", "Vocals" }, 4);
    ASSERT_TRUE (runUntil ([this] { return ! app->stemsModel.isGeneratingStems(); }, 30000));
    ASSERT_NE (app->stemsModel.getStemMixer(), nullptr);

    auto* mixer = showMixer();
    ASSERT_NE (mixer, nullptr);
    auto& transport = app->transportModel;
    transport.SetPlayheadTime (true, 0.2);
    transport.SetPlayState (PlayState::playing);
    ASSERT_TRUE (runUntil ([this] { return app->getPlayer()->getPlayPositionSeconds() > 0.4; }, 5000));
    const float all = outputLevel();

    // The strips' own buttons, clicked as the user does.
    mixer->stemStrip (0).muteButton.triggerClick();
    const float drumsMuted = outputLevelNear (0.75f, all);
    mixer->stemStrip (1).soloButton.triggerClick();
    runFor (100);
    const float bassOnly = outputLevel();
    transport.SetPlayState (PlayState::paused);

    auto stemMixer = app->stemsModel.getStemMixer();
    EXPECT_TRUE (stemMixer->isTrackMuted (0));
    EXPECT_FALSE (stemMixer->isTrackMuted (1));
    EXPECT_TRUE (stemMixer->isTrackMuted (2) && stemMixer->isTrackMuted (3));
    EXPECT_GT (all, 0.05f);
    EXPECT_NEAR (drumsMuted / all, 0.75f, 0.08f) << all << " " << drumsMuted;
    EXPECT_LT (bassOnly, drumsMuted * 0.9f) << drumsMuted << " " << bassOnly;
    EXPECT_GT (bassOnly, 0.0f);
    journey::saveSnapshot (*mixer, "stems-mixer");

    // Saved with the song, then the application closes and starts again.
    ASSERT_EQ (current()->save (false, false), juce::FileBasedDocument::savedOk);
    ASSERT_TRUE (runUntil ([this] { return ! app->stemsModel.isSavingStems(); }, 30000));
    const auto song = current()->getFile();
    restart();
    bool computed = false;
    ASSERT_TRUE (openAndWaitForStems (song, computed));
    EXPECT_FALSE (computed) << "the stems were computed again";
    stemMixer = app->stemsModel.getStemMixer();
    EXPECT_EQ (stemMixer->getNumTracks(), 4);
    EXPECT_TRUE (stemMixer->isTrackMuted (0));
    EXPECT_FALSE (stemMixer->isTrackMuted (1));
    EXPECT_TRUE (prompt.asked.empty()) << (prompt.asked.empty() ? juce::String() : prompt.asked[0].message);
}

// A song file may name a stem with characters no file name carries (a colon,
// a question mark): its stem is saved under the cleaned name and found again
// when the song opens, with the name the user gave it.
TEST_F (StemsJourney, AStemNamedWhatNoFileMayBeComesBackFromItsFile)
{
    ASSERT_NO_FATAL_FAILURE (useTestModel());

    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("odd.wav"), 3.0), false));
    ASSERT_TRUE (waitForSwitch());
    app->stemsModel.GenerateStems ({ "Drums", "Bass", "the rest", "Vocals" }, 4);
    ASSERT_TRUE (runUntil ([this] { return ! app->stemsModel.isGeneratingStems(); }, 30000));
    ASSERT_EQ (current()->save (false, false), juce::FileBasedDocument::savedOk);
    ASSERT_TRUE (runUntil ([this] { return ! app->stemsModel.isSavingStems(); }, 30000));
    const auto song = current()->getFile();
    const juce::File stemsFolder (juce::String (app->stemsModel.getStemFolder (true)));
    const auto extension = juce::String (app->stemsModel.getStemFileExtension());

    restart ([&] {
        // The song names its bass "Bass: low?", whose file is "Bass low".
        auto tree = juce::ValueTree::fromXml (song.loadFileAsString());
        auto stems = tree.getChildWithName (IDs::Stems);
        auto bass = stems.getChildWithProperty (IDs::StemName, "Bass");
        ASSERT_TRUE (bass.isValid());
        bass.setProperty (IDs::StemName, "Bass: low?", nullptr);
        bass.setProperty (IDs::StemDisplayName, "Low end", nullptr);
        ASSERT_TRUE (song.replaceWithText (tree.toXmlString()));
        ASSERT_TRUE (stemsFolder.getChildFile ("Bass" + extension).moveFileTo (stemsFolder.getChildFile ("Bass low" + extension)));
    });
    bool computed = false;
    ASSERT_TRUE (openAndWaitForStems (song, computed));
    EXPECT_FALSE (computed) << "the stems were computed again";
    EXPECT_EQ (app->stemsModel.getStemMixer()->getNumTracks(), 4);
    auto bass = app->stemsModel.tree.getChild (1);
    EXPECT_EQ (bass.getProperty (IDs::StemDisplayName).toString(), "Low end");

    auto* mixer = showMixer();
    ASSERT_NE (mixer, nullptr);
    journey::saveSnapshot (*mixer, "stems-mixer-odd-name");
    EXPECT_TRUE (prompt.asked.empty()) << (prompt.asked.empty() ? juce::String() : prompt.asked[0].message);
}

// Generated stems live only in memory until saved: closing the window asks
// as for any other change (and stays open on "Cancel"), switching songs asks
// and "Save" writes them before the next song loads, "Discard changes" asks
// once and lets them go.
TEST_F (StemsJourney, UnsavedStemsAreAskedAboutBeforeTheyAreLost)
{
    ASSERT_NO_FATAL_FAILURE (useTestModel());
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("first.wav"), 3.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (waitForAnalysis());
    ASSERT_EQ (current()->save (false, false), juce::FileBasedDocument::savedOk);
    ASSERT_FALSE (current()->hasChangedSinceSaved());
    const auto first = current();
    ASSERT_TRUE (generateStems());

    prompt.yesNoCancelAnswers = { UserPrompt::Answer::cancel };
    window().closeButtonPressed();
    runFor (200);
    ASSERT_EQ (askedTitled ("Closing document..."), 1);
    EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent()) << "the application quit";
    EXPECT_EQ (current(), first);
    EXPECT_NE (app->stemsModel.getStemMixer(), nullptr);

    // Another song: "Save" writes the stems, then the song switches.
    const auto stems = stemFolder();
    prompt.asked.clear();
    prompt.yesNoCancelAnswers = { UserPrompt::Answer::yes };
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("second.wav"), 3.0), false));
    ASSERT_TRUE (runUntil ([&] { return ! window().isSongPending(); }, 30000));
    EXPECT_EQ (askedTitled ("Closing document..."), 1);
    EXPECT_NE (current(), first);
    for (auto name : { "Drums", "Bass", "the rest", "Vocals" })
        EXPECT_TRUE (stems.getChildFile (juce::String (name) + app->stemsModel.getStemFileExtension()).existsAsFile()) << name;

    // Stems of the second song, discarded on the way to a third: asked once, nothing written.
    ASSERT_TRUE (waitForAnalysis());
    ASSERT_EQ (current()->save (false, false), juce::FileBasedDocument::savedOk);
    ASSERT_TRUE (generateStems());
    const auto discarded = stemFolder();
    prompt.asked.clear();
    prompt.yesNoCancelAnswers = { UserPrompt::Answer::no, UserPrompt::Answer::cancel };
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("third.wav"), 1.0), false));
    ASSERT_TRUE (waitForSwitch());
    EXPECT_EQ (askedTitled ("Closing document..."), 1);
    EXPECT_EQ (window().getName(), "Tune Forge 5 - third");
    EXPECT_FALSE (discarded.getChildFile ("Drums" + juce::String (app->stemsModel.getStemFileExtension())).exists());
}

// Ctrl+S with stems saved before: until every new stem is written the stem
// folder holds the whole earlier set, so a save cut short at any moment (the
// application killed, the power gone) leaves a set that plays complete.
TEST_F (StemsJourney, WhileStemsAreSavedTheirFolderHoldsTheWholeEarlierSet)
{
    SavedStems saved;
    ASSERT_NO_FATAL_FAILURE (openNoiseSongWithSavedStems ("take.wav", saved));

    ASSERT_TRUE (generateStems());
    ASSERT_TRUE (invoke (CommandIDs::saveSong));
    ASSERT_TRUE (app->stemsModel.isSavingStems());
    int looks = 0;
    const auto giveUp = juce::Time::getMillisecondCounter() + 30000u * (juce::uint32) testenv::timeoutFactor();
    while (app->stemsModel.isSavingStems() && juce::Time::getMillisecondCounter() < giveUp)
    {
        ++looks;
        // Only what a reopened song would load counts: the audio files directly in the folder.
        std::map<juce::String, juce::String> visible;
        for (const auto& entry : juce::RangedDirectoryIterator (saved.folder, false, "*", juce::File::findFiles))
            if (! entry.getFile().getFileName().startsWithChar ('.'))
                visible[entry.getFile().getFullPathName()] = juce::SHA256 (entry.getFile()).toHexString();
        ASSERT_EQ (visible, saved.hashes) << "after " << looks << " looks the folder held a partial set";
        runFor (2);
    }
    ASSERT_FALSE (app->stemsModel.isSavingStems());
    EXPECT_TRUE (app->stemsModel.areStemsSaved());
    EXPECT_EQ (journey::hashTree (saved.folder).size(), 4u);
    EXPECT_EQ (askedTitled ("Stems not saved"), 0);
}

// A disk that fills up while stems are saved: the saved set stays as it
// was, the user is told, and the stems, still unsaved, are asked about when
// the window closes; a save once there is room writes them.
TEST_F (StemsJourney, AStemSaveThatFailsLeavesTheSavedSetAndSaysSo)
{
    SavedStems saved;
    ASSERT_NO_FATAL_FAILURE (openNoiseSongWithSavedStems ("full.wav", saved));

    ASSERT_TRUE (generateStems());
    {
        const FileSizeLimit full (128 * 1024);
        ASSERT_TRUE (saveWithKeys());
    }
    EXPECT_EQ (journey::hashTree (saved.folder), saved.hashes);
    ASSERT_EQ (askedTitled ("Stems not saved"), 1);
    snapshotMessage ("Stems not saved", "stems-not-saved");
    EXPECT_FALSE (app->stemsModel.areStemsSaved());
    EXPECT_FALSE (current()->hasChangedSinceSaved()) << "the song file itself was saved";

    prompt.asked.clear();
    prompt.yesNoCancelAnswers = { UserPrompt::Answer::cancel };
    window().closeButtonPressed();
    runFor (200);
    EXPECT_EQ (askedTitled ("Closing document..."), 1);
    EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent()) << "the application quit";

    prompt.asked.clear();
    ASSERT_TRUE (saveWithKeys());
    EXPECT_TRUE (app->stemsModel.areStemsSaved());
    EXPECT_EQ (journey::hashTree (saved.folder).size(), 4u);
    EXPECT_TRUE (prompt.asked.empty()) << prompt.asked[0].title;
}

// A song whose stem set lacks stems it plays (a save by an older version
// cut short, files taken away) opens with its own recording and says which
// stems are missing; what killed saves left in the stem and playlist folders
// goes to the trash at the next start.
TEST_F (StemsJourney, AnIncompleteStemSetIsToldAndWhatKilledSavesLeftIsSwept)
{
    ASSERT_NO_FATAL_FAILURE (useTestModel());
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("cut.wav"), 3.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (generateStems());
    ASSERT_TRUE (saveWithKeys());
    const auto song = current()->getFile();
    const auto stems = stemFolder();
    const auto extension = juce::String (app->stemsModel.getStemFileExtension());
    const juce::File playlists (app->GetAppSettings()->GetPlaylistDir());
    const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    const juce::File leftovers[] = { stems.getChildFile (".saving-stems-5eed"), stems.getChildFile (".Vocals_temp1a2b" + extension),
                                     playlists.getChildFile (".Practice_temp3c4d.tfpl") };

    restart ([&] {
        for (auto name : { "Bass", "the rest", "Vocals" })
            ASSERT_TRUE (stems.getChildFile (name + extension).deleteFile());
        ASSERT_TRUE (leftovers[0].createDirectory());
        ASSERT_TRUE (leftovers[0].getChildFile ("Drums" + extension).replaceWithText ("partial"));
        for (const auto& f : { leftovers[1], leftovers[2] })
            ASSERT_TRUE (f.getParentDirectory().createDirectory() && f.replaceWithText ("partial"));
        for (const auto& f : { leftovers[0].getChildFile ("Drums" + extension), leftovers[0], leftovers[1], leftovers[2] })
            ASSERT_TRUE (f.setLastModificationTime (hourAgo));
    });
    ASSERT_NE (app->openSongFile (song, 0), nullptr);
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([&] { return askedTitled ("Stems not loaded") > 0; }, 30000));
    const auto told = std::find_if (prompt.asked.begin(), prompt.asked.end(), [] (const auto& a) { return a.title == "Stems not loaded"; });
    EXPECT_TRUE (told->message.contains ("no file for Bass, the rest and Vocals")) << told->message;
    snapshotMessage ("Stems not loaded", "stems-incomplete");
    EXPECT_EQ (app->stemsModel.getStemMixer(), nullptr);
    EXPECT_FALSE (app->stemsModel.stemsEnabled.get());
    EXPECT_FALSE (app->getPlayer()->isUsingStems());
    EXPECT_TRUE (runUntil ([&] { return std::none_of (std::begin (leftovers), std::end (leftovers), [] (auto& f) { return f.exists(); }); }, 10000));
    EXPECT_TRUE (PlatformTrash::getTrashFolder().getChildFile ("files/.Practice_temp3c4d.tfpl").existsAsFile());
    EXPECT_TRUE (stems.getChildFile ("Drums" + extension).existsAsFile());
}

// With stems saved in the song's folder, a song package whose "stems" is a
// link out of it (to a folder of the user's own recordings): saving writes
// nothing there and trashes nothing there, and says why.
TEST_F (StemsJourney, AStemsLinkOutOfTheSongIsNeitherWrittenNorEmptied)
{
    ASSERT_NO_FATAL_FAILURE (useTestModel());
    app->GetAppSettings()->settingsTree.setProperty (IDs::SaveStemsToSongFolder, true, nullptr);
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("linked.wav"), 3.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_EQ (current()->save (false, false), juce::FileBasedDocument::savedOk);
    const auto package = current()->getFile().getParentDirectory();
    ASSERT_TRUE (package.hasFileExtension (".tfsong"));

    const auto mine = folder.getChildFile ("My recordings");
    for (auto name : { "Drums.flac", "Vocals.flac", "Bass.wav", "the rest.ogg" })
        ASSERT_TRUE (writeTestWav (mine.getChildFile (name).withFileExtension (".wav"), 0.5).moveFileTo (mine.getChildFile (name)));
    ASSERT_TRUE (mine.createSymbolicLink (package.getChildFile ("stems"), false));
    const auto before = journey::hashTree (mine);

    ASSERT_TRUE (generateStems());
    ASSERT_TRUE (saveWithKeys());
    EXPECT_EQ (journey::hashTree (mine), before) << "files were written or trashed through the link";
    ASSERT_EQ (askedTitled ("Stems not saved"), 1);
    EXPECT_TRUE (prompt.asked.back().message.contains (mine.getFullPathName())) << prompt.asked.back().message;
    snapshotMessage ("Stems not saved", "stems-link-refused");
    EXPECT_FALSE (app->stemsModel.areStemsSaved());

    // Closing: "Save" cannot write them either, so the window stays open.
    prompt.asked.clear();
    prompt.yesNoCancelAnswers = { UserPrompt::Answer::yes };
    window().closeButtonPressed();
    runFor (200);
    EXPECT_EQ (askedTitled ("Closing document..."), 1);
    EXPECT_EQ (askedTitled ("Stems not saved"), 1);
    EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent()) << "the application quit";
    EXPECT_EQ (journey::hashTree (mine), before);
}

namespace
{
    // The shift of b against a (b[i + lag] ~ a[i]) with the greatest correlation, within +-range.
    int bestLag (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int range)
    {
        int best = 0;
        double bestSum = -1.0e300;
        for (int lag = -range; lag <= range; ++lag)
        {
            double sum = 0.0;
            for (int i = juce::jmax (0, -lag); i < a.getNumSamples() && i + lag < b.getNumSamples(); ++i)
                sum += (double) a.getSample (0, i) * b.getSample (0, i + lag);
            if (sum > bestSum)
            {
                bestSum = sum;
                best = lag;
            }
        }
        return best;
    }

    juce::AudioBuffer<float> readWhole (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
            return {};
        juce::AudioBuffer<float> b ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&b, 0, b.getNumSamples(), 0, true, true);
        return b;
    }
}

// A recording kept as MP3: the stems the application writes for it open
// elsewhere as long as the recording and line up with it sample for sample.
TEST_F (StemsJourney, StemsOfAnMp3LineUpWithTheRecordingItWasMadeFrom)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_NO_FATAL_FAILURE (useTestModel());

    // The recording: tones whose loudness steps every 0.1 s, so only the right shift correlates best.
    const int length = 44100 * 3 + 321;
    juce::AudioBuffer<float> source (2, length);
    juce::Random rng (3);
    float gain = 0.3f;
    for (int i = 0; i < length; ++i)
    {
        if (i % 4410 == 0)
            gain = 0.1f + 0.3f * rng.nextFloat();
        const double t = i / 44100.0;
        const float v = gain * (float) (std::sin (juce::MathConstants<double>::twoPi * 196.0 * t)
                                        + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 311.1 * t));
        source.setSample (0, i, v);
        source.setSample (1, i, 0.8f * v);
    }
    const auto wav = folder.getChildFile ("recording.wav");
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            wav.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (source, 0, length);
    }
    const auto mp3 = folder.getChildFile ("recording.mp3");
    juce::ChildProcess lame;
    ASSERT_TRUE (lame.start (juce::StringArray { TF_LAME_EXECUTABLE, "--quiet", wav.getFullPathName(), mp3.getFullPathName() }));
    lame.waitForProcessToFinish (60000);
    ASSERT_TRUE (mp3.existsAsFile());
    const auto recording = readWhole (wav);

    ASSERT_TRUE (app->openAudioFile (mp3, false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 2.9; }));
    app->stemsModel.GenerateStems ({ "Drums", "Bass", "the rest", "Vocals" }, 4);
    ASSERT_TRUE (runUntil ([this] { return ! app->stemsModel.isGeneratingStems(); }, 30000));
    ASSERT_NE (app->stemsModel.getStemMixer(), nullptr);
    ASSERT_EQ (current()->save (false, false), juce::FileBasedDocument::savedOk);
    ASSERT_TRUE (runUntil ([this] { return ! app->stemsModel.isSavingStems(); }, 30000));

    const auto stemFiles = app->stemsModel.findStemFilesForTracks (app->stemsModel.getStemFolder (true));
    ASSERT_EQ (stemFiles.size(), 4u);
    for (const auto& path : stemFiles)
    {
        const auto stem = readWhole (juce::File (path));
        ASSERT_GT (stem.getNumSamples(), 0) << path;
        EXPECT_EQ (stem.getNumSamples(), recording.getNumSamples()) << path;
        if (stem.getMagnitude (0, 0, stem.getNumSamples()) > 0.01f)
        {
            EXPECT_EQ (bestLag (recording, stem, 2000), 0) << path;
        }
    }
}

TEST_F (StemsJourney, EachSongKeepsItsOwnMixVolumeAndPanAcrossSongSwitches)
{
    ASSERT_NO_FATAL_FAILURE (useTestModel());
    auto* mixer = showMixer();
    ASSERT_NE (mixer, nullptr);
    const auto save = [this] {
        EXPECT_TRUE (invoke (CommandIDs::saveSong));
        EXPECT_TRUE (runUntil ([this] { return ! app->stemsModel.isSavingStems(); }, 30000));
        return current()->getFile();
    };

    // Song A with stems, its Drums strip at half volume.
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("a.wav"), 4.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 3.9; }));
    app->stemsModel.GenerateStems ({ "Drums", "Bass", "the rest", "Vocals" }, 4);
    ASSERT_TRUE (runUntil ([this] { return ! app->stemsModel.isGeneratingStems() && app->stemsModel.getStemMixer() != nullptr; }, 30000));
    runFor (200);
    mixer->stemStrip (0).fader.setValue (0.5, juce::sendNotificationSync);
    const auto songA = save();

    // Song B without stems, its Mix strip at 0.70 and panned to -0.40.
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("b.wav"), 3.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 2.9; }));
    runFor (200);
    mixer->mixStrip.fader.setValue (0.7, juce::sendNotificationSync);
    mixer->mixStrip.panSlider.setValue (-0.4, juce::sendNotificationSync);
    ASSERT_FLOAT_EQ (app->dspModel.songVolume.get(), 0.7f);
    const auto songB = save();

    // A, then B again: B sounds, shows and saves as it was left.
    bool computed = false;
    ASSERT_TRUE (openAndWaitForStems (songA, computed));
    runFor (300);
    ASSERT_NE (app->openSongFile (songB, 0), nullptr);
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 2.9 && app->audioModel.audioLength.get() < 3.1; }));
    runFor (500);
    EXPECT_FLOAT_EQ (app->dspModel.songVolume.get(), 0.7f);
    EXPECT_FLOAT_EQ (app->dspModel.pan.get(), -0.4f);
    EXPECT_NEAR (mixer->mixStrip.fader.getValue(), 0.7, 1e-6);
    EXPECT_NEAR (mixer->mixStrip.panSlider.getValue(), -0.4, 1e-6);
    journey::saveSnapshot (*mixer, "mixer-song-b-reopened");
    save();
    const auto saved = juce::parseXML (songB);
    ASSERT_NE (saved, nullptr);
    auto* dsp = saved->getChildByName ("DspData");
    ASSERT_NE (dsp, nullptr);
    EXPECT_NEAR (dsp->getDoubleAttribute ("songVolume"), 0.7, 1e-6);
    EXPECT_NEAR (dsp->getDoubleAttribute ("isoPan"), -0.4, 1e-6);
}

// An MP3 whose stems were saved is cut short afterwards (an interrupted copy;
// this one has no info frame that would give its length). Opening its song
// again says the audio file ends early, not only that the stems no longer match.
TEST_F (StemsJourney, AnMp3CutShortAfterItsStemsWereSavedIsToldAsCutShort)
{
    ASSERT_NO_FATAL_FAILURE (useTestModel());
    const auto wav = writeTestWav (folder.getChildFile ("whole.wav"), 3.0);
    const auto mp3 = folder.getChildFile ("cut.mp3");
    juce::ChildProcess lame;
    ASSERT_TRUE (lame.start (juce::StringArray { TF_LAME_EXECUTABLE, "--quiet", "-t", wav.getFullPathName(), mp3.getFullPathName() }));
    lame.waitForProcessToFinish (60000);
    ASSERT_TRUE (mp3.existsAsFile());

    ASSERT_TRUE (app->openAudioFile (mp3, false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 2.9; }));
    app->stemsModel.GenerateStems ({ "Drums", "Bass", "the rest", "Vocals" }, 4);
    ASSERT_TRUE (runUntil ([this] { return ! app->stemsModel.isGeneratingStems(); }, 30000));
    ASSERT_EQ (current()->save (false, false), juce::FileBasedDocument::savedOk);
    ASSERT_TRUE (runUntil ([this] { return ! app->stemsModel.isSavingStems(); }, 30000));
    const auto song = current()->getFile();

    restart ([&] {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (mp3.loadFileAsData (bytes));
        // Cut where a copy stops, not where a frame ends.
        ASSERT_TRUE (mp3.replaceWithData (bytes.getData(), bytes.getSize() / 2 + 111));
    });
    prompt.asked.clear();
    ASSERT_NE (app->openSongFile (song, 0), nullptr);
    ASSERT_TRUE (waitForSwitch());
    const auto told = [this] {
        return std::find_if (prompt.asked.begin(), prompt.asked.end(), [] (const auto& a) { return a.title == "Audio file ends early"; });
    };
    ASSERT_TRUE (runUntil ([&] { return told() != prompt.asked.end(); }, 30000));
    EXPECT_TRUE (told()->message.contains ("cut short") && told()->message.contains (mp3.getFullPathName())) << told()->message;
    snapshotMessage ("Audio file ends early", "mp3-cut-short");
    EXPECT_LT (app->audioModel.audioLength.get(), 2.0);
}
