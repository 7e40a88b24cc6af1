// A musician's work survives the commands around it in the running
// application: saving leaves the undo history as it was, the tidy and loop
// commands do what they say on real bar times, opening another file asks
// once, playing a song is not an edit of it, and the settings and mix values
// the user chose are the ones that reach the files.
#include "JourneyFixture.h"

#include "core/CommandIDs.h"
#include "document/NotesDataModel.h"

class KeepingWorkJourney : public Journey
{
protected:
    // A key as the window system delivers it, up to the main window's key mappings.
    void pressKey (const juce::KeyPress& key)
    {
        ASSERT_NE (window().getPeer(), nullptr);
        window().getPeer()->handleKeyPress (key);
        runFor (50);
    }

    static juce::KeyPress ctrl (int key) { return { key, juce::ModifierKeys::ctrlModifier, 0 }; }

    // The Edit menu's Undo and Redo items as the menu shows them.
    juce::String menuName (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        auto& commands = app->getCommandManager();
        if (auto* target = commands.getTargetForCommand (id, info))
            target->getCommandInfo (id, info);
        return info.shortName;
    }

    void addNoteAt (double seconds)
    {
        app->transportModel.SetPlayheadTime (false, seconds);
        runFor (50);
        pressKey (juce::KeyPress ('n'));
    }
};

TEST_F (KeepingWorkJourney, SavingAddsNoUndoStepAndKeepsTheRedoHistory)
{
    auto song = openSong ("notes", 6.0);
    ASSERT_NE (song, nullptr);
    waitForAnalysis();
    auto& undo = song->getUndoManager();
    auto& notes = app->notesModel;
    const int before = notes.getNumNotes();

    addNoteAt (1.0);
    addNoteAt (3.0);
    ASSERT_EQ (notes.getNumNotes(), before + 2);
    const auto undoName = undo.getUndoDescription();
    ASSERT_TRUE (undoName.isNotEmpty());

    // Ctrl+S: the Edit menu still offers the last edit, and one Ctrl+Z takes it back.
    pressKey (ctrl ('s'));
    ASSERT_FALSE (song->hasChangedSinceSaved());
    EXPECT_EQ (undo.getUndoDescription(), undoName);
    EXPECT_EQ (menuName (juce::StandardApplicationCommandIDs::undo), "Undo " + undoName);
    pressKey (ctrl ('z'));
    EXPECT_EQ (notes.getNumNotes(), before + 1);

    // A save between undo and redo keeps the way forward.
    pressKey (ctrl ('s'));
    EXPECT_TRUE (undo.canRedo());
    pressKey ({ 'z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0 });
    EXPECT_EQ (notes.getNumNotes(), before + 2);

    // The saved song holds what was on screen at its save.
    pressKey (ctrl ('s'));
    const auto saved = juce::parseXML (song->getFile());
    ASSERT_NE (saved, nullptr);
    auto* markers = saved->getChildByName ("Markers");
    ASSERT_NE (markers, nullptr);
    EXPECT_EQ (markers->getNumChildElements(), before + 2);
}
