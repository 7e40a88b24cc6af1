// The settings group: rows and info buttons replaced as a whole, heading and
// spacer rows, the header strip and the info pop-up's size.
#include "SettingsPagesFixture.h"
#include "look/ThemeColourTable.h"
#include "settings/LabelPropertyComponent.h"
#include "settings/PropertyGroupComponent.h"

using TC = ThemeColourTable;

// setProperties drops the rows and buttons of the call before it, so the second call must end with
// its own row and button alone.
TEST_F (SettingsPagesTest, GroupRowsAndInfoButtonsAreReplacedAsAWhole)
{
    PropertyGroupComponent group;
    auto build = [] (std::initializer_list<const char*> tips)
    {
        PropertyListBuilder builder;
        for (auto* tip : tips)
        {
            auto* row = new juce::BooleanPropertyComponent (juce::Value (false), "Row", {});
            row->setTooltip (tip);
            builder.add (row);
        }
        return builder;
    };

    group.setProperties (build ({ "first", "", "third" }));
    ASSERT_EQ (group.properties.size(), 3);
    ASSERT_EQ (group.infoButtons.size(), 2) << "no info button for a row without info text";
    // Buttons are packed without gaps, so a button's index is not its row's index: button 1
    // belongs to row 2, because row 1 has no info text.
    EXPECT_EQ (group.infoButtons[0]->row, group.properties[0]);
    EXPECT_EQ (group.infoButtons[1]->row, group.properties[2]);
    EXPECT_EQ (group.infoButtons[1]->infoText, "third");

    group.setProperties (build ({ "only" }));
    EXPECT_EQ (group.properties.size(), 1);
    EXPECT_EQ (group.infoButtons.size(), 1);
    // The one row and its one button. Any of the first call's three rows and two buttons left
    // behind would raise the count, up to 7.
    EXPECT_EQ (group.getNumChildComponents(), 2);
}

TEST_F (SettingsPagesTest, HeadingRowsShowTheirTextAndSpacersShowNone)
{
    const auto primary = lookAndFeel.findColour (TC::colourId (TC::controlPrimary));
    const auto onPrimary = lookAndFeel.findColour (TC::colourId (TC::onPrimary));

    LabelPropertyComponent heading ("File Locations", 25, true, juce::Font (16.0f, juce::Font::bold));
    EXPECT_EQ (heading.getPreferredHeight(), 25);
    EXPECT_EQ (heading.findColour (juce::PropertyComponent::backgroundColourId), primary);
    EXPECT_EQ (heading.label.findColour (juce::Label::textColourId), onPrimary);

    // A spacer is still handed a text, but its label colour is fully transparent, so none of it
    // may show in the snapshot.
    LabelPropertyComponent blank ("<empty>", 20, false, juce::Font (16.0f, juce::Font::bold));
    EXPECT_EQ (blank.getPreferredHeight(), 20);
    EXPECT_EQ (blank.label.findColour (juce::Label::textColourId), juce::Colours::transparentBlack);

    heading.setSize (300, 25);
    blank.setSize (300, 20);
    const auto headingImage = heading.createComponentSnapshot (heading.getLocalBounds());
    const auto blankImage = blank.createComponentSnapshot (blank.getLocalBounds());
    // Both flags latch: one differing pixel sets textDrawn for good, or clears blankIsPlain for
    // good. The scan covers the whole 300 by 20 spacer and the top 20 of the heading's 25 pixel
    // lines.
    bool textDrawn = false, blankIsPlain = true;
    const auto blankColour = blankImage.getPixelAt (150, 10);
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 20; ++y)
        {
            // The heading's top right corner, pixel (299, 0), serves as its background sample.
            textDrawn = textDrawn || headingImage.getPixelAt (x, y) != headingImage.getPixelAt (299, 0);
            blankIsPlain = blankIsPlain && blankImage.getPixelAt (x, y) == blankColour;
        }
    EXPECT_TRUE (textDrawn);
    EXPECT_TRUE (blankIsPlain) << "a spacer shows no text";
    writePng (heading, "settings-heading-row");
}

TEST_F (SettingsPagesTest, InfoWindowFitsItsText)
{
    EXPECT_EQ (InfoButton::InfoWindow::sizeForText ({}), juce::Rectangle<int> (0, 0, 20, 16));
    const auto one = InfoButton::InfoWindow::sizeForText ("Short text.");
    // Thirty times 20 characters make 600, too many for one line within 420 pixels, so the text
    // has to wrap and the height grows instead.
    const auto many = InfoButton::InfoWindow::sizeForText (juce::String::repeatedString ("A long explanation. ", 30));
    EXPECT_LT (one.getWidth(), 200);
    EXPECT_LE (many.getWidth(), 420);
    EXPECT_GT (many.getHeight(), 3 * one.getHeight());

    // A null row will do here, since only the button's picture and its text are used.
    InfoButton button ("Select this option to reverse the direction when scrolling with the mouse wheel.", nullptr);
    button.setSize (16, 16);
    writePng (button, "settings-info-button");
    InfoButton::InfoWindow window (button.infoText);
    window.setSize (InfoButton::InfoWindow::sizeForText (button.infoText).getWidth(),
                    InfoButton::InfoWindow::sizeForText (button.infoText).getHeight());
    writePng (window, "settings-info-window");
}
