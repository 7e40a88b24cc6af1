// A waveform view over real models and a player without a device, with songs
// and stems made from buffers (no files, no loading jobs).
#pragma once

#include "core/ProgressMonitoredThreadPool.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioEngine.h"
#include "rt/MetronomeAudioSource.h"
#include "audio/SongAudioPlayer.h"
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "document/AudioThumbnailDataModel.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "music/BeatsDataModel.h"
#include "stems/StemsDataModel.h"
#include "views/AudioTrackHeader.h"
#include "views/WaveformView.h"
#include "support/TestAudioEngineHost.h"
#include "support/TestViewSettings.h"
#include "support/TestTransportHost.h"
#include "support/TestStemsHost.h"
#include "support/TestMarkerTrackHost.h"
#include "views/BarTrack.h"
#include "waveform/WaveformDisplay.h"

#include <functional>
#include <memory>
#include <vector>

// Owns the whole chain from sample buffers to the drawn view. The constructor wires up an empty
// view; loadSong and loadStems then put audio into the models and tell the player to take it up. A
// test that needs both calls loadSong first, because only that sets the bars' length and the
// visible range.
struct WaveformViewRig
{
    WaveformViewRig (int width = 1200, int height = 300)
    {
        // Read when the transport asks, so it follows whichever song is loaded later.
        transportHost.length = [this] { return audio.audioLength.get(); };
        player = std::make_unique<SongAudioPlayer> (engine, audio, transport, dsp, clicks);
        host.songPlayer = player.get();
        barTrack = std::make_unique<BarTrack> (host, viewArea, transport, bars);
        // headerMenu is looked up each time the menu opens, so a test can set it after
        // construction. While it is empty the menu gets no items, and the result callback is left
        // empty as well.
        TrackHeader::Menu menu { [this] (juce::PopupMenu& items) { if (headerMenu) headerMenu (items); }, {} };
        header = std::make_unique<AudioTrackHeader> (host, "Audio", stems, audio, std::move (menu));
        header->setLookAndFeel (&lookAndFeel);
        header->setSize (150, height);
        // The view takes the bar track and the header by reference, so both have to exist before
        // it.
        view = std::make_unique<WaveformView> (host, viewArea, transport, thumbnails, bars, audio, stems, *barTrack, *header);
        view->setLookAndFeel (&lookAndFeel);
        view->setSize (width, height);
    }

    ~WaveformViewRig()
    {
        // JUCE expects no component to be using a look and feel when that is destroyed, so both
        // let go of it first. The view is then deleted ahead of the header and bar track it was
        // given.
        header->setLookAndFeel (nullptr);
        view->setLookAndFeel (nullptr);
        view.reset();
        header.reset();
        barTrack.reset();
        player.reset();
    }

    static ReferenceCountedBuffer::Ptr toBuffer (const juce::AudioBuffer<float>& audioData, double rate)
    {
        // The samples are copied, so the caller's buffer may go away or change after loading.
        ReferenceCountedBuffer::Ptr b = new ReferenceCountedBuffer ("song", audioData.getNumChannels(), audioData.getNumSamples(), rate);
        for (int c = 0; c < audioData.getNumChannels(); ++c)
            b->buffer.copyFrom (c, 0, audioData, c, 0, audioData.getNumSamples());
        // No loading job runs here to advance this count, so the whole length is marked as loaded
        // at once.
        b->numSamplesLoaded = audioData.getNumSamples();
        return b;
    }

    // The song's own audio as the playing source, summarised up to `loaded`
    // samples (all by default), and the whole song in view.
    void loadSong (const juce::AudioBuffer<float>& audioData, double rate = 44100.0, int loaded = -1)
    {
        audio.sampleRate = rate;
        auto source = std::make_shared<ProgressableMemoryAudioSource> (toBuffer (audioData, rate), 0.0);
        auto data = std::make_shared<WaveformDisplayData> (1024, audioData.getNumSamples(), (int) rate, audioData.getNumChannels());
        summary = std::make_shared<WaveformDisplay> (data, false);
        // A smaller `loaded` gives a summary that covers only the start of the song, while the
        // source still holds all of its samples.
        summary->addBlock (audioData, 0, loaded < 0 ? audioData.getNumSamples() : loaded);
        // The summary gets a bare pointer here; `primary` below shares ownership of the source,
        // also after loadStems has made the mixer the playing source.
        summary->setExactSource (source.get());
        thumbnails.largeThumbnail = summary;
        audio.SetAudioSource ("song.wav", source, false, 0);
        // The rate is a double, so fractions of a second are kept: 4000 samples at 4000 Hz give
        // 1.0 s.
        const double length = audioData.getNumSamples() / rate;
        bars.audioLength = length;
        viewArea.totalRange = juce::Range<double> (0.0, length);
        viewArea.SetVisibleRange ({ 0.0, length }, nullptr);
        // Comes after the audio model has its source. The flag is the same one passed to that
        // model: false for the song, true for stems.
        player->SetAudioSource (false);
        primary = source;
    }

    // Stems (one stereo buffer each) as the playing source, with their names.
    void loadStems (const std::vector<juce::AudioBuffer<float>>& parts, const juce::StringArray& names, double rate = 44100.0)
    {
        std::vector<std::shared_ptr<juce::PositionableAudioSource>> sources;
        std::vector<int> channels;
        // Stems from an earlier call are dropped, so a second call replaces them.
        stems.tree.removeAllChildren (nullptr);
        for (size_t i = 0; i < parts.size(); ++i)
        {
            sources.push_back (std::make_shared<ProgressableMemoryAudioSource> (toBuffer (parts[i], rate), 0.0));
            channels.push_back (parts[i].getNumChannels());
            juce::ValueTree t (IDs::StemTrack);
            // A StringArray gives an empty string for an index past its end, so fewer names than
            // parts leaves the remaining stems unnamed.
            t.setProperty (IDs::StemName, names[(int) i], nullptr);
            t.setProperty (IDs::StemDisplayName, names[(int) i], nullptr);
            t.setProperty (IDs::StemOrder, (int) i, nullptr);
            t.setProperty (IDs::StemHeightScale, 1.0, nullptr);
            stems.tree.appendChild (t, nullptr);
        }
        mixer = std::make_shared<MultiMixer> (rate);
        mixer->setTracks (sources, channels);
        // Runs after setTracks and stops at the shorter of the two lists, so surplus names are
        // ignored.
        for (int i = 0; i < names.size() && i < (int) mixer->trackNames.size(); ++i)
            mixer->trackNames[(size_t) i] = names[i];
        // The same mixer serves as the stems source and, on the next line, as the playing source.
        audio.SetStemsSource (mixer);
        audio.SetAudioSource ("song.wav", mixer, true, 0);
        player->SetAudioSource (true);
    }

    // Draws the component straight into an image at scale 1, so no window is needed and image
    // pixels match view coordinates.
    juce::Image snapshot() { return view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f); }

    // Declared first and so destroyed last, after the components that were drawn with it.
    AppLookAndFeel lookAndFeel;
    TimeSignatureDataModel signatures;
    // From here on, members are passed to the constructors of later ones (signatures to bars, bars
    // to transport, transport to viewArea), so their order must be kept.
    BeatsDataModel bars { signatures };
    TestTransportHost transportHost;
    TransportModel transport { transportHost, juce::ValueTree (IDs::Transport), {}, bars, noLoopGrids(), noLoopGrids() };
    ViewAreaDataModel viewArea { juce::ValueTree (IDs::WaveView), transport, defaultViewSettings() };
    AudioThumbnailDataModel thumbnails { juce::ValueTree (IDs::AudioThumbnails) };
    TestStemsHost stemsHost;
    StemsDataModel stems { stemsHost, nullptr, nullptr };
    ProgressMonitoredThreadPool audioLoadPool;
    AudioDataModel audio { thumbnails, audioLoadPool, stems };
    AudioEngine engine { nothingSavedEngineHost() };
    DspDataModel dsp { juce::ValueTree (IDs::DspData) };
    MetronomeAudioSource clicks;
    TestBarTrackHost host;
    // These four are pointers so that the constructor can build them once the host and models are
    // ready, and the destructor can choose the order in which they go.
    std::unique_ptr<SongAudioPlayer> player;
    std::unique_ptr<BarTrack> barTrack;
    std::unique_ptr<AudioTrackHeader> header;
    std::unique_ptr<WaveformView> view;
    // The audio header's menu items, which the work area gives it: none unless a test adds some.
    std::function<void (juce::PopupMenu&)> headerMenu;
    // Set by loadSong, and the mixer by loadStems; all three are null until then.
    std::shared_ptr<WaveformDisplay> summary;
    std::shared_ptr<ProgressableMemoryAudioSource> primary;
    std::shared_ptr<MultiMixer> mixer;
};
