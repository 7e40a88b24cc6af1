// The "SongInfo" model: tags, cover images and cover colours of the song whose
// audio is loaded, with the song document's own names winning over the tags.
#pragma once

#include "audio/AudioDataModel.h"
#include "library/MusicTrackInfo.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <optional>

class CoverPaletteSink;
class PlaylistsDataModel;

class SongInfoDataModel : public juce::ValueTree::Listener,
                          public AudioDataModel::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void songInfoChanged (SongInfoDataModel*) {}
    };

    // The current song document's names, as the application reports them.
    struct DocumentNames
    {
        juce::String songName, album, artist;
        juce::String documentFileName; // without extension
    };

    using DialogCallback = std::function<void (int result, juce::String title, juce::String album, juce::String artist)>;

    // How the model reaches the song document and the dialog, which live in
    // higher layers: the application implements it.
    class Host
    {
    public:
        virtual ~Host() = default;
        // Empty when no song document is open or the application is shutting down.
        virtual std::optional<DocumentNames> currentDocumentNames() = 0;
        // The current document's own songInfoChanged.
        virtual void documentSongInfoChanged (SongInfoDataModel* model) = 0;
        // The current document takes these names, not undoably.
        virtual void updateDocumentNames (const juce::String& title, const juce::String& album, const juce::String& artist) = 0;
        // Shows the song information dialog; callback gets 1 for OK and the texts.
        virtual void showSongInfoDialog (const juce::String& dialogTitle, const juce::String& title, const juce::String& album,
                                         const juce::String& artist, DialogCallback callback) = 0;
    };

    // audio: the audio model whose file the information follows;
    // playlists: where the tag records of playlist entries come from;
    // paletteSink: where a cover's colours go. Each may be null where a
    // model stands alone (told of files by audioFileChanged, no cached tags,
    // no colours); all outlive it.
    SongInfoDataModel (Host& host, AudioDataModel* audio, PlaylistsDataModel* playlists, CoverPaletteSink* paletteSink);
    ~SongInfoDataModel() override;

    std::shared_ptr<MusicTrackInfo> getTrackInfo() const { return info; }
    juce::String getFile() const { return file; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void audioFileChanged (juce::String path) override;

    // The song document's names changed: they replace the tags' (empty ones too).
    void setTitleAlbumArtist (const juce::String& title, const juce::String& album, const juce::String& artist);

    // The cover palette, handed to the palette sink.
    void makeLabelColours (MusicTrackInfo* trackInfo);

    // Lets the user correct the current document's names; a cancel without one.
    void ShowSongInfoDialog (DialogCallback callback);
    // The current song document's names, empty when none is open.
    std::optional<DocumentNames> currentDocumentNames() { return host.currentDocumentNames(); }

    // The palette colour adjusted for use as a label: dark colours lighter,
    // near-white ones darker.
    static juce::Colour adjustPaletteColour (juce::Colour c);

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}

private:
    Host& host;
    void notifyListeners();

    juce::ValueTree tree { "SongInfo" };
    juce::ListenerList<Listener> listeners;
    juce::String file;
    std::shared_ptr<MusicTrackInfo> info;
    AudioDataModel* const audio;
    PlaylistsDataModel* const playlists;
    CoverPaletteSink* const paletteSink;

    JUCE_DECLARE_NON_COPYABLE (SongInfoDataModel)
};
