// The folder row: what a drop, a chosen folder and a base folder put in the
// field, and where the folder chooser starts.
#include "SettingsPagesFixture.h"
#include "settings/FilePathPropertyComponent.h"

namespace
{
    // Records where the folder chooser was asked to start.
    struct StartRecorder : ScriptedPrompt
    {
        juce::File chooseFolder (const juce::String& title, const juce::File& start) override
        {
            // The start folder is noted first; the answer still comes from the scripted base
            // class.
            starts.push_back (start);
            return ScriptedPrompt::chooseFolder (title, start);
        }
        std::vector<juce::File> starts;
    };
}

class FilePathRowTest : public SettingsPagesTest
{
protected:
    void SetUp() override
    {
        SettingsPagesTest::SetUp();
        music = folder.getChildFile ("Music");
        album = music.getChildFile ("Album");
        album.createDirectory();
        song = album.getChildFile ("song.wav");
        // A real file inside a real folder, since the row treats a dropped file and a dropped
        // folder differently.
        song.replaceWithText ("x");
    }
    juce::File music, album, song;
};

TEST_F (FilePathRowTest, DropsAndChoicesStoreFolders)
{
    // Each pair is what gets dropped and what must be stored: a file gives its parent folder, a
    // folder gives itself.
    const std::pair<juce::File, juce::File> drops[] = { { song, album }, { album, album } };
    for (auto& [dropped, stored] : drops)
    {
        SCOPED_TRACE (dropped.getFileName());
        juce::Value value ("old");
        FilePathPropertyComponent row (value, "Song Path", "*", {});
        row.fileDragEnter ({ dropped.getFullPathName() }, 0, 0);
        EXPECT_TRUE (row.dragHover);
        row.filesDropped ({ dropped.getFullPathName() }, 0, 0);
        EXPECT_EQ (value.toString(), stored.getFullPathName());
        EXPECT_FALSE (row.dragHover);
    }

    juce::Value relative;
    // With a base folder the value is stored relative to it: Music/Album becomes "Album", and the
    // base itself becomes ".".
    FilePathPropertyComponent based (relative, "Stems", "*", music);
    based.setPath (album.getFullPathName());
    EXPECT_EQ (relative.toString(), "Album");
    based.setPath (music.getFullPathName());
    EXPECT_EQ (relative.toString(), ".");
}

TEST_F (FilePathRowTest, TheChooserStartsAtTheFieldAndOnlyAFolderIsTaken)
{
    StartRecorder chooser;
    // chooser is declared before scoped and so is destroyed after it.
    ScopedUserPrompt scoped (chooser);

    juce::Value value (album.getFullPathName());
    FilePathPropertyComponent row (value, "Audio Path", "*", {});
    row.setSize (300, 25);
    // Of 300 pixels the button takes the right 20 and the field ends at 275, which leaves a gap of
    // 5.
    EXPECT_EQ (row.browseButton.getBounds(), juce::Rectangle<int> (280, 0, 20, 25));
    EXPECT_EQ (row.textField.getBounds(), juce::Rectangle<int> (0, 0, 275, 25));

    chooser.fileAnswers = { music };
    row.browseButton.triggerClick();
    // The click arrives as a message, so the loop has to run before the chooser is asked.
    ASSERT_TRUE (runUntil ([&] { return chooser.starts.size() == 1; }));
    EXPECT_EQ (chooser.starts[0], album);
    EXPECT_EQ (value.toString(), music.getFullPathName());

    chooser.fileAnswers = { song, juce::File() };   // a file, then a cancel: both ignored
    // browse() is called directly here and is done with its answer when it returns, so no waiting
    // is needed.
    row.browse();
    row.browse();
    EXPECT_EQ (value.toString(), music.getFullPathName());

    value = "";
    chooser.fileAnswers = { album };
    row.browse();
    EXPECT_EQ (chooser.starts.back(), juce::File()) << "an empty field gives no starting place";
    EXPECT_EQ (value.toString(), album.getFullPathName());
}
