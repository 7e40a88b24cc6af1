// The Themes page: the list and its selection, loading, the written theme file
// byte for byte and back through the theme loader, saves kept in the themes
// folder, a failed save, and what Ok records and asks.
#include "SettingsPagesFixture.h"
#include "core/SafeXmlReader.h"
#include "document/ThemeFiles.h"
#include "settings/ThemeSettings.h"

namespace
{
    // The colour as eight hex digits with alpha first, such as FFCEAF5A. A theme file's color
    // attribute has the same form, so the two can be compared as text.
    juce::String colourOf (AppTheme& theme, const juce::String& name)
    {
        return theme.getColourAsValue (name).toString();
    }
}

class ThemeSettingsTest : public SettingsPagesTest
{
protected:
    // Asks the theme each time, so the result follows a later setThemesFolder().
    juce::File themes() { return appTheme->getThemesFolder(); }
    AppTheme& theme() { return *appTheme; }
};

TEST_F (ThemeSettingsTest, ListsTheThemesFolderAndSelectsTheStoredTheme)
{
    theme().scanThemeFiles();
    ASSERT_GT (theme().themeFiles.size(), 1);
    // The second file is taken because row 0 could also be selected by a mere default.
    const auto second = theme().themeFiles[1];
    // The setting holds the file name with its extension, while the list shows names without it.
    // It is set before the page is built, as the page picks its row on construction.
    settings->settingsTree.setProperty (IDs::ThemeFilename, second.getFileName(), nullptr);

    ThemeSettings page (host, theme());
    page.setSize (400, 400);
    ASSERT_EQ (page.listModel.names.size(), theme().themeFiles.size());
    for (int i = 0; i < page.listModel.names.size(); ++i)
        EXPECT_EQ (page.listModel.names[i], theme().themeFiles[i].getFileNameWithoutExtension());
    EXPECT_EQ (page.list.getSelectedRow(), 1);

    // The normal-size layout.
    EXPECT_EQ (page.currentGroup.getBounds(), juce::Rectangle<int> (10, 30, 380, 70));
    EXPECT_EQ (page.editButton.getY(), 60);
    EXPECT_EQ (page.editButton.getHeight(), 30);
    EXPECT_EQ (page.list.getY(), 150);
    // The list runs from 150 to 340. That leaves 10 pixels above the Load button, which ends at
    // 380, 20 short of the page's lower edge.
    EXPECT_EQ (page.list.getHeight(), 400 - 210);
    EXPECT_EQ (page.loadButton.getBounds(), juce::Rectangle<int> (20, 350, 150, 30));
    writePng (page, "settings-themes");

    // A stored name that matches no listed theme, be it plain or with a path leading out of the
    // folder, selects nothing, which the list reports as row -1.
    for (auto stored : { "No Such Theme.theme", "../escape.theme" })
    {
        settings->settingsTree.setProperty (IDs::ThemeFilename, stored, nullptr);
        ThemeSettings other (host, theme());
        EXPECT_EQ (other.list.getSelectedRow(), -1) << stored;
    }
    // No theme stored: the default one, which start-up loads for it, is selected.
    settings->settingsTree.setProperty (IDs::ThemeFilename, "", nullptr);
    ThemeSettings unset (host, theme());
    EXPECT_EQ (unset.list.getSelectedRow(), unset.listModel.names.indexOf ("Orange Crush"));
}

TEST_F (ThemeSettingsTest, LoadingTakesTheSelectedRowsThemeAndAnEmptyFolderDoesNothing)
{
    ThemeSettings page (host, theme());
    page.setSize (400, 400);
    // Looked up by name, since the row depends on what else the folder holds. A missing theme
    // gives -1 and stops the test.
    const int row = page.listModel.names.indexOf ("Orange Crush");
    ASSERT_GE (row, 0);
    auto before = colourOf (theme(), "Surface 0");
    page.unsavedChanges = true;

    page.list.selectRow (row);
    page.loadSelectedTheme();
    EXPECT_EQ (page.currentThemeFile, "Orange Crush.theme");
    EXPECT_TRUE (page.unsavedChanges) << "loading leaves the question of unsaved edits open";
    // The file is parsed a second time, apart from the page, and each colour in it is compared
    // with the one now in the theme.
    auto loaded = SafeXmlReader::parse (themes().getChildFile ("Orange Crush.theme"), ThemeFiles::maxFileBytes);
    ASSERT_NE (loaded, nullptr);
    for (auto* c : loaded->getChildIterator())
        EXPECT_EQ (colourOf (theme(), c->getStringAttribute ("name")), c->getStringAttribute ("color"));
    juce::ignoreUnused (before);

    // An empty folder: nothing listed, nothing loaded.
    const auto empty = folder.getChildFile ("no-themes");
    empty.createDirectory();
    // The folder is switched before the next page is built, because a page fills its list on
    // construction.
    theme().setThemesFolder (empty);
    ThemeSettings bare (host, theme());
    EXPECT_EQ (bare.listModel.getNumRows(), 0);
    bare.loadSelectedTheme();
    EXPECT_TRUE (bare.currentThemeFile.isEmpty());
}

// Load on a file that is no theme keeps the current one and tells the user
// which file it was and why, instead of doing nothing in silence.
TEST_F (ThemeSettingsTest, AThemeFileThatCannotBeLoadedIsReportedAndChangesNothing)
{
    // With the root element in front, the nesting is 5001 levels deep. No tag is ever closed, yet
    // the expected reason is the depth, so the reader has to give up before it reaches the missing
    // end tags.
    juce::String deep;
    for (int i = 0; i < 5000; ++i)
        deep << "<a>";
    struct Case
    {
        const char* file;
        juce::String text;
        const char* why;
    };
    // Each file fails at a different check: text that is no XML, XML nested too deeply, and
    // well-formed XML with the wrong root element. The last column is the part of the message that
    // tells them apart.
    const Case cases[] {
        { "Noise.theme", "\x01\x02 not <<< xml", "not well-formed XML" },
        { "Deep.theme", "<ColorTheme>" + deep, "nested far too deeply" },
        { "Other.theme", "<Theme><COLOR name=\"Surface 0\" color=\"FF112233\"/></Theme>", "<Theme>, not <ColorTheme>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto file = themes().getChildFile (c.file);
        ASSERT_TRUE (file.replaceWithText (c.text));
        // Compared again after the attempt, to show that a refused file is only read and never
        // rewritten.
        const auto hash = juce::SHA256 (file).toHexString();
        ThemeSettings page (host, theme());
        // A ValueTree is a reference to shared data. Without createCopy() this would change along
        // with the theme and the comparison below could not fail.
        const auto before = theme().themeTree.createCopy();
        const int row = page.listModel.names.indexOf (file.getFileNameWithoutExtension());
        ASSERT_GE (row, 0);
        page.list.selectRow (row);
        // The prompt is shared by all passes, so it is emptied to let the count below stand for
        // this load alone.
        prompt.asked.clear();

        page.loadSelectedTheme();

        ASSERT_EQ (prompt.asked.size(), 1u);
        EXPECT_EQ (prompt.asked[0].kind, "message");
        EXPECT_TRUE (prompt.asked[0].message.contains (c.file)) << prompt.asked[0].message;
        EXPECT_TRUE (prompt.asked[0].message.contains (c.why)) << prompt.asked[0].message;
        EXPECT_TRUE (theme().themeTree.isEquivalentTo (before));
        EXPECT_TRUE (page.currentThemeFile.isEmpty());
        EXPECT_EQ (juce::SHA256 (file).toHexString(), hash);
        file.deleteFile();
    }
}

TEST_F (ThemeSettingsTest, SavedThemeFileIsExactAndLoadsBack)
{
    // The fallback text is loaded first, so the theme in memory has a known written form to
    // compare the saved file with.
    auto fallback = SafeXmlReader::parse (AppTheme::getFallbackThemeText());
    ASSERT_NE (fallback, nullptr);
    ASSERT_TRUE (theme().loadFromXml (*fallback));

    ThemeSettings page (host, theme());
    page.unsavedChanges = true;
    prompt.fileAnswers = { themes().getChildFile ("My Theme") };   // typed without the extension
    ASSERT_TRUE (page.saveTheme());

    const auto written = themes().getChildFile ("My Theme.theme");
    ASSERT_TRUE (written.existsAsFile());
    juce::MemoryBlock bytes;
    written.loadFileAsData (bytes);
    EXPECT_EQ (bytes.toString(), AppTheme::getFallbackThemeText()) << "XML declaration, CRLF, wrapped attributes";
    EXPECT_EQ (page.currentThemeFile, "My Theme.theme");
    // A successful save settles the unsaved edits, so Ok has nothing left to ask about.
    EXPECT_FALSE (page.unsavedChanges);
    EXPECT_TRUE (page.listModel.names.contains ("My Theme"));
    EXPECT_TRUE (themes().findChildFiles (juce::File::findFiles, false, "*_temp*").isEmpty()) << "no temporary file left";

    // Through the loader: change a colour, load the file, get the saved one back.
    theme().getColourAsValue ("Playhead") = "FF123456";
    ASSERT_TRUE (theme().loadTheme ("My Theme"));
    // The colour from the fallback text is back, so the value came from the file and not from the
    // edit just made in memory.
    EXPECT_EQ (colourOf (theme(), "Playhead"), "FFCEAF5A");
    // The false makes the order of attributes count as well.
    EXPECT_TRUE (theme().themeTree.createXml()->isEquivalentTo (fallback.get(), false));
}

TEST_F (ThemeSettingsTest, SavesElsewhereLandInTheThemesFolder)
{
    const auto elsewhere = folder.getChildFile ("elsewhere");
    elsewhere.createDirectory();
    ThemeSettings page (host, theme());

    prompt.fileAnswers = { elsewhere.getChildFile ("Night.theme") };
    ASSERT_TRUE (page.saveTheme());
    EXPECT_FALSE (elsewhere.getChildFile ("Night.theme").exists());
    EXPECT_TRUE (themes().getChildFile ("Night.theme").existsAsFile()) << "found again by name at the next start";
    EXPECT_EQ (page.currentThemeFile, "Night.theme");

    // The same name again from elsewhere: the user is asked before it is replaced.
    const auto firstBytes = themes().getChildFile ("Night.theme").loadFileAsString();
    // Assigning to the returned value changes the theme itself, so a save from here on writes a
    // different file. That lets the checks tell a kept file from a replaced one.
    theme().getColourAsValue ("Playhead") = "FF00FF00";
    prompt.fileAnswers = { elsewhere.getChildFile ("Night.theme") };
    // The answer to the replace question: false refuses, so the save fails and the file keeps its
    // first content.
    prompt.okCancelAnswers = { false };
    EXPECT_FALSE (page.saveTheme());
    EXPECT_EQ (themes().getChildFile ("Night.theme").loadFileAsString(), firstBytes);
    ASSERT_FALSE (prompt.asked.empty());
    EXPECT_EQ (prompt.asked.back().kind, "okCancel");

    // Without the extension the name still leads to the same Night.theme, so the question comes up
    // again and is answered with yes this time.
    prompt.fileAnswers = { elsewhere.getChildFile ("Night") };
    prompt.okCancelAnswers = { true };
    EXPECT_TRUE (page.saveTheme());
    EXPECT_TRUE (themes().getChildFile ("Night.theme").loadFileAsString().contains ("FF00FF00"));

    // A cancelled chooser changes nothing.
    page.unsavedChanges = true;
    // An empty file is how the scripted chooser reports that the user cancelled.
    prompt.fileAnswers = { juce::File() };
    EXPECT_FALSE (page.saveTheme());
    EXPECT_TRUE (page.unsavedChanges);
}

TEST_F (ThemeSettingsTest, AFailedSaveIsReportedAndRecordsNothing)
{
    ThemeSettings page (host, theme());
    page.currentThemeFile = "Orange Crush.theme";
    page.unsavedChanges = true;
    const auto blocked = themes().getChildFile ("Blocked.theme");
    ASSERT_TRUE (blocked.createDirectory());   // a folder (not empty) where the file should go
    ASSERT_TRUE (blocked.getChildFile ("inside").replaceWithText ("x"));
    // A copy of the names from before the attempt; a failed save must not add Blocked to the list.
    const auto listed = page.listModel.names;

    prompt.fileAnswers = { blocked };
    EXPECT_FALSE (page.saveTheme());
    ASSERT_FALSE (prompt.asked.empty());
    EXPECT_EQ (prompt.asked.back().kind, "message");
    EXPECT_EQ (prompt.asked.back().title, "Save Theme");
    EXPECT_EQ (page.currentThemeFile, "Orange Crush.theme");
    EXPECT_TRUE (page.unsavedChanges);
    EXPECT_EQ (page.listModel.names, listed);

    // And on Ok the failed save leaves the recorded theme alone.
    prompt.okCancelAnswers = { true };
    // The unsaved flag is still set from above, so applySettings asks, gets a yes, and runs into
    // the same blocked folder.
    prompt.fileAnswers = { blocked };
    // With no current name left, a changed setting could only come from the failed save.
    page.currentThemeFile.clear();
    settings->settingsTree.setProperty (IDs::ThemeFilename, "Orange Crush.theme", nullptr);
    page.applySettings (*settings);
    EXPECT_EQ (settings->settingsTree[IDs::ThemeFilename].toString(), "Orange Crush.theme");
}

TEST_F (ThemeSettingsTest, OkRecordsTheThemeAndAsksAboutUnsavedEdits)
{
    // The starting value for all three blocks below: the first two must leave it as it is, and the
    // third replaces it.
    settings->settingsTree.setProperty (IDs::ThemeFilename, "Orange Crush.theme", nullptr);

    {   // Nothing loaded or saved, nothing edited: nothing recorded, nothing asked.
        ThemeSettings page (host, theme());
        page.applySettings (*settings);
        EXPECT_EQ (settings->settingsTree[IDs::ThemeFilename].toString(), "Orange Crush.theme");
        EXPECT_TRUE (prompt.asked.empty());
    }
    {   // Edits kept in memory with "Don't Save".
        ThemeSettings page (host, theme());
        // True reports an editor closed with its changes accepted, which marks the theme as
        // unsaved.
        page.themeEditorClosed (true);
        prompt.okCancelAnswers = { false };
        page.applySettings (*settings);
        // The prompt is not cleared between the blocks. The count is 1 only because the block
        // before asked nothing.
        ASSERT_EQ (prompt.asked.size(), 1u);
        EXPECT_EQ (prompt.asked[0].title, "Save Theme");
        EXPECT_EQ (prompt.asked[0].message, "Your theme changes are currently in memory, do want to Save them?");
        EXPECT_EQ (settings->settingsTree[IDs::ThemeFilename].toString(), "Orange Crush.theme");
    }
    {   // Saved from the question under a new name: that name is recorded.
        ThemeSettings page (host, theme());
        page.themeEditorClosed (true);
        page.themeEditorClosed (false);   // a later cancelled edit keeps the earlier one unsaved
        EXPECT_TRUE (page.unsavedChanges);
        prompt.okCancelAnswers = { true };
        prompt.fileAnswers = { themes().getChildFile ("Edited.theme") };
        page.applySettings (*settings);
        // The save sets the page's current file before the setting is written, so Ok records the
        // new name and not the one stored at the start.
        EXPECT_EQ (settings->settingsTree[IDs::ThemeFilename].toString(), "Edited.theme");
        EXPECT_TRUE (themes().getChildFile ("Edited.theme").existsAsFile());
    }
}
