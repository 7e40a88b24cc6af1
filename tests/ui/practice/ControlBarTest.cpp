// The control bar: its layout at any width, the two default item sets and
// the item factory, play state and snapping kept in step with the models,
// icon dimming, the viewer buttons, and a picture of the whole bar.
#include "practice/ButtonToolbarItemComponent.h"
#include "practice/ComboBoxToolbarItem.h"
#include "practice/ControlBar.h"
#include "practice/MasterVolumeMeterSlider.h"
#include "practice/PitchControlToolbarItem.h"
#include "practice/TempoSliderToolbarItem.h"

#include "core/CommandIDs.h"
#include "music/MetronomeDataModel.h"
#include "practice/CountInOptionsPopup.h"
#include "support/ComponentSearch.h"
#include "PracticeFixture.h"
#include "PracticeGui.h"

#include <gtest/gtest.h>

namespace
{
    // Records the commands the bar's buttons invoke.
    struct Target : juce::ApplicationCommandTarget
    {
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        // registerAllCommandsForTarget asks for this list, so a test that clicks another command
        // button needs its command added here.
        void getAllCommands (juce::Array<juce::CommandID>& ids) override
        {
            ids.addArray ({ CommandIDs::showWaveform, CommandIDs::showStems, CommandIDs::playResume, CommandIDs::toggleLoop });
        }
        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            info.setInfo ("command " + juce::String (id), "does " + juce::String (id), "test", 0);
        }
        // Returning true tells the manager that the command was handled. invoked keeps the ids in
        // order, repeats included, as the viewer button test needs.
        bool perform (const InvocationInfo& info) override
        {
            invoked.add (info.commandID);
            return true;
        }
        juce::Array<juce::CommandID> invoked;
    };

    // Builds a ControlBar over fresh models for each test. The bar is made last and released
    // first, because it is built from the models, the host and the command manager.
    struct Bar : practicegui::Gui
    {
        void SetUp() override
        {
            practicegui::Gui::SetUp();
            // A skip in the base SetUp merely returns from that function, so it is tested for
            // here. bar then stays null; GoogleTest leaves out the test body, and resetting a null
            // pointer in TearDown does nothing.
            if (IsSkipped())
                return;
            manager.registerAllCommandsForTarget (&target);
            // As the first target, it receives the commands whatever component has the focus.
            manager.setFirstCommandTarget (&target);
            bar = std::make_unique<ControlBar> (host, m.dsp, m.transport, m.bars, m.chords, m.metronome, m.key, manager);
        }
        void TearDown() override
        {
            bar.reset();
            practicegui::Gui::TearDown();
        }

        static juce::Array<int> idsOf (juce::Toolbar& toolbar)
        {
            juce::Array<int> ids;
            for (int i = 0; i < toolbar.getNumItems(); ++i)
                ids.add (toolbar.getItemId (i));
            return ids;
        }

        practicefixture::Models m;
        Target target;
        juce::ApplicationCommandManager manager;
        std::unique_ptr<ControlBar> bar;
    };

    constexpr int sp = juce::ToolbarItemFactory::spacerId, fx = juce::ToolbarItemFactory::flexibleSpacerId;
}

// The display wants 270 and the tool bars share the rest, at least 100 each while there is room.
// At 1600, (1600 - 270) / 2 = 665. At 300 the tool bars keep 100 each and leave the display 100.
// At 150 the left one takes 100, the right one the remaining 50 and the display nothing.
TEST_F (Bar, SplitsItsWidthBetweenTheToolBarsAndTheDisplay)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> left, right, centre;
    };
    // Vertically the tool bars are 46 high and centred, (80 - 46) / 2 = 17; in a bar 30 high they
    // take all of it. The display keeps 5 above and below, so 80 gives 70 and 30 gives 20.
    const std::vector<Case> cases {
        { 1600, 80, { 0, 17, 665, 46 }, { 935, 17, 665, 46 }, { 665, 5, 270, 70 } },
        { 470, 80, { 0, 17, 100, 46 }, { 370, 17, 100, 46 }, { 100, 5, 270, 70 } },
        { 300, 80, { 0, 17, 100, 46 }, { 200, 17, 100, 46 }, { 100, 5, 100, 70 } },   // the display shrinks first
        { 150, 80, { 0, 17, 100, 46 }, { 100, 17, 50, 46 }, { 100, 5, 0, 70 } },
        { 600, 30, { 0, 0, 165, 30 }, { 435, 0, 165, 30 }, { 165, 5, 270, 20 } },      // lower than the tool bars
    };
    for (const auto& c : cases)
    {
        bar->setSize (c.width, c.height);
        SCOPED_TRACE (c.width);
        EXPECT_EQ (bar->leftToolbar.getBounds(), c.left);
        EXPECT_EQ (bar->rightToolbar.getBounds(), c.right);
        EXPECT_EQ (bar->centreDisplay->getBounds(), c.centre);
    }
}

TEST_F (Bar, HoldsTheDefaultItemsMadeByTheFactory)
{
    // The order is part of the check, spacers included, so a new default item changes these lists.
    EXPECT_EQ (idsOf (bar->leftToolbar),
               juce::Array<int> ({ sp, 3, fx, 9, 10, 28, 30, fx, 11, sp, 12, 13, sp, 14, 15, fx, 16, 23, fx }));
    EXPECT_EQ (idsOf (bar->rightToolbar), juce::Array<int> ({ fx, 24, 25, fx, 17, 29, fx, 18, fx, 22, 21, fx }));
    EXPECT_EQ (bar->leftToolbar.getStyle(), juce::Toolbar::iconsWithText);
    EXPECT_EQ (bar->findItem (19), nullptr);   // the tempo slider is no default item
    ASSERT_NE (bar->snapCombo, nullptr);
    EXPECT_NE (dynamic_cast<MasterVolumeMeterSlider*> (bar->findItem (18)), nullptr);

    auto& factory = *bar->factory;
    // The factory returns null for ids it makes no item for. Here and below a unique_ptr owns the
    // result, since the item is not handed to a tool bar.
    for (int id : { 1, 2, 4, 5, 6, 7, 99 })
        EXPECT_EQ (std::unique_ptr<juce::ToolbarItemComponent> (factory.createItem (id)), nullptr) << id;
    std::unique_ptr<juce::ToolbarItemComponent> tempo (factory.createItem (19)), pitch (factory.createItem (20)),
        logo (factory.createItem (8));
    EXPECT_NE (dynamic_cast<TempoSliderToolbarItem*> (tempo.get()), nullptr);
    EXPECT_NE (dynamic_cast<PitchControlToolbarItem*> (pitch.get()), nullptr);
    ASSERT_NE (dynamic_cast<ButtonToolbarItemComponent*> (logo.get()), nullptr);
    EXPECT_EQ (logo->getButtonText(), "logo");

    // Sizes: buttons their item size, the count-in options narrow, nothing on a vertical bar for the wide items.
    int pref = 0, mn = 0, mx = 0;
    // 46 is the tool bar's thickness and false means horizontal. The preferred, minimum and
    // maximum widths come back through the references: three equal values, as for item 9, make a
    // fixed width, while the tempo slider can range from 140 to 400.
    ASSERT_TRUE (bar->findItem (30)->getToolbarItemSizes (46, false, pref, mn, mx));
    EXPECT_EQ (pref, 18);
    ASSERT_TRUE (bar->findItem (9)->getToolbarItemSizes (46, false, pref, mn, mx));
    EXPECT_EQ (juce::Array<int> ({ pref, mn, mx }), juce::Array<int> ({ 36, 36, 36 }));
    ASSERT_TRUE (tempo->getToolbarItemSizes (46, false, pref, mn, mx));
    EXPECT_EQ (juce::Array<int> ({ pref, mn, mx }), juce::Array<int> ({ 240, 140, 400 }));
    ASSERT_TRUE (bar->findItem (17)->getToolbarItemSizes (46, false, pref, mn, mx));
    EXPECT_EQ (juce::Array<int> ({ pref, mn, mx }), juce::Array<int> ({ 60, 30, 60 }));
    // Returning false tells JUCE's tool bar that the item has no place in this orientation.
    for (auto* item : { tempo.get(), pitch.get(), bar->findItem (17), bar->findItem (18) })
        EXPECT_FALSE (item->getToolbarItemSizes (46, true, pref, mn, mx)) << item->getItemId();

    // Command buttons take their tooltips from the command; the others keep their own.
    EXPECT_EQ (dynamic_cast<juce::Button*> (bar->findItem (16))->getCommandID(), CommandIDs::toggleLoop);
    EXPECT_EQ (bar->findItem (24)->getTooltip(), "Show the Waveform view [F1]");
    EXPECT_EQ (bar->findItem (30)->getTooltip(), "Edit Count-in options");
}

TEST_F (Bar, TheCountInButtonOpensTheCountInOptions)
{
    auto* button = dynamic_cast<juce::Button*> (bar->findItem (30));
    ASSERT_NE (button, nullptr);
    // A popup menu is a window of its own on the desktop, not a child of the bar, so the options
    // are looked for in the desktop's windows.
    const auto optionsShown = []
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && testenv::findChild<CountInOptionsPopup> (*c) != nullptr)
                return true;
        return false;
    };
    // The menu window is made synchronously by the click handler; it is looked
    // for before the message loop runs again, which may close it.
    button->onClick();
    EXPECT_TRUE (optionsShown());
    // Closes the menu and lets the message loop run, so that it can go away before the fixture
    // destroys the bar and the models.
    juce::PopupMenu::dismissAllActiveMenus();
    runFor (50);
}

// Play states are given to the bar directly, without the transport. The display is enabled while
// playing or paused, whereas the play button is lit just while playing.
TEST_F (Bar, FollowsThePlayStateAndTheSnapping)
{
    auto* play = dynamic_cast<juce::Button*> (bar->findItem (9));
    ASSERT_NE (play, nullptr);
    EXPECT_FALSE (bar->centreDisplay->isEnabled());
    struct Case
    {
        PlayState state;
        bool displayEnabled, playOn;
    };
    for (const auto& c : { Case { PlayState::playing, true, true }, Case { PlayState::paused, true, false },
                           Case { PlayState::stopped, false, false } })
    {
        bar->playStateChanged (c.state);
        EXPECT_EQ (bar->centreDisplay->isEnabled(), c.displayEnabled) << (int) c.state;
        EXPECT_EQ (play->getToggleState(), c.playOn) << (int) c.state;
    }

    // The combo shows the model's snapping (replacing its own first choice); values without an entry show nothing.
    auto& snap = *bar->snapCombo;
    // Combo ids are the snapping value plus one, since JUCE uses id 0 for no selection.
    EXPECT_EQ (snap.getSelectedId(), (int) m.bars.getSnapping() + 1);
    // 6 and 7 have no entry in the combo. Ending with 0 checks that a text comes back after the
    // empty ones.
    const std::vector<std::pair<int, const char*>> shown { { 4, "Beat" }, { 5, "Bar if close" }, { 13, "1/2 Triplet" },
                                                           { 6, "" }, { 7, "" }, { 0, "None" } };
    for (const auto& [value, text] : shown)
    {
        m.bars.setSnapping ((SnappingValue) value, nullptr);
        runFor (30);
        EXPECT_EQ (snap.getText(), text) << value;
    }
    // The other direction: id 10 is value 9. The notification is synchronous, so the model can be
    // read straight away.
    snap.setSelectedId (10, juce::sendNotificationSync);   // "1/16"
    EXPECT_EQ ((int) m.bars.getSnapping(), 9);
}

TEST_F (Bar, DimsTheNormalIconOfTogglingButtons)
{
    // Dimming by 0.05 scales the channels by 0.95: 0xc8 is 200 and becomes 190, 0xbe; 0xa0 is 160
    // and becomes 152, 0x98; 0x50 is 80 and becomes 76, 0x4c. An amount of 0 changes nothing, and
    // alpha is kept.
    EXPECT_EQ (ButtonToolbarItemComponent::dimmedColour (juce::Colour (0xffc8a050), 0.05f), juce::Colour (0xffbe984c));
    EXPECT_EQ (ButtonToolbarItemComponent::dimmedColour (juce::Colour (0x80ffffff), 0.0f), juce::Colour (0x80ffffff));

    const auto icon = []
    {
        auto path = std::make_unique<juce::DrawablePath>();
        juce::Path p;
        p.addRectangle (0, 0, 10, 10);
        path->setPath (p);
        path->setFill (juce::Colours::white);
        return path;
    };
    ButtonToolbarItemComponent button (16, "loop", icon(), icon());
    const auto fillOf = [] (juce::Drawable* d) { return dynamic_cast<juce::DrawablePath*> (d)->getFill().colour; };
    const juce::Colour gold (0xffc8a050), blue (0xff3060c0);
    button.setIconColour (gold, 0.05f);
    EXPECT_EQ (fillOf (button.normalIcon), ButtonToolbarItemComponent::dimmedColour (gold, 0.05f));
    EXPECT_EQ (fillOf (button.toggledIcon), gold);
    // The icons now have different colours, dimmed gold and gold, so this call has to replace a
    // different one in each.
    button.setIconColour (blue, 0.0f);   // replaces what it drew last, dimmed or not
    EXPECT_EQ (fillOf (button.normalIcon), blue);
    EXPECT_EQ (fillOf (button.toggledIcon), blue);

    // Toggling items dim except play and the three panel/space buttons.
    for (int id : { 16, 28, 29, 24 })
        EXPECT_FLOAT_EQ (dynamic_cast<ButtonToolbarItemComponent*> (bar->findItem (id))->iconDimming, 0.05f) << id;
    for (int id : { 9, 21, 22, 23, 11 })
        EXPECT_FLOAT_EQ (dynamic_cast<ButtonToolbarItemComponent*> (bar->findItem (id))->iconDimming, 0.0f) << id;
}

TEST_F (Bar, ViewerButtonsStayOnAndInvokeTheirCommandOnEveryClick)
{
    auto* wave = dynamic_cast<juce::Button*> (bar->findItem (24));
    auto* mixer = dynamic_cast<juce::Button*> (bar->findItem (25));
    ASSERT_TRUE (wave != nullptr && mixer != nullptr);
    // The commands are invoked asynchronously: wait for each before the next click.
    int clicks = 0;
    // The mixer button is clicked twice: a click on a lit viewer button must neither switch it off
    // nor swallow the command.
    for (auto* button : { wave, mixer, mixer })
    {
        button->triggerClick();
        ++clicks;
        ASSERT_TRUE (runUntil ([&] { return target.invoked.size() == clicks; }, 3000)) << clicks;
    }
    EXPECT_TRUE (mixer->getToggleState());
    EXPECT_FALSE (wave->getToggleState());
    EXPECT_EQ (target.invoked, juce::Array<juce::CommandID> ({ CommandIDs::showWaveform, CommandIDs::showStems, CommandIDs::showStems }));
}

// Viewer 0 lights the waveform button and 1 the mixer button. The flag enables or disables the
// waveform button independently of which one is lit, as the second and third cases show.
TEST_F (Bar, TheWorkAreaLightsTheViewerButtonsWithoutInvokingTheirCommands)
{
    auto* wave = dynamic_cast<juce::Button*> (bar->findItem (24));
    auto* mixer = dynamic_cast<juce::Button*> (bar->findItem (25));
    ASSERT_TRUE (wave != nullptr && mixer != nullptr);
    struct Case
    {
        int viewer;
        bool waveformAllowed, waveOn, mixerOn;
    };
    for (const auto& c : { Case { 0, true, true, false }, Case { 1, false, false, true }, Case { 1, true, false, true },
                           Case { 0, true, true, false } })
    {
        bar->showViewerButtons (c.viewer, c.waveformAllowed);
        EXPECT_EQ (wave->getToggleState(), c.waveOn) << c.viewer;
        EXPECT_EQ (mixer->getToggleState(), c.mixerOn) << c.viewer;
        EXPECT_EQ (wave->isEnabled(), c.waveformAllowed) << c.viewer;
    }
    // Commands are invoked asynchronously, so the loop runs first; a stray one could otherwise
    // arrive after the check.
    runFor (30);
    EXPECT_TRUE (target.invoked.isEmpty());
}

TEST_F (Bar, SaysSoWhenTheLeftToolBarIsEmpty)
{
    bar->setSize (800, 80);
    const auto before = bar->createComponentSnapshot ({ 300, 30, 200, 20 });
    bar->leftToolbar.clear();
    // At a width of 800 the display spans 265 to 535 and would cover the sampled area from 300 to
    // 500, so it is hidden to show what the bar paints there.
    bar->centreDisplay->setVisible (false);
    const auto after = bar->createComponentSnapshot ({ 300, 30, 200, 20 });
    int bright = 0;
    // Counts nearly white pixels among the 200 * 20 = 4000 sampled. A low threshold detects text
    // without depending on the exact shape of the glyphs.
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            bright += after.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT (bright, 20);   // "No icons found" in white across the middle
}

TEST_F (Bar, LooksLikeTheControlBar)
{
    bar->setSize (1500, 80);
    // Paused rather than stopped, so that the display is drawn enabled.
    bar->playStateChanged (PlayState::paused);
    m.transport.SetPlayheadTime (false, 21.2);
    writePng (*bar, "control-bar-wide");
    bar->setSize (700, 80);
    writePng (*bar, "control-bar-narrow");

    // The speed and pitch items, which a user adds to the right tool bar, seen close up.
    bar->setSize (1500, 80);
    // Both items are inserted ahead of the default ones and made by the bar's own factory.
    bar->rightToolbar.addItem (*bar->factory, 19, 0);
    bar->rightToolbar.addItem (*bar->factory, 20, 1);
    auto* pitch = dynamic_cast<PitchControlToolbarItem*> (bar->findItem (20));
    ASSERT_NE (pitch, nullptr);
    // Both semitone buttons lie inside the item, even in a crowded tool bar.
    EXPECT_LE (pitch->control.incButton.getRight(), pitch->control.getWidth()) << pitch->getWidth() << "x" << pitch->getHeight() << " area " << pitch->getContentArea().toString();
    EXPECT_LE (pitch->control.getRight(), pitch->getWidth());
    // The item's bounds are relative to the tool bar. Adding the tool bar's position gives the
    // bar's coordinates, which the snapshot needs; 4 pixels of margin go around them.
    const auto area = pitch->getBounds().translated (bar->rightToolbar.getX(), bar->rightToolbar.getY()).expanded (4);
    const auto image = bar->createComponentSnapshot (area, true, 3.0f);
    testenv::writePng (image, testenv::snapshotFile ("practice-control-bar-pitch.png"));
}
