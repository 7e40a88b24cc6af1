/*
 * Keeps a song's lyrics as Marker children of a ValueTree, with title, artist and the like as
 * properties bound to the same tree. LoadFromSong switches the model to another tree, and the
 * constructor uses it to start on an empty one, so the imports work before a song is loaded. Both
 * text imports replace all markers and then send lyricsChanged. The exports read the markers back
 * in tree order.
 */
#include "lyrics/LyricDataModel.h"

#include "document/core/Identifiers.h"

LyricDataModel::LyricDataModel()
{
    LoadFromSong (juce::ValueTree (IDs::Lyric), nullptr);
}

void LyricDataModel::LoadFromSong (juce::ValueTree songLyric, juce::UndoManager* um)
{
    // Detached first, because assigning to a ValueTree that has listeners sends them a redirect
    // callback.
    tree.removeListener (this);
    tree = songLyric;
    undoManager = um;
    tree.addListener (this);

    // Bound without the undo manager, so writes through these fields are not undoable, unlike the
    // marker changes below.
    title.referTo (tree, IDs::Title, nullptr, {});
    artist.referTo (tree, IDs::Artist, nullptr, {});
    album.referTo (tree, IDs::Album, nullptr, {});
    lyricAuthor.referTo (tree, IDs::LyricAuthor, nullptr, {});
    length.referTo (tree, IDs::Length, nullptr, {});
    offset.referTo (tree, IDs::Offset, nullptr, {});

    currentLine = -1;
    setCurrentLineIndex (0);
    listeners.call ([this] (Listener& l) { l.lyricsChanged (*this, tree, undoManager); });
}

void LyricDataModel::setCurrentLineIndex (int index)
{
    if (index == currentLine)
        return;
    currentLine = index;
    listeners.call ([index] (Listener& l) { l.currentLineChanged (index); });
}

bool LyricDataModel::ImportLrcFile (LyricDataModel& model, const juce::File& file, float audioLength)
{
    if (! file.existsAsFile())
        return false;
    return model.ImportLrcLyrics (file.loadFileAsString(), audioLength);
}

bool LyricDataModel::ImportLrcLyrics (const juce::String& text, float audioLength)
{
    if (! tree.isValid())
        return false;

    struct Line
    {
        double time;
        juce::String text;
    };
    // Collected before the tree is touched, so a text without timed lines leaves the old markers
    // and tags as they were.
    std::vector<Line> lines;
    juce::StringPairArray tags;

    for (auto raw : juce::StringArray::fromLines (text))
    {
        raw = raw.trim();
        if (! raw.startsWithChar ('['))
            continue;
        const auto close = raw.indexOfChar (']');
        if (close < 0)
            continue;
        const auto inside = raw.substring (1, close);
        const auto rest = raw.substring (close + 1).trim();
        const auto colon = inside.indexOfChar (':');
        // Also drops an empty head, which containsOnly would accept as digits and turn into minute
        // 0.
        if (colon <= 0)
            continue;
        const auto head = inside.substring (0, colon);
        if (head.containsOnly ("0123456789"))
        {
            // "[01:23.50]Hello" gives 1 * 60 + 23.5 = 83.5 seconds and the text "Hello".
            const double t = head.getIntValue() * 60.0 + juce::String (inside.substring (colon + 1)).getDoubleValue();
            // A NaN would break the ordering the sort relies on.
            if (std::isfinite (t) && t >= 0.0)
                lines.push_back ({ t, rest });
        }
        else
        {
            tags.set (head.toLowerCase(), inside.substring (colon + 1).trim());
        }
    }
    if (lines.empty())
    {
        juce::Logger::writeToLog ("Lyrics: no timed lines found in the LRC text");
        return false;
    }

    // Each end time is taken from the following line, so the lines must be in time order. The
    // stable sort keeps lines with equal times in the order of the text.
    std::stable_sort (lines.begin(), lines.end(), [] (const Line& a, const Line& b) { return a.time < b.time; });
    tree.removeAllChildren (undoManager);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        juce::ValueTree m (IDs::Marker);
        // The last line runs to the end of the audio but never ends before it starts: a last line
        // at 15 with audio of 12 ends at 15.
        const double end = i + 1 < lines.size() ? lines[i + 1].time : juce::jmax ((double) audioLength, lines[i].time);
        // The marker is not in the tree yet, so only adding it needs the undo manager.
        m.setProperty (IDs::markerText, lines[i].text, nullptr);
        m.setProperty (IDs::startTime, lines[i].time, nullptr);
        m.setProperty (IDs::endTime, end, nullptr);
        tree.addChild (m, -1, undoManager);
    }
    // A tag missing from the text leaves the song's present value alone.
    if (tags.containsKey ("ti")) title = tags["ti"];
    if (tags.containsKey ("ar")) artist = tags["ar"];
    if (tags.containsKey ("al")) album = tags["al"];
    if (tags.containsKey ("by")) lyricAuthor = tags["by"];
    if (tags.containsKey ("length")) length = tags["length"];
    if (tags.containsKey ("offset")) offset = tags["offset"];

    listeners.call ([this] (Listener& l) { l.lyricsChanged (*this, tree, undoManager); });
    return true;
}

void LyricDataModel::FetchAndImportLyrics (bool, bool)
{
    ++fetchRequests;
}

// Plain lines carry no times, so each gets start -1 and the audio length as its end. Blank lines
// become markers too, and an empty text clears the lyrics and still returns true.
bool LyricDataModel::ImportTextLyrics (const juce::String& text, float audioLength)
{
    if (! tree.isValid())
        return false;
    tree.removeAllChildren (undoManager);
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::markerText, line, nullptr);
        m.setProperty (IDs::startTime, -1.0, nullptr);
        m.setProperty (IDs::endTime, (double) audioLength, nullptr);
        tree.addChild (m, -1, undoManager);
    }
    listeners.call ([this] (Listener& l) { l.lyricsChanged (*this, tree, undoManager); });
    return true;
}

juce::String LyricDataModel::ExportLrc() const
{
    juce::String out;
    auto tag = [&out] (const char* name, const juce::String& value)
    {
        if (value.isNotEmpty())
            out << "[" << name << ":" << value << "]\n";
    };
    tag ("ti", title.get());
    tag ("ar", artist.get());
    tag ("al", album.get());
    tag ("by", lyricAuthor.get());
    for (const auto& m : tree)
    {
        if (! m.hasType (IDs::Marker))
            continue;
        // Untimed lines, stored with -1, are written as 00:00.00.
        const double t = juce::jmax (0.0, (double) m.getProperty (IDs::startTime, 0.0));
        // 83.5 splits into minute 1 and 23.5 seconds, written as [01:23.50].
        const int minutes = (int) (t / 60.0);
        const double seconds = t - minutes * 60.0;
        out << "[" << juce::String (minutes).paddedLeft ('0', 2) << ":"
            << juce::String (seconds, 2).paddedLeft ('0', 5) << "]" << m[IDs::markerText].toString() << "\n";
    }
    return out;
}

juce::String LyricDataModel::ExportText (bool) const
{
    juce::String out;
    // A marker with empty text still gives a line, so blank lines from ImportTextLyrics survive.
    for (const auto& m : tree)
        if (m.hasType (IDs::Marker))
            out << m[IDs::markerText].toString() << "\n";
    return out;
}
