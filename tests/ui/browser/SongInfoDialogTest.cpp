// The song information dialog, shown for real under the test display and
// driven through its buttons, and the encyclopedia links on a loopback server.
#include "document/AppSettings.h"
#include "core/DesktopOpener.h"
#include "browser/HyperlinkSearchButton.h"
#include "browser/SongInfoDialog.h"
#include "look/DialogPanelWithOkClose.h"
#include "support/Snapshot.h"
#include "support/LocalHttpServer.h"
#include "support/DialogTest.h"
#include "support/TestEnvironment.h"

#include <atomic>

namespace
{
struct SongInfoDialogs : DialogTest
{
    struct Result
    {
        // Marks a callback that has not run. The dialog answers 1 for OK and 0 for cancel or
        // close, so show() can wait for this value to change.
        int code = -99;
        juce::String title, album, artist;
    };

    // Opens the dialog, lets edit() work on it, then presses a button of the panel.
    Result show (const std::function<void (SongInfoDialog&, DialogPanelWithOkClose&)>& act, juce::Rectangle<int>* where = nullptr)
    {
        Result result;
        // Returns while the dialog is still open; the answer comes later through the callback. The
        // callback writes into a local variable, so show() must not return before it has run.
        SongInfoDialog::ShowDialog (positions, nullptr, "Song Information", "Morning Tide", "Harbour", "Harbour Lights",
                                    [&result] (int r, juce::String t, juce::String al, juce::String ar) {
                                        result = { r, t, al, ar };
                                    });
        // ShowDialog hands back no window, so it is looked up as the current modal component. The
        // window contains the button panel, which in turn holds the dialog in its content.
        auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        EXPECT_NE (window, nullptr);
        // An early return leaves the code at -99, so the caller's own checks fail as well.
        if (window == nullptr)
            return result;
        auto* panel = dynamic_cast<DialogPanelWithOkClose*> (window->getContentComponent());
        auto* dialog = panel != nullptr ? dynamic_cast<SongInfoDialog*> (panel->content.get()) : nullptr;
        EXPECT_NE (dialog, nullptr);
        if (dialog == nullptr)
            return result;
        // Read before act runs, so it is the place where the window opened, not one it was moved
        // to.
        if (where != nullptr)
            *where = window->getBounds();
        act (*dialog, *panel);
        // The button's click is a posted message, and the callback follows only when the loop
        // handles it.
        runUntil ([&result] { return result.code != -99; });
        // Lets messages that follow the callback run before a test opens the next dialog.
        runFor (30);
        return result;
    }

    static void writePng (juce::Component& c, const juce::String& name)
    {
        testenv::writeSnapshot (c, testenv::snapshotFile ("tuneforge-info-dialogs").getChildFile (name));
    }

    // Lives as long as the test, so a second show() finds the place stored by the first.
    juce::ValueTree positions { IDs::WindowPos };
};
} // namespace

TEST_F (SongInfoDialogs, LaysOutItsRowsAndHandsBackTheTextsAsTyped)
{
    const auto result = show ([] (SongInfoDialog& dialog, DialogPanelWithOkClose& panel) {
        EXPECT_EQ (dialog.getName(), "Info for Lyrics");
        EXPECT_EQ (dialog.getWidth(), 400);
        EXPECT_EQ (dialog.titleLabel.getText(), "Title:");
        EXPECT_EQ (dialog.titleEditor.getText(), "Morning Tide");
        EXPECT_EQ (dialog.albumEditor.getText(), "Harbour");
        EXPECT_EQ (dialog.artistEditor.getText(), "Harbour Lights");
        // The editor fills the row from 80 to 10 before the right edge: 400 - 80 - 10 = 310. Rows
        // are 34 apart, hence 10, 44 and 78.
        EXPECT_EQ (dialog.titleEditor.getBounds(), juce::Rectangle<int> (80, 10, 310, 24));
        EXPECT_EQ (dialog.albumEditor.getY(), 44);
        EXPECT_EQ (dialog.artistEditor.getY(), 78);
        EXPECT_EQ (dialog.artistLabel.getBounds(), juce::Rectangle<int> (10, 78, 70, 24));
        // The top-level component is drawn, so the picture includes the window around the panel.
        writePng (*dialog.getTopLevelComponent(), "song-info.png");

        // The blanks at both ends must come back untouched, and the emptied album as an empty
        // text, not as its old value.
        dialog.titleEditor.setText ("  Morning Tide (Live)  ");
        dialog.albumEditor.setText ({});
        panel.okButton.triggerClick();
    });
    EXPECT_EQ (result.code, 1);
    EXPECT_EQ (result.title, "  Morning Tide (Live)  ");
    EXPECT_EQ (result.album, "");
    EXPECT_EQ (result.artist, "Harbour Lights");
}

TEST_F (SongInfoDialogs, CancelAndTheCloseButtonGiveZeroWithTheEditedTextsAndThePlaceIsKept)
{
    juce::Rectangle<int> first, second;
    auto result = show ([] (SongInfoDialog& dialog, DialogPanelWithOkClose& panel) {
        // The edited text is handed back even on cancel, so a caller has to look at the code
        // before using the texts.
        dialog.artistEditor.setText ("Someone Else");
        // Moved after show() has noted the opening place; closing the dialog stores this position.
        dialog.getTopLevelComponent()->setTopLeftPosition (37, 61);
        panel.cancelButton.triggerClick();
    }, &first);
    EXPECT_EQ (result.code, 0);
    EXPECT_EQ (result.artist, "Someone Else");
    const auto stored = positions.getProperty (SettingsKeys::SInfoWS).toString();
    EXPECT_TRUE (stored.isNotEmpty());

    result = show ([] (SongInfoDialog& dialog, DialogPanelWithOkClose&) {
        auto* window = dynamic_cast<juce::DialogWindow*> (dialog.getTopLevelComponent());
        ASSERT_NE (window, nullptr);
        // Called directly, in place of a click on the window's title bar.
        window->closeButtonPressed();
    }, &second);
    EXPECT_EQ (result.code, 0);
    // Only the position is compared, with the point set in the first dialog.
    EXPECT_EQ (second.getPosition(), juce::Point<int> (37, 61));
}

namespace
{
struct SearchLinks : MessageLoopTest
{
    void SetUp() override
    {
        // The bar between the arguments proves that the address reaches the program as a single
        // argument, separate from the program's name.
        DesktopOpener::setLauncherForTests ([this] (const juce::StringArray& args) {
            launched.add (args.joinIntoString ("|"));
            return true;
        });
    }
    void TearDown() override
    {
        // The launcher captures this fixture and must not outlive it.
        DesktopOpener::setLauncherForTests ({});
        WebSearchApi::setServiceAddressForTests ({}, {});
    }
    juce::StringArray launched;
};
} // namespace

TEST_F (SearchLinks, AHitOpensTheArticleAsOneArgumentAndAMissDisablesTheLink)
{
    std::string body = "<SearchSuggestion><Section><Item><Url>https://enc.test/wiki/Harbour_Lights</Url></Item></Section></SearchSuggestion>";
    // body is captured by reference, so assigning a new text later changes the next reply without
    // a new server.
    LocalHttpServer server ([&body] (const LocalHttpServer::Request&) { return LocalHttpServer::reply (200, body); });
    ASSERT_TRUE (WebSearchApi::setServiceAddressForTests (server.getBaseAddress(), "enc.test"));

    HyperlinkSearchButton link ("Harbour Lights", {});
    link.searchText = "";
    link.extraWords = "band";
    link.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    link.triggerClick();
    runUntil ([this] { return launched.size() > 0; }, 3000);
    EXPECT_EQ (launched, juce::StringArray ("xdg-open|https://enc.test/wiki/Harbour_Lights"));
    EXPECT_TRUE (link.isEnabled());
    // A finished search is released, which is what allows the next click to start one.
    EXPECT_EQ (link.webSearch, nullptr);
    ASSERT_EQ (server.getRequestCount(), 1);
    // The search text is empty, so the query begins with the space that joins it to the extra
    // words.
    EXPECT_TRUE (server.getRequests()[0].requestLine.contains ("search=%20band&")); // an empty artist

    // No search is running at this point, so the handler is not reading the text while it changes.
    body = "<SearchSuggestion><Section/></SearchSuggestion>";
    link.triggerClick();
    runUntil ([&link] { return ! link.isEnabled(); }, 3000);
    // One request from the first click and two from this one.
    EXPECT_EQ (server.getRequestCount(), 3); // primary, then fallback
    EXPECT_EQ (launched.size(), 1);
    EXPECT_FALSE (link.isEnabled());
    // The hand cursor goes as well, so the disabled link no longer looks clickable.
    EXPECT_EQ (link.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // Set up again (a new song), the link invites a click once more.
    link.setup (juce::Colours::red, "Harbour Lights", "Harbour Lights", "band", 18.0f, juce::Font::italic);
    EXPECT_TRUE (link.isEnabled());
    EXPECT_TRUE (link.isVisible());
    EXPECT_EQ (link.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (link.findColour (juce::HyperlinkButton::textColourId), juce::Colours::red);
    link.setup (juce::Colours::blue, "", "other", "band", 18.0f, juce::Font::plain);
    EXPECT_FALSE (link.isVisible());
    EXPECT_EQ (link.searchText, "Harbour Lights"); // an empty text only hides the link
}

TEST_F (SearchLinks, TheWindowKeepsRunningWhileASearchWaitsAndASecondClickIsIgnored)
{
    // Atomic because the test sets it while the server's handler, on another thread, polls it.
    std::atomic<bool> release { false };
    LocalHttpServer server ([&release] (const LocalHttpServer::Request&) {
        // Waits at most 200 * 10 ms, about 2 seconds, so the handler ends even if the test never
        // sets release.
        for (int i = 0; i < 200 && ! release; ++i)
            juce::Thread::sleep (10);
        return LocalHttpServer::reply (
            200, "<SearchSuggestion><Section><Item><Url>https://enc.test/wiki/Quiet_Street</Url></Item></Section></SearchSuggestion>");
    });
    ASSERT_TRUE (WebSearchApi::setServiceAddressForTests (server.getBaseAddress(), "enc.test"));

    HyperlinkSearchButton link ("Quiet Street", {});
    link.searchText = "Quiet Street";
    link.extraWords = "Harbour Lights song";
    link.triggerClick();
    // Messages keep flowing while the reply is held back.
    bool timerRan = false;
    // The timer needs the message loop. Had the click blocked until the reply, it could not fire
    // while the reply is held back.
    juce::Timer::callAfterDelay (20, [&timerRan] { timerRan = true; });
    runUntil ([&timerRan] { return timerRan; }, 1000);
    EXPECT_TRUE (timerRan);
    // A non-null search means the first request is still open, which is the state the second click
    // has to meet.
    EXPECT_NE (link.webSearch, nullptr);
    link.triggerClick();
    // Lets the second click be handled before the reply is released; otherwise it would arrive
    // when the search is already over.
    runFor (50);

    release = true;
    runUntil ([this] { return ! launched.isEmpty(); }, 3000);
    // Time for a wrong second launch to show up before the counts are checked.
    runFor (50);
    EXPECT_EQ (launched, juce::StringArray ("xdg-open|https://enc.test/wiki/Quiet_Street"));
    EXPECT_EQ (server.getRequestCount(), 1);
    EXPECT_TRUE (server.getRequests()[0].requestLine.contains ("search=Quiet%20Street%20Harbour%20Lights%20song&"));
}

TEST_F (SearchLinks, ALinkDeletedDuringItsSearchOpensNothing)
{
    // The reply is a miss on purpose: a link that lived on would follow it with the fallback query
    // and be noticed by the request count. The 300 ms leave time to delete the link first.
    LocalHttpServer server ([] (const LocalHttpServer::Request&) {
        juce::Thread::sleep (300);
        return LocalHttpServer::reply (200, "<SearchSuggestion><Section/></SearchSuggestion>");
    });
    ASSERT_TRUE (WebSearchApi::setServiceAddressForTests (server.getBaseAddress(), "enc.test"));

    auto link = std::make_unique<HyperlinkSearchButton> ("X", juce::URL());
    link->searchText = "X";
    link->triggerClick();
    // Lets the posted click start the search, so the link is deleted in the middle of it.
    runFor (50);
    link.reset(); // stops the request, which may not have reached the server yet
    // Longer than the server's 300 ms, so a late reply would arrive while the test is still
    // watching.
    runFor (400);
    EXPECT_TRUE (launched.isEmpty());
    EXPECT_LE (server.getRequestCount(), 1); // no fallback query once asked to stop
}
