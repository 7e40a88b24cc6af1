/*
 * Supplies the rows, icons and context menu of the playlist page's song list. setPlaylist fills
 * itemsTree with one child per song in playlist order, so a row number is also a song index.
 * Starting a song goes through the owner, while a removal edits only the tree and reaches the
 * playlist by the owner's tree listener. Menu ids link addPopupMenuItems, which offers the
 * commands, to handlePopupMenuResult, which runs them. The object listens to the transport from
 * construction to destruction.
 */
#include "browser/PlaylistExtListboxData.h"

#include "core/DesktopOpener.h"
#include "library/PlaylistsDataModel.h"
#include "browser/PlaylistComponent.h"
#include "browser/PlaylistMenuHelpers.h"
#include "browser/SongInPlaylistItem.h"
#include "look/ExtListbox.h"

namespace
{
    // Shows a file in the desktop's file manager by opening its folder.
    void revealFile (const juce::File& file)
    {
        // Only the folder has to exist: a song file that is gone still leads to the place where it
        // was.
        if (const auto folder = file.getParentDirectory(); folder.isDirectory())
            DesktopOpener::open (folder.getFullPathName());
    }

    // A round 32 x 32 icon: a dark disc with a light symbol.
    std::unique_ptr<juce::Drawable> makeIcon (const juce::Path& symbol)
    {
        juce::Image image (juce::Image::ARGB, 32, 32, true);
        {
            // The Graphics lives only in this block, so drawing has ended before the image goes to
            // the icon.
            juce::Graphics g (image);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.fillEllipse (1.0f, 1.0f, 30.0f, 30.0f);
            g.setColour (juce::Colours::white.withAlpha (0.8f));
            g.drawEllipse (1.5f, 1.5f, 29.0f, 29.0f, 1.5f);
            g.setColour (juce::Colours::white);
            g.fillPath (symbol);
        }
        auto icon = std::make_unique<juce::DrawableImage>();
        icon->setImage (image);
        return icon;
    }

    juce::Path speaker (bool waves)
    {
        juce::Path p;
        p.addRectangle (8.0f, 13.0f, 4.0f, 6.0f);
        p.addTriangle (12.0f, 13.0f, 18.0f, 8.0f, 18.0f, 24.0f);
        p.addRectangle (12.0f, 13.0f, 0.5f, 6.0f);
        if (waves)
        {
            juce::Path arcs;
            // Angles are in radians, clockwise from the top. 0.6 and 2.54 lie evenly on both sides
            // of pi/2, so the waves face right, away from the speaker.
            arcs.addCentredArc (18.0f, 16.0f, 4.0f, 4.0f, 0.0f, 0.6f, 2.54f, true);
            arcs.addCentredArc (18.0f, 16.0f, 8.0f, 8.0f, 0.0f, 0.6f, 2.54f, true);
            // makeIcon fills its path, so bare arcs would come out as solid shapes. Stroking turns
            // each into a band 1.6 wide; source and target may be the same path.
            juce::PathStrokeType (1.6f).createStrokedPath (arcs, arcs);
            p.addPath (arcs);
        }
        return p;
    }
}

PlaylistExtListboxData::PlaylistExtListboxData (PlaylistComponent& ownerPanel, PlaylistsDataModel& model,
                                                TransportModel& transportModel, ProgressMonitoredThreadPool& jobPool)
    : ExtListboxContentData ("uid"), owner (ownerPanel), playlists (model), transport (transportModel), pool (jobPool)
{
    transport.listeners.add (this);

    juce::Path triangle;
    triangle.addTriangle (12.0f, 9.0f, 24.0f, 16.0f, 12.0f, 23.0f);
    playIcon = makeIcon (triangle);
    playingIcon = makeIcon (speaker (true));
    juce::Path bars;
    bars.addRectangle (10.0f, 9.0f, 4.0f, 14.0f);
    bars.addRectangle (18.0f, 9.0f, 4.0f, 14.0f);
    pauseIcon = makeIcon (bars);
    pausedIcon = makeIcon (speaker (false));

    // Read once here, as playStateChanged updates the flag only when the state changes.
    transportPaused = transport.playState.get() == PlayState::paused;
    // The owner reads the path of an added child under this same key, so rows from any source must
    // store it there.
    itemKey = "SongFile";
}

PlaylistExtListboxData::~PlaylistExtListboxData()
{
    transport.listeners.remove (this);
}

void PlaylistExtListboxData::setPlaylist (std::shared_ptr<Playlist> shown)
{
    playlist = std::move (shown);
    // Clears the old rows; with 3 of them the range is 0 up to but not including 3. The owner's
    // listener on itemsTree must be detached by now, or the removals would count as edits and take
    // songs out of the playlist.
    juce::SparseSet<int> all;
    all.addRange ({ 0, itemsTree.getNumChildren() });
    deleteItems (all);
    if (playlist == nullptr)
        return;
    for (int i = 0; i < playlist->getNumSongs(); ++i)
    {
        juce::ValueTree item ("item");
        // The path needs no undo step of its own, since the item is not in the tree yet. Only the
        // appending is recorded, and the owner clears that history afterwards.
        item.setProperty (itemKey, playlist->getSongFile (i).getFullPathName(), nullptr);
        itemsTree.appendChild (item, &undoManager);
    }
}

juce::File PlaylistExtListboxData::songFileOfRow (int row) const
{
    if (playlist == nullptr)
        return {};
    // A row out of range, such as -1, gives an invalid tree and so an empty File, which the
    // callers test for.
    auto item = itemsTree.getChild (row);
    if (! item.isValid())
        return {};
    return playlist->getSongFile (itemsTree.indexOf (item));
}

// Gives null for a row that does not exist or when no playlist is shown; the caller does not own
// the result.
MusicTrackInfo* PlaylistExtListboxData::getTrackInfo (int row)
{
    auto item = itemsTree.getChild (row);
    if (! item.isValid() || playlist == nullptr)
        return nullptr;
    return playlist->getTrackInfo (itemsTree.indexOf (item)).get();
}

void PlaylistExtListboxData::playItem (int row, bool startPlaying)
{
    const auto file = songFileOfRow (row);
    if (auto shown = owner.getPlaylist(); shown != nullptr && file != juce::File())
    {
        // The song is looked up again by path in the owner's playlist. A negative index starts
        // nothing, but the selection is still cleared below.
        const int index = shown->indexOfSongFile (file.getFullPathName());
        // A song picked in the playlist plays as part of it: auto-advance goes
        // on from it as from a song started by its cover.
        if (index >= 0)
            owner.playSongAtIndex (index, startPlaying, true);
    }
    owner.deselectAndRepaint();
}

void PlaylistExtListboxData::playStateChanged (PlayState state)
{
    transportPaused = state == PlayState::paused;
    owner.repaintCurrentSongRow();
}

void PlaylistExtListboxData::addPopupMenuItems (juce::PopupMenu& menu, const juce::SparseSet<int>& selection)
{
    const bool any = ! selection.isEmpty();
    // The total range runs from the first to the last selected row: row 3 alone has length 1, rows
    // 2 and 5 span 2 to 5 and have length 4. A length below 2 therefore means exactly one row.
    const bool one = any && selection.getTotalRange().getLength() < 2;
    menu.addItem (openSong, "Open Song", one);
    menu.addItem (playSong, "Play Song", one);
    menu.addSeparator();
    menu.addItem (removeSongs, one ? "Remove Song from Playlist" : "Remove Songs from Playlist", any);
    menu.addSeparator();
    menu.addItem (showSong, "Show song in Finder", one);
    menu.addItem (showAudio, "Show audio in Finder", one);
    menu.addSeparator();
    const auto openFile = playlists.currentSongFile();
    // Does not depend on the selection, so this command can be enabled when no row is selected.
    menu.addItem (addLoadedSong, "Add Loaded Song to Playlist",
                  openFile != juce::File() && openFile.existsAsFile() && playlist != nullptr);

    juce::PopupMenu add;
    const auto recent = playlists.getRecentPlaylists();
    // The id carries the position in the recent list. An empty entry is skipped but keeps its
    // number, so with entry 1 missing the ids end in +0 and +2 and still lead back to the right
    // playlists.
    for (size_t k = 0; k < recent.size(); ++k)
        if (recent[k] != nullptr)
            add.addItem (firstRecentPlaylist + (int) k, recent[k]->name);
    if (! recent.empty())
        add.addSeparator();
    add.addItem (otherPlaylist, "Add to other playlist...");
    add.addSeparator();
    add.addItem (newPlaylist, "Create new playlist...");
    menu.addSubMenu ("Add to playlist", add, any);
}

bool PlaylistExtListboxData::handlePopupMenuResult (int itemId, const juce::SparseSet<int>& selection)
{
    if (selection.isEmpty() && itemId != addLoadedSong)
        return false;
    // With nothing selected only addLoadedSong gets past the check above, and it does not use
    // first, so -1 never serves as a row.
    const int first = selection.isEmpty() ? -1 : selection[0];

    std::vector<juce::File> files;
    bool songsOnly = false;
    for (int i = 0; i < selection.size(); ++i)
    {
        const auto f = songFileOfRow (selection[i]);
        if (f == juce::File())
            continue;
        files.push_back (f);
        if (f.hasFileExtension (".song") || f.hasFileExtension (".tfsong"))
            songsOnly = true;
    }

    switch (itemId)
    {
        case openSong: playItem (first, false); return false;
        case playSong: playItem (first, true); return false;
        // Removing the rows is enough: PlaylistComponent::valueTreeChildRemoved takes the songs
        // out of the playlist and saves it. A removal here as well would hit the songs that moved
        // up.
        case removeSongs: deleteItems (selection); return true;
        case showSong:
            if (! files.empty())
                revealFile (files.front());
            return false;
        case showAudio:
        {
            if (playlist == nullptr)
                return false;
            juce::StringArray names { "", "", "" };
            const auto audio = playlist->readSongFileInfo (itemsTree.indexOf (itemsTree.getChild (first)), names);
            // Only the returned path matters here; names is not read after the call.
            if (audio.isNotEmpty())
                revealFile (juce::File (audio));
            return false;
        }
        case addLoadedSong:
        {
            const auto openFile = playlists.currentSongFile();
            // Tested again although the menu item was enabled by the same conditions, because the
            // file can disappear while the menu is open.
            if (playlist == nullptr || openFile == juce::File() || ! openFile.existsAsFile())
                return false;
            auto path = openFile.getFullPathName();
            playlist->addSong (path, -1, true);
            playlist->save();
            return true;
        }
        case otherPlaylist:
            if (PlaylistMenuHelpers::confirmAddingFolders (files, false))
                PlaylistMenuHelpers::selectFromAllPlaylistsAndAdd (&playlists, pool, files, false, songsOnly, &owner);
            return false;
        case newPlaylist:
            if (PlaylistMenuHelpers::confirmAddingFolders (files, false))
                PlaylistMenuHelpers::createNewPlaylist (&playlists, playlists.getPlaylistFolder(),
                                                        playlist != nullptr ? playlist->file : juce::File(), files,
                                                        false, songsOnly, &owner);
            return false;
        default:
            break;
    }

    if (itemId >= firstRecentPlaylist)
    {
        // The list is fetched anew, so the position taken from the id is checked against its
        // present size and for an empty entry.
        const auto recent = playlists.getRecentPlaylists();
        const auto k = (size_t) (itemId - firstRecentPlaylist);
        if (k >= recent.size() || recent[k] == nullptr)
            return false;
        auto target = recent[k];
        // Compares the files, not the objects, to refuse adding songs to the playlist they were
        // picked from.
        if (playlist != nullptr && target->file == playlist->file)
            return false;
        if (PlaylistMenuHelpers::confirmAddingFolders (files, false))
            for (const auto& f : files)
                PlaylistMenuHelpers::addFileToPlaylist (playlists, f, target, false, songsOnly);
    }
    return false;
}

ExtListboxItem* PlaylistExtListboxData::createItemComponent (int row, ExtListbox& list)
{
    // Nothing here keeps the pointer, so the component's lifetime is up to the caller.
    return new SongInPlaylistItem (list, *this, row);
}
