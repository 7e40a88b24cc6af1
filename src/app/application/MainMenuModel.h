// The menus of the main window's menu bar, built on demand from the command
// table, plus the recent-songs submenu of "File".
#pragma once

#include <JuceHeader.h>

class MainMenuModel : public juce::MenuBarModel
{
public:
    // Result ids of the recent-song items: this plus the entry's index in the list.
    static constexpr int recentSongBaseId = 256;

    // The menus follow the manager's command state; the recent list is the
    // settings store's. openSong opens a chosen recent song as a song file.
    MainMenuModel (juce::ApplicationCommandManager& commandManager, juce::RecentlyOpenedFilesList& recentFiles,
                   std::function<void (const juce::File&)> openSong);
    ~MainMenuModel() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

private:
    juce::PopupMenu buildRecentSongsMenu() const;

    juce::ApplicationCommandManager& commandManager;
    juce::RecentlyOpenedFilesList& recentFiles;
    std::function<void (const juce::File&)> openSong;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainMenuModel)
};
