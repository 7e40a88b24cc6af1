// The stems model headless: generating stems with the exact-gain test model,
// saving them as FLAC, finding and loading them again, ignoring a stem, and
// the solo, mute and command rules.
#include "stems/StemsDataModel.h"
#include "stems/Tessera_Backend.h"

#include "audio/AudioDataModel.h"
#include "audio/AudioFileLoader.h"
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "document/AppSettings.h"
#include "document/AudioThumbnailDataModel.h"
#include "document/MarkerLabelSet.h"
#include "document/TransportModel.h"
#include "core/CommandIDs.h"
#include "core/ExplicitCommandState.h"
#include "core/Identifiers.h"
#include "core/PlatformTrash.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "music/BeatsDataModel.h"
#include "music/MetronomeDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "StemTestSupport.h"
#include "support/TestTransportHost.h"
#include "support/TestStemsHost.h"
#include "support/MessageLoop.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <map>

namespace
{
    // What generate() asks for by default. The tracks are expected in this order too, but not
    // because it was asked for: a later case asks for Vocals before Drums and still gets Drums
    // first.
    const std::vector<std::string> allFour { "Drums", "Bass", "the rest", "Vocals" };

    // Records what the model tells its listeners, one line per call.
    struct Recorder : StemsDataModel::Listener
    {
        juce::StringArray events;
        // Flags are written as 0 or 1 and a missing mixer as -1 tracks, so four tracks with the
        // flag set give "mixer 4 1". The tests compare these lines literally, so their wording and
        // spacing must stay as they are.
        void stemMixerChanged (std::shared_ptr<MultiMixer> m, bool g) override { events.add ("mixer " + juce::String (m != nullptr ? m->getNumTracks() : -1) + " " + juce::String ((int) g)); }
        void stemLoadStatusChanged (StemsDataModel::LoadStatus s) override { events.add ("load " + juce::String ((int) s)); }
        void stemsLoaded (std::shared_ptr<MultiMixer>) override { events.add ("loaded"); }
        void stemsAvailabilityChanged (bool a, bool e) override { events.add ("available " + juce::String ((int) a) + " " + juce::String ((int) e)); }
        void stemGenerationChanged (bool g) override { events.add ("generating " + juce::String ((int) g)); }
        void stemsSavedChanged (bool s) override { events.add ("saved " + juce::String ((int) s)); }
        void stemMuteChanged (int i, bool m) override { events.add ("mute " + juce::String (i) + " " + juce::String ((int) m)); }
        void stemSoloChanged (int i, bool s) override { events.add ("solo " + juce::String (i) + " " + juce::String ((int) s)); }
        void stemIgnoreChanged (int i, bool g) override { events.add ("ignore " + juce::String (i) + " " + juce::String ((int) g)); }
    };

    // A WAV format whose writers fail once some files are written: a disk filling up.
    class FillingDiskWav : public juce::WavAudioFormat
    {
    public:
        // Counts down by one for each writer handed out. With 2, the first two calls see 2 and 1
        // and get real writers; the third sees 0 and gets one that fails. The high default lets
        // ordinary saves through.
        int filesThatFit = 1000;

        juce::AudioFormatWriter* createWriterFor (juce::OutputStream* out, double rate, unsigned int channels, int bits,
                                                  const juce::StringPairArray& tags, int quality) override
        {
            auto* writer = juce::WavAudioFormat::createWriterFor (out, rate, channels, bits, tags, quality);
            // The null test comes first, so a writer that could not be made uses up none of the
            // count and is returned as the plain format would return it.
            if (writer == nullptr || filesThatFit-- > 0)
                return writer;
            return new Full (writer);
        }

    private:
        struct Full : juce::AudioFormatWriter
        {
            // The base class gets a null stream because the wrapped writer already owns the real
            // one, and a writer deletes its stream when destroyed. Passing the stream here as well
            // would delete it twice.
            explicit Full (juce::AudioFormatWriter* w)
                : juce::AudioFormatWriter (nullptr, "full", w->getSampleRate(), (unsigned int) w->getNumChannels(), 16), inner (w) {}
            // Creating the writer succeeds and the failure comes with the first samples, so the
            // code that saves has already opened its file when it learns of it.
            bool write (const int**, int) override { return false; }
            std::unique_ptr<juce::AudioFormatWriter> inner;
        };
    };

    // Maps each full path below the folder to the hash of its content, or to "folder" for a
    // directory. Comparing two of these maps shows files that were added, removed, renamed or
    // changed, and also hidden files or empty folders left behind.
    std::map<juce::String, juce::String> hashTree (const juce::File& folder)
    {
        std::map<juce::String, juce::String> hashes;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            hashes[entry.getFile().getFullPathName()] = entry.isDirectory() ? juce::String ("folder") : juce::SHA256 (entry.getFile()).toHexString();
        return hashes;
    }
}

// Runs the real stems model with its backend, thread pool and audio model in a temporary folder,
// with the host, the prompts and the memory size under the test's control. A typical test calls
// loadSong, generate and saveAndWait in that order, then looks at the tree, the mixer, the files
// and the recorded events.
class StemsDataModelTest : public MessageLoopTest
{
protected:
    void SetUp() override
    {
        root = testenv::makeTempFolder ("stems-model");
        songDir = root.getChildFile ("Songs");
        cacheDir = root.getChildFile ("StemCache");
        resources = root.getChildFile ("Resources");
        for (auto& d : { songDir, cacheDir, resources })
            d.createDirectory();
        // The backend's model is looked up as assets4.dat in this folder. Tests change how
        // separation behaves by copying another model over that name or by deleting it.
        ASSERT_TRUE (stemtest::model ("gain_assets4.dat").copyFileTo (resources.getChildFile ("assets4.dat")));

        settings->settingsTree.setProperty (IDs::SongDir, songDir.getFullPathName(), nullptr);
        settings->settingsTree.setProperty (IDs::StemCacheDir, cacheDir.getFullPathName(), nullptr);

        // These links can't be made at construction: the audio model takes the stems model, which
        // takes the host, so the host exists before the audio model does. They must be set before
        // a test uses the model.
        stemsHost.audio = &audio;
        stemsHost.transport = &transport;
        stemsHost.metronome = &metronome;
        stemsHost.pool = &pool;
        stemsHost.onSetPlayerSource = [this] (bool useStems) { playerCalls.add (useStems ? "stems" : "song"); };
        stems.options.resourcesDir = resources.getFullPathName();
        // Reads the field when called, so a test can change memoryMiB between two runs.
        stems.options.memoryMiB = [this] { return memoryMiB; };
        stems.addListener (&rec);
        // The song lies in a package folder, so its stems go to song.stems in the cache folder.
        // SetUp doesn't create the package; a test that saves into it has to do so.
        stems.currentSongFile = songDir.getChildFile ("song.tfsong").getChildFile ("song.song");
    }

    void TearDown() override
    {
        // Jobs are stopped first and the message loop runs on briefly, so that callbacks they have
        // posted can arrive while the model and its listener still exist.
        pool.StopAllJobs ({});
        runFor (20);
        stems.removeListener (&rec);
    }

    // A primary source of planar noise, as the song's decoded audio.
    void loadSong (int numSamples = 20000, unsigned seed = 3)
    {
        // The vector is shared with the buffer and kept in the fixture, so tests can compare stems
        // with the exact input. 20000 samples make 40000 floats, the left channel in the first
        // half. Another call replaces it, and another seed gives a different recording of the same
        // length.
        source = std::make_shared<std::vector<float>> (stemtest::noise (numSamples, 2, seed));
        ReferenceCountedBuffer::Ptr buffer = new ReferenceCountedBuffer ("song", source, numSamples, 44100.0);
        primary = std::make_shared<ProgressableMemoryAudioSource> (buffer, 44100.0);
        audio.sampleRate = 44100.0;
        audio.SetAudioSource (songDir.getChildFile ("song.wav").getFullPathName(), primary, false, 0);
    }

    // True means that the generation ended within the time limit, not that it worked: a model that
    // fails to load gives true as well. Tests must look at the mixer or the prompts for the
    // outcome.
    bool generate (const std::vector<std::string>& names = allFour)
    {
        stems.GenerateStems (names, 4);
        return runUntil ([this] { return ! stems.isGeneratingStems(); }, 20000);
    }

    // As with generate, true says that saving has ended. A refused or failed save also gives true,
    // so the result is read from areStemsSaved and the prompts.
    bool saveAndWait()
    {
        stems.SaveStems();
        return runUntil ([this] { return ! stems.isSavingStems(); }, 20000);
    }

    // Reads the names from the tree, in child order. The mixer holds its own list in trackNames,
    // which tests check separately.
    juce::StringArray trackNames() const
    {
        juce::StringArray names;
        for (const auto& t : stems.tree)
            names.add (t.getProperty (IDs::StemName).toString());
        return names;
    }

    // The samples a mixer track plays, planar.
    static const ReferenceCountedBuffer* trackBuffer (MultiMixer& m, int t)
    {
        // Gives null for a track without a source, as an ignored stem has, and for a source of
        // another type. Callers check before using it.
        auto* src = dynamic_cast<ProgressableMemoryAudioSource*> (m.sources[(size_t) t].get());
        return src != nullptr ? src->getBuffer().get() : nullptr;
    }

    // The order of the members below matters: they are built from top to bottom and destroyed in
    // reverse, and several take references or pointers to earlier ones. The stems model needs the
    // host, settings and backend, and the audio model needs the stems model.
    juce::File root, songDir, cacheDir, resources;
    // From the defaults: made before the model that is made with them.
    std::unique_ptr<AppSettings> settings = [] {
        // The settings file is deleted before the settings are read, so values written by an
        // earlier test can't reach this one.
        AppSettings::getDefaultFileOptions().getDefaultFile().deleteFile();
        return std::make_unique<AppSettings> (AppSettings::getDefaultFileOptions());
    }();
    ProgressMonitoredThreadPool pool;
    AudioThumbnailDataModel thumbnails { juce::ValueTree (IDs::AudioThumbnails) };
    TimeSignatureDataModel timeSignatures;
    BeatsDataModel bars { timeSignatures };
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, bars, noLoopGrids(), noLoopGrids() };
    MetronomeDataModel metronome { settings->settingsTree, transport, bars, timeSignatures };
    Tessera_Backend backend;
    TestStemsHost stemsHost;
    StemsDataModel stems { stemsHost, settings.get(), &backend };
    AudioDataModel audio { thumbnails, pool, stems };
    Recorder rec;
    ScriptedPrompt prompt;
    // Routes the prompts to the scripted one while the fixture lives. It refers to prompt, so it
    // has to be declared after it.
    ScopedUserPrompt scopedPrompt { prompt };
    juce::StringArray playerCalls;
    int memoryMiB = 16000;
    std::shared_ptr<std::vector<float>> source;
    std::shared_ptr<ProgressableMemoryAudioSource> primary;
};

TEST_F (StemsDataModelTest, GeneratingGivesTheFourStemsInTheBackendsOrderWithoutCopies)
{
    loadSong();
    ASSERT_TRUE (generate());
    EXPECT_TRUE (prompt.asked.empty());

    auto mixer = stems.getStemMixer();
    ASSERT_NE (mixer, nullptr);
    // The mixer is known to two models, and both must hold the same object, not just equal ones.
    EXPECT_EQ (audio.getStemsMixer(), mixer);
    EXPECT_EQ (trackNames(), juce::StringArray ({ "Drums", "Bass", "the rest", "Vocals" }));
    ASSERT_EQ (mixer->getNumTracks(), 4);
    // The state is 1 for a song that has its own audio beside the stems. The test of a song whose
    // only audio is a stem set expects 0.
    EXPECT_EQ (stems.getStemState(), 1);
    EXPECT_FALSE (stems.areStemsSaved());
    EXPECT_TRUE (stems.stemsEnabled.get());
    EXPECT_TRUE (stems.areStemsAvailable());
    EXPECT_EQ (playerCalls.joinIntoString (","), "stems,stems");
    EXPECT_TRUE (rec.events.contains ("generating 1"));
    // The end of the generation is the last thing told, so a listener that waits for it finds the
    // new mixer in place.
    EXPECT_EQ (rec.events[rec.events.size() - 1], "generating 0");

    // Exact gains of the test model; "the rest" is what the three leave.
    const float gains[4][2] = { { 0.25f, 0.1875f }, { 0.5f, 0.375f }, { 0.125f, 0.34375f }, { 0.125f, 0.09375f } };
    // Samples per channel: the vector holds two channels, so 40000 floats give 20000. Each column
    // of gains adds up to 1 (left 0.25 + 0.5 + 0.125 + 0.125), so the four stems together give the
    // song again.
    const int n = (int) source->size() / 2;
    for (int t = 0; t < 4; ++t)
    {
        const auto* b = trackBuffer (*mixer, t);
        ASSERT_NE (b, nullptr);
        ASSERT_EQ (b->getLength(), n);
        ASSERT_EQ (b->getNumChannels(), 2);
        // The buffer plays the separated vector itself.
        ASSERT_NE (b->externalData, nullptr);
        // Compares addresses, not values: the channels must point into the separated vector, the
        // second one n floats after the first. A copy with the same samples would fail here.
        EXPECT_EQ (b->buffer.getReadPointer (0), b->externalData->data());
        EXPECT_EQ (b->buffer.getReadPointer (1), b->externalData->data() + n);
        // A step of 997 checks 21 positions per channel, from 0 to 19940, which is enough to catch
        // a wrong gain or a shifted channel.
        for (int i = 0; i < n; i += 997)
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_NEAR (b->buffer.getSample (ch, i), (*source)[(size_t) (ch * n + i)] * gains[t][ch], 1e-5f) << t << " " << ch << " " << i;
        EXPECT_FLOAT_EQ (mixer->getTrackGain (t), 1.0f);
    }
}

TEST_F (StemsDataModelTest, UntickedStemsFoldIntoTheRestOrAreDropped)
{
    // A negative restLeftGain marks a case without a rest track. In the first case the rest takes
    // the left gains of drums, bass and its own part: 0.25 + 0.5 + 0.125 = 0.875.
    struct Case { std::vector<std::string> asked; juce::StringArray tracks; float restLeftGain; };
    const Case cases[] = {
        { { "Vocals", "the rest" }, { "the rest", "Vocals" }, 0.875f },   // the rest takes drums and bass
        { { "Vocals", "Drums" }, { "Drums", "Vocals" }, -1.0f },
    };
    loadSong();
    for (const auto& c : cases)
    {
        // The second case runs on the stems of the first, so it also shows that a new generation
        // replaces the old tracks. Bass and the rest were not asked for there and must be gone.
        ASSERT_TRUE (generate (c.asked));
        auto mixer = stems.getStemMixer();
        ASSERT_NE (mixer, nullptr);
        EXPECT_EQ (trackNames(), c.tracks);
        if (c.restLeftGain > 0)
        {
            // Track 0 is the rest in the one case that gets here. The left channel starts the
            // source vector, so index i serves both sides of the comparison.
            const auto* rest = trackBuffer (*mixer, 0);
            ASSERT_NE (rest, nullptr);
            for (int i = 0; i < rest->getLength(); i += 1013)
                ASSERT_NEAR (rest->buffer.getSample (0, i), (*source)[(size_t) i] * c.restLeftGain, 1e-5f);
        }
    }
}

TEST_F (StemsDataModelTest, FailuresAndCancelKeepThePreviousStems)
{
    loadSong (352800 * 3);   // long enough for the slow model to be stopped mid-run
    ASSERT_TRUE (generate());
    // Holding the pointer keeps the old mixer alive, so a new one can't turn up at the same
    // address. The comparisons below therefore prove that the very same mixer stayed in place.
    auto before = stems.getStemMixer();
    // A ValueTree is a handle to shared data. Without createCopy this would follow later changes
    // of the model's tree and the comparison could not fail.
    const auto tree = stems.tree.createCopy();

    // A model that fails to load is reported for what it is, whatever the machine's memory.
    ASSERT_TRUE (stemtest::model ("garbage_assets4.dat").copyFileTo (resources.getChildFile ("assets4.dat")));
    for (const int mib : { 4096, 16000 })
    {
        memoryMiB = mib;
        prompt.asked.clear();
        // The run starts and ends normally as far as generate can tell; the failure shows in the
        // prompt alone.
        ASSERT_TRUE (generate());
        ASSERT_EQ (prompt.asked.size(), 1u);
        EXPECT_EQ (prompt.asked[0].title, "Problem generating stems");
        EXPECT_TRUE (prompt.asked[0].message.contains ("model could not be loaded")) << prompt.asked[0].message;
        EXPECT_FALSE (prompt.asked[0].message.contains ("memory")) << prompt.asked[0].message;
        EXPECT_EQ (stems.getStemMixer(), before);
        EXPECT_TRUE (stems.tree.isEquivalentTo (tree));
    }

    // No model file at all: said plainly, and nothing starts.
    resources.getChildFile ("assets4.dat").deleteFile();
    prompt.asked.clear();
    // Called directly, without waiting: the missing file is noticed before any job starts, so the
    // prompt is already there when the call returns.
    stems.GenerateStems (allFour, 4);
    EXPECT_FALSE (stems.isGeneratingStems());
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_TRUE (prompt.asked[0].message.contains ("model was not found"));

    // Abort during the separation: no alert, the old stems stay.
    ASSERT_TRUE (stemtest::model ("slow_assets4.dat").copyFileTo (resources.getChildFile ("assets4.dat")));
    prompt.asked.clear();
    stems.GenerateStems (allFour, 4);
    ASSERT_TRUE (stems.isGeneratingStems());
    stems.GenerateStems (allFour, 4);   // a second request while one runs does nothing
    // Waits until the task runs and is not just queued, so that the cancel below hits the
    // separation itself. A size of 1 also shows that the second request added no task.
    ASSERT_TRUE (runUntil ([this] { return pool.getTasks().size() == 1 && pool.getTasks()[0]->state.load() == ProgressMonitorTask::running; }, 20000));
    EXPECT_EQ (pool.getTasks()[0]->name, "Separate Tracks");
    pool.getTasks()[0]->cancel();
    ASSERT_TRUE (runUntil ([this] { return ! stems.isGeneratingStems(); }, 20000));
    EXPECT_TRUE (prompt.asked.empty());
    EXPECT_EQ (stems.getStemMixer(), before);
    // The audio model must keep the old mixer as well, or playback and the stems model would
    // disagree after a cancel.
    EXPECT_EQ (audio.getStemsMixer(), before);
}

TEST_F (StemsDataModelTest, SavingWritesFlacFilesAndStepsThroughTheSavedStates)
{
    loadSong();
    ASSERT_TRUE (generate());
    rec.events.clear();

    // Called directly instead of through saveAndWait, to see the state in between: areStemsSaved
    // is true as soon as the save has started. Code that needs the files on disk must also wait
    // until isSavingStems is false.
    stems.SaveStems();
    EXPECT_TRUE (stems.areStemsSaved());
    EXPECT_TRUE (stems.isSavingStems());
    ASSERT_TRUE (runUntil ([this] { return ! stems.isSavingStems(); }, 20000));
    EXPECT_TRUE (stems.areStemsSaved());
    // One save gives two reports with the same value, so a listener must not take the first "saved
    // 1" as proof that the files are written.
    EXPECT_EQ (rec.events.joinIntoString (","), "saved 1,saved 1");

    const auto folder = cacheDir.getChildFile ("song.stems");
    EXPECT_EQ (juce::String (stems.getStemFolder (false)), folder.getFullPathName());
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (auto name : { "Drums", "Bass", "the rest", "Vocals" })
    {
        const auto f = folder.getChildFile (juce::String (name) + ".flac");
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (f));
        ASSERT_NE (reader, nullptr) << name;
        EXPECT_EQ (reader->lengthInSamples, 20000);
        EXPECT_EQ ((int) reader->numChannels, 2);
    }
    // Nothing half-written is left beside them.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 4);

    // Saving again writes nothing: the stems are marked saved.
    rec.events.clear();
    stems.SaveStems();
    EXPECT_FALSE (stems.isSavingStems());
    EXPECT_TRUE (rec.events.isEmpty());
}

TEST_F (StemsDataModelTest, ANewFormatTrashesTheOldFilesOfEveryFormat)
{
    loadSong();
    ASSERT_TRUE (generate());
    const auto folder = cacheDir.getChildFile ("song.stems");
    folder.createDirectory();
    // These stand for an earlier save: Drums in two formats and Bass in a third. The text file
    // matches no stem and shows where the cleaning up has to stop.
    for (auto name : { "Drums.flac", "Drums.wav", "Bass.mp3", "notes.txt" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("old"));

    settings->settingsTree.setProperty (IDs::StemAudioFormat, "ogg", nullptr);
    ASSERT_TRUE (saveAndWait());
    for (auto name : { "Drums.flac", "Drums.wav", "Bass.mp3" })
    {
        EXPECT_FALSE (folder.getChildFile (name).exists()) << name;
        // The old files must turn up in the trash, so the user can get them back; deleting them
        // outright would fail here.
        EXPECT_TRUE (PlatformTrash::getTrashFolder().getChildFile ("files").getChildFile (name).exists()) << name;
    }
    EXPECT_TRUE (folder.getChildFile ("notes.txt").existsAsFile());
    for (auto name : { "Drums", "Bass", "the rest", "Vocals" })
        EXPECT_TRUE (folder.getChildFile (juce::String (name) + ".ogg").existsAsFile()) << name;
}

TEST_F (StemsDataModelTest, ReopeningLoadsTheSavedStemsWithTheirSettings)
{
    loadSong();
    ASSERT_TRUE (generate());
    // Values other than the defaults, on the first and the last track, so that a setting that is
    // lost or lands on the wrong track shows after loading.
    stems.setStemVolume (0, 0.5f);
    stems.setStemDisplayName (0, "Kit");
    stems.setStemMute (3, true, true);
    ASSERT_TRUE (saveAndWait());
    // Copied before the song closes, because closing clears the model's stems. The copy plays the
    // part of what the document stored.
    auto saved = stems.tree.createCopy();

    // The song closes and opens again: the document hands back its stems tree.
    audio.SetAudioSource ({}, nullptr, false, AudioDataModel::Cleared);
    EXPECT_EQ (stems.getStemMixer(), nullptr);
    stems.LoadFromSong (saved);
    EXPECT_TRUE (stems.stemsEnabled.get());
    // Expects 1 although four files were saved, so the result is not a number of files.
    // countGeneratedStemFiles is the call that gives 4 for four files in the next test.
    EXPECT_EQ (stems.countStemFilesOnDisk(), 1);
    // LoadFromSong has left the stems enabled. They are switched off until the song's audio is
    // there, so that switching them on below starts the load at a known moment, after the records
    // are cleared.
    stems.setStemsEnabled (false, false, true);
    loadSong();
    playerCalls.clear();
    rec.events.clear();
    stems.setStemsEnabled (true, false, true);
    // Loading runs in the background: right after the call it has started but there is no result
    // yet, so the mixer must not be read before the wait.
    ASSERT_TRUE (stems.isLoadingStems());
    ASSERT_TRUE (runUntil ([this] { return ! stems.isLoadingStems(); }, 20000));

    auto mixer = stems.getStemMixer();
    ASSERT_NE (mixer, nullptr);
    EXPECT_EQ (mixer->getNumTracks(), 4);
    EXPECT_EQ (trackNames(), juce::StringArray ({ "Drums", "Bass", "the rest", "Vocals" }));
    EXPECT_EQ (stems.tree.getChild (0).getProperty (IDs::StemDisplayName).toString(), "Kit");
    // The settings must reach the mixer too, not just the tree, since the mixer is what plays.
    EXPECT_FLOAT_EQ (mixer->getTrackGain (0), 0.5f);
    EXPECT_TRUE (mixer->isTrackMuted (3));
    EXPECT_FALSE (mixer->isTrackMuted (0));
    EXPECT_TRUE (stems.areStemsSaved());
    EXPECT_TRUE (playerCalls.contains ("stems"));
    EXPECT_TRUE (rec.events.contains ("load 0"));
    // Status 1 belongs to a load that worked. The tests in which stems are refused expect "load 2"
    // instead.
    EXPECT_TRUE (rec.events.contains ("load 1"));
    EXPECT_TRUE (rec.events.contains ("loaded"));
    EXPECT_TRUE (prompt.asked.empty());
}

TEST_F (StemsDataModelTest, AStemNamedWhatNoFileMayBeIsFoundAgainWithItsSettings)
{
    // A song file may name a stem with characters no file name carries; it is saved cleaned.
    loadSong();
    ASSERT_TRUE (generate());
    ASSERT_EQ (stems.getStemMixer()->trackNames[1], "Bass");
    // The name is kept in both the mixer and the tree, so both are changed. With one of them left
    // as "Bass" the track and its settings would no longer match by name.
    stems.getStemMixer()->trackNames[1] = "Bass: low?";
    stems.setStemName (1, "Bass: low?");
    stems.setStemDisplayName (1, "Low end");
    ASSERT_TRUE (saveAndWait());
    // The colon and the question mark are dropped, so "Bass: low?" becomes "Bass low.flac".
    // Finding the file again has to clean the stem's name in the same way before comparing.
    EXPECT_TRUE (juce::File (juce::String (stems.getStemFolder (true))).getChildFile ("Bass low.flac").existsAsFile());
    auto saved = stems.tree.createCopy();
    // Set on the copy after the save, so the file exists and the flag alone decides that it is not
    // read.
    saved.getChild (1).setProperty (IDs::StemIgnore, true, nullptr);

    audio.SetAudioSource ({}, nullptr, false, AudioDataModel::Cleared);
    stems.LoadFromSong (saved);
    // The ignored stem counts as well, and so does the one whose file name differs from its stem
    // name.
    EXPECT_EQ (stems.countGeneratedStemFiles(), 4);
    stems.setStemsEnabled (false, false, true);
    loadSong();
    stems.setStemsEnabled (true, false, true);
    ASSERT_TRUE (runUntil ([this] { return ! stems.isLoadingStems(); }, 20000));

    auto mixer = stems.getStemMixer();
    ASSERT_NE (mixer, nullptr);
    // An ignored stem keeps its track with an empty source, so that track numbers in the mixer and
    // children of the tree stay in step.
    EXPECT_EQ (mixer->getNumTracks(), 4);
    EXPECT_EQ (stems.tree.getChild (1).getProperty (IDs::StemDisplayName).toString(), "Low end");
    // Still ignored: its file is not read.
    EXPECT_TRUE ((bool) stems.tree.getChild (1).getProperty (IDs::StemIgnore, false));
    EXPECT_EQ (mixer->sources[1], nullptr);
    EXPECT_NE (mixer->sources[0], nullptr);
}

TEST_F (StemsDataModelTest, StemsOfAnotherRecordingAreNotLoadedSilently)
{
    loadSong (20000);
    ASSERT_TRUE (generate());
    ASSERT_TRUE (saveAndWait());
    auto saved = stems.tree.createCopy();

    // The song's audio was replaced by a longer recording.
    audio.SetAudioSource ({}, nullptr, false, AudioDataModel::Cleared);
    stems.LoadFromSong (saved);
    stems.setStemsEnabled (false, false, true);
    // The saved stems have 20000 samples and the song now has 60000. The files are all present, so
    // the length is what gives them away.
    loadSong (60000);
    stems.setStemsEnabled (true, false, true);
    ASSERT_TRUE (runUntil ([this] { return ! stems.isLoadingStems(); }, 20000));
    EXPECT_EQ (stems.getStemMixer(), nullptr);
    EXPECT_FALSE (stems.stemsEnabled.get());
    EXPECT_TRUE (rec.events.contains ("load 2"));
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].title, "Stems not loaded");
    // Refused stems must not leave the player on them: the last switch has to go back to the song.
    EXPECT_EQ (playerCalls[playerCalls.size() - 1], "song");
}

// A save that fails part of the way (a full disk: two of four stems fit)
// leaves the stem folder exactly as it was, says so, and keeps the new stems
// unsaved in memory; the next save that fits replaces the whole set.
TEST_F (StemsDataModelTest, AFailedSaveLeavesTheSavedSetAsItWasAndSaysSo)
{
    // The format manager owns the format once it is registered. The raw pointer is kept to change
    // filesThatFit during the test.
    auto* disk = new FillingDiskWav();
    juce::AudioFormatManager formats;
    formats.registerFormat (disk, true);
    stems.options.formats = &formats;
    // The saves must ask for WAV, because it is the one format registered in this manager.
    settings->settingsTree.setProperty (IDs::StemAudioFormat, "wav", nullptr);
    const auto folder = cacheDir.getChildFile ("song.stems");

    loadSong (20000, 3);
    ASSERT_TRUE (generate());
    ASSERT_TRUE (saveAndWait());
    const auto before = hashTree (folder);
    // Exactly four entries: hashTree lists folders and hidden files too, so a leftover from the
    // first save would show here.
    ASSERT_EQ (before.size(), 4u);

    // New stems of other audio, and room for two files only.
    loadSong (20000, 4);
    // Seed 4 makes different audio of the same length. The new files must therefore differ in
    // content, which the hashes at the end rely on.
    ASSERT_TRUE (generate());
    disk->filesThatFit = 2;
    rec.events.clear();
    ASSERT_TRUE (saveAndWait());
    EXPECT_EQ (hashTree (folder), before) << "the saved set was changed by a save that failed";
    EXPECT_FALSE (stems.areStemsSaved());
    EXPECT_TRUE (stems.hasUnsavedStems());
    // A save counts as saved from its start, so a failure has to take that back with a last report
    // of 0.
    EXPECT_EQ (rec.events[rec.events.size() - 1], "saved 0");
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].title, "Stems not saved");
    EXPECT_TRUE (prompt.asked[0].message.contains (folder.getFullPathName())) << prompt.asked[0].message;

    disk->filesThatFit = 1000;
    // The stems still count as unsaved after the failure, so this call writes them; stems marked
    // as saved would be skipped.
    ASSERT_TRUE (saveAndWait());
    EXPECT_TRUE (stems.areStemsSaved());
    EXPECT_FALSE (stems.hasUnsavedStems());
    const auto after = hashTree (folder);
    ASSERT_EQ (after.size(), 4u);
    for (const auto& [path, hash] : after)
    {
        // The same four paths with new content: the whole set was replaced. One old hash would
        // mean a mix of two recordings.
        ASSERT_EQ (before.count (path), 1u) << path;
        EXPECT_NE (before.at (path), hash) << path;
    }
}

// A stem set that lacks a stem the song plays (a save cut short, a file
// taken away) is not played as the song's stems: the song's recording plays
// and the user is told which stems are missing. Stems the song ignores need
// no file.
TEST_F (StemsDataModelTest, AStemSetLackingTracksTheSongPlaysIsRefusedAndTold)
{
    loadSong();
    ASSERT_TRUE (generate());
    ASSERT_TRUE (saveAndWait());
    const auto saved = stems.tree.createCopy();
    const auto folder = cacheDir.getChildFile ("song.stems");
    // Two of the four files are removed, so that the message has to list more than one name.
    ASSERT_TRUE (folder.getChildFile ("Bass.flac").deleteFile());
    ASSERT_TRUE (folder.getChildFile ("the rest.flac").deleteFile());

    // The files on disk are the same in both cases. What decides is whether the song plays the
    // missing stems: if it ignores them, the other two load.
    struct Case { bool ignoreMissing; bool loads; };
    for (auto c : { Case { false, false }, Case { true, true } })
    {
        SCOPED_TRACE (c.ignoreMissing ? "missing stems ignored" : "missing stems played");
        auto song = saved.createCopy();
        // Copying a ValueTree copies the handle, so setProperty on t changes song. Song itself is
        // a deep copy made in each pass, which leaves saved untouched for the next case.
        for (auto t : song)
            if (t[IDs::StemName] == "Bass" || t[IDs::StemName] == "the rest")
                t.setProperty (IDs::StemIgnore, c.ignoreMissing, nullptr);
        audio.SetAudioSource ({}, nullptr, false, AudioDataModel::Cleared);
        stems.LoadFromSong (song);
        stems.setStemsEnabled (false, false, true);
        loadSong();
        prompt.asked.clear();
        playerCalls.clear();
        rec.events.clear();
        stems.setStemsEnabled (true, false, true);
        ASSERT_TRUE (runUntil ([this] { return ! stems.isLoadingStems(); }, 20000));
        // Gives a late prompt or player call time to arrive, as the case that loads expects no
        // prompt at all.
        runFor (50);

        EXPECT_EQ (stems.getStemMixer() != nullptr, c.loads);
        EXPECT_EQ (stems.stemsEnabled.get(), c.loads);
        if (c.loads)
        {
            EXPECT_TRUE (prompt.asked.empty());
            continue;
        }
        EXPECT_TRUE (rec.events.contains ("load 2"));
        EXPECT_EQ (playerCalls[playerCalls.size() - 1], "song");
        ASSERT_EQ (prompt.asked.size(), 1u);
        EXPECT_EQ (prompt.asked[0].title, "Stems not loaded");
        // The names are joined with "and" in track order, whatever the order in which the files
        // went missing.
        EXPECT_TRUE (prompt.asked[0].message.contains ("no file for Bass and the rest")) << prompt.asked[0].message;
    }
}

// With stems saved in the song's folder, a package whose "stems" is a link
// out of it (to a folder of the user's own audio) is neither written nor
// emptied: the save is refused and told, and nothing is read from there.
TEST_F (StemsDataModelTest, AStemsLinkOutOfThePackageIsNeitherWrittenNorReadNorEmptied)
{
    settings->settingsTree.setProperty (IDs::SaveStemsToSongFolder, true, nullptr);
    const auto package = stems.currentSongFile.getParentDirectory();
    // The package must exist on disk here, because the link is created inside it.
    ASSERT_TRUE (package.createDirectory());
    const auto music = root.getChildFile ("My Music");
    ASSERT_TRUE (music.createDirectory());
    loadSong();
    ASSERT_TRUE (generate());
    // The names are chosen to be hit by a wrong save: Vocals.flac and Drums.flac would be
    // overwritten, and Bass.wav would be trashed as an old format. The content tells whose files
    // they are.
    for (auto name : { "Vocals.flac", "Drums.flac", "Bass.wav", "notes.txt" })
        ASSERT_TRUE (music.getChildFile (name).replaceWithText (juce::String ("mine: ") + name));
    const auto link = package.getChildFile ("stems");
    // The call is made on the target and takes the place of the link as its argument. False means
    // that nothing existing is replaced.
    ASSERT_TRUE (music.createSymbolicLink (link, false));
    const auto before = hashTree (music);

    ASSERT_TRUE (saveAndWait());
    EXPECT_EQ (hashTree (music), before) << "files were written or trashed through the link";
    EXPECT_FALSE (stems.areStemsSaved());
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].title, "Stems not saved");
    // The message names the folder the link leads to, so the user can see where the stems would
    // have gone.
    EXPECT_TRUE (prompt.asked[0].message.contains (music.getFullPathName())) << prompt.asked[0].message;
    EXPECT_NE (juce::String (stems.getStemFolder (true)), link.getFullPathName());
    // An empty path means that there is no folder to write to. Callers must check for it before
    // they build file names from it.
    EXPECT_EQ (stems.getStemFolder (false), std::string());

    // A link to a folder inside the package is the package's own.
    const auto inside = package.getChildFile ("kept stems");
    ASSERT_TRUE (inside.createDirectory());
    ASSERT_TRUE (link.deleteFile());
    ASSERT_TRUE (inside.createSymbolicLink (link, false));
    prompt.asked.clear();
    ASSERT_TRUE (saveAndWait());
    EXPECT_TRUE (stems.areStemsSaved());
    EXPECT_TRUE (prompt.asked.empty());
    // The file is looked up through the real folder, which shows that the save followed the link
    // that stays inside the package.
    EXPECT_TRUE (inside.getChildFile ("Vocals.flac").existsAsFile());
}

TEST_F (StemsDataModelTest, FindingStemFilesMatchesNamesExactlyAndPrefersTheSavedFormat)
{
    juce::ValueTree song (IDs::Stems);
    // The stems to find are set in this order, and the files found below are expected in the order
    // of the tracks.
    for (auto name : { "Drums", "Bass", "Vocals" })
        song.appendChild (juce::ValueTree (IDs::StemTrack, { { IDs::StemName, name } }), nullptr);
    stems.LoadFromSong (song);

    const auto folder = root.getChildFile ("found");
    folder.createDirectory();
    // Several near misses: bass.flac differs in case from "Bass", the hidden file only contains a
    // stem name, and Drums.txt is not audio. Vocals exists in two formats to test the choice
    // between them.
    for (auto name : { "Drums.wav", "bass.flac", "Vocals.wav", "Vocals.flac", ".Vocals_temp1234.flac", "Drums.txt" })
        folder.getChildFile (name).replaceWithText ("x");
    const auto found = stems.findStemFilesForTracks (folder.getFullPathName().toStdString());
    // Two results for three stems: one without a file leaves no empty place, so an index here is
    // not a track number. Vocals.flac wins over Vocals.wav because no format is set and FLAC is
    // the default.
    ASSERT_EQ (found.size(), 2u);
    EXPECT_EQ (juce::File (found[0]).getFileName(), "Drums.wav");
    EXPECT_EQ (juce::File (found[1]).getFileName(), "Vocals.flac");

    // More than twenty audio files is no stem folder, unless it says so by name.
    const auto many = root.getChildFile ("many");
    const auto named = root.getChildFile ("many.stems");
    many.createDirectory();
    named.createDirectory();
    // Twenty-one files are one over the limit. Deleting one below leaves exactly twenty, which is
    // accepted again, so the limit itself is allowed.
    for (int i = 0; i < 21; ++i)
    {
        many.getChildFile ("t" + juce::String (i) + ".wav").replaceWithText ("x");
        named.getChildFile ("t" + juce::String (i) + ".wav").replaceWithText ("x");
    }
    EXPECT_FALSE (stems.isStemFolder (many));
    EXPECT_TRUE (stems.isStemFolder (named));
    many.getChildFile ("t0.wav").deleteFile();
    EXPECT_TRUE (stems.isStemFolder (many));

    struct Ext { const char* setting; const char* ext; };
    // The setting may be empty, or be written with or without the dot. The extension comes back
    // with exactly one dot, and empty gives .flac.
    for (auto e : { Ext { "", ".flac" }, Ext { "wav", ".wav" }, Ext { ".ogg", ".ogg" } })
    {
        settings->settingsTree.setProperty (IDs::StemAudioFormat, e.setting, nullptr);
        EXPECT_EQ (stems.getStemFileExtension(), e.ext);
    }
}

TEST_F (StemsDataModelTest, StemFoldersFollowTheSongAndTheSettings)
{
    struct Case { juce::File song; juce::File expected; };
    const auto elsewhere = root.getChildFile ("Elsewhere");
    // A package folder drops out of the path and subfolders of the song folder stay:
    // Band/b.tfsong/b.song gives Band/b.stems. A song outside the song folder is filed under the
    // name of its parent folder, here Elsewhere/d.stems.
    const Case cases[] = {
        { songDir.getChildFile ("a.tfsong/a.song"), cacheDir.getChildFile ("a.stems") },
        { songDir.getChildFile ("Band/b.tfsong/b.song"), cacheDir.getChildFile ("Band/b.stems") },
        { songDir.getChildFile ("Band/c.song"), cacheDir.getChildFile ("Band/c.stems") },
        { elsewhere.getChildFile ("d.song"), cacheDir.getChildFile ("Elsewhere/d.stems") },
    };
    for (const auto& c : cases)
    {
        // No song file is created in this test: the folder follows from the path and the settings
        // alone.
        stems.currentSongFile = c.song;
        EXPECT_EQ (juce::String (stems.getStemFolder (false)), c.expected.getFullPathName()) << c.song.getFullPathName();
    }

    // Saving to the song folder writes into the package; reading prefers it
    // only once it holds audio.
    stems.currentSongFile = songDir.getChildFile ("a.tfsong/a.song");
    settings->settingsTree.setProperty (IDs::SaveStemsToSongFolder, true, nullptr);
    const auto inSong = songDir.getChildFile ("a.tfsong/stems");
    // False asks for the folder to write to and true for the one to read from. They differ here
    // until the package holds a stem file.
    EXPECT_EQ (juce::String (stems.getStemFolder (false)), inSong.getFullPathName());
    EXPECT_EQ (juce::String (stems.getStemFolder (true)), cacheDir.getChildFile ("a.stems").getFullPathName());
    inSong.createDirectory();
    // The content is a single letter, so a folder holds audio by the names of its files; nothing
    // is decoded for this choice.
    inSong.getChildFile ("Drums.flac").replaceWithText ("x");
    EXPECT_EQ (juce::String (stems.getStemFolder (true)), inSong.getFullPathName());
}

TEST_F (StemsDataModelTest, IgnoringUnloadsAStemAndShowingItReloadsItsFile)
{
    loadSong();
    ASSERT_TRUE (generate());
    ASSERT_TRUE (saveAndWait());
    auto mixer = stems.getStemMixer();
    // Soloed so that ignoring has to end the solo first. Otherwise the stem would be gone while
    // the others stayed muted because of it.
    stems.soloStem (1);
    rec.events.clear();

    stems.loadIgnoredTrackAudioSource (1, true);
    // The order matters to listeners: the end of the solo, then the mute state of all four tracks,
    // then the ignore. By then the mutes they were told are up to date.
    EXPECT_EQ (rec.events.joinIntoString (","), "solo 1 0,mute 0 0,mute 1 0,mute 2 0,mute 3 0,ignore 1 1");
    EXPECT_EQ (mixer->sources[1], nullptr);
    // The track keeps its two channels on record while the total falls from 8 to 6, so the stem
    // can come back into the same place.
    EXPECT_EQ (mixer->trackChannels[1], 2);
    EXPECT_EQ (mixer->totalChannels, 6);
    EXPECT_EQ (stemsHost.resets, 1);

    // The last audible stem cannot be ignored.
    stems.loadIgnoredTrackAudioSource (0, true);
    // Stems 0 and 2 follow stem 1, so that stem 3 is the last one left. The refusal below is
    // silent: no event and no change.
    stems.loadIgnoredTrackAudioSource (2, true);
    rec.events.clear();
    stems.loadIgnoredTrackAudioSource (3, true);
    EXPECT_TRUE (rec.events.isEmpty());
    EXPECT_NE (mixer->sources[3], nullptr);

    // Showing it again reads its file back into the same track.
    stems.setStemVolume (1, 0.25f);
    stems.loadIgnoredTrackAudioSource (1, false);
    // The file is read in the background and "ignore 1 0" is reported at the end, so the mixer is
    // checked after that event.
    ASSERT_TRUE (runUntil ([this] { return rec.events.contains ("ignore 1 0"); }, 20000));
    ASSERT_NE (mixer->sources[1], nullptr);
    EXPECT_FLOAT_EQ (mixer->getTrackGain (1), 0.25f);
    EXPECT_EQ (mixer->trackNames[1], "Bass");
    // Stems 1 and 3 are present now, two channels each; 0 and 2 are still ignored.
    EXPECT_EQ (mixer->totalChannels, 4);

    // A deleted file: the stem stays ignored and is logged.
    stemtest::CapturingLogger logger;
    cacheDir.getChildFile ("song.stems/Drums.flac").deleteFile();
    rec.events.clear();
    stems.loadIgnoredTrackAudioSource (0, false);
    runFor (50);
    EXPECT_TRUE (rec.events.isEmpty());
    // The flag must stay set when the file can't be found. Clearing it would show a stem that has
    // nothing to play.
    EXPECT_TRUE ((bool) stems.tree.getChild (0).getProperty (IDs::StemIgnore));
    EXPECT_TRUE (logger.anyStartsWith ("Unable to find stem file for track 'Drums'"));
}

TEST_F (StemsDataModelTest, InstallingAMixerKeepsSettingsAndTheSoloByName)
{
    auto makeMixer = [] (juce::StringArray names) {
        auto m = std::make_shared<MultiMixer> (44100.0);
        std::vector<std::shared_ptr<juce::PositionableAudioSource>> sources ((size_t) names.size());
        // The sources are null pointers, as the test is about names and settings. setTracks has to
        // come before the names, which are written into the places it makes.
        m->setTracks (sources, std::vector<int> ((size_t) names.size(), 2));
        for (int i = 0; i < names.size(); ++i)
            m->trackNames[(size_t) i] = names[i];
        return m;
    };
    stems.setStemMixer (makeMixer ({ "Drums", "Bass", "Vocals" }), 1);
    stems.setStemVolume (0, 0.5f);
    stems.setStemDisplayName (0, "My kit");
    stems.soloStem (2);

    // The same three stems in another order, so settings carried over by index would land on the
    // wrong stem.
    auto next = makeMixer ({ "Vocals", "Drums", "Bass" });
    stems.setStemMixer (next, 1);
    EXPECT_EQ (trackNames(), juce::StringArray ({ "Vocals", "Drums", "Bass" }));
    const auto drums = stems.tree.getChild (1);
    // Drums has moved from track 0 to track 1 and must bring its volume and display name along.
    // Bass below was not touched and shows the defaults: volume 1, pan 0 and the stem's own name.
    EXPECT_EQ ((double) drums.getProperty (IDs::StemVolume), 0.5);
    EXPECT_EQ (drums.getProperty (IDs::StemDisplayName).toString(), "My kit");
    const auto bass = stems.tree.getChild (2);
    EXPECT_EQ ((double) bass.getProperty (IDs::StemVolume), 1.0);
    EXPECT_EQ ((double) bass.getProperty (IDs::StemPan), 0.0);
    EXPECT_EQ (bass.getProperty (IDs::StemDisplayName).toString(), "Bass");
    // Vocals was soloed as track 2 and is track 0 now, so the solo moved with the name and the
    // mutes were set again around it.
    EXPECT_EQ (stems.getSoloStemIndex(), 0);
    EXPECT_FALSE ((bool) stems.tree.getChild (0).getProperty (IDs::StemMute));
    EXPECT_TRUE ((bool) stems.tree.getChild (1).getProperty (IDs::StemMute));
    EXPECT_TRUE (next->isTrackMuted (2));
    EXPECT_FLOAT_EQ (next->getTrackGain (1), 0.5f);

    // Labelled stems come first, in the label set's order.
    juce::ValueTree setTree ("LabelSet");
    auto labels = std::make_shared<MarkerLabelSet> (setTree);
    labels->addLabel ("Bass", "ff00ff00", false);
    labels->addLabel ("Vocals", "ff0000ff", false);
    stems.audioLabelSet = labels;
    // Writes the StemOrder property and leaves the children where they are, so child index and
    // display order are different things afterwards. Bass stays child 2 but comes first.
    stems.reorderStemsByLabelSet();
    EXPECT_EQ ((int) stems.tree.getChild (2).getProperty (IDs::StemOrder), 0);   // Bass
    EXPECT_EQ ((int) stems.tree.getChild (0).getProperty (IDs::StemOrder), 1);   // Vocals
    EXPECT_EQ ((int) stems.tree.getChild (1).getProperty (IDs::StemOrder), 2);   // "My kit": no label
}

TEST_F (StemsDataModelTest, SoloMuteAndTheStemMixerCommands)
{
    auto m = std::make_shared<MultiMixer> (44100.0);
    std::vector<std::shared_ptr<juce::PositionableAudioSource>> none (3);
    m->setTracks (none, { 2, 2, 2 });
    stems.setStemMixer (m, 1);
    // The model as the command target the application hands its commands to.
    struct Target : juce::ApplicationCommandTarget
    {
        explicit Target (StemsDataModel& m) : model (m) {}
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>&) override {}
        void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
        bool perform (const InvocationInfo& info) override { return model.perform (info); }
        StemsDataModel& model;
    } target (stems);
    // Without a state the command goes in as a plain invocation and toggles. With one it goes
    // through ExplicitCommandState, which asks for on or off whatever the present state is.
    auto perform = [&target] (juce::CommandID id, std::optional<bool> state = std::nullopt) {
        if (state)
            return ExplicitCommandState::perform (target, id, *state);
        return target.perform (juce::ApplicationCommandTarget::InvocationInfo (id));
    };
    // One character per stem, M for muted: "M-M" means that just the middle one sounds.
    auto mutes = [this] {
        juce::String s;
        for (const auto& t : stems.tree)
            s << ((bool) t.getProperty (IDs::StemMute) ? "M" : "-");
        return s;
    };

    rec.events.clear();
    stems.soloStem (1);
    EXPECT_EQ (mutes(), "M-M");
    // The solo is told first, then the mute state of all three stems, including the soloed one.
    EXPECT_EQ (rec.events.joinIntoString (","), "solo 1 1,mute 0 1,mute 1 0,mute 2 1");
    rec.events.clear();
    stems.soloStem (1);
    // Soloing the soloed stem again does nothing; the method does not toggle. The command below
    // does.
    EXPECT_TRUE (rec.events.isEmpty());

    // Solo of track 2 on the soloed stem 1 ends the solo.
    EXPECT_TRUE (perform (CommandIDs::stemTrackSolo2));
    EXPECT_EQ (stems.getSoloStemIndex(), -1);
    EXPECT_EQ (mutes(), "---");

    // A mute while soloing first reports the end of the solo.
    stems.soloStem (0);
    rec.events.clear();
    EXPECT_TRUE (perform (CommandIDs::stemTrackMute3));
    // The solo of stem 0 had muted stems 1 and 2. The command toggles stem 2 from that state, so
    // it is unmuted, while stem 1 stays muted: the mutes are now "-M-".
    EXPECT_EQ (rec.events.joinIntoString (","), "solo 0 0,mute 2 0");
    EXPECT_EQ (stems.getSoloStemIndex(), -1);

    // The rows build on each other and start from the "-M-" left above, so moving or removing one
    // changes what the next must expect. Repeated rows with a state show that asking twice changes
    // nothing.
    struct Case { juce::CommandID id; std::optional<bool> state; const char* mutes; int solo; };
    const Case cases[] = {
        { CommandIDs::stemTrackMute1, {}, "MM-", -1 },    // toggles
        { CommandIDs::stemTrackMute1, {}, "-M-", -1 },
        { CommandIDs::stemTrackMute2, true, "-M-", -1 },  // explicit state
        { CommandIDs::stemTrackMute2, true, "-M-", -1 },
        { CommandIDs::stemTrackMute2, false, "---", -1 },
        { CommandIDs::stemTrackSolo3, true, "MM-", 2 },
        { CommandIDs::stemTrackSolo3, true, "MM-", 2 },
        { CommandIDs::stemTrackSolo3, false, "---", -1 },
        { CommandIDs::stemTrackMute6, {}, "---", -1 },     // no sixth stem
    };
    for (const auto& c : cases)
    {
        // True also for the sixth stem, which doesn't exist: the command counts as handled and
        // changes nothing.
        EXPECT_TRUE (perform (c.id, c.state));
        EXPECT_EQ (mutes(), c.mutes) << std::hex << c.id;
        EXPECT_EQ (stems.getSoloStemIndex(), c.solo) << std::hex << c.id;
    }
    // False tells the caller that the command is not one of this model's, so it can be offered
    // elsewhere.
    EXPECT_FALSE (perform (CommandIDs::saveStems));

    // Fifteen commands, all disabled while a count-in runs.
    const auto ids = StemsDataModel::getStemMixerCommands();
    ASSERT_EQ (ids.size(), 15);
    for (const bool counting : { false, true })
    {
        metronome.countInRunning = counting;
        for (auto id : ids)
        {
            // A new info for each command, so no flag is carried over from the one before.
            juce::ApplicationCommandInfo info (id);
            ASSERT_TRUE (stems.getCommandInfo (id, info));
            EXPECT_EQ ((info.flags & juce::ApplicationCommandInfo::isDisabled) != 0, counting);
            EXPECT_EQ (info.categoryName, "StemMixer");
        }
    }
    juce::ApplicationCommandInfo info (CommandIDs::stemTrackSolo3);
    stems.getCommandInfo (CommandIDs::stemTrackSolo3, info);
    EXPECT_EQ (info.shortName, "Change Track 3 Solo");
}

TEST_F (StemsDataModelTest, TheStemMixerSwitchesOnlyWhenStemsExist)
{
    loadSong();
    // A song with its own audio and no stem files: stays off, not available.
    stems.setStemsEnabled (true, false, true);
    // The request is turned down when there is nothing to play, so callers must read stemsEnabled
    // back and not assume that it took effect.
    EXPECT_FALSE (stems.stemsEnabled.get());
    EXPECT_FALSE (stems.areStemsAvailable());
    EXPECT_FALSE (stems.isLoadingStems());

    // A song whose only audio is a stem set plays its stems whatever is asked.
    audio.SetAudioSource ({}, nullptr, false, AudioDataModel::Cleared);
    auto m = std::make_shared<MultiMixer> (44100.0);
    std::vector<std::shared_ptr<juce::PositionableAudioSource>> none (2);
    m->setTracks (none, { 2, 2 });
    audio.SetAudioSource ("stems", m, true, 0);
    EXPECT_EQ (stems.getStemState(), 0);
    stems.setStemsEnabled (false, false, true);
    EXPECT_TRUE (stems.stemsEnabled.get());
    // False although the stems are playing, while a song with both its own audio and stems gives
    // true. It is therefore no test for whether a song has stems.
    EXPECT_FALSE (stems.areStemsAvailable());
}

// Opening a song: the one stem that is not muted is the soloed one, also when
// it is the song's only stem.
TEST_F (StemsDataModelTest, TheOnlyUnmutedStemOfASongIsSoloed)
{
    struct Case { std::vector<bool> mutes; int solo; };
    // Exactly one unmuted stem gives a solo, as in { true, false, true }, where stem 1 is it. Two
    // unmuted stems, none, or no stems at all give -1.
    const Case cases[] = {
        { { false }, 0 },
        { { true, true, true, false }, 3 },
        { { true, false, true }, 1 },
        { { false, false }, -1 },
        { { true, true }, -1 },
        { {}, -1 },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree song (IDs::Stems);
        for (size_t i = 0; i < c.mutes.size(); ++i)
            song.appendChild (juce::ValueTree (IDs::StemTrack, { { IDs::StemName, "stem " + juce::String ((int) i) },
                                                                 { IDs::StemOrder, (int) i },
                                                                 { IDs::StemMute, (bool) c.mutes[i] } }),
                              nullptr);
        // The same model loads the cases one after another, so the rows that expect -1 also show
        // that a solo from the song before is forgotten.
        stems.LoadFromSong (song);
        EXPECT_EQ (stems.getSoloStemIndex(), c.solo) << c.mutes.size() << " stems";
    }
}
