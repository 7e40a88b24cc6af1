// The theme editor: its rows and blank rows, Cancel and Escape putting the
// font and every colour back, Ok keeping the edits, the shared swatches, and
// its picture.
#include "SettingsPagesFixture.h"
#include "core/SafeXmlReader.h"
#include "look/DialogPanelWithOkClose.h"
#include "settings/AppThemeEditPanel.h"
#include "settings/ColorPickerWithSwatches.h"
#include "settings/ColourPropertyComponent.h"
#include "settings/EditorColorSchemeWindowComponent.h"
#include "settings/LabelPropertyComponent.h"

namespace
{
    // The rows of the editor's property panel, top to bottom.
    std::vector<juce::PropertyComponent*> rowsOf (juce::Component& root)
    {
        std::vector<juce::PropertyComponent*> rows;
        // The walk stops at a row and doesn't look inside it, so the controls a row is made of are
        // not searched. The std::function lets the lambda call itself by name.
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (auto* row = dynamic_cast<juce::PropertyComponent*> (child))
                    rows.push_back (row);
                else
                    walk (*child);
            }
        };
        walk (root);
        // Child order need not be screen order, so rows are sorted by their top edge in root's
        // coordinates; rows may sit in different parents, where their own y values can't be
        // compared. The sort is stable, so rows with equal tops keep the order of the walk.
        std::stable_sort (rows.begin(), rows.end(), [&root] (auto* a, auto* b)
        {
            return root.getLocalPoint (a, juce::Point<int>()).y < root.getLocalPoint (b, juce::Point<int>()).y;
        });
        return rows;
    }

    // Puts a whole panel on one comma-separated line that a test can compare at once. A
    // LabelPropertyComponent counts as a blank row and gives "|", whatever its name; other rows
    // give their name.
    juce::String describe (const std::vector<juce::PropertyComponent*>& rows)
    {
        juce::StringArray parts;
        for (auto* row : rows)
            parts.add (dynamic_cast<LabelPropertyComponent*> (row) != nullptr ? juce::String ("|") : row->getName());
        return parts.joinIntoString (",");
    }
}

class ThemeEditorTest : public SettingsPagesTest
{
protected:
    void SetUp() override
    {
        SettingsPagesTest::SetUp();
        // Loading the fallback theme fixes the colours the tests compare with, such as FFCEAF5A
        // for the playhead and FF9C8441 for the outline. A failed assertion here also keeps the
        // test body from running.
        auto fallback = SafeXmlReader::parse (AppTheme::getFallbackThemeText());
        ASSERT_NE (fallback, nullptr);
        ASSERT_TRUE (theme().loadFromXml (*fallback));
    }

    void TearDown() override
    {
        // A test that stops early leaves its editor open. The editor's callback holds this
        // fixture, so the window has to go before the base class tears down. After a normal close
        // there is no open editor and nothing is deleted.
        if (auto* editor = AppThemeEditPanel::getOpenEditor())
            delete editor;
        runFor (20);
        SettingsPagesTest::TearDown();
    }

    AppTheme& theme() { return *appTheme; }

    // The callback adds an entry to results when the editor closes, true for Ok and false for
    // Cancel or Escape, so the length of results also tells how often it was called.
    juce::DialogWindow& openEditor()
    {
        AppThemeEditPanel::showThemeEditor (host, theme(), nullptr, [this] (bool accepted) { results.push_back (accepted); });
        auto* window = AppThemeEditPanel::getOpenEditor();
        EXPECT_NE (window, nullptr);
        return *window;
    }

    static DialogPanelWithOkClose& panelOf (juce::DialogWindow& w)
    {
        return *dynamic_cast<DialogPanelWithOkClose*> (w.getContentComponent());
    }

    void waitClosed (juce::DialogWindow& w)
    {
        // SafePointer turns null once the component is deleted, so the wait is for the window's
        // destruction, not for its hiding. The caller's reference to the window must not be used
        // afterwards.
        juce::Component::SafePointer<juce::DialogWindow> gone (&w);
        ASSERT_TRUE (runUntil ([&] { return gone == nullptr; }));
    }

    std::vector<bool> results;
};

TEST_F (ThemeEditorTest, RowsFollowTheTreeWithBlankRowsBetweenGroups)
{
    AppThemeEditPanel panel (theme(), settings->swatchColours);
    panel.createRows();
    // rowsOf sorts by position, so the panel needs a size before its rows are read.
    panel.setSize (500, 2000);
    EXPECT_EQ (panel.header.title, "Colors");
    // 26 colours in eight groups, with a blank row after each group, the last one included.
    EXPECT_EQ (describe (rowsOf (panel.propertyPanel)),
               "Surface 0,Surface 1,Surface 2,On Surface,|,ControlBar Surface,On ControlBar,ControlBar Text,|,"
               "Control Primary,On Primary,Control Surface,On Control,Group Title,Outline,|,"
               "Audio Waveform BG,Audio Waveform,Bar Line Color,|,Playhead,Drag Reference Line,|,Menu Surface,On Menu,|,"
               "Display Screen,On Display Screen,|,Tooltip Surface,On Tooltip,Time Bar BG,On Time Bar,|");

    // A theme without some colours shows rows only for those it has.
    theme().themeTree.removeChild (theme().themeTree.getChildWithProperty ("name", "Playhead"), nullptr);
    AppThemeEditPanel fewer (theme(), settings->swatchColours);
    fewer.createRows();
    fewer.setSize (500, 2000);
    const auto rows = rowsOf (fewer.propertyPanel);
    // 26 colours less Playhead leave 25. The blank rows are not ColourPropertyComponents and don't
    // count.
    EXPECT_EQ (std::count_if (rows.begin(), rows.end(), [] (auto* r) { return dynamic_cast<ColourPropertyComponent*> (r) != nullptr; }), 25);
}

TEST_F (ThemeEditorTest, CancelAndEscapePutFontAndColoursBack)
{
    theme().getColourAsValue ("On Menu") = "";   // a colour without text gets none back
    // createCopy() makes a deep copy that later edits to the live tree can't reach. It is taken
    // after On Menu was emptied, so the comparison below also demands the empty text back.
    const auto before = theme().themeTree.createCopy();

    auto& window = openEditor();
    EXPECT_EQ (window.getName(), "Theme Editor");
    EXPECT_EQ (panelOf (window).getWidth(), 520);
    auto* limits = window.getConstrainer();
    EXPECT_EQ (limits->getMaximumWidth(), 600);
    EXPECT_EQ (limits->getMinimumHeight(), 300);

    // The edits change the theme directly and not through the rows: Cancel has to undo them all
    // the same, the font and the colour that had no text included.
    theme().getColourAsValue ("Playhead") = "FF00FF00";
    theme().getColourAsValue ("Surface 0") = "FF112233";
    theme().getColourAsValue ("On Menu") = "FF445566";
    theme().themeTree.setProperty ("UiFontName", "Serif; 22.0 Bold", nullptr);
    EXPECT_EQ (lookAndFeel.findColour (ThemeColourTable::colourId (ThemeColourTable::playhead)), juce::Colour (0xff00ff00))
        << "an edit shows at once";
    // triggerClick() posts its click as a message, so the window is still there when it returns
    // and waitClosed has to run the message loop.
    panelOf (window).cancelButton.triggerClick();
    waitClosed (window);

    EXPECT_EQ (results, std::vector<bool> { false });
    EXPECT_TRUE (theme().themeTree.isEquivalentTo (before)) << theme().themeTree.toXmlString();
    // A restored tree is not enough: the look and feel took the green at once and has to be given
    // the old colour again.
    EXPECT_EQ (lookAndFeel.findColour (ThemeColourTable::colourId (ThemeColourTable::playhead)), juce::Colour (0xffceaf5a));

    auto& second = openEditor();
    theme().getColourAsValue ("Outline") = "FF010203";
    EXPECT_TRUE (panelOf (second).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    waitClosed (second);
    EXPECT_EQ (theme().getColourAsValue ("Outline").toString(), "FF9C8441");
    // results holds two entries by now, the first from Cancel, so the last one is looked at.
    EXPECT_EQ (results.back(), false);
}

TEST_F (ThemeEditorTest, OkKeepsTheEdits)
{
    auto& window = openEditor();
    theme().getColourAsValue ("Playhead") = "FF00FF00";
    panelOf (window).okButton.triggerClick();
    waitClosed (window);
    EXPECT_EQ (results, std::vector<bool> { true });
    EXPECT_EQ (theme().getColourAsValue ("Playhead").toString(), "FF00FF00");
}

TEST_F (ThemeEditorTest, SwatchesAreSharedAndGrowAtTheEnd)
{
    // Both pickers work on the one list in settings, so a colour set through either is seen by the
    // other.
    ColorPickerWithSwatches a (settings->swatchColours), b (settings->swatchColours);
    EXPECT_EQ (a.getNumSwatches(), 0);
    a.setSwatchColour (5, juce::Colours::red);     // beyond the end: appended
    b.setSwatchColour (-1, juce::Colours::blue);   // nothing
    // The list holds red alone by now, so index 1 is its end and green is appended. Index 0
    // exists, so yellow then replaces red and two entries remain.
    b.setSwatchColour (1, juce::Colours::green);
    a.setSwatchColour (0, juce::Colours::yellow);
    EXPECT_EQ (b.getNumSwatches(), 2);
    EXPECT_EQ (b.getSwatchColour (0), juce::Colours::yellow);
    EXPECT_EQ (a.getSwatchColour (1), juce::Colours::green);
    // Reading past the end gives transparent black and adds no entry, as the size of 2 below
    // confirms.
    EXPECT_EQ (a.getSwatchColour (2), juce::Colours::transparentBlack);
    EXPECT_EQ (settings->swatchColours.size(), 2);
}

// What the picture shows: the window on the screen, the first rows of colours
// inside it and the two buttons below them, none of them clipped away.
TEST_F (ThemeEditorTest, Picture)
{
    auto& window = openEditor();
    runFor (50);
    writePng (window, "settings-theme-editor");
    EXPECT_TRUE (window.isShowing());
    auto& panel = panelOf (window);
    // Rows and buttons may be nested at different depths, so their bounds are turned into the
    // panel's coordinates before they are compared.
    const auto inPanel = [&panel] (juce::Component& c) { return panel.getLocalArea (&c, c.getLocalBounds()); };
    const auto shown = panel.getLocalBounds();
    const auto rows = rowsOf (panel);
    ASSERT_FALSE (rows.empty());
    EXPECT_EQ (rows.front()->getName(), "Surface 0");
    EXPECT_TRUE (rows.front()->isShowing());
    EXPECT_GT (rows.front()->getHeight(), 0);
    EXPECT_TRUE (shown.contains (inPanel (*rows.front()))) << inPanel (*rows.front()).toString();
    for (auto* button : { (juce::Component*) &panel.okButton, (juce::Component*) &panel.cancelButton })
    {
        EXPECT_TRUE (button->isShowing()) << button->getName();
        EXPECT_TRUE (shown.contains (inPanel (*button))) << button->getName() << " " << inPanel (*button).toString();
        // A button's top may touch the bottom of the first row but not lie above it.
        EXPECT_GE (inPanel (*button).getY(), inPanel (*rows.front()).getBottom()) << button->getName();
    }
    panelOf (window).okButton.triggerClick();
    waitClosed (window);
}
