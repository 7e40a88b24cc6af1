/*
 * Holds the lyric lines of the open song in a value tree, follows the playhead to know the current
 * line, and moves lyrics in and out as LRC or plain text. Both imports build a separate tree first
 * and end in replaceLines, which swaps the lines in one undo transaction and sends a single
 * lyricsReplaced. A download runs as a pool job and comes back through downloadFinished, which
 * picks the import by lyric type. A line lasts from its start up to, but not including, its end,
 * which an import takes from the start of the next line.
 */
#include "lyrics/LyricDataModel.h"

#include "core/BoundedFileReader.h"
#include "core/Identifiers.h"
#include "document/MarkerLabelSet.h"
#include "core/LogLine.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "core/UserPrompt.h"
#include "lyrics/LyricDownloadJob.h"
#include "lyrics/LyricTextCheck.h"
#include "music/SectionsDataModel.h"

#include <charconv>
#include <cmath>

namespace
{
    // Stands for a stretch without words. The text import compares the first and last line with
    // it, so that it does not add a second one.
    const juce::String filler { "..." };

    // Splits at LF, CR and CR LF; a line end at the very end starts no further line.
    juce::StringArray splitLines (const juce::String& text)
    {
        juce::StringArray lines;
        auto p = text.getCharPointer();
        auto lineStart = p;
        while (! p.isEmpty())
        {
            const auto c = *p;
            if (c == '\n' || c == '\r')
            {
                lines.add (juce::String (lineStart, p));
                ++p;
                // CR LF counts as one break; taken singly it would add an empty line. Reading *p
                // here is fine at the end of the text, where it is the terminating zero.
                if (c == '\r' && *p == '\n')
                    ++p;
                lineStart = p;
            }
            else
            {
                ++p;
            }
        }
        if (! lineStart.isEmpty())
            lines.add (juce::String (lineStart));
        return lines;
    }

    // The time as stored in a line: the float's six-significant-digit decimal form.
    double storedTime (float t)
    {
        // Infinity and NaN are stored as 0. For the rest, going through decimal text drops the
        // float's noise: 0.1f is stored as 0.1 and not as 0.10000000149, and 1234.567f as 1234.57.
        if (! std::isfinite (t))
            return 0.0;
        char buffer[64];
        const auto r = std::to_chars (buffer, buffer + sizeof (buffer), t, std::chars_format::general, 6);
        double value = 0.0;
        std::from_chars (buffer, r.ptr, value);
        return value;
    }

    juce::ValueTree makeLine (float start, const juce::String& text)
    {
        juce::ValueTree line (IDs::Marker);
        line.setProperty (IDs::startTime, storedTime (start), nullptr);
        line.setProperty (IDs::markerText, text, nullptr);
        return line;
    }

    float readTime (const juce::ValueTree& line, const juce::Identifier& id)
    {
        const auto& v = line.getProperty (id);
        // A missing property or one that cannot be a number reads as 0, and so does a result that
        // is not finite. Callers can therefore compare and subtract times without checking them.
        if (v.isVoid() || v.isObject() || v.isArray() || v.isBinaryData())
            return 0.0f;
        const float t = (float) (double) v;
        return std::isfinite (t) ? t : 0.0f;
    }

    // One atoi-like field: blanks, a sign, then digits (clamped, never overflowing).
    struct Field
    {
        long long value = 0;
        int digits = 0;
    };

    // The pointer is a copy, so the caller's position does not move. A field without digits gives
    // value 0 and digits 0, which parseTimeTag uses to tell a missing fraction.
    Field readField (juce::String::CharPointerType p)
    {
        while (*p == ' ' || *p == '\t')
            ++p;
        bool negative = false;
        if (*p == '+' || *p == '-')
        {
            negative = *p == '-';
            ++p;
        }
        Field f;
        while (*p >= '0' && *p <= '9')
        {
            if (f.value < 1000000000LL)
                f.value = f.value * 10 + (*p - '0');
            ++f.digits;
            ++p;
        }
        if (negative)
            f.value = -f.value;
        return f;
    }

    // "mm:ss.ff" with the fraction read by its number of digits (tenths,
    // hundredths, milliseconds, ...). False when the tag is no time.
    bool parseTimeTag (const juce::String& tag, float& seconds)
    {
        const auto first = tag[0];
        if (! ((first >= '0' && first <= '9') || first == '+' || first == '-'))
            return false;
        const int colon = tag.indexOfChar (':');
        if (colon < 0)
            return false;
        const int dot = tag.indexOfChar (colon + 1, '.');
        // The point is required: "01:23" is no time here, and ImportLrcLyrics then treats it as a
        // header with an unknown name and ignores it.
        if (dot < 0)
            return false;

        const auto minutes = readField (tag.getCharPointer());
        const auto secs = readField ((tag.getCharPointer() + colon + 1));
        const auto fraction = readField ((tag.getCharPointer() + dot + 1));
        float fractionSeconds = 0.0f;
        // The digit count sets the scale: "5" is 5 / 10 = 0.5, while "45" and "450" are both 0.45.
        // "01:23.45" thus becomes 60 + 23 + 0.45 = 83.45 seconds.
        if (fraction.digits > 0)
            fractionSeconds = (float) ((double) fraction.value / std::pow (10.0, juce::jmin (fraction.digits, 9)));
        seconds = (float) minutes.value * 60.0f + (float) secs.value + fractionSeconds;
        return std::isfinite (seconds);
    }

    // Exported texts are one line each: a line break would end the LRC line or add a text line.
    juce::String oneLine (const juce::String& text)
    {
        return text.replaceCharacters ("\r\n", "  ");
    }

    juce::String twoDigits (long long n)
    {
        return n < 10 ? "0" + juce::String (n) : juce::String (n);
    }

    // "[mm:ss.xx]", rounded to whole hundredths with the carry into seconds and minutes.
    juce::String timeTag (float t)
    {
        const double clamped = std::isfinite (t) && t > 0.0f ? (double) t : 0.0;
        // Rounding comes before the split into fields so that the carry works: 59.996 gives 6000
        // hundredths and so "[01:00.00]", never 60 in the seconds. From 100 minutes on, the
        // minutes take three digits.
        const auto hundredths = (long long) std::floor (clamped * 100.0 + 0.5);
        return "[" + twoDigits (hundredths / 6000) + ":" + twoDigits ((hundredths / 100) % 60) + "."
               + twoDigits (hundredths % 100) + "]";
    }
}

//==============================================================================
LyricDataModel::LyricDataModel (Host& h, TransportModel* transportModel, AudioDataModel* audioModel,
                                SectionsDataModel* sectionsModel)
    : host (h), transport (transportModel), audio (audioModel), sections (sectionsModel)
{
    // Gives the model an empty tree of its own before it can be called by the transport or the
    // audio model, so the callbacks find a valid tree.
    setLyricTree ({}, nullptr);
    if (transport != nullptr)
        transport->listeners.add (this);
    if (audio != nullptr)
        audio->addListener (this);
}

LyricDataModel::~LyricDataModel()
{
    // Takes back every registration made in the constructor and in setLyricTree. Dialogs and
    // downloads still under way hold only a weak pointer to self and find it gone.
    tree.removeListener (this);
    if (transport != nullptr)
        transport->listeners.remove (this);
    if (audio != nullptr)
        audio->removeListener (this);
    listeners.clear();
}

void LyricDataModel::setLyricTree (juce::ValueTree songLyric, juce::UndoManager* um)
{
    // The listener comes off before the assignment, since a ValueTree that has listeners reports
    // being redirected to another node.
    tree.removeListener (this);
    // Without a song the model works on an empty tree of its own and without undo, so the other
    // methods need not ask whether a song is open.
    tree = songLyric.isValid() ? songLyric : juce::ValueTree (IDs::Lyric);
    undoManager = songLyric.isValid() ? um : nullptr;
    tree.addListener (this);

    title.referTo (tree, IDs::Title, nullptr, {});
    artist.referTo (tree, IDs::Artist, nullptr, {});
    album.referTo (tree, IDs::Album, nullptr, {});
    lyricAuthor.referTo (tree, IDs::LyricAuthor, nullptr, {});
    length.referTo (tree, IDs::Length, nullptr, {});
    offset.referTo (tree, IDs::Offset, nullptr, {});

    currentLine = -1;
    setCurrentLineIndex (0);
    listeners.call ([this] (Listener& l) { l.lyricsReplaced (*this, tree, undoManager); });
}

//==============================================================================
std::pair<float, float> LyricDataModel::getLineTimes (int index) const
{
    // An index outside the lines gives the empty span 0 to 0, which contains no time, so callers
    // may pass -1 or an index past the end. For real lines the end is raised to the start if it is
    // earlier or missing.
    if (index < 0 || index >= tree.getNumChildren())
        return { 0.0f, 0.0f };
    const auto line = tree.getChild (index);
    const float start = readTime (line, IDs::startTime);
    const float end = readTime (line, IDs::endTime);
    return { start, juce::jmax (start, end) };
}

int LyricDataModel::findLineAt (float t, int startIndex) const
{
    const int n = tree.getNumChildren();
    // The hint is clamped, also for an empty lyric, where it becomes 0. The search runs from the
    // hint to the end and then wraps to the lines before it, so steady playback finds its line in
    // the first steps and a jump back is still found. When no line contains the time, the result
    // is 0.
    startIndex = juce::jlimit (0, juce::jmax (0, n - 1), startIndex);
    auto contains = [this, t] (int i) {
        const auto [start, end] = getLineTimes (i);
        return start <= t && t < end;
    };
    for (int i = startIndex; i < n; ++i)
        if (contains (i))
            return i;
    for (int i = 0; i < startIndex; ++i)
        if (contains (i))
            return i;
    return 0;
}

void LyricDataModel::updateCurrentLine (double time)
{
    const float t = (float) time;
    // The usual case, the playhead still inside the current line, ends here without a search. The
    // index is checked against the count because lines may have been removed since it was set.
    const auto [start, end] = getLineTimes (currentLine);
    if (currentLine >= 0 && currentLine < tree.getNumChildren() && start <= t && t < end)
        return;
    setCurrentLineIndex (findLineAt (t, currentLine));
}

void LyricDataModel::setCurrentLineIndex (int index)
{
    // Listeners hear of real changes only, so this may be called at every playhead report.
    if (index == currentLine)
        return;
    currentLine = index;
    listeners.call ([index] (Listener& l) { l.currentLineChanged (index); });
}

void LyricDataModel::playheadTimeChanged (double time)
{
    if (currentLine < 0)
        return;
    updateCurrentLine (time);
    // Kept for edits and imports, which must find the current line again while the playhead stands
    // still.
    lastPlayheadTime = time;
}

void LyricDataModel::playheadJumped (double time, bool)
{
    playheadTimeChanged (time);
}

//==============================================================================
void LyricDataModel::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (replacingLines)
        return;
    // Moving a start can put the resting playhead into another line. The current line is settled
    // before the listeners hear of the edit, so they see the new index.
    if (property == IDs::startTime)
        setCurrentLineIndex (findLineAt ((float) lastPlayheadTime, currentLine));
    listeners.call ([this, &changed] (Listener& l) { l.lyricTreeChanged (*this, changed); });
}

void LyricDataModel::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    // replaceLines raises this flag; otherwise a lyric of 40 lines would send a message for each
    // line added, with the tree half filled. An undo runs without the flag and does report line by
    // line.
    if (replacingLines)
        return;
    listeners.call ([this, &child] (Listener& l) { l.lyricTreeChanged (*this, child); });
}

void LyricDataModel::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    if (replacingLines)
        return;
    // The line passed on has already left the tree. The current index is left as it is, and the
    // next playhead report corrects it.
    listeners.call ([this, &child] (Listener& l) { l.lyricTreeChanged (*this, child); });
}

void LyricDataModel::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    if (replacingLines)
        return;
    // Passes the parent, as a new order concerns the lines as a whole and not one of them.
    listeners.call ([this, &parent] (Listener& l) { l.lyricTreeChanged (*this, parent); });
}

//==============================================================================
void LyricDataModel::setLineEndTimes (juce::ValueTree lines, float songLength)
{
    // Starts at 0, 5 and 9 in a song of 20 seconds get the ends 5, 9 and 20. The lines must be in
    // time order: a line followed by an earlier start gets an end before its own start, which
    // getLineTimes turns into a span of no length.
    const int n = lines.getNumChildren();
    for (int i = 1; i < n; ++i)
        lines.getChild (i - 1).setProperty (IDs::endTime, lines.getChild (i).getProperty (IDs::startTime), nullptr);
    if (n > 0)
        lines.getChild (n - 1).setProperty (IDs::endTime, (double) songLength, nullptr);
}

void LyricDataModel::replaceLines (juce::ValueTree newLines, float songLen)
{
    // End times and colours are set before the lines enter the song's tree, so they arrive as part
    // of the added lines and need no undo steps of their own.
    setLineEndTimes (newLines, songLen);
    if (auto set = host.lyricLabelSet())
        set->applyColoursToMarkers (newLines);

    // Without an open song there is no undo history to join: the lines are replaced plainly.
    auto* um = undoManager;
    if (um != nullptr)
        um->beginNewTransaction ("Import Lyrics");
    {
        // The scope drops the flag before the listeners are called below, and also when an
        // exception leaves the block, which the imports catch. Removing from the back keeps the
        // remaining indices valid.
        const juce::ScopedValueSetter<bool> quiet (replacingLines, true);
        for (int i = tree.getNumChildren(); --i >= 0;)
            tree.removeChild (i, um);
        // A tree node can have only one parent, so each line is copied instead of being moved out
        // of newLines while that is being walked.
        for (const auto& line : newLines)
            tree.appendChild (line.createCopy(), um);
    }
    // Closes the import's transaction, so the next edit becomes an undo step of its own.
    if (um != nullptr)
        um->beginNewTransaction();

    // Fewer lines than before must not leave the current line past the end.
    setCurrentLineIndex (findLineAt ((float) lastPlayheadTime, currentLine));
    listeners.call ([this, um] (Listener& l) { l.lyricsReplaced (*this, tree, um); });
}

float LyricDataModel::songLength() const
{
    return audio != nullptr ? (float) audio->audioLength.get() : 0.0f;
}

float LyricDataModel::latestLineTime (float songLength)
{
    constexpr float hour = 3600.0f;
    // An hour of grace after the song, or a whole day when the length is unknown: 200 seconds
    // allow lines up to 3800, a length of 0 up to 86400.
    return std::isfinite (songLength) && songLength > 0.0f ? songLength + hour : 24.0f * hour;
}

//==============================================================================
bool LyricDataModel::ImportLrcLyrics (const juce::String& text, float songLen)
{
    try
    {
        juce::ValueTree lines (IDs::Lyric);
        // Headers wait here until the text is accepted, so a rejected text leaves the song's title
        // and artist alone.
        std::vector<std::pair<juce::Identifier, juce::String>> headerValues;
        int errors = 0;
        float previousTime = -1.0f;

        for (const auto& raw : splitLines (text))
        {
            const auto line = raw.trim();
            if (line.isEmpty())
                continue;

            juce::String error;
            juce::String tag, rest;
            if (! line.startsWithChar ('['))
            {
                error = "Expecting line to start with '['";
            }
            else
            {
                // Walked by pointer: indexing a UTF-8 string by character is linear.
                int depth = 1, close = -1, i = 1;
                // Nested brackets are counted, so "[ti:Song [Live]]" ends at the last bracket and
                // keeps "Song [Live]" as its value. The index i counts characters along with the
                // pointer, because substring below needs a character position.
                for (auto p = line.getCharPointer() + 1; ! p.isEmpty(); ++p, ++i)
                {
                    const auto c = *p;
                    if (c == '[')
                        ++depth;
                    else if (c == ']' && --depth == 0)
                    {
                        close = i;
                        break;
                    }
                }
                if (close < 0)
                    error = "Missing ']'";
                else if (close == 1)
                    error = "Empty brackets";
                else
                {
                    tag = line.substring (1, close);
                    rest = line.substring (close + 1).trimStart();
                }
            }

            float time = 0.0f;
            const bool timed = error.isEmpty() && parseTimeTag (tag, time) && time >= 0.0f;
            // A mistyped time would otherwise stretch the lyric: "99:59.00" is 5999 seconds and is
            // refused for a song of 200 seconds, where the limit is 3800. A refused line counts as
            // an error like a malformed one.
            if (timed && time > latestLineTime (songLen))
                error = "Time " + tag + " lies far beyond the song";

            if (error.isNotEmpty())
            {
                logLine ("Error parsing LRC: " + error);
                // Three bad lines are logged and skipped; the fourth gives up the import. Nothing
                // has been written to the song by then, so its lyrics stay as they were.
                if (errors == 3)
                    return false;
                ++errors;
                continue;
            }

            if (timed)
            {
                const auto words = rest.isEmpty() ? filler : rest;
                // When the first timed line starts after 0, a filler line covers the time before
                // it. previousTime is below 0 only until the first timed line, so this happens
                // once at most.
                if (previousTime < 0.0f && time > 0.0f)
                    lines.appendChild (makeLine (0.0f, filler), nullptr);
                lines.appendChild (makeLine (time, words), nullptr);
                previousTime = time;
                continue;
            }

            // A tag without a colon or with a name not in the table is skipped and is no error.
            // When a header appears twice, the later value wins, as the values are written in
            // order.
            const int colon = tag.indexOfChar (':');
            if (colon < 0)
                continue;
            const auto name = tag.substring (0, colon);
            const auto value = tag.substring (colon + 1);
            static const std::pair<const char*, const juce::Identifier*> headers[] = {
                { "ti", &IDs::Title },         { "ar", &IDs::Artist },      { "al", &IDs::Album },
                { "au", &IDs::LyricAuthor },   { "length", &IDs::Length }, { "offset", &IDs::Offset }
            };
            for (const auto& [key, id] : headers)
                if (name == key)
                    headerValues.emplace_back (*id, value);
        }

        // An empty text clears the lyrics; a text without one timed line is
        // no lyric at all, and the song keeps its own.
        if (lines.getNumChildren() == 0 && text.trim().isNotEmpty())
            return false;
        // Header values only count when the whole text was taken.
        for (const auto& [id, value] : headerValues)
            tree.setProperty (id, value, nullptr);
        // The lines can be undone, but the header values above were set without the undo manager
        // and stay after an undo.
        replaceLines (lines, songLen);
    }
    catch (...)
    {
        logLine ("Exception thrown during importing of LRC lyrics.");
    }
    // Tells whether the song has lines now, not whether the text was accepted: clearing the lyrics
    // with an empty text works and still returns false.
    return tree.getNumChildren() > 0;
}

juce::String LyricDataModel::readLyricFile (const juce::File& file)
{
    // The error is dropped here; ImportLrcFile does its own read because it must tell a failed
    // read from an empty file.
    return BoundedFileReader::readText (file, LyricTextCheck::maxFileBytes).text;
}

bool LyricDataModel::ImportLrcFile (const juce::File& file, float songLen)
{
    // A file that cannot be read must not clear the song's lyrics.
    const auto read = BoundedFileReader::readText (file, LyricTextCheck::maxFileBytes);
    if (! read.ok())
    {
        logLine ("Cannot read lyric file " + file.getFullPathName() + ": " + read.error);
        return false;
    }
    return ImportLrcLyrics (read.text, songLen);
}

void LyricDataModel::ImportTextLyrics (const juce::String& text, float songLen)
{
    try
    {
        // A length of 1 second or less is taken as unknown and replaced by 180. The same value
        // goes to replaceLines, so the end of the last line fits the spacing.
        const float L = songLen > 1.0f ? songLen : 180.0f;
        juce::StringArray kept;
        for (const auto& line : splitLines (text))
            if (line.trim().isNotEmpty())
                kept.add (line);

        juce::ValueTree lines (IDs::Lyric);
        const int n = kept.size();
        if (n > 0)
        {
            // Ten seconds are held back, five before the words and five after. With 190 seconds
            // and 36 lines the spacing is 5: the words start at 5, the last line at 180, and the
            // closing filler runs from 185 to 190. A text that opens with the filler itself starts
            // at 0.
            const float spacing = (L - 10.0f) / (float) n;
            float t = 0.0f;
            if (kept[0] != filler)
            {
                lines.appendChild (makeLine (0.0f, filler), nullptr);
                t = 5.0f;
            }
            for (const auto& line : kept)
            {
                lines.appendChild (makeLine (t, line), nullptr);
                t += spacing;
            }
            if (t < L && kept[n - 1] != filler)
                lines.appendChild (makeLine (t, filler), nullptr);
        }
        // A text with blank lines only arrives here as an empty tree and clears the lyrics.
        replaceLines (lines, L);
    }
    catch (...)
    {
        logLine ("Exception thrown during importing of TEXT lyrics.");
    }
}

//==============================================================================
juce::String LyricDataModel::ExportLrc() const
{
    juce::String out;
    auto header = [&out] (const char* name, const juce::String& value) {
        if (value.isNotEmpty())
            out << "[" << name << ":" << oneLine (value) << "]\n";
    };
    header ("ti", title.get());
    header ("ar", artist.get());
    header ("al", album.get());
    header ("au", lyricAuthor.get());
    out << "[re:Tune Forge]\n";
    // Only starts are written. An import trims the blank after the bracket and works out the ends
    // again from the starts that follow.
    for (const auto& line : tree)
        out << timeTag (readTime (line, IDs::startTime)) << " " << oneLine (line[IDs::markerText].toString()) << "\n";
    return out;
}

juce::String LyricDataModel::ExportText (bool withSectionHeaders) const
{
    juce::StringArray texts;
    for (const auto& line : tree)
        texts.add (oneLine (line[IDs::markerText].toString()));
    if (! withSectionHeaders || sections == nullptr)
        return texts.joinIntoString ("\n");

    auto lines = texts;
    const auto sectionList = sections->getSectionTimings();
    // p is the line a section belongs to and also the hint for the next search; j counts the rows
    // inserted so far, so p + j is the place in the growing list.
    int p = 0, j = 0;
    for (const auto& section : sectionList)
    {
        if (! section.hasType (IDs::Marker))
            continue;
        const float s = readTime (section, IDs::startTime);
        p = findLineAt (s, p);
        const auto [start, end] = getLineTimes (p);
        // A heading goes before its line when the section starts in the line's first half,
        // otherwise after it. For a line from 10 to 20 the middle is 15: a section at 12 goes
        // before, one at 17 after. After the last line p equals the line count, which the clamp
        // below allows.
        if ((start + end) / 2.0f < s)
            ++p;
        const auto heading = "[" + oneLine (section[IDs::markerText].toString()) + "]";
        const int at = juce::jlimit (0, lines.size(), p + j);
        if (j == 0)
        {
            lines.insert (at, heading);
            ++j;
        }
        else
        {
            lines.insert (at, heading);
            lines.insert (at, {});
            j += 2;
        }
    }
    return lines.joinIntoString ("\n");
}

//==============================================================================
void LyricDataModel::FetchAndImportLyrics (bool alwaysAsk, bool interactive)
{
    const float duration = songLength();
    const auto tags = host.currentSongTags();
    interactiveDownload = interactive;

    // Without interaction the tags are used as they are, even empty ones. Otherwise the user is
    // asked unless title, album and artist are all known and alwaysAsk is off. The final false
    // means that names already taken from the song are not written back to it.
    if (! interactive || (! alwaysAsk && tags.title.isNotEmpty() && tags.album.isNotEmpty() && tags.artist.isNotEmpty()))
    {
        downloadUsingJob (tags.title, tags.album, tags.artist, duration, false);
        return;
    }

    auto orLast = [] (const juce::String& value, const juce::String& last) { return value.isNotEmpty() ? value : last; };
    // The dialog may be answered after the model is gone, so its callback locks this pointer first
    // and does nothing when that fails.
    std::weak_ptr<LyricDataModel*> weakSelf = self;
    host.askTrackInfo ("Enter track info for lyrics", orLast (tags.title, lastEnteredTitle),
                       orLast (tags.album, lastEnteredAlbum), orLast (tags.artist, lastEnteredArtist),
                       [weakSelf, duration] (int result, juce::String t, juce::String al, juce::String ar, bool useDuration) {
                           const auto alive = weakSelf.lock();
                           if (alive == nullptr || result != 1)
                               return;
                           auto& model = **alive;
                           model.lastEnteredTitle = t;
                           model.lastEnteredAlbum = al;
                           model.lastEnteredArtist = ar;
                           // Title and artist are required, the album may be empty. A duration of
                           // 0 is sent when the user chose not to use the song's length.
                           if (t.isNotEmpty() && ar.isNotEmpty())
                               model.downloadUsingJob (t, al, ar, useDuration ? duration : 0.0f, true);
                       });
}

void LyricDataModel::downloadUsingJob (const juce::String& t, const juce::String& al, const juce::String& ar,
                                       float duration, bool updateSongInfo)
{
    auto* pool = host.jobPool();
    if (pool == nullptr)
    {
        logLine ("Lyric download: no thread pool");
        return;
    }
    std::weak_ptr<LyricDataModel*> weakSelf = self;
    // A copy of a ValueTree refers to the same node, so comparing it with tree later shows whether
    // the same song is still open, whatever was edited in between.
    const auto requestedFor = tree;
    pool->addJob (new LyricDownloadJob (
        "Lyric", t, al, ar, duration,
        [weakSelf, requestedFor, t, al, ar, updateSongInfo] (LyricType type, juce::String lyrics, juce::String message,
                                                            bool cancelled) {
            if (const auto alive = weakSelf.lock())
                (*alive)->downloadFinished (type, lyrics, message, cancelled, requestedFor, t, al, ar, updateSongInfo);
        }));
}

void LyricDataModel::downloadFinished (LyricType type, const juce::String& lyrics, const juce::String& message,
                                       bool cancelled, const juce::ValueTree& requestedFor, const juce::String& t,
                                       const juce::String& al, const juce::String& ar, bool updateSongInfo)
{
    if (cancelled)
        return;
    // The user may have switched songs while the request ran.
    if (requestedFor != tree)
    {
        logLine ("Lyric download finished for a song that is no longer open: ignored.");
        return;
    }

    if (type == LyricType::Plain)
    {
        // Playback pauses while the question is open and resumes after either answer, but only if
        // it was running before.
        const bool wasPlaying = transport != nullptr && transport->playState.get() == PlayState::playing;
        if (wasPlaying)
            transport->SetPlayState (PlayState::paused);
        const bool yes = UserPrompt::get().askOkCancel (
            "Lyric Download",
            "Synchronized Lyrics were not found, however, we did find the unsynchronized lyrics.\n\n"
            "Would you like to import the unsynchronized lyrics?\n     (you'll need to adjust the start times)",
            "Yes", "No", UserPrompt::Icon::question);
        // Compared again, as another song may have been opened while the question was showing.
        if (yes && requestedFor == tree)
            ImportTextLyrics (lyrics, songLength());
        if (wasPlaying && transport != nullptr)
            transport->SetPlayState (PlayState::playing);
    }
    else if (type == LyricType::Synced)
    {
        ImportLrcLyrics (lyrics, songLength());
    }
    else if (interactiveDownload)
    {
        // Only a download the user asked for reports failure; one started without interaction ends
        // silently.
        UserPrompt::get().showMessageAsync ("Lyric Download",
                                            type == LyricType::Error ? message : juce::String ("Unable to find lyrics for this song."),
                                            UserPrompt::Icon::warning);
    }

    // Looks at the tree and not at the result, so lyrics the song already had bring up the track
    // too.
    if (tree.getNumChildren() > 0)
        host.showLyricTrack();
    // Names the user typed are offered to the song once they have found some lyrics, even if
    // importing the plain text was declined.
    if (updateSongInfo && lyrics.isNotEmpty() && requestedFor == tree)
        host.fillEmptySongInfo (t, al, ar);
}
