// The "Lyric" model: the song's lyric lines and tags.
// Stand-in: binding to the song, the tags, the current line and a plain LRC
// import; the lyric editor, export and download are not built yet.
#pragma once

#include <JuceHeader.h>

class LyricDataModel : public juce::ValueTree::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void lyricsChanged (LyricDataModel&, juce::ValueTree&, juce::UndoManager*) {}
        virtual void currentLineChanged (int) {}
        virtual void lyricTagsChanged() {}
    };

    LyricDataModel();

    // Song activation: the model works on the song's "Lyric" tree from now on.
    void LoadFromSong (juce::ValueTree songLyric, juce::UndoManager* undoManager);

    void setCurrentLineIndex (int index);
    int getCurrentLineIndex() const { return currentLine; }

    // "[mm:ss.xx]text" lines become timed lines of the lyric tree; tag lines
    // ([ti:], [ar:], [al:], [by:], [length:], [offset:]) fill the tags. False
    // when the text holds no timed line.
    bool ImportLrcLyrics (const juce::String& text, float audioLength);
    // Reads an LRC file into the model; false when it cannot be read or holds no timed line.
    static bool ImportLrcFile (LyricDataModel& model, const juce::File& file, float audioLength);

    // One untimed lyric line per text line (stand-in: no section headings yet).
    bool ImportTextLyrics (const juce::String& text, float audioLength);
    // The lyric lines as LRC text ("[mm:ss.xx]text" lines after the tags).
    juce::String ExportLrc() const;
    // The lyric lines as plain text, one per line.
    juce::String ExportText (bool withSectionHeadings) const;

    // Downloads lyrics for the song's title, artist and album. Not built yet:
    // only counts the requests.
    void FetchAndImportLyrics (bool askAlways, bool interactive);
    int fetchRequests = 0;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}

    juce::ValueTree tree;
    juce::UndoManager* undoManager = nullptr;
    juce::CachedValue<juce::String> title, artist, album, lyricAuthor, length, offset;

private:
    int currentLine = -1;
    juce::ListenerList<Listener> listeners;
};
