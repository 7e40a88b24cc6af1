// Everything a song document talks to: settings with folders in a temporary
// tree, the registered models, the audio model on a job pool, and recorded
// window, player and work-area actions.
#pragma once

#include "beats/AlgoController.h"
#include "support/TestAnalysisCommands.h"
#include "support/TestAudioEngineHost.h"
#include "support/TestTransportHost.h"
#include "support/TestStemsHost.h"
#include "support/TestLyricHost.h"
#include "support/TestModelNeighbours.h"
#include "core/DataModelStore.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioEngine.h"
#include "document/AppSettings.h"
#include "document/AudioThumbnailDataModel.h"
#include "document/DspDataModel.h"
#include "document/MarkerLabelSets.h"
#include "core/Identifiers.h"
#include "document/NotesDataModel.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "song/SongDocument.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "library/SongInfoDataModel.h"
#include "lyrics/LyricDataModel.h"
#include "music/BeatsDataModel.h"
#include "music/ChordsDataModel.h"
#include "music/KeyTrainerDataModel.h"
#include "music/MetronomeDataModel.h"
#include "music/PhraseTrainerDataModel.h"
#include "music/PianoBarDataModel.h"
#include "music/PitchDataModel.h"
#include "music/SectionsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "stems/StemsDataModel.h"
#include "support/MessageLoop.h"
#include "support/TestAnalysisHost.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"
#include "support/TestSongInfoHost.h"

// The fixture is the documents' host: it records what they ask of the application.
class SongDocumentFixture : public MessageLoopTest, public SongDocumentHost
{
protected:
    // Runs after the members are built, so the models exist already; the folders, their settings,
    // the registrations and audio are left to do here.
    void SetUp() override
    {
        root = testenv::makeTempFolder ("songdoc");
        songDir = root.getChildFile ("Songs");
        audioDir = root.getChildFile ("Music");
        otherDir = root.getChildFile ("Other");
        stemCacheDir = root.getChildFile ("StemCache");
        for (auto& d : { songDir, audioDir, otherDir, stemCacheDir })
            d.createDirectory();

        appSettings->settingsTree.setProperty (IDs::SongDir, songDir.getFullPathName(), nullptr);
        appSettings->settingsTree.setProperty (IDs::AudioDir, audioDir.getFullPathName(), nullptr);
        appSettings->settingsTree.setProperty (IDs::OtherDir, otherDir.getFullPathName(), nullptr);
        appSettings->settingsTree.setProperty (IDs::StemCacheDir, stemCacheDir.getFullPathName(), nullptr);

        stemsHost.pool = &pool;

        store.Add ("Dsp", dsp);
        store.Add ("Transport", transport);
        store.Add ("Metronome", metronome);
        store.Add ("Bars", bars);
        // Naming the type passes the model as ChordsDataModel; otherwise the test type
        // TestChordsModel would be deduced. The same goes for the sections.
        store.Add<ChordsDataModel> ("Chords", chords);
        store.Add ("Lyric", lyric);
        // Every download attempt starts by reading the song's tags.
        lyricHost.tags = [this] { ++lyricFetches; return LyricDataModel::SongTags {}; };
        store.Add<SectionsDataModel> ("Sections", sections);
        store.Add ("TimeSignatures", timeSigs);
        store.Add ("ViewArea", viewArea);
        store.Add ("PhraseTrainer", phraseTrainer);
        store.Add ("KeyTrainer", keyTrainer);
        store.Add ("Stems", stems);
        store.Add ("SongInfo", songInfo);
        store.Add ("Pitch", pitch);
        store.Add<PianoBarDataModel> ("PianoBar", pianoBar);
        store.Add ("Markers", notes);
        // Held by pointer, so TearDown can destroy it while the pool, thumbnails and stems it was
        // given still exist.
        audio = std::make_unique<AudioDataModel> (thumbnails, pool, stems);
        store.Add ("Audio", *audio);
        audio->addListener (&loads);

    }

    // SongDocumentHost
    AppSettings* settings() override { return appSettings.get(); }
    DataModelStore& models() override { return store; }
    AnalysisCommands& analyzers() override { return analysisCommands; }
    void commandPlay() override { ++playCommands; }
    void showWaveform() override { ++showWaveformCalls; }
    void grabKeyboardFocus() override {}
    void setPlayerSource (bool) override { ++playerSourceCalls; }
    bool playerPosition (juce::int64&, juce::int64&) override { return false; }
    // Each call replaces the last, so tracksEnabled holds the five flags of the latest call in
    // argument order and is empty before the first.
    void setTracksEnabled (bool b, bool c, bool s, bool k, bool last) override { tracksEnabled = { b, c, s, k, last }; }
    bool isLyricTrackVisible() override { return lyricTrackShown; }
    // Changes what isLyricTrackVisible answers from then on; the fixture itself does not hide the
    // track again.
    void showLyricTrack() override { lyricTrackShown = true; }

    void TearDown() override
    {
        // The order matters: jobs stop first, the message loop then runs for a while so that
        // posted messages still find audio, and only then do the listener and audio go. loads is
        // declared after audio, so left to the destructors it would be destroyed first while still
        // registered.
        pool.StopAllJobs ({});
        runFor (30);
        audio->removeListener (&loads);
        audio.reset();
        appSettings.reset();
    }

    // The document is given references to this fixture and to audio, so it has to be gone before
    // TearDown resets audio, as a local of the test body is.
    std::unique_ptr<SongDocument> makeDocument (int startMode = 0)
    {
        return std::make_unique<SongDocument> (*this, *audio, nullptr, startMode);
    }

    // Writes a mono 16-bit sine and returns false if the file cannot be opened or written. 2
    // seconds at 44100 give 88200 samples; 0 seconds still give one, since jmax keeps the buffer
    // from being empty. A step of 0.05 radians per sample is about 351 Hz at that rate.
    static bool writeWav (const juce::File& file, double seconds, double rate = 44100.0)
    {
        file.getParentDirectory().createDirectory();
        juce::AudioBuffer<float> buffer (1, juce::jmax (1, (int) (seconds * rate)));
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, 0.3f * (float) std::sin (i * 0.05));
        // A JUCE file stream opened on an existing file writes after its end, so the old contents
        // have to go first.
        file.deleteFile();
        std::unique_ptr<juce::OutputStream> out (file.createOutputStream());
        if (out == nullptr)
            return false;
        juce::WavAudioFormat wav;
        // The writer owns the stream only once it has been created. If that fails, out still frees
        // the stream on the early return; if it succeeds, out must let go, or the stream would be
        // deleted twice.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), rate, 1, 16, {}, 0));
        if (writer == nullptr)
            return false;
        out.release();
        // The writer's destructor completes the WAV file, and it runs before the caller gets the
        // result.
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    // Activates and waits until the audio load has ended and its posted steps ran.
    void activateAndSettle (SongDocument& doc)
    {
        // Read before Activate, so a load that ends during the call still counts, and a second
        // activation waits for its own load and not an earlier one.
        const int before = loads.finished;
        doc.Activate();
        runUntil ([&] { return loads.finished > before; }, 10000);
        runFor (100);
    }

    juce::File root, songDir, audioDir, otherDir, stemCacheDir;
    // Each test starts from defaults; made before the models made with them.
    std::unique_ptr<AppSettings> appSettings = [] {
        // Removes settings an earlier test may have saved, before AppSettings is built on the same
        // file.
        AppSettings::getDefaultFileOptions().getDefaultFile().deleteFile();
        return std::make_unique<AppSettings> (AppSettings::getDefaultFileOptions());
    }();
    AudioEngine engine { nothingSavedEngineHost() };
    ProgressMonitoredThreadPool pool;
    DataModelStore store;
    // The analysis chain of these documents starts no jobs.
    TestAnalysisHost analysisHost { store };
    TestAnalysisCommands analysisCommands { analysisHost, {} };
    DspDataModel dsp { juce::ValueTree (IDs::DspData) };
    // Members are built in the order they are declared, so a model has to stand below those it is
    // built with: timeSigs before bars, bars before sections, and all of these before what takes
    // them, such as transport and metronome.
    TimeSignatureDataModel timeSigs;
    BeatsDataModel bars { timeSigs };
    NotesDataModel notes { juce::ValueTree (IDs::Markers) };
    TestSectionsModel sections { juce::ValueTree (IDs::Sections), &bars };
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), appSettings->settingsTree, bars, notes, sections };
    ViewAreaDataModel viewArea { juce::ValueTree (IDs::WaveView), transport, *appSettings };
    MetronomeDataModel metronome { appSettings->settingsTree, transport, bars, timeSigs };
    TestChordsModel chords { juce::ValueTree (IDs::Tonal), &dsp };
    TestLyricHost lyricHost;
    LyricDataModel lyric { lyricHost, &transport, nullptr, &sections };
    PhraseTrainerDataModel phraseTrainer { dsp, bars, transport };
    KeyTrainerDataModel keyTrainer { dsp, transport, chords };
    TestPitchNeighbours pitchNeighbours;
    MarkerLabelSets labelSets { juce::ValueTree (IDs::MarkerLabelSets) };
    // Dereferences the label set while being built, so labelSets must be complete by then.
    PitchDataModel pitch { pitchNeighbours, dsp, *labelSets.waveformLabelSet };
    TestChordSource pianoChords;
    PianoBarDataModel pianoBar { pianoChords, appSettings->pianoBarTree, transport, dsp, pitch };
    TestStemsHost stemsHost;
    StemsDataModel stems { stemsHost, appSettings.get(), nullptr };
    TestSongInfoHost songInfoHost;
    SongInfoDataModel songInfo { songInfoHost, nullptr, nullptr, nullptr };
    AudioThumbnailDataModel thumbnails { juce::ValueTree ("AudioThumbnails") };
    std::unique_ptr<AudioDataModel> audio;

    struct LoadCounter : AudioDataModel::Listener
    {
        void audioLoadFinished (int status, std::shared_ptr<juce::PositionableAudioSource>, double) override
        {
            ++finished;
            lastStatus = status;
        }
        // lastStatus stays -1 until a load has ended; activateAndSettle watches finished to tell
        // one load from the next.
        int finished = 0, lastStatus = -1;
    } loads;

    ScriptedPrompt prompt;
    // Declared after prompt, so it is destroyed first, while the prompt it was given still exists.
    ScopedUserPrompt scopedPrompt { prompt };

    int playCommands = 0, showWaveformCalls = 0, playerSourceCalls = 0;
    std::vector<bool> tracksEnabled;
    bool lyricTrackShown = false;
    // Raised by the tags callback set in SetUp, so a test can see whether a lyric download was
    // tried.
    int lyricFetches = 0;
};
