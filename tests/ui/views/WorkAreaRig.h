// A work area over real models registered in a store by the names the
// application uses, with a player without a device and songs from buffers.
#pragma once

#include "core/ProgressMonitoredThreadPool.h"
#include "audio/AudioDataModel.h"
#include "document/DspDataModel.h"
#include "support/TestAudioEngineHost.h"
#include "support/TestViewSettings.h"
#include "support/TestTransportHost.h"
#include "support/TestStemsHost.h"
#include "support/TestLyricHost.h"
#include "support/TestModelNeighbours.h"
#include "audio/AudioEngine.h"
#include "rt/MetronomeAudioSource.h"
#include "audio/SongAudioPlayer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "document/AudioThumbnailDataModel.h"
#include "document/MarkerLabelSets.h"
#include "document/NotesDataModel.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "look/MarkerTracksScale.h"
#include "lyrics/LyricDataModel.h"
#include "music/BeatsDataModel.h"
#include "music/ChordsDataModel.h"
#include "music/KeyTrainerDataModel.h"
#include "music/PhraseTrainerDataModel.h"
#include "music/SectionsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "stems/StemsDataModel.h"
#include "support/TestMarkerTrackHost.h"
#include "views/WaveformWorkArea.h"
#include "waveform/WaveformDisplay.h"

#include <functional>
#include <memory>

// Builds a WaveformWorkArea on data models and test hosts, so that a test can lay it out, load a
// generated song and inspect the result. The constructor registers the models in the store, hands
// store, player and callbacks to host, and only then creates the work area from host. loadSong
// passes one generated signal to the thumbnails, the audio model, the view range and the player,
// in that order. Members are built from earlier members, so their declaration order matters. The
// default look and feel and markerTracksScaleFactor are global, so two rigs alive at once would
// overwrite each other's settings.
struct WorkAreaRig
{
    explicit WorkAreaRig (int width = 802, int height = 402, float scale = 1.0f,
                          juce::ValueTree layout = juce::ValueTree (IDs::Layout),
                          std::function<std::unique_ptr<MarkerTrack> (const WorkAreaTrackFactory::Values&)> maker = {})
        : layoutTree (layout)
    {
        // Set before the work area is built from host; with no maker given this stays an empty
        // function.
        host.maker = std::move (maker);
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        markerTracksScaleFactor = scale;
        // Reads the length at call time, so a song loaded later is seen. It is assigned in the
        // body because audio is declared after transportHost and exists by now.
        transportHost.length = [this] { return audio.audioLength.get(); };
        player = std::make_unique<SongAudioPlayer> (engine, audio, transport, dsp, clicks);

        models.Add ("Transport", transport);
        models.Add ("Audio", audio);
        models.Add ("AudioThumbnail", thumbnails);
        models.Add ("Bars", bars);
        // The type is spelled out because the member is a TestChordsModel, which deduction would
        // otherwise pick; sections below is treated alike.
        models.Add<ChordsDataModel> ("Chords", chords);
        models.Add ("Lyric", lyric);
        models.Add<SectionsDataModel> ("Sections", sections);
        models.Add ("TimeSignatures", timeSignatures);
        models.Add ("Markers", notes);
        models.Add ("ViewArea", viewArea);
        models.Add ("Stems", stems);

        host.songPlayer = player.get();
        host.store = &models;
        host.commandManager = &commandManager;
        host.appTree = settings;
        host.uiTree = uiState;
        // workArea is still null while its constructor runs, since make_unique's result is
        // assigned afterwards, so a call in that time yields null.
        host.view = [this] { return workArea != nullptr ? workArea->getWaveformView() : nullptr; };
        host.onTrackDeleted = [this] (MarkerTrack& t)
        {
            // unique_ptr clears its pointer before deleting, so a track deleted during
            // workArea.reset() finds null here and makes no call into the dying work area.
            if (workArea != nullptr)
                workArea->trackDeleted (&t);
        };
        host.phrase = &phrase;
        host.key = &key;
        host.sets = &labelSets;
        host.undo = &undo;

        workArea = std::make_unique<WaveformWorkArea> (host, layoutTree, viewArea, transport, thumbnails, bars, audio, stems);
        workArea->setLookAndFeel (&lookAndFeel);
        workArea->setSize (width, height);
    }

    ~WorkAreaRig()
    {
        // The component must let go of lookAndFeel before that member is destroyed.
        if (workArea != nullptr)
            workArea->setLookAndFeel (nullptr);
        // host holds a raw pointer to the player, so the work area goes first and the player
        // second.
        workArea.reset();
        player.reset();
        markerTracksScaleFactor = 1.0f;
        // Null returns JUCE to its built-in default, so no global pointer to this rig's member is
        // left behind.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Copies the samples, so the caller's array may go out of scope afterwards.
    static ReferenceCountedBuffer::Ptr toBuffer (const juce::AudioBuffer<float>& audioData, double rate)
    {
        ReferenceCountedBuffer::Ptr b = new ReferenceCountedBuffer ("song", audioData.getNumChannels(), audioData.getNumSamples(), rate);
        for (int c = 0; c < audioData.getNumChannels(); ++c)
            b->buffer.copyFrom (c, 0, audioData, c, 0, audioData.getNumSamples());
        b->numSamplesLoaded = audioData.getNumSamples();
        return b;
    }

    // A stereo song of the given length: a decaying tone, summarised at once, all of it in view.
    void loadSong (double seconds, double rate = 8000.0)
    {
        // Truncates to whole samples: 2.5 s at 8000 Hz gives 20000.
        const int n = (int) (seconds * rate);
        juce::AudioBuffer<float> data (2, n);
        for (int i = 0; i < n; ++i)
        {
            // The level moves between 0.2 and 0.9, repeating about every 4488 samples, so the
            // waveform has visible peaks and troughs; the right channel is the same signal at 0.6.
            const float env = 0.2f + 0.7f * (float) std::abs (std::sin (i * 0.0007));
            const float v = env * (float) std::sin (i * 0.05);
            data.setSample (0, i, v);
            data.setSample (1, i, 0.6f * v);
        }
        audio.sampleRate = rate;
        auto source = std::make_shared<ProgressableMemoryAudioSource> (toBuffer (data, rate), 0.0);
        auto display = std::make_shared<WaveformDisplayData> (256, n, (int) rate, 2);
        summary = std::make_shared<WaveformDisplay> (display, false);
        summary->addBlock (data, 0, n);
        // Both sizes share one summary object, so a change made through one shows in the other.
        thumbnails.largeThumbnail = summary;
        thumbnails.smallThumbnail = summary;
        audio.SetAudioSource ("song.wav", source, false, 0);
        bars.audioLength = seconds;
        viewArea.totalRange = juce::Range<double> (0.0, seconds);
        viewArea.SetVisibleRange ({ 0.0, seconds }, nullptr);
        // Comes after the audio model has received its source and the view its range.
        player->SetAudioSource (false);
        primary = source;
    }

    AppLookAndFeel lookAndFeel;
    juce::ApplicationCommandManager commandManager;
    juce::UndoManager undo;
    // A ValueTree copy refers to the same node, so a test that keeps the tree it passed in sees
    // changes made here.
    juce::ValueTree layoutTree;
    juce::ValueTree settings { IDs::AppSettings };
    juce::ValueTree uiState { IDs::UiState };
    DataModelStore models;
    MarkerLabelSets labelSets { juce::ValueTree (IDs::MarkerLabelSets) };
    TimeSignatureDataModel timeSignatures;
    BeatsDataModel bars { timeSignatures };
    TestSectionsModel sections { juce::ValueTree (IDs::Sections), &bars };
    NotesDataModel notes { juce::ValueTree (IDs::Markers) };
    TestTransportHost transportHost;
    // bars, notes and sections are passed in, so they have to be declared above.
    TransportModel transport { transportHost, juce::ValueTree (IDs::Transport), {}, bars, notes, sections };
    ViewAreaDataModel viewArea { juce::ValueTree (IDs::WaveView), transport, defaultViewSettings() };
    AudioThumbnailDataModel thumbnails { juce::ValueTree (IDs::AudioThumbnails) };
    DspDataModel dsp { juce::ValueTree (IDs::DspData) };
    TestChordsModel chords;
    PhraseTrainerDataModel phrase { dsp, bars, transport };
    KeyTrainerDataModel key { dsp, transport, chords };
    TestWorkAreaHost host;
    TestLyricHost lyricHost;
    LyricDataModel lyric { lyricHost, &transport, nullptr, &sections };
    TestStemsHost stemsHost;
    StemsDataModel stems { stemsHost, nullptr, nullptr };
    ProgressMonitoredThreadPool audioLoadPool;
    AudioDataModel audio { thumbnails, audioLoadPool, stems };
    AudioEngine engine { nothingSavedEngineHost() };
    MetronomeAudioSource clicks;
    std::unique_ptr<SongAudioPlayer> player;
    std::shared_ptr<WaveformDisplay> summary;
    std::shared_ptr<ProgressableMemoryAudioSource> primary;
    // Declared last, so it would be the first member destroyed even without the reset in the
    // destructor.
    std::unique_ptr<WaveformWorkArea> workArea;
};
