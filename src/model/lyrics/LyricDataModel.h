// The "Lyric" model: the song's timed lyric lines and LRC header values, the
// line under the playhead, and the lyric imports, exports and download.
#pragma once

#include "audio/AudioDataModel.h"
#include "document/TransportModel.h"
#include "lyrics/LyricType.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>

class MarkerLabelSet;
class SectionsDataModel;
class ProgressMonitoredThreadPool;

class LyricDataModel : public juce::ValueTree::Listener,
                       public TransportModel::Listener,
                       public AudioDataModel::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Every line was replaced: after an import and after binding to a song.
        virtual void lyricsReplaced (LyricDataModel&, juce::ValueTree& /*lyricTree*/, juce::UndoManager*) {}
        // A property, child or child order of the lyric tree changed (any editor's edits too).
        virtual void lyricTreeChanged (LyricDataModel&, juce::ValueTree& /*changed*/) {}
        virtual void currentLineChanged (int /*lineIndex*/) {}
    };

    // Title, album and artist of the current song, as the download searches for them.
    struct SongTags
    {
        juce::String title, album, artist;
    };

    using TrackInfoCallback = std::function<void (int result, juce::String title, juce::String album, juce::String artist,
                                                  bool useDuration)>;

    // What the model asks of the parts above it; the application implements it.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual SongTags currentSongTags() = 0;
        // Fills only the empty title, album and artist of the current song.
        virtual void fillEmptySongInfo (const juce::String& title, const juce::String& album, const juce::String& artist) = 0;
        virtual void showLyricTrack() = 0;
        // Null: the lines keep their colours.
        virtual std::shared_ptr<MarkerLabelSet> lyricLabelSet() = 0;
        // The track-info dialog; callback gets 1 for OK, the texts and whether to search with the song's duration.
        virtual void askTrackInfo (const juce::String& windowTitle, const juce::String& title, const juce::String& album,
                                   const juce::String& artist, TrackInfoCallback callback) = 0;
        // Where downloads run; null: no download.
        virtual ProgressMonitoredThreadPool* jobPool() = 0;
    };

    // The model follows the transport's playhead, takes the song length from
    // the audio model and the text headings from the main sections. Each may
    // be null where lyrics stand alone (no current line, the lyrics' own
    // length, no headings); all outlive the model.
    LyricDataModel (Host& host, TransportModel* transport, AudioDataModel* audio, SectionsDataModel* sections);
    ~LyricDataModel() override;

    // Binds the model to a song's "Lyric" tree and the song's undo manager; an
    // invalid tree unbinds it (a fresh unattached tree, no undo).
    void setLyricTree (juce::ValueTree songLyric, juce::UndoManager* undoManager);

    // (start, max(start, end)) of a line; (0, 0) for an index out of range.
    std::pair<float, float> getLineTimes (int lineIndex) const;
    int getNumLines() const { return tree.getNumChildren(); }
    void updateCurrentLine (double time);
    void setCurrentLineIndex (int index);
    int getCurrentLineIndex() const { return currentLine; }

    // Line i-1 ends where line i starts; the last line ends at the song length.
    static void setLineEndTimes (juce::ValueTree lyricTree, float songLength);

    // The latest time an LRC line may give: an hour past the song's end, or a
    // day when its length is not known. A later line is refused as an error.
    static float latestLineTime (float songLength);
    // LRC text in, one undoable step "Import Lyrics"; true when lines exist afterwards.
    bool ImportLrcLyrics (const juce::String& text, float songLength);
    bool ImportLrcFile (const juce::File& file, float songLength);
    // Plain text spread over the song, one lyric line per non-blank text line.
    void ImportTextLyrics (const juce::String& text, float songLength);
    juce::String ExportLrc() const;
    juce::String ExportText (bool withSectionHeaders) const;

    // The text of a lyric file ("" when it cannot be read).
    static juce::String readLyricFile (const juce::File& file);

    // The lyric download for the current song (asks for the track info when
    // needed or always, and reports failures only when interactive).
    void FetchAndImportLyrics (bool alwaysAsk, bool interactive);
    void downloadUsingJob (const juce::String& title, const juce::String& album, const juce::String& artist,
                           float duration, bool updateSongInfo);
    // The end of one download, on the message thread. requestedFor is the
    // lyric tree the download was started for: a reply for another song is dropped.
    void downloadFinished (LyricType type, const juce::String& lyrics, const juce::String& message, bool cancelled,
                           const juce::ValueTree& requestedFor, const juce::String& title, const juce::String& album,
                           const juce::String& artist, bool updateSongInfo);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    // juce::ValueTree::Listener
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override;
    void valueTreeParentChanged (juce::ValueTree&) override {}

    // TransportModel::Listener
    void playheadTimeChanged (double time) override;
    void playheadJumped (double time, bool) override;

    // AudioDataModel::Listener: a new audio file leaves the lyrics as they are.
    void audioFileChanged (juce::String) override {}

    juce::ValueTree tree;
    // The open song's undo history, given with each song's lyric tree; null
    // while no song's lyrics are bound (edits are then not undoable).
    juce::UndoManager* undoManager = nullptr;
    juce::CachedValue<juce::String> title, artist, album, lyricAuthor, length, offset;
    bool interactiveDownload = false;

    // What the user last confirmed in the track-info dialog (this run only).
    juce::String lastEnteredTitle, lastEnteredAlbum, lastEnteredArtist;

private:
    void replaceLines (juce::ValueTree newLines, float songLength);
    int findLineAt (float time, int startIndex) const;
    float songLength() const;

    Host& host;
    int currentLine = 0;
    double lastPlayheadTime = -1.0;
    // While every line is replaced, listeners hear of it once at the end, not line by line.
    bool replacingLines = false;
    TransportModel* const transport;
    AudioDataModel* const audio;
    SectionsDataModel* const sections;
    juce::ListenerList<Listener> listeners;
    // Posted download results hold this, never the model itself.
    std::shared_ptr<LyricDataModel*> self = std::make_shared<LyricDataModel*> (this);

    JUCE_DECLARE_NON_COPYABLE (LyricDataModel)
};
