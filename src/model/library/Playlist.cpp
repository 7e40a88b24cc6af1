/*
 * Keeps an ordered list of songs, stored as a text file of "# key=value" lines followed by one
 * path per line. Paths are relative to a base folder, so the file and the bundled flag have to be
 * known before a song is added. Edits change the entries, mark the playlist as changed and tell
 * the listeners. Track information arrives later through callbacks that find their entry by id,
 * since indices shift; once the count of resolved entries reaches the number of songs, the
 * duration is summed and, after a user's change, saved if its text differs.
 */
#include "library/Playlist.h"

#include "core/BoundedFileReader.h"
#include "core/FileSync.h"
#include "library/PlaylistsDataModel.h"

#include <cmath>

std::shared_ptr<Playlist> Playlist::readFromFile (const juce::File& source, PlaylistsDataModel* ownerModel)
{
    // Has to be owned by a shared_ptr, because requestTrackInfo takes a weak pointer to it for its
    // callbacks.
    auto playlist = std::make_shared<Playlist> (ownerModel);
    if (! playlist->readFrom (source))
        return nullptr;
    return playlist;
}

bool Playlist::readFrom (const juce::File& source)
{
    const auto read = BoundedFileReader::readText (source, maxFileBytes);
    if (! read.ok())
        return false;
    juce::StringArray lines;
    lines.addLines (read.text);
    if (lines.size() < 2 || ! lines[0].startsWith (headerText))
        return false;

    // Set ahead of the loop, since addSong resolves a bundled playlist's songs against this file's
    // folder.
    file = source;
    resolvedCount = 0;
    for (int i = 1; i < lines.size(); ++i)
    {
        auto line = lines[i];
        const auto t = line.trim();
        if (t.isEmpty())
            continue;
        if (t.startsWithChar ('#'))
        {
            // The first '=' splits the line, so "# Name=A = B" gives the name "A = B". A '#' line
            // without one is skipped as a remark.
            const int e = t.indexOfChar (1, '=');
            if (e < 0)
                continue;
            const auto key = t.substring (1, e).trim().toLowerCase();
            const auto value = t.substring (e + 1).trim();
            if (key == "name")
                name = value;
            else if (key == "description")
                description = value;
            else if (key == "duration")
                durationText = value;
            else if (key == "isbundled")
                isBundled = value.getIntValue() != 0;
            continue;
        }
        // Appended without asking for track information, so opening a playlist reads no audio.
        addSong (line, -1, false);
    }
    // addSong set this for each line, but loading isn't a change by the user; left true, the first
    // duration update would rewrite the file.
    changedByUser = false;
    return true;
}

// A line break inside a name would otherwise be read back as a separate directive or song line.
// "Part 1\nPart 2" becomes "Part 1 Part 2".
juce::String Playlist::singleLine (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        result << ((c < 0x20 || c == 0x7f) ? juce::juce_wchar (' ') : c);
    }
    return result;
}

juce::String Playlist::makeFileText (const juce::String& name, const juce::String& description,
                                     const juce::String& durationText, bool bundled, const juce::StringArray& paths)
{
    juce::String text;
    text << headerText << "1.00\n"
         << "# Name=" << singleLine (name) << "\n"
         << "# Description=" << singleLine (description) << "\n"
         << "# Duration=" << singleLine (durationText) << "\n";
    // Comes before the paths because readFrom resolves each song as it meets it, and the flag
    // decides the base folder.
    if (bundled)
        text << "# IsBundled=1 \n";
    for (const auto& path : paths)
        text << path << "\n";
    return text;
}

bool Playlist::writeFileText (const juce::File& target, const juce::String& text)
{
    return FileSync::writeThroughTemporary (target, juce::TemporaryFile::useHiddenFile, [&] (const juce::File& temp) {
        // Written as UTF-8 without a byte order mark; the "\n" line ends of the text become "\r\n"
        // here.
        return temp.replaceWithText (text, false, false, "\r\n");
    });
}

void Playlist::save()
{
    changedByUser = true;
    name = singleLine (name);
    description = singleLine (description);
    juce::StringArray paths;
    for (const auto& entry : songs)
        paths.add (entry.path);
    writeFileText (file, makeFileText (name, description, durationText, isBundled, paths));
}

// Songs of a bundled playlist lie beside the playlist file, others in the owner's song folder.
// Without an owner the result is an empty File.
juce::File Playlist::songBaseFolder() const
{
    if (isBundled)
        return file.getParentDirectory();
    return owner != nullptr ? owner->getSongFolder() : juce::File();
}

juce::String Playlist::resolvePlaylistSongPath (const juce::String& path, const juce::File& base)
{
    const auto f = base.getChildFile (path);
    if (f.existsAsFile())
        return path;
    // The song may have been moved into a package folder of the same name: if "Foo.song" is
    // missing but "Foo.tfsong" exists, the path becomes "Foo.tfsong/Foo.song". With neither
    // present the path is returned as it is, so the entry isn't lost.
    const auto package = f.withFileExtension (".tfsong");
    if (package.exists())
        return package.getChildFile (f.getFileName()).getRelativePathFrom (base);
    return path;
}

// path is rewritten for the caller to the form stored in the list. Anything not ending in ".song"
// is ignored without a notification.
void Playlist::addSong (juce::String& path, int index, bool readTrackInfo)
{
    if (! path.endsWithIgnoreCase (".song"))
        return;
    const auto base = songBaseFolder();
    // With the base "/music", "/music/a/b.song" is stored as "a/b.song".
    if (path.startsWithChar ('~') || path.startsWithChar ('/'))
        path = juce::File (path).getRelativePathFrom (base);
    else
        path = resolvePlaylistSongPath (path, base);

    // A negative index or one past the end appends; an index equal to the size is already the end.
    if (index < 0 || index > (int) songs.size())
        index = (int) songs.size();
    changedByUser = true;
    SongEntry entry;
    entry.path = path;
    // Ids stay with their entry while others are inserted, moved or removed, which lets a late
    // callback find it.
    entry.id = nextEntryId++;
    songs.insert (songs.begin() + index, std::move (entry));

    if (readTrackInfo)
    {
        requestTrackInfo (index);
        coverOutOfDate = true;
        coverImage = {};
    }
    notify (songAdded, index);
}

void Playlist::removeSong (int index)
{
    if (index < 0 || index >= (int) songs.size())
        return;
    changedByUser = true;
    songs.erase (songs.begin() + index);
    // Counted again rather than decremented, since the entry removed may never
    // have been resolved.
    countResolved();
    // Can write the file at once, since changedByUser is already true; it does so when the
    // duration text changes.
    updateDuration();
    coverImage = {};
    coverOutOfDate = true;
    notify (songRemoved, -1);
}

void Playlist::moveSong (int fromIndex, int toIndex)
{
    const int n = (int) songs.size();
    if (fromIndex < 0 || fromIndex >= n || toIndex < 0 || toIndex >= n)
        return;
    changedByUser = true;
    auto entry = std::move (songs[(size_t) fromIndex]);
    songs.erase (songs.begin() + fromIndex);
    // toIndex is the final position, counted after the removal: moving 0 to 2 in A B C D leaves B
    // C D, then gives B C A D. The resolved flag travels with the entry, so no recount is needed.
    songs.insert (songs.begin() + toIndex, std::move (entry));
    coverOutOfDate = true;
    coverImage = {};
    notify (songMoved, toIndex);
}

juce::File Playlist::getSongFile (int index) const
{
    if (index < 0 || index >= (int) songs.size())
        return {};
    return songBaseFolder().getChildFile (songs[(size_t) index].path);
}

int Playlist::indexOfSongFile (const juce::String& fullPath) const
{
    // Ignores case and returns the first match when a song is listed twice.
    for (int i = 0; i < (int) songs.size(); ++i)
        if (getSongFile (i).getFullPathName().equalsIgnoreCase (fullPath))
            return i;
    return -1;
}

juce::String Playlist::readSongFileInfo (int index, juce::StringArray& names) const
{
    const auto songFile = getSongFile (index);
    if (songFile == juce::File() || ! songFile.existsAsFile() || owner == nullptr)
        return {};
    return owner->readSongFileInfo (songFile, names);
}

std::shared_ptr<MusicTrackInfo> Playlist::getTrackInfo (int index)
{
    if (index < 0 || index >= (int) songs.size())
        return {};
    auto& entry = songs[(size_t) index];
    // Fills in a missing record when it is first needed, without a callback. The result can still
    // be null, when there is no owner or no audio was found.
    if (entry.info == nullptr && owner != nullptr)
    {
        juce::StringArray names { "", "", "" };
        const auto audio = readSongFileInfo (index, names);
        if (audio.isNotEmpty())
            entry.info = owner->getTrackInfo (audio, names, nullptr);
    }
    return entry.info;
}

void Playlist::requestTrackInfo (int index)
{
    if (index < 0 || index >= (int) songs.size())
        return;
    const auto id = songs[(size_t) index].id;
    // Entries that need no reading, or whose audio is missing (nothing will
    // ever call back for them), count as resolved at once, so the duration is
    // still summed once every entry is known.
    auto resolveNow = [this, id, index]
    {
        markResolved (id, index);
        if (resolvedCount == (int) songs.size())
            updateDuration();
    };

    if (songs[(size_t) index].info != nullptr)
    {
        resolveNow();
        return;
    }
    juce::StringArray names { "", "", "" };
    const auto audio = readSongFileInfo (index, names);
    if (audio.isEmpty() || owner == nullptr)
    {
        resolveNow();
        return;
    }

    // A weak pointer, so a pending request neither keeps a closed playlist alive nor reaches a
    // destroyed one.
    std::weak_ptr<Playlist> weak = weak_from_this();
    auto info = owner->getTrackInfo (audio, names, [weak, id, index] (std::shared_ptr<MusicTrackInfo> record)
    {
        if (auto self = weak.lock())
            self->trackInfoRead (std::move (record), id, index);
    });
    // The callback may already have run (a cached record), and the list may
    // have changed under it; find the entry again by its id.
    if (juce::isPositiveAndBelow (index, (int) songs.size()) && songs[(size_t) index].id == id)
    {
        // Summing the duration inside an early callback may have filled this already through
        // getTrackInfo, so an existing record is kept.
        if (songs[(size_t) index].info == nullptr)
            songs[(size_t) index].info = info;
    }
    else
    {
        for (auto& e : songs)
            if (e.id == id && e.info == nullptr)
                e.info = info;
    }
    if (info == nullptr)
        resolveNow();
}

void Playlist::markResolved (juce::uint32 entryId, int indexHint)
{
    // Looked for where it was when requested first: one entry of a long list
    // is resolved at a time, and a search and recount each time made opening
    // it quadratic.
    auto mark = [this] (SongEntry& e)
    {
        // Counts an entry once however often it is reported, keeping resolvedCount equal to the
        // number of flagged entries.
        if (! e.resolved)
        {
            e.resolved = true;
            ++resolvedCount;
        }
    };
    if (juce::isPositiveAndBelow (indexHint, (int) songs.size()) && songs[(size_t) indexHint].id == entryId)
    {
        mark (songs[(size_t) indexHint]);
        return;
    }
    for (auto& e : songs)
        if (e.id == entryId)
            mark (e);
}

void Playlist::trackInfoRead (std::shared_ptr<MusicTrackInfo> info, juce::uint32 entryId, int indexHint)
{
    markResolved (entryId, indexHint);
    // The sum walks the whole list, so it waits for the last entry: with three songs, the third
    // arrival triggers it, not the first two.
    if (resolvedCount == (int) songs.size())
        updateDuration();
    coverOutOfDate = true;
    // Listeners are told even if the entry has been removed meanwhile; markResolved then simply
    // finds nothing.
    listeners.call ([&info] (Listener& l) { l.playlistTrackInfoArrived (info); });
}

void Playlist::resetResolved()
{
    // Flags and counter are cleared together, or markResolved would skip entries the counter no
    // longer includes.
    for (auto& e : songs)
        e.resolved = false;
    resolvedCount = 0;
}

void Playlist::countResolved()
{
    resolvedCount = 0;
    for (const auto& e : songs)
        if (e.resolved)
            ++resolvedCount;
}

juce::String Playlist::formatDuration (float total)
{
    const float perHour = 1.0f / 3600.0f;
    const float perMinute = 1.0f / 60.0f;
    const int hours = (int) (total * perHour);
    const float rest = total - (float) (int) (total * perHour) * 3600.0f;
    const int minutes = (int) (rest * perMinute);
    const int seconds = (int) (rest - (float) (int) (rest * perMinute) * 60.0f);
    // From one hour on, the seconds are dropped: 3725 gives "1 hrs 2 mins", while 125 gives "2
    // mins 5 secs".
    if (hours != 0)
        return juce::String (hours) + " hrs " + juce::String (minutes) + " mins";
    return juce::String (minutes) + " mins " + juce::String (seconds) + " secs";
}

void Playlist::updateDuration()
{
    float total = 0.0f;
    // Songs without a record, or whose record names no file, add nothing to the total.
    for (int i = 0; i < (int) songs.size(); ++i)
        if (auto info = getTrackInfo (i); info != nullptr && info->tags.file.isNotEmpty())
            total += info->tags.lengthSeconds;
    const auto text = formatDuration (total);
    // The text is compared, not the seconds: 3610 and 3650 both read "1 hrs 0 mins", so going from
    // one to the other saves nothing.
    if (text != durationText)
    {
        durationText = text;
        // A playlist only looked at keeps its file as the user wrote it; the
        // new length is written with the user's next change.
        if (changedByUser)
            save();
    }
}

void Playlist::notify (int changeKind, int index)
{
    listeners.call ([changeKind, index] (Listener& l) { l.playlistChanged (changeKind, index); });
}
