// The playlist properties dialog, shown for real under the test display,
// driven through its fields and buttons and rendered to a PNG.
#include "browser/PlaylistPropertiesDialog.h"
#include "look/DialogPanelWithOkClose.h"
#include "support/Snapshot.h"
#include "support/DialogTest.h"
#include "support/TestEnvironment.h"

namespace
{
    struct PropertiesDialog : DialogTest
    {
        // Pumps messages until a modal dialog window appears, then returns the panel inside it.
        // The wait's result is ignored because the window is looked up again: a timeout or
        // different content ends in null, which callers have to check.
        DialogPanelWithOkClose* openPanel()
        {
            runUntil ([] { return dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent()) != nullptr; });
            auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
            return window != nullptr ? dynamic_cast<DialogPanelWithOkClose*> (window->getContentComponent()) : nullptr;
        }

        static void writePng (juce::Component& c, const juce::String& name)
        {
            testenv::writeSnapshot (c, testenv::snapshotFile ("tuneforge-playlist-dialogs").getChildFile (name));
        }
    };
}

TEST_F (PropertiesDialog, NamesAreFilteredAndBothTextsComeBackOnOk)
{
    // The dialog reports 1 for OK and 0 for Cancel, so -1 means that the callback has not run yet.
    int result = -1;
    juce::String name, description;
    PlaylistPropertiesDialog::ShowDialog (nullptr, "Edit Playlist", "Practice", "Songs for Monday",
                                          [&] (int r, juce::String n, juce::String d) { result = r; name = n; description = d; },
                                          false);
    auto* panel = openPanel();
    ASSERT_NE (panel, nullptr);
    auto* dialog = dynamic_cast<PlaylistPropertiesDialog*> (panel->content.get());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (panel->findParentComponentOfClass<juce::DialogWindow>()->getName(), "Edit Playlist");
    // Both fields start at x = 80 and end at 394. The description begins at 42, which is 14 pixels
    // below the name field's bottom edge at 28.
    EXPECT_EQ (dialog->nameEditor.getBounds(), juce::Rectangle<int> (80, 0, 314, 28));
    EXPECT_EQ (dialog->descriptionEditor.getBounds(), juce::Rectangle<int> (80, 42, 314, 58));
    EXPECT_TRUE (dialog->descriptionEditor.isVisible());
    writePng (*panel, "properties.png");

    // setText bypasses a JUCE text editor's input filter, whereas insertTextAtCaret goes through
    // it as typing does. The filter drops the slash, colon, quotes and question mark but keeps the
    // space, giving "Monday set".
    dialog->nameEditor.setText ({}, false);
    dialog->nameEditor.insertTextAtCaret ("Mon/day: \"set\"?");
    EXPECT_EQ (dialog->nameEditor.getText(), "Monday set");
    // triggerClick posts the click instead of running it at once, so the result arrives while
    // messages are pumped. The panel and dialog pointers are not used after this, since the click
    // closes the window.
    panel->okButton.triggerClick();
    ASSERT_TRUE (runUntil ([&] { return result != -1; }));
    EXPECT_EQ (result, 1);
    EXPECT_EQ (name, "Monday set");
    EXPECT_EQ (description, "Songs for Monday");
}

TEST_F (PropertiesDialog, NameOnlyFormHasNoDescriptionAndCancelReportsZero)
{
    int result = -1;
    // The final true selects the form without a description; the first test passes false and sees
    // both fields.
    PlaylistPropertiesDialog::ShowDialog (nullptr, "Create New Playlist", "playlist(2)", {},
                                          [&] (int r, juce::String, juce::String) { result = r; }, true);
    auto* panel = openPanel();
    ASSERT_NE (panel, nullptr);
    auto* dialog = dynamic_cast<PlaylistPropertiesDialog*> (panel->content.get());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getWidth(), 400);
    EXPECT_FALSE (dialog->descriptionEditor.isVisible());
    writePng (*panel, "properties-name-only.png");
    panel->cancelButton.triggerClick();
    ASSERT_TRUE (runUntil ([&] { return result != -1; }));
    EXPECT_EQ (result, 0);
}
