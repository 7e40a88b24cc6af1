// The lyric import and track-info dialogs, shown for real under the test
// display and driven through their buttons; each is rendered to a PNG.
#include "document/AppSettings.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "look/DialogPanelWithOkClose.h"
#include "support/Snapshot.h"
#include "support/TestLyricHost.h"
#include "support/TestLyricDialogHost.h"
#include "lyricview/LyricImportDialog.h"
#include "lyricview/LyricTitleAlbumArtistDialog.h"
#include "support/MessageLoop.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"

namespace
{
    // Fixture that lends the dialogs a host, a settings tree and a scripted prompt in place of
    // real message boxes and file choosers. Member order matters: prompt is declared before
    // scopedPrompt and lyricHost before model, so what is referred to is built first and destroyed
    // last.
    struct LyricDialogs : MessageLoopTest
    {
        void SetUp() override
        {
            // The skip returns from SetUp here, so the lines below it don't run and the test body
            // is left out. GoogleTest still calls TearDown, which therefore has to cope with a
            // fixture that was never set up.
            if (! testenv::displayAvailable())
                GTEST_SKIP() << "needs a display";
            juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
            host.settings = settings;
        }
        void TearDown() override
        {
            // An ASSERT that fails halfway leaves its dialog modal. It is dismissed here so that
            // it can't be taken for the next test's window.
            if (auto* modal = juce::Component::getCurrentlyModalComponent())
                modal->exitModalState (0);
            // JUCE finishes a modal exit through the message loop, so the loop has to run while
            // the host and the look and feel still exist.
            runFor (50);
            host.settings = {};
            // lnf dies with the fixture just after this, so the default must stop pointing at it
            // first.
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        // Waits for the shown dialog to become the modal component and looks it up again after the
        // wait. The result is null when no DialogWindow is modal by then; contentOf accepts that,
        // other callers check it.
        juce::DialogWindow* openWindow()
        {
            runUntil ([] { return dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent()) != nullptr; });
            return dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        }

        // Goes from the window to its OK/Close panel and on to the panel's content. A null window,
        // another kind of panel or another content type gives null. panelOut, if passed, is
        // written in any case, possibly with null.
        template <typename Content>
        static Content* contentOf (juce::DialogWindow* window, DialogPanelWithOkClose** panelOut = nullptr)
        {
            auto* panel = window != nullptr ? dynamic_cast<DialogPanelWithOkClose*> (window->getContentComponent()) : nullptr;
            if (panelOut != nullptr)
                *panelOut = panel;
            return panel != nullptr ? dynamic_cast<Content*> (panel->content.get()) : nullptr;
        }

        static void writePng (juce::Component& c, const juce::String& name)
        {
            testenv::writeSnapshot (c, testenv::snapshotFile ("tuneforge-lyric-dialogs").getChildFile (name));
        }

        AppLookAndFeel lnf;
        juce::ValueTree settings { IDs::AppSettings };
        TestLyricDialogHost host;
        ScriptedPrompt prompt;
        ScopedUserPrompt scopedPrompt { prompt };
        TestLyricHost lyricHost;
        LyricDataModel model { lyricHost, nullptr, nullptr, nullptr };
    };
}

TEST_F (LyricDialogs, ImportDialogLaysOutAndHandsBackTheText)
{
    // The dialogs report 0 or 1, so -1 means the callback hasn't run. The text starts as a word so
    // that an empty string handed back can be told from no call at all.
    int result = -1;
    juce::String text = "unchanged";
    LyricImportDialog::ShowDialog (host, model, "Import LRC/Synchronized Lyric", "LRC", "*.lrc",
                                   [&] (int r, juce::String t) { result = r; text = t; });
    auto* window = openWindow();
    DialogPanelWithOkClose* panel = nullptr;
    auto* dialog = contentOf<LyricImportDialog> (window, &panel);
    // A dialog that isn't null also proves that the window and the panel were found, so both are
    // used below without checks of their own.
    ASSERT_NE (dialog, nullptr);

    EXPECT_EQ (window->getName(), "Import LRC/Synchronized Lyric");
    EXPECT_EQ (dialog->getName(), "Import Lyrics");
    EXPECT_EQ (dialog->loadButton.getButtonText(), "Import Lyrics from LRC File...");
    EXPECT_EQ (dialog->getBounds().getWidth(), 350);
    EXPECT_EQ (dialog->loadButton.getBounds(), juce::Rectangle<int> (10, 10, 330, 24));
    EXPECT_EQ (dialog->textLabel.getBounds(), juce::Rectangle<int> (10, 40, 330, 24));
    // The rows add up from the top: the button ends at 10 + 24 = 34, the label runs from 40 to 64,
    // and the box starts at 66. Taking 76 from the height leaves a margin of 10 below the box.
    EXPECT_EQ (dialog->textBox.getBounds(), juce::Rectangle<int> (10, 66, 330, dialog->getHeight() - 76));
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_EQ (dialog->textBox.hint, "<type or paste lyrics here>");
    EXPECT_TRUE (dialog->textBox.getText().isEmpty());
    writePng (*window, "import-lyrics-empty.png");

    // OK on the untouched box hands back no text: the placeholder is only a hint.
    panel->okButton.triggerClick();
    // triggerClick only posts the click, so the result arrives once the message loop has run.
    ASSERT_TRUE (runUntil ([&] { return result != -1; }));
    EXPECT_EQ (result, 1);
    EXPECT_EQ (text, "");
    // Closing stores the window's place under a key ending in the kind given to ShowDialog, here
    // LRC. The TEXT dialog has a key of its own, which the placement test depends on.
    EXPECT_TRUE (settings.getProperty ("ImpLyLRC").toString().isNotEmpty());
}

TEST_F (LyricDialogs, ImportDialogLoadsAFileAndRemembersItsFolder)
{
    const auto folder = testenv::makeTempFolder ("lyrics");
    const auto file = folder.getChildFile ("song.txt");
    file.replaceWithText ("First line\nSecond line\n");

    int result = -1;
    juce::String text;
    LyricImportDialog::ShowDialog (host, model, "Import TEXT Lyric", "TEXT", "*.txt", [&] (int r, juce::String t) { result = r; text = t; });
    DialogPanelWithOkClose* panel = nullptr;
    auto* dialog = contentOf<LyricImportDialog> (openWindow(), &panel);
    ASSERT_NE (dialog, nullptr);

    // One answer is queued for the first click. No other is added for the second click below,
    // which stands for the cancelled chooser.
    prompt.fileAnswers = { file };
    dialog->loadButton.triggerClick();
    ASSERT_TRUE (runUntil ([&] { return dialog->textBox.getText().isNotEmpty(); }));
    EXPECT_EQ (prompt.asked.back().title, "Select lyric file...");
    // The folder is remembered, not the path of the file itself.
    EXPECT_EQ (settings[IDs::LyricImpTextDir].toString(), folder.getFullPathName());
    writePng (*dialog->getTopLevelComponent(), "import-lyrics-loaded.png");

    // A cancelled chooser changes nothing.
    dialog->loadButton.triggerClick();
    // There is no event to wait for when nothing should happen, so the loop gets a fixed time in
    // which an unwanted change would show.
    runFor (50);
    EXPECT_EQ (dialog->textBox.getText(), "First line\nSecond line\n");

    panel->cancelButton.triggerClick();
    ASSERT_TRUE (runUntil ([&] { return result != -1; }));
    EXPECT_EQ (result, 0);
    // Cancel still hands over the text in the box. A caller has to go by the result code, 0 here,
    // and not by whether the text is empty.
    EXPECT_EQ (text, "First line\nSecond line\n");
}

TEST_F (LyricDialogs, ImportDialogReturnsToItsPlaceButKeepsItsSize)
{
    // The stored size of 900 by 900 differs from the built one on purpose, so a dialog that took
    // it over would fail the bounds check at the end.
    settings.setProperty ("ImpLyTEXT", "100 200 900 900", nullptr);
    // The first two numbers are the position and stay, while the last two are replaced by the
    // given width and height. A state starting with "fs", JUCE's mark for a full screen window,
    // comes back as it was.
    EXPECT_EQ (LyricDialogHost::keepSize ("100 200 900 900", 370, 470), "100 200 370 470");
    EXPECT_EQ (LyricDialogHost::keepSize ("fs 1 2 3 4", 370, 470), "fs 1 2 3 4");

    // The size the dialog is built with, from a first showing without a stored place.
    LyricImportDialog::ShowDialog (host, model, "Import LRC/Synchronized Lyric", "LRC", "*.lrc", nullptr);
    auto* first = openWindow();
    ASSERT_NE (first, nullptr);
    // The LRC kind has no stored place here, so this window shows the built size. Its position is
    // dropped because the second window is expected at 100, 200.
    const auto builtSize = first->getBounds().withZeroOrigin();
    first->exitModalState (0);
    runFor (50);

    LyricImportDialog::ShowDialog (host, model, "Import TEXT Lyric", "TEXT", "*.txt", nullptr);
    auto* window = openWindow();
    ASSERT_NE (window, nullptr);
    // Read at once: later the window manager may still move the window on a busy display.
    EXPECT_EQ (window->getBounds(), builtSize.withPosition (100, 200));
    window->exitModalState (0);
    runFor (50);
}

TEST_F (LyricDialogs, TrackInfoDialogNeedsTitleAndArtist)
{
    int result = -1;
    juce::StringArray answer;
    bool useDuration = false;
    // The callback's strings come in the order title, album, artist, the order in which answer is
    // compared below.
    LyricTitleAlbumArtistDialog::ShowDialog (host, "Enter track info for lyrics", "Song", "", "", [&] (int r, juce::String t, juce::String al, juce::String ar, bool d) {
        result = r;
        answer = { t, al, ar };
        useDuration = d;
    });
    auto* window = openWindow();
    DialogPanelWithOkClose* panel = nullptr;
    auto* dialog = contentOf<LyricTitleAlbumArtistDialog> (window, &panel);
    ASSERT_NE (dialog, nullptr);

    EXPECT_EQ (dialog->getName(), "Info for Lyrics");
    EXPECT_EQ (dialog->infoLabel.getBounds(), juce::Rectangle<int> (10, 10, 380, 55));
    EXPECT_EQ (dialog->titleLabel.getBounds(), juce::Rectangle<int> (10, 85, 70, 24));
    // Labels are 70 wide from x = 10, so the editors start at 80 and end at 390, 10 short of the
    // 400 pixel width. Rows are 24 high with 10 between them, which puts them at 85, 119, 153 and
    // 187.
    EXPECT_EQ (dialog->titleEditor.getBounds(), juce::Rectangle<int> (80, 85, 310, 24));
    EXPECT_EQ (dialog->albumEditor.getBounds(), juce::Rectangle<int> (80, 119, 310, 24));
    EXPECT_EQ (dialog->artistLabel.getBounds(), juce::Rectangle<int> (10, 153, 70, 24));
    EXPECT_EQ (dialog->useDurationToggle.getBounds(), juce::Rectangle<int> (80, 187, 310, 24));
    EXPECT_TRUE (dialog->useDurationToggle.getToggleState());
    EXPECT_EQ (dialog->titleEditor.getText(), "Song");

    // Without an artist OK warns and keeps the dialog open.
    panel->okButton.triggerClick();
    runFor (100);
    EXPECT_EQ (result, -1);
    // Asserted rather than expected, because the lines below index the first entry.
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].kind, "asyncMessage");
    EXPECT_EQ (prompt.asked[0].title, "Lyric Download");
    EXPECT_EQ (prompt.asked[0].message, "You need to specify both Title and Artist");

    dialog->artistEditor.setText ("Band");
    // The switch started on and is turned off without a notification, so the false handed back
    // shows that OK reads the control's state at that moment.
    dialog->useDurationToggle.setToggleState (false, juce::dontSendNotification);
    writePng (*window, "track-info.png");
    panel->okButton.triggerClick();
    ASSERT_TRUE (runUntil ([&] { return result != -1; }));
    EXPECT_EQ (result, 1);
    // The album may stay empty; only a missing title or artist holds the dialog open.
    EXPECT_EQ (answer, juce::StringArray ({ "Song", "", "Band" }));
    EXPECT_FALSE (useDuration);
    EXPECT_TRUE (settings[SettingsKeys::LyDwnWS].toString().isNotEmpty());
}

TEST_F (LyricDialogs, TrackInfoDialogLayoutShrinksWithoutOverlap)
{
    // Built without a window, so it can be made smaller than a shown dialog would be. setSize lays
    // it out at once and no message loop is needed.
    LyricTitleAlbumArtistDialog dialog ("a", "b", "c");
    dialog.setSize (200, 100);
    EXPECT_EQ (dialog.infoLabel.getBounds(), juce::Rectangle<int> (10, 10, 180, 55));
    // The width is 200 - 80 - 10 = 110. Of the row at 85 just 5 pixels remain above the bottom
    // margin at 90.
    EXPECT_EQ (dialog.titleEditor.getBounds(), juce::Rectangle<int> (80, 85, 110, 5));
    // This row would start at 187, below the whole dialog, and gets no height instead of spilling
    // over the others.
    EXPECT_EQ (dialog.useDurationToggle.getHeight(), 0);
    dialog.setSize (10, 10);
    // 10 - 80 - 10 would be negative, and the width stops at 0.
    EXPECT_EQ (dialog.titleEditor.getWidth(), 0);
}
