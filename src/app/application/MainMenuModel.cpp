/*
 * Builds each menu when it is asked for and passes a chosen recent song to a callback. Command
 * items carry the command manager, which invokes the command itself, so menuItemSelected has work
 * to do only for recent songs. Those travel as a number: buildRecentSongsMenu turns a list index
 * into a result id, and menuItemSelected turns it back and reads the same list again. The menu's
 * name links getMenuBarNames to getMenuForIndex, so both must spell it alike. The manager and the
 * list are held by reference and must outlive the model.
 */
#include "application/MainMenuModel.h"

#include "core/CommandIDs.h"

namespace
{
namespace Std = juce::StandardApplicationCommandIDs;

// The recent list holds plain strings; only absolute paths name a file.
juce::File recentEntryAsFile (const juce::String& path)
{
    // The test comes before the construction because juce::File asserts on a relative path in
    // debug builds. A rejected entry gives the null File, which both callers compare against;
    // whether the file exists is not looked at here.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    return juce::File (path);
}
} // namespace

MainMenuModel::MainMenuModel (juce::ApplicationCommandManager& commands, juce::RecentlyOpenedFilesList& recent,
                              std::function<void (const juce::File&)> openSongFn)
    : commandManager (commands), recentFiles (recent), openSong (std::move (openSongFn))
{
    // Watching the manager lets the base class tell the menu bars using this model when commands
    // change or are invoked.
    setApplicationCommandManagerToWatch (&commandManager);
}

MainMenuModel::~MainMenuModel()
{
    // Passing null takes this model off the manager's listeners, so a manager that lives longer
    // makes no call into a destroyed object.
    setApplicationCommandManagerToWatch (nullptr);
}

juce::StringArray MainMenuModel::getMenuBarNames()
{
    // The position in this list is the index that MenuBarComponent::showMenu takes. A name added
    // here also needs a branch in getMenuForIndex, or its menu opens empty.
    return { "File", "Edit", "View", "Metronome", "Bars", "Chords", "Sections", "Stems", "Lyrics", "Playlist", "Help" };
}

juce::PopupMenu MainMenuModel::buildRecentSongsMenu() const
{
    juce::PopupMenu menu;
    // The index advances over skipped entries too: with three entries and the second one's file
    // gone, the items get the ids 256 and 258.
    for (int i = 0; i < recentFiles.getNumFiles(); ++i)
    {
        const auto file = recentEntryAsFile (recentFiles.getAllFilenames()[i]);
        // A missing entry's id is not reused, so the id always gives back the list index.
        if (file != juce::File() && file.existsAsFile())
            menu.addItem (recentSongBaseId + i, file.getFullPathName(), true, false);
    }

    // Counts the items added, not the entries in the list, so the separator and the clear command
    // appear only below at least one song.
    if (menu.getNumItems() > 0)
    {
        menu.addSeparator();
        menu.addCommandItem (&commandManager, CommandIDs::clearRecentFiles, "Clear Recent Files");
    }
    return menu;
}

// The index is ignored and the name decides, so reordering the menu bar cannot put the wrong items
// under a title. An unknown name gives an empty menu.
juce::PopupMenu MainMenuModel::getMenuForIndex (int, const juce::String& menuName)
{
    juce::PopupMenu menu;
    auto* cm = &commandManager;
    // The manager supplies the shortcut and the enabled and ticked state. An empty text makes JUCE
    // use the command's registered short name, while a text given here changes the label in this
    // menu only. An id that is not registered with the manager adds no item.
    auto add = [&menu, cm] (juce::CommandID id, const juce::String& text = {}) { menu.addCommandItem (cm, id, text); };

    if (menuName == "File")
    {
        add (CommandIDs::openAudioFile, "Open audio file...");
        add (CommandIDs::openSongFile, "Open song file...");
        {
            // Enabled also while empty, where the framework's addSubMenu would grey it.
            juce::PopupMenu::Item recent ("Open Recent");
            // An Item owns its submenu through a unique_ptr, so the menu built here is moved to
            // the heap. The list is read at this moment, which makes the submenu as fresh as the
            // "File" menu around it.
            recent.subMenu = std::make_unique<juce::PopupMenu> (buildRecentSongsMenu());
            menu.addItem (std::move (recent));
        }
        add (CommandIDs::saveSong, "Save");
        add (CommandIDs::saveSongCopyTo, "Save Copy To...");
        menu.addSeparator();
        add (CommandIDs::showSongInFinder);
        add (CommandIDs::showAudioInFinder);
        add (CommandIDs::replaceAudio);
        // Linux has no application menu: its preferences and quit items end "File".
        menu.addSeparator();
        add (CommandIDs::settings, "Preferences...");
        menu.addSeparator();
        add (Std::quit);
    }
    else if (menuName == "Edit")
    {
        add (Std::undo);
        add (Std::redo);
        menu.addSeparator();
        add (Std::cut);
        add (Std::copy);
        add (Std::paste);
        add (Std::del);
        add (Std::selectAll);
        menu.addSeparator();
        add (CommandIDs::noteKeysNavigateNotes, "A,S,D keys navigate Note markers");
        menu.addSeparator();
        add (CommandIDs::songInfo, "Song Info...");
    }
    else if (menuName == "View")
    {
        for (auto id : { CommandIDs::toggleTimeSignatureTrack, CommandIDs::toggleSectionTrack,
                         CommandIDs::toggleSubSectionTrack, CommandIDs::toggleChordTrack, CommandIDs::toggleNoteTrack,
                         CommandIDs::toggleLyricTrack })
            add (id);
        menu.addSeparator();
        add (CommandIDs::showWaveform);
        add (CommandIDs::showStems);
        menu.addSeparator();
        add (CommandIDs::toggleOnscreenPiano);
        add (CommandIDs::toggleBottomPanel);
        add (CommandIDs::toggleSidePanel);
        menu.addSeparator();
        add (CommandIDs::toggleKaraokeWindow, "Karaoke Lyrics Window");
        menu.addSeparator();

        // Filled directly because the add lambda is bound to the outer menu. addSubMenu takes the
        // submenu by value, so it has to be complete before that call: items added afterwards
        // would not show.
        juce::PopupMenu scrolling;
        scrolling.addCommandItem (cm, CommandIDs::scrollMinimum);
        scrolling.addCommandItem (cm, CommandIDs::scrollContinuous);
        scrolling.addCommandItem (cm, CommandIDs::scrollNone);
        menu.addSubMenu ("View scrolling", scrolling);
        menu.addSeparator();

        juce::PopupMenu zoomToFit;
        zoomToFit.addCommandItem (cm, CommandIDs::zoomToFitSection, "current Section");
        zoomToFit.addCommandItem (cm, CommandIDs::zoomToFitNotes, "current Notes");
        zoomToFit.addCommandItem (cm, CommandIDs::zoomToFitLoop, "loop");
        menu.addSubMenu ("Zoom to fit", zoomToFit);
    }
    else if (menuName == "Metronome")
    {
        add (CommandIDs::toggleMetronome, "Play Metronome");
        add (CommandIDs::metronomeOptions, "Options...");
        menu.addSeparator();
        add (CommandIDs::toggleCountIn, "Enable Count-in");
        add (CommandIDs::metronomeOnPlay, "Enable on Play");
    }
    else if (menuName == "Bars")
    {
        add (CommandIDs::halveBpm);
        add (CommandIDs::doubleBpm);
        add (CommandIDs::shiftBeatsLeft);
        add (CommandIDs::shiftBeatsRight);
        menu.addSeparator();
        add (CommandIDs::modifyBarsInLoop);
        menu.addSeparator();
        add (CommandIDs::editBarTimes);
        add (CommandIDs::editAsFixedBpm);
        menu.addSeparator();
        add (CommandIDs::reAnalyzeBeats);
    }
    else if (menuName == "Chords")
    {
        add (CommandIDs::chordNotationTraditional);
        add (CommandIDs::chordNotationRoman);
        add (CommandIDs::chordNotationNashville);
        menu.addSeparator();
        add (CommandIDs::autoPlayChords);
        add (CommandIDs::playChordWhenClicked);
        add (CommandIDs::autoTidyChords);
        menu.addSeparator();
        add (CommandIDs::tidyChordMarkers);
        add (CommandIDs::simplifyChordsDialog);
        menu.addSeparator();
        add (CommandIDs::reAnalyzeChords);
    }
    else if (menuName == "Sections")
    {
        add (CommandIDs::tidySectionMarkers);
        menu.addSeparator();
        add (CommandIDs::reAnalyzeSections);
    }
    else if (menuName == "Stems")
    {
        add (CommandIDs::generateStems);
        add (CommandIDs::saveStems);
        add (CommandIDs::openStemsFolder);
        menu.addSeparator();
        add (CommandIDs::stemsStereoAsMono);
        add (CommandIDs::stemsColourBackground);
    }
    else if (menuName == "Lyrics")
    {
        add (CommandIDs::downloadLyrics);
        add (CommandIDs::importLyricLrc);
        add (CommandIDs::importLyricText);
        menu.addSeparator();
        add (CommandIDs::exportLyricLrc);
        add (CommandIDs::exportLyricText);
    }
    else if (menuName == "Playlist")
    {
        add (CommandIDs::playNextSong);
        add (CommandIDs::playPreviousSong);
        add (CommandIDs::playFromTop);
        menu.addSeparator();
        add (CommandIDs::toggleAutoAdvance);
        add (CommandIDs::toggleRandomPlay);
        menu.addSeparator();
        add (CommandIDs::showPlaylist);
    }
    else if (menuName == "Help")
    {
        add (CommandIDs::showKeyboardHelp);
        add (CommandIDs::documentation);
        add (CommandIDs::videoTutorials);
        menu.addSeparator();
        add (CommandIDs::checkForNewVersion);
        // The application menu's about item has its home here on Linux.
        menu.addSeparator();
        add (CommandIDs::about, "About TuneForge");
    }
    return menu;
}

void MainMenuModel::menuItemSelected (int menuItemID, int)
{
    const int index = menuItemID - recentSongBaseId;
    // Tested against the list as it is now, which may be shorter than when the menu was built. Ids
    // that do not belong to a recent song also end here: id 10 gives -246, while 258 gives entry
    // 2.
    if (index < 0 || index >= recentFiles.getNumFiles())
        return;

    const auto file = recentEntryAsFile (recentFiles.getAllFilenames()[index]);
    // Existence is not tested again, so a file removed since the menu was built still reaches
    // openSong. The callback is tested because calling an empty std::function throws.
    if (file != juce::File() && openSong != nullptr)
        openSong (file);
}
