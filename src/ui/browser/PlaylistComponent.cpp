/*
 * Shows the active playlist as rows and carries changes both ways between the row tree in listData
 * and the Playlist. A change reported by the playlist rebuilds the tree; an edit of the tree is
 * written to the playlist and saved at once. Two flags, and a tree listener that is detached
 * during a rebuild, keep one direction from setting off the other. currentSongPath decides which
 * row counts as the current song.
 */
#include "browser/PlaylistComponent.h"

#include "core/CommandIDs.h"
#include "look/ThemeColourTable.h"

PlaylistComponent::PlaylistComponent (PlaylistsDataModel& playlistsModel, SongInfoDataModel& songInfoModel,
                                      TransportModel& transportModel, ProgressMonitoredThreadPool& pool,
                                      juce::ApplicationCommandManager& commandManager)
    : playlists (playlistsModel), songInfo (songInfoModel), transport (transportModel), commands (commandManager),
      header (true, &playlistsModel), toolbar (playlistsModel, commandManager),
      listData (*this, playlistsModel, transportModel, pool), list (listData)
{
    setName ("PlaylistComponent");
    playlists.addListener (this);
    songInfo.addListener (this);
    list.listbox.setRowHeight (60);
    addAndMakeVisible (header);
    addAndMakeVisible (toolbar);
    addAndMakeVisible (list);
    toolbar.setAdvanceState (playlists.getAutoAdvance());
    toolbar.setRandomState (playlists.getRandomize());
    // Takes over a playlist that is active already by the same path as a later switch. That path
    // ends in rebuildList, which is also where the tree listener is first attached.
    if (auto active = playlists.getActivePlaylist())
        activePlaylistChanged (active);
}

PlaylistComponent::~PlaylistComponent()
{
    listData.itemsTree.removeListener (this);
    // The models are only referenced and the playlist is shared, so they can outlive this
    // component and must not keep a pointer to it.
    songInfo.removeListener (this);
    playlists.removeListener (this);
    if (playlist != nullptr)
        playlist->removeListener (this);
    list.listbox.updateContent();
}

void PlaylistComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (ThemeColourTable::colourId (ThemeColourTable::surface1)));
}

void PlaylistComponent::resized()
{
    // At a height of 500 the header area takes 90, the tool bar 22 and the list 384 from y = 114.
    // At 100 the tool bar shrinks to 10 and the list to nothing.
    const int w = getWidth(), h = getHeight();
    const int headerHeight = juce::jmin (h, 90);
    header.setBounds (2, 2, juce::jmax (0, w - 4), juce::jmax (0, headerHeight - 4));
    const int toolbarHeight = juce::jmax (0, juce::jmin (h - headerHeight, 22));
    toolbar.setBounds (4, headerHeight, juce::jmax (0, w - 8), toolbarHeight);
    list.setBounds (2, headerHeight + toolbarHeight + 2, juce::jmax (0, w - 4),
                    juce::jmax (0, h - headerHeight - toolbarHeight - 4));
    if (auto* viewport = list.listbox.getViewport())
        viewport->setSingleStepSizes (0, 15);
}

void PlaylistComponent::rebuildList()
{
    // With the listener attached, each row removed or added by setPlaylist would come back through
    // the valueTree callbacks as an edit and be written to the playlist. activePlaylistChanged
    // does not set rebuilding, so on that path the detaching alone prevents it.
    listData.itemsTree.removeListener (this);
    listData.setPlaylist (playlist);
    // The rebuild is not an edit of the user's: undoing it would remove songs
    // from the playlist.
    listData.undoManager.clearUndoHistory();
    listData.itemsTree.addListener (this);
    list.listbox.updateContent();
    list.listbox.repaint();
}

void PlaylistComponent::activePlaylistChanged (std::shared_ptr<Playlist>& newPlaylist)
{
    // The old playlist is left before the pointer is replaced; afterwards it could no longer be
    // reached to unregister. A null playlist is allowed and leaves an empty list.
    if (playlist != nullptr)
        playlist->removeListener (this);
    playlist = newPlaylist;
    if (playlist != nullptr)
        playlist->addListener (this);
    header.setPlaylist (playlist);
    rebuildList();
}

void PlaylistComponent::currentSongChanged (int index, bool)
{
    const auto path = playlist != nullptr ? playlist->getSongFile (index).getFullPathName() : juce::String();
    if (path != currentSongPath)
    {
        currentSongPath = path;
        repaint();
    }
    if (index < 0)
    {
        list.listbox.deselectAllRows();
        list.listbox.scrollToEnsureRowIsOnscreen (0);
    }
    else
    {
        list.listbox.selectRow (index);
    }
    refreshCommandButtons();
}

void PlaylistComponent::activePlaylistContentsChanged()
{
    refreshCommandButtons();
}

void PlaylistComponent::refreshCommandButtons()
{
    // "Next" and "Prev" show whether there is a song before or after the current one.
    commands.commandStatusChanged();
}

void PlaylistComponent::playlistChanged (int changeKind, int index)
{
    // The change comes from one of the valueTree callbacks below. The tree has it already, and a
    // rebuild would replace the rows in the middle of the edit and drop the undo history.
    if (writingToPlaylist)
        return;
    const juce::ScopedValueSetter<bool> guard (rebuilding, true);
    rebuildList();
    // The rows were just rebuilt in playlist order, so the playlist's index is also the row.
    if (changeKind == Playlist::songAdded)
        list.listbox.selectRow (index);
}

juce::File PlaylistComponent::openSongFile() const
{
    return playlists.currentSongFile();
}

bool PlaylistComponent::playSongAtIndex (int index, bool startPlaying, bool playlistPlayback)
{
    if (playlist == nullptr)
        return false;
    const auto path = playlist->getSongFile (index);
    bool result = true;
    if (! openSongFile().getFullPathName().equalsIgnoreCase (path.getFullPathName()))
    {
        // Without startPlaying the path is left empty, so getCurrentSongIndex gives -1 and no row
        // counts as current. A failed load clears it as well.
        currentSongPath = startPlaying ? path.getFullPathName() : juce::String();
        if (! playlists.loadSongAtIndex (index, startPlaying, playlistPlayback))
        {
            currentSongPath = {};
            result = false;
        }
    }
    else
    {
        currentSongPath = startPlaying ? path.getFullPathName() : juce::String();
        playlists.setPlayingFromPlaylist (playlistPlayback);
        // The second argument makes the command asynchronous: it is posted here and runs after
        // this method has returned.
        if (startPlaying && transport.playState.get() == PlayState::paused && currentSongPath.isNotEmpty())
            commands.invokeDirectly (CommandIDs::playResume, true);
    }
    deselectAndRepaint();
    return result;
}

void PlaylistComponent::resumeOrPauseCurrent()
{
    playlists.setPlayingFromPlaylist (true);
    if (playlist != nullptr && currentSongPath.isNotEmpty())
        commands.invokeDirectly (CommandIDs::playResume, true);
    deselectAndRepaint();
}

void PlaylistComponent::deselectAndRepaint()
{
    list.listbox.deselectAllRows();
    list.listbox.repaint();
}

int PlaylistComponent::getCurrentSongIndex() const
{
    if (playlist == nullptr || currentSongPath.isEmpty())
        return -1;
    // The first match wins: a file listed at rows 2 and 5 gives 2.
    for (int i = 0; i < playlist->getNumSongs(); ++i)
        if (playlist->getSongFile (i).getFullPathName() == currentSongPath)
            return i;
    return -1;
}

void PlaylistComponent::repaintCurrentSongRow()
{
    const int index = getCurrentSongIndex();
    if (index < 0)
        return;
    // Passing true gives the position relative to the list box with scrolling taken into account,
    // which is what its repaint expects.
    const auto row = list.listbox.getRowPosition (index, true);
    if (! row.isEmpty())
        list.listbox.repaint (row);
}

void PlaylistComponent::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (rebuilding || playlist == nullptr)
        return;
    // Stays set through the save, so that playlistChanged ignores the echo of this write. The
    // child is in the tree by now, so its index there is the place the song takes in the playlist.
    const juce::ScopedValueSetter<bool> guard (writingToPlaylist, true);
    auto path = child[listData.itemKey].toString();
    playlist->addSong (path, parent.indexOf (child), true);
    playlist->save();
}

void PlaylistComponent::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int index)
{
    if (rebuilding || playlist == nullptr)
        return;
    const juce::ScopedValueSetter<bool> guard (writingToPlaylist, true);
    // The child has left the tree, but the playlist still holds the song at the index where the
    // row stood. Taking out three rows means three calls and three saves.
    playlist->removeSong (index);
    playlist->save();
}

void PlaylistComponent::valueTreeChildOrderChanged (juce::ValueTree&, int oldIndex, int newIndex)
{
    if (rebuilding || playlist == nullptr)
        return;
    const juce::ScopedValueSetter<bool> guard (writingToPlaylist, true);
    // Tree and playlist had the same order before the move, so both indexes mean the same in each.
    playlist->moveSong (oldIndex, newIndex);
    playlist->save();
}
