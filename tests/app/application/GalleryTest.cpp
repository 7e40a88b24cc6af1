// Renders the widgets under every built-in theme into PNG files, so the looks
// can be inspected (set TF_GALLERY_DIR to keep them), and checks a few pixels.
#include "ui/look/LookTestSupport.h"
#include "look/AppTheme.h"
#include "look/ColorPicker.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/ExtListbox.h"
#include "look/ExtListboxDraggable.h"
#include "look/NumericTextEditor.h"
#include "look/SvgButton.h"
#include "application/MainWindow.h"
#include "practice/ComboBoxNoButton.h"
#include "practice/TempoSlider.h"
#include "support/Snapshot.h"

#include <BinaryData.h>

using TC = ThemeColourTable;

namespace
{
    // TF_GALLERY_DIR when set (to keep the pictures), else a temporary folder.
    juce::File galleryFolder (const juce::String& prefix)
    {
        // An unset variable gives a File with an empty path, which selects the temporary folder.
        // Either way the folder is created before it is returned, so callers can write into it at
        // once.
        auto out = juce::File (juce::SystemStats::getEnvironmentVariable ("TF_GALLERY_DIR", {}));
        if (out.getFullPathName().isEmpty())
            out = testenv::makeTempFolder (prefix);
        out.createDirectory();
        return out;
    }

    // Content for the list box: four rows, each a child tree whose "uid" property matches the name
    // passed to the base class and also serves as the row's text.
    struct Songs : ExtListboxContentData
    {
        Songs() : ExtListboxContentData ("uid")
        {
            for (auto name : { "First song", "Second song", "Third song", "Fourth song" })
                itemsTree.appendChild (juce::ValueTree ("item", { { "uid", name } }), nullptr);
        }
        juce::var getDragSourceDescription() override { return "songs"; }
        void paintItem (int row, juce::Graphics& g, juce::Rectangle<int> area, ExtListboxItem&) override
        {
            // The colour comes from the default look-and-feel, not from the gallery's, so the rows
            // follow a theme only while the default one carries it.
            g.setColour (juce::LookAndFeel::getDefaultLookAndFeel().findColour (TC::colourId (TC::onSurface)));
            g.setFont (15.0f);
            g.drawText (itemsTree.getChild (row)["uid"].toString(), area.reduced (8, 0), juce::Justification::centredLeft);
        }
    };

    // One instance of each widget at fixed positions, with paint() adding the background and a
    // tooltip. The theme test samples pixels (895, 5) and (15, 25), so the top-right corner must
    // stay empty and the plain button must stay where it is.
    struct Gallery : juce::Component
    {
        Gallery()
        {
            for (auto* b : { &plain, &outlined, &text, &toggled, &disabled })
                addAndMakeVisible (b);
            outlined.setName ("Outlined");
            text.setName ("Text");
            toggled.setToggleState (true, juce::dontSendNotification);
            disabled.setEnabled (false);

            for (auto* t : { &check, &checkOn, &radio, &radioOn })
                addAndMakeVisible (t);
            checkOn.setToggleState (true, juce::dontSendNotification);
            // The two radio buttons sit in different groups, so switching one on cannot switch the
            // other off.
            radio.setRadioGroupId (1);
            radioOn.setRadioGroupId (2);
            radioOn.setToggleState (true, juce::dontSendNotification);

            linear.setValue (0.4);
            linear.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            // The range is set before the value, since a slider clamps its value to the range in
            // force: 1.2 fits between 0.5 and 2.0.
            tempo.setRange (0.5, 2.0);
            tempo.setValue (1.2);
            tempo.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            rotary.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            rotary.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            rotary.setValue (0.65);
            // The element type is spelled out because a braced list of Slider and TempoSlider
            // pointers has no common type to deduce.
            for (auto* s : std::initializer_list<juce::Slider*> { &linear, &tempo, &rotary })
                addAndMakeVisible (s);

            label.setText ("A label", juce::dontSendNotification);
            editor.setText ("Editable text");
            tall.setText ("Taller editor with underline");
            // Item ids start at 1, as JUCE reserves 0 for "nothing selected". Here "Choice one"
            // gets 1 and "Choice two" gets 2, so selecting id 1 shows the first.
            combo.addItemList ({ "Choice one", "Choice two" }, 1);
            combo.setSelectedId (1);
            noButton.addItemList ({ "Compact" }, 1);
            noButton.setSelectedId (1);
            numeric.setValue (100);
            for (auto* c : std::initializer_list<juce::Component*> { &label, &editor, &tall, &combo, &noButton, &numeric,
                                                                     &progress, &group, &tabs, &list, &picker, &svg })
                addAndMakeVisible (c);
            group.setText ("Group title");
            tabs.addTab ("Tab one", juce::Colours::transparentBlack, -1);
            tabs.addTab ("Tab two", juce::Colours::transparentBlack, -1);
            tabs.addTab ("Tab three", juce::Colours::transparentBlack, -1);
            picker.setCurrentColour (juce::Colour (0xff3c8fd0));
            // Rows count from 0, so this selects "Second song" and the picture shows a selected
            // row between plain ones.
            list.listbox.selectRow (1);

            auto* content = new juce::Label ({}, "Dialog content");
            content->setSize (220, 60);
            dialog = std::make_unique<DialogPanelWithOkClose> (content, 10, juce::Colour (0xff202020), false, true);
            addAndMakeVisible (*dialog);

            // Must stay last: setSize calls resized() straight away, and that dereferences dialog,
            // which is null until the lines above have run.
            setSize (900, 620);
        }

        void resized() override
        {
            // Buttons start at x = 10, 120, 230, 340 and 450. The last ends at 550, clear of the
            // tooltip that paint() draws from 580.
            int x = 10;
            for (auto* b : { &plain, &outlined, &text, &toggled, &disabled })
            {
                b->setBounds (x, 10, 100, 30);
                x += 110;
            }
            x = 10;
            // Four toggles in steps of 140, at x = 10, 150, 290 and 430.
            for (auto* t : { &check, &checkOn, &radio, &radioOn })
            {
                t->setBounds (x, 50, 130, 24);
                x += 140;
            }
            linear.setBounds (10, 90, 260, 30);
            tempo.setBounds (10, 130, 300, 50);
            rotary.setBounds (330, 90, 100, 90);
            label.setBounds (450, 90, 120, 24);
            numeric.setBounds (450, 120, 80, 24);
            editor.setBounds (10, 190, 200, 24);
            tall.setBounds (220, 190, 240, 30);
            combo.setBounds (470, 190, 160, 26);
            noButton.setBounds (640, 190, 120, 20);
            progress.setBounds (10, 230, 300, 20);
            svg.setBounds (320, 225, 30, 30);
            group.setBounds (10, 270, 300, 120);
            tabs.setBounds (330, 270, 400, 30);
            list.setBounds (10, 400, 300, 170);
            // Ends at x = 860 and y = 610, just inside the 900 x 620 component; anything beyond
            // that would be cut from the picture.
            picker.setBounds (560, 310, 300, 300);
            // Only the position is set here, so the dialog keeps the size it already has.
            dialog->setTopLeftPosition (320, 440);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (findColour (TC::colourId (TC::surface0)));
            // A cast to a reference throws std::bad_cast when the type does not match, so the
            // gallery can be painted only under an AppLookAndFeel.
            auto& lnf = dynamic_cast<AppLookAndFeel&> (getLookAndFeel());
            juce::Graphics::ScopedSaveState s (g);
            // drawTooltip gets only a width and a height and draws from the origin, so the origin
            // moves to (580, 10) and the clip keeps it within 140 x 28. Child components are
            // painted after this and would cover the tooltip if they overlapped it.
            g.setOrigin (580, 10);
            g.reduceClipRegion (0, 0, 140, 28);
            lnf.drawTooltip (g, "A tooltip text", 140, 28);
        }

        juce::TextButton plain { "Button" }, outlined { "Outlined" }, text { "Text" }, toggled { "On" }, disabled { "Off" };
        juce::ToggleButton check { "Check" }, checkOn { "Checked" }, radio { "Radio" }, radioOn { "Radio on" };
        juce::Slider linear { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
        TempoSlider tempo;
        juce::Slider rotary;
        juce::Label label;
        juce::TextEditor editor, tall;
        juce::ComboBox combo;
        ComboBoxNoButton noButton;
        NumericTextEditor numeric { "num", "%", 4, 2000, 10, 250, 1 };
        // ProgressBar keeps a reference to this value, so it has to be declared before the bar and
        // live as long.
        double progressValue = 0.6;
        juce::ProgressBar progress { progressValue };
        juce::GroupComponent group;
        juce::TabbedButtonBar tabs { juce::TabbedButtonBar::TabsAtTop };
        // Declared before the list that refers to it, so it is built first and destroyed last.
        Songs songs;
        ExtListboxDraggable list { songs };
        ColorPicker picker { 27, 4, 7 };
        SvgButton svg { juce::Drawable::createFromImageData (BinaryData::SpeakerIcon_svg, BinaryData::SpeakerIcon_svgSize),
                        juce::Colour (0xffceaf5a), juce::Colour(), "speaker", juce::Colours::black };
        std::unique_ptr<DialogPanelWithOkClose> dialog;
    };
}

TEST_F (LookTest, GalleryUnderEveryBuiltInTheme)
{
    const auto out = galleryFolder ("gallery");

    // The temporary folder keeps the test away from the user's own themes. The folder must be set
    // before the tree is initialised and the files are scanned.
    const auto themes = testenv::makeTempFolder ("gallerythemes").getChildFile ("themes");
    AppTheme appTheme (lnf.get());
    appTheme.setThemesFolder (themes);
    appTheme.initialiseTree (*lnf);
    appTheme.scanThemeFiles();
    // Without this check an empty scan would let the loop below pass without testing anything.
    ASSERT_EQ (appTheme.themeFiles.size(), 14);

    for (auto& file : appTheme.themeFiles)
    {
        ASSERT_TRUE (appTheme.loadTheme (file.getFileName())) << file.getFileName();
        // A new gallery for each theme, so that no widget carries over colours it picked up under
        // the previous one. The look-and-feel change is sent after construction so that widgets
        // can fetch the theme's colours again.
        Gallery gallery;
        gallery.sendLookAndFeelChange();
        const auto image = looktest::render (gallery);
        // The tooltip ends at x = 720 and no widget reaches this corner, so the pixel shows the
        // bare background.
        EXPECT_TRUE (looktest::near (image.getPixelAt (895, 5), theme (TC::surface0))) << file.getFileName();
        // The expected button colour is built in layers: controlPrimary at alpha 0x14, which is 20
        // of 255 or about 8 percent, over surface2, and the result over the background. Pixel (15,
        // 25) lies 5 pixels inside the button's left edge at mid-height, away from the corners and
        // the centred text.
        const auto tint = theme (TC::surface2).overlaidWith (theme (TC::controlPrimary).withAlpha ((juce::uint8) 0x14));
        EXPECT_TRUE (looktest::near (image.getPixelAt (15, 25), theme (TC::surface0).overlaidWith (tint))) << file.getFileName();

        ASSERT_TRUE (testenv::writePng (image, out.getChildFile (file.getFileNameWithoutExtension() + ".png")));
    }
}

TEST_F (LookTest, WindowTitleBarsAndAlertBoxes)
{
    const auto out = galleryFolder ("windows");

    // Two 300-pixel windows side by side, the second from x = 310, end at 610 of 620. The alert
    // goes below them from y = 100.
    juce::Image sheet (juce::Image::ARGB, 620, 420, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colours::darkgrey);

    juce::DocumentWindow other ("Song window", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    MainWindow main ("Tune Forge 5", juce::Colours::black, juce::DocumentWindow::allButtons);
    // The cast gives both list elements the type DocumentWindow*, without which the loop's list
    // could not be deduced.
    for (auto* w : { &other, static_cast<juce::DocumentWindow*> (&main) })
    {
        w->setTitleBarHeight (26);
        w->setSize (300, 80);
    }
    {
        // The saved state limits the clip to this block; otherwise the second window would be
        // drawn inside the first one's clip and vanish.
        juce::Graphics::ScopedSaveState s (g);
        g.reduceClipRegion (0, 0, 300, 80);
        other.paintEntireComponent (g, false);
    }
    {
        juce::Graphics::ScopedSaveState s (g);
        g.setOrigin (310, 0);
        g.reduceClipRegion (0, 0, 300, 80);
        main.paintEntireComponent (g, false);
    }
    // Both samples lie 3 pixels down in a title bar 26 high, above the title text. They show that
    // the main window's bar uses surface1 while another window's uses a darkened controlPrimary.
    EXPECT_TRUE (looktest::near (sheet.getPixelAt (150, 3), theme (ThemeColourTable::controlPrimary).darker (0.1f)));
    EXPECT_TRUE (looktest::near (sheet.getPixelAt (310 + 250, 3), theme (ThemeColourTable::surface1)));

    // createAlertWindow returns a raw pointer that the caller must delete. The 3 is the number of
    // buttons and has to match the three labels.
    std::unique_ptr<juce::AlertWindow> alert (lnf->createAlertWindow (
        "Save changes?", "The song has changes that were not saved.\nSave them before closing?", "Save", "Discard",
        "Cancel", juce::MessageBoxIconType::QuestionIcon, 3, nullptr));
    {
        juce::Graphics::ScopedSaveState s (g);
        g.setOrigin (0, 100);
        g.reduceClipRegion (0, 0, alert->getWidth(), alert->getHeight());
        alert->paintEntireComponent (g, false);
    }
    // The question icon sits at (10, 10) inside the alert: its olive square shows at its top-left.
    const auto iconPixel = sheet.getPixelAt (14, 114);
    // Red and green well above blue identifies olive without fixing an exact shade. With the alert
    // drawn at y = 100, sheet pixel (14, 114) is 4 pixels inside the icon.
    EXPECT_GT (iconPixel.getRed(), iconPixel.getBlue() + 40);
    EXPECT_GT (iconPixel.getGreen(), iconPixel.getBlue() + 40);

    ASSERT_TRUE (testenv::writePng (sheet, out.getChildFile ("windows-and-alert.png")));
}
