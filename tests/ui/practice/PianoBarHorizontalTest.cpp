// The on-screen piano: its 88 keys, key colours drawn over the normal and
// held-down looks, its layout at any width, clicks sounding through the
// model's keyboard state, and its options pop-up.
#include "practice/MidiKeyboardOptionsComponent.h"
#include "support/TestModelNeighbours.h"
#include "practice/PianoBarHorizontal.h"

#include "core/Identifiers.h"
#include "PracticeGui.h"

#include <array>
#include <gtest/gtest.h>

namespace
{
    // Each test builds its own bar as a local, so the bar is destroyed before these fixture
    // members. That order matters because the keyboard holds a bare pointer into the colour table.
    struct PianoBar : practicegui::Gui
    {
        TestPianoBarModel model;
        // Indexed by MIDI note number, 0 to 127, so the table is larger than the 88 keys shown.
        std::array<juce::Colour, 128> colours {};

        // The key rectangle is relative to the keyboard, so the keyboard's own position is added
        // to get a point in the bar, which is what the snapshots show. A yFraction of 0.4 lands
        // well above the 6-pixel front strip.
        static juce::Point<int> centreOf (TFMidiKeyboardComponent& keys, int note, float yFraction = 0.4f)
        {
            const auto r = keys.getRectangleForKey (note);
            return { keys.getX() + juce::roundToInt (r.getCentreX()), keys.getY() + juce::roundToInt (r.getY() + r.getHeight() * yFraction) };
        }

        // Position and time are each passed twice, as the current and the mouse-down values, so
        // the event reads as a single left click with no drag. The point is relative to the
        // component c.
        static juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> at)
        {
            const auto now = juce::Time::getCurrentTime();
            return { juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                     1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false };
        }

        // Compares channel by channel and ignores alpha. The channels are unsigned bytes, but they
        // are promoted to int before the subtraction, so a negative difference is handled
        // correctly.
        static bool near (juce::Colour a, juce::Colour b, int tolerance = 8)
        {
            return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
                   && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
        }
    };
}

TEST_F (PianoBar, ShowsEightyEightKeysWithMiddleCAsC4)
{
    PianoBarHorizontal bar (host, model);
    // Both ends are inclusive: 108 - 21 + 1 = 88 keys.
    EXPECT_EQ (bar.keyboard.getRangeStart(), 21);
    EXPECT_EQ (bar.keyboard.getRangeEnd(), 108);
    // JUCE's own default would name note 60 "C3", so the keyboard has to set the octave for middle
    // C itself.
    EXPECT_EQ (bar.keyboard.getWhiteNoteText (60), "C4");
    EXPECT_EQ (bar.keyboard.getWhiteNoteText (21), "");
    EXPECT_EQ (bar.keyboard.noteColours, nullptr);
    EXPECT_FALSE (bar.keyboard.getWantsKeyboardFocus());
    EXPECT_EQ (bar.optionsButton.getTooltip(), "Edit options for the midi keyboard");
}

TEST_F (PianoBar, CentresTheKeyboardAndPlacesTheOptionsButtonBesideIt)
{
    PianoBarHorizontal bar (host, model);
    const int keysWidth = juce::roundToInt (bar.keyboard.getTotalKeyboardWidth());
    // The three cases are room to spare, an exact fit (x = 0) and too narrow (negative x). The
    // narrow width must stay last, because the check after the loop relies on the layout it leaves
    // behind.
    for (int width : { 2000, keysWidth + 4, 400 })
    {
        bar.setSize (width, 80);
        SCOPED_TRACE (width);
        EXPECT_EQ (bar.keyboard.getWidth(), keysWidth);
        EXPECT_EQ (bar.keyboard.getX(), (width - 4 - keysWidth) / 2);
        EXPECT_EQ (bar.keyboard.getBounds().getY(), 2);
        // The height is the bar's 80 less a 2-pixel margin at the top and bottom.
        EXPECT_EQ (bar.keyboard.getHeight(), 76);
        EXPECT_EQ (bar.optionsButton.getBounds(), juce::Rectangle<int> (bar.keyboard.getRight() + 2, 0, 20, 16));
    }
    // Narrower than the keys: the keyboard starts left of the bar, and painting copes.
    EXPECT_LT (bar.keyboard.getX(), 0);
    // The two margins need 4 pixels, so a height of 2 leaves less than nothing for the keys, and
    // the height has to end at 0.
    bar.setSize (400, 2);
    EXPECT_EQ (bar.keyboard.getHeight(), 0);
    bar.createComponentSnapshot (bar.getLocalBounds());
}

TEST_F (PianoBar, PaintsKeysInTheColoursTheModelHandsOver)
{
    PianoBarHorizontal bar (host, model);
    bar.setSize (1400, 90);
    auto& keys = bar.keyboard;
    const auto snapshot = [&bar] { return bar.createComponentSnapshot (bar.getLocalBounds()); };
    // Taken before any colour or held note exists, this is the reference for the normal look in
    // all later comparisons.
    const auto plain = snapshot();
    const auto red = juce::Colour (0xffe02020), green = juce::Colour (0xff20c040);

    // A null table colours nothing.
    const auto c4 = centreOf (keys, 60), cSharp4 = centreOf (keys, 61), e4 = centreOf (keys, 64);
    const auto whiteKey = plain.getPixelAt (c4.x, c4.y);
    EXPECT_TRUE (near (snapshot().getPixelAt (c4.x, c4.y), whiteKey));

    colours.fill (juce::Colours::transparentBlack);
    colours[60] = red;
    colours[61] = green;
    // Listeners receive the address of the table, not a copy. The table must therefore outlive the
    // bar, and later edits to it need only a repaint, with no second call.
    model.listeners.call ([this] (PianoBarDataModel::Listener& l) { l.pianoBarKeyColoursChanged (colours.data()); });
    EXPECT_EQ (keys.noteColours, colours.data());
    auto image = snapshot();
    EXPECT_TRUE (near (image.getPixelAt (c4.x, c4.y), red));
    EXPECT_TRUE (near (image.getPixelAt (cSharp4.x, cSharp4.y), green));
    // Transparent black is no colour: E4 keeps its normal look.
    EXPECT_TRUE (near (image.getPixelAt (e4.x, e4.y), plain.getPixelAt (e4.x, e4.y)));

    // Held down, a coloured key keeps its colour except in its 6-pixel front strip.
    model.keyboardState.noteOn (1, 60, 1.0f);
    model.keyboardState.noteOn (1, 64, 1.0f);
    keys.repaint();
    image = snapshot();
    const auto downOverlay = keys.findColour (juce::MidiKeyboardComponent::keyDownOverlayColourId);
    // Half-way into the 6-pixel strip. getBottom() is already in the bar's coordinates, like the
    // points from centreOf.
    const int frontY = keys.getBottom() - 3;
    EXPECT_TRUE (near (image.getPixelAt (c4.x, c4.y), red));
    // The strip is expected to be the plain white key under the key-down overlay, not the red
    // under it, so a held key stays recognisable whatever its colour.
    EXPECT_TRUE (near (image.getPixelAt (c4.x, frontY), whiteKey.overlaidWith (downOverlay)));
    EXPECT_FALSE (near (image.getPixelAt (c4.x, frontY), red));
    // An uncoloured held key shows the key-down look all over.
    EXPECT_TRUE (near (image.getPixelAt (e4.x, e4.y), plain.getPixelAt (e4.x, e4.y).overlaidWith (downOverlay)));

    // Front strips face the key's front edge in every orientation.
    const juce::Rectangle<float> key (10, 20, 30, 100);
    // The key's bottom edge is at 20 + 100 = 120, so a 6-pixel strip starts at 114.
    EXPECT_EQ (keys.frontStrip (key), juce::Rectangle<float> (10, 114, 30, 6));
    keys.setOrientation (juce::MidiKeyboardComponent::verticalKeyboardFacingLeft);
    // Facing left, the front is the right edge: 10 + 30 - 6 = 34. Facing right, it is the left
    // edge, so x stays at 10.
    EXPECT_EQ (keys.frontStrip (key), juce::Rectangle<float> (34, 20, 6, 100));
    keys.setOrientation (juce::MidiKeyboardComponent::verticalKeyboardFacingRight);
    EXPECT_EQ (keys.frontStrip (key), juce::Rectangle<float> (10, 20, 6, 100));
    // A key thinner than 6 pixels is all front strip; the strip never reaches outside the key.
    EXPECT_EQ (keys.frontStrip ({ 0, 0, 4, 4 }), juce::Rectangle<float> (0, 0, 4, 4));
    keys.setOrientation (juce::MidiKeyboardComponent::horizontalKeyboard);

    // Both held notes were played on channel 1, so this releases them and the picture shows
    // colours without the key-down look.
    model.keyboardState.allNotesOff (1);
    colours.fill (juce::Colours::transparentBlack);
    for (int note : { 57, 60, 64, 67 })
        colours[(size_t) note] = juce::Colour (0xff5a9bd4);
    keys.repaint();
    writePng (bar, "pianobar");
}

TEST_F (PianoBar, ClickingAKeySoundsItThroughTheModelsKeyboardState)
{
    PianoBarHorizontal bar (host, model);
    bar.setSize (1400, 90);
    bar.addToDesktop (0);   // keys answer only to points that are really on screen
    bar.setVisible (true);
    auto& keys = bar.keyboard;
    // Relative to the keyboard, as its mouse handlers expect. At 0.8 of the height the point is on
    // the front part of the white key, clear of the black ones.
    const auto at = keys.getRectangleForKey (69).getCentre().withY (keys.getHeight() * 0.8f);
    // The handler is called directly, so the note state can be checked at once without running the
    // message loop.
    keys.mouseDown (pressAt (keys, at));
    EXPECT_TRUE (model.keyboardState.isNoteOn (1, 69));
    keys.mouseUp (pressAt (keys, at));
    EXPECT_FALSE (model.keyboardState.isNoteOn (1, 69));
}

TEST_F (PianoBar, OptionsBindTheControllerSwitchAndVolumeAndOpenTheDeviceSettings)
{
    model.songTree.setProperty (IDs::PB_Volume, 0.4f, nullptr);
    MidiKeyboardOptionsComponent options (host, model);
    int w = 0, h = 0;
    options.getIdealSize (w, h);
    EXPECT_EQ (w, 240);
    EXPECT_EQ (h, 118);
    options.setSize (w, h);
    // Rows keep 10 pixels from each side: the 60-pixel label and the 160-pixel slider share the
    // same 220 as the full-width rows, and the last row ends at 108, 10 above the bottom.
    EXPECT_EQ (options.volumeLabel.getBounds(), juce::Rectangle<int> (10, 16, 60, 24));
    EXPECT_EQ (options.volume.getBounds(), juce::Rectangle<int> (70, 16, 160, 24));
    EXPECT_EQ (options.useController.getBounds(), juce::Rectangle<int> (10, 56, 220, 24));
    EXPECT_EQ (options.midiInputButton.getBounds(), juce::Rectangle<int> (10, 88, 220, 20));
    options.setSize (100, 30);   // cramped: rows shrink, nothing goes negative
    EXPECT_GE (options.midiInputButton.getHeight(), 0);

    // The switch shows the model's default (on) before anything was stored.
    EXPECT_TRUE (options.useController.getToggleState());
    // The synchronous notification runs the listeners before returning, so the stored property and
    // the model's value can both be checked straight away.
    options.useController.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE ((bool) model.settingsTree.getProperty (IDs::PB_UseExtController));
    EXPECT_FALSE (model.useExtController.get());

    // 0.4f widened to a double is about 0.400000006, which this comparison would reject, so the
    // slider has to snap the stored value to its own step.
    EXPECT_DOUBLE_EQ (options.volume.getValue(), 0.4);
    options.volume.setValue (0.75);
    EXPECT_FLOAT_EQ (model.volume.get(), 0.75f);
    EXPECT_EQ (options.volume.getTooltip(), "Change the volume of sounds when keyboard is played");

    auto& titles = host.audioSettingsTitles;
    // triggerClick only posts the click, so the message loop has to run before the title can
    // appear.
    options.midiInputButton.triggerClick();
    runUntil ([&titles] { return ! titles.isEmpty(); }, 3000);
    EXPECT_EQ (titles, juce::StringArray ("Audio Settings"));

    options.setSize (240, 118);
    writePng (options, "pianobar-options");
}

TEST_F (PianoBar, TheOptionsButtonOpensTheOptionsMenu)
{
    PianoBarHorizontal bar (host, model);
    bar.setSize (1400, 90);
    bar.addToDesktop (0);
    bar.setVisible (true);
    // Searches depth first, starting with the component itself. It is a std::function because a
    // lambda cannot name itself; it captures its own variable by reference, so it must not be
    // copied out of this scope.
    std::function<bool (juce::Component&)> holdsOptions = [&holdsOptions] (juce::Component& c)
    {
        if (dynamic_cast<MidiKeyboardOptionsComponent*> (&c) != nullptr)
            return true;
        for (auto* child : c.getChildren())
            if (holdsOptions (*child))
                return true;
        return false;
    };
    // A pop-up menu is a desktop window of its own rather than a child of the bar, so the search
    // covers every desktop component except the bar.
    const auto menuShowsOptions = [&]
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c != &bar && holdsOptions (*c))
                return true;
        return false;
    };
    // The menu window is made synchronously by the click handler. It is looked
    // for before the message loop runs again: the menu closes itself once another
    // process on the shared test display takes the focus.
    bar.optionsButton.onClick();
    EXPECT_TRUE (menuShowsOptions());
    juce::PopupMenu::dismissAllActiveMenus();
    // Gives the dismissed menu time to finish closing while the bar still exists.
    runFor (50);
}
