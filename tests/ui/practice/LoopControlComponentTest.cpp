// The loop control panel on a real transport: repeat count, end actions,
// the arrows of the adjust page, and the controls the controller disables.
#include "PracticeFixture.h"
#include "PracticeGui.h"

#include "core/CommandIDs.h"
#include "practice/LoopControlComponent.h"
#include "practice/PitchModifyComponent.h"
#include "practice/PlayroomController.h"
#include "practice/TempoSlider.h"

namespace
{
    // Checks that the loop panel and the transport follow each other: a change in the model moves
    // the controls without an echo, and a click or typed number lands in the model or its tree.
    // Each test builds the panel itself, as one has to set the transport beforehand and another
    // passes a command manager. toggle() and togglesOn() address the end actions by component
    // name. The last test adds a tempo slider, a pitch control and a PlayroomController, and
    // watches which controls each trainer takes over.
    struct LoopPanel : practicegui::Gui, practicefixture::Models
    {
        // The name has to match exactly, including case; otherwise the result is null.
        juce::ToggleButton* toggle (const char* name)
        {
            for (auto* t : panel->endToggles)
                if (t->getName() == name)
                    return t;
            return nullptr;
        }

        // Collects every toggle that is on rather than stopping at the first, so one wrongly left
        // on shows as an extra entry.
        std::vector<juce::String> togglesOn()
        {
            std::vector<juce::String> on;
            for (auto* t : panel->endToggles)
                if (t->getToggleState())
                    on.push_back (t->getName());
            return on;
        }

        std::unique_ptr<LoopControlComponent> panel;
    };
}

TEST_F (LoopPanel, OpensOnTheSongsEndActionAndFollowsChangesWithoutWritingBack)
{
    // Set before the panel exists, so the panel has to pick the values up when it is built instead
    // of waiting for a change.
    transport.loopMode = LoopMode::toNextSection;
    transport.looperNumRepeats = 4;
    panel = std::make_unique<LoopControlComponent> (phrase, transport);
    EXPECT_EQ (togglesOn(), (std::vector<juce::String> { "to next Section" }));
    runFor (20);
    EXPECT_EQ (panel->repeatField.getValue(), 4.0);

    // A change from elsewhere moves the selection; the toggles write nothing back.
    struct ModeWrites : TransportModel::Listener
    {
        std::vector<LoopMode> seen;
        void loopModeChanged (LoopMode m) override { seen.push_back (m); }
    } writes;
    transport.listeners.add (&writes);
    transport.loopMode = LoopMode::byPercent;
    EXPECT_EQ (togglesOn(), (std::vector<juce::String> { "% of loop" }));
    // One entry is the test's own write; a write back from the toggles that reached the listeners
    // would add another.
    EXPECT_EQ (writes.seen, (std::vector<LoopMode> { LoopMode::byPercent }));

    // A click writes the toggle's mode, once.
    toggle ("num beats")->triggerClick();
    runFor (20);
    EXPECT_EQ (transport.loopMode.get(), LoopMode::byBeats);
    EXPECT_EQ (writes.seen, (std::vector<LoopMode> { LoopMode::byPercent, LoopMode::byBeats }));
    // The listener is a local of this test while the transport belongs to the fixture and lives
    // longer, so it has to be removed before the test ends.
    transport.listeners.remove (&writes);

    panel->setBounds (0, 0, 210, 220);
    practicegui::Gui::writePng (*panel, "loop-adjust");
    panel->tabs.setCurrentTabIndex (1);
    practicegui::Gui::writePng (*panel, "loop-at-end");
}

TEST_F (LoopPanel, RepeatAndMoveFieldsStayInTheirRanges)
{
    panel = std::make_unique<LoopControlComponent> (phrase, transport);
    struct Case
    {
        juce::Slider* field;
        const char* typed;
        int stored;
        const juce::Identifier* property;
    };
    // Values outside a field's range move to the nearest limit: 20 at the top for repeats, 1..20
    // for beats, 10..100 for percent. The 7 shows that a value within the range is kept.
    const Case cases[] = {
        { &panel->repeatField, "25", 20, &IDs::LooperNumRepeats },
        { &panel->repeatField, "7", 7, &IDs::LooperNumRepeats },
        { &panel->beatsField, "0", 1, &IDs::LooperBeatsToMove },
        { &panel->beatsField, "21", 20, &IDs::LooperBeatsToMove },
        { &panel->percentField, "5", 10, &IDs::LooperPercentOfLoop },
        { &panel->percentField, "150", 100, &IDs::LooperPercentOfLoop },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        typeInto (*c.field, c.typed);
        // A property that was never written reads as 0 here, a value no case expects.
        EXPECT_EQ ((int) transport.tree.getProperty (*c.property), c.stored);
    }

    panel->clearButton.triggerClick();
    // The repeat count is still 7 from the table above, so reaching 0 proves that the button wrote
    // it.
    EXPECT_TRUE (runUntil ([&] { return (int) transport.tree.getProperty (IDs::LooperNumRepeats) == 0; }, 1000));
    EXPECT_EQ (panel->repeatField.getValue(), 0.0);
}

TEST_F (LoopPanel, ArrowsRunTheirCommandsAndPointTheirWay)
{
    juce::ApplicationCommandManager commands;
    struct Target : juce::ApplicationCommandTarget
    {
        std::vector<juce::CommandID> ran;
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& ids) override
        {
            ids.add (CommandIDs::moveLoopBarLeft);
            ids.add (CommandIDs::expandLoopEndToNextBar);
        }
        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            // These short names come back as the arrows' tooltips.
            info.setInfo (id == CommandIDs::moveLoopBarLeft ? "Move loop one bar left" : "Expand loop end to next bar",
                          "", "Loop", 0);
            // The second command is registered but inactive, which has to show as a disabled
            // arrow.
            info.setActive (id == CommandIDs::moveLoopBarLeft);
        }
        bool perform (const InvocationInfo& info) override
        {
            ran.push_back (info.commandID);
            return true;
        }
    } target;
    commands.registerAllCommandsForTarget (&target);
    // With a fixed first target the manager does not go looking for one through the focused
    // component, of which this test has none of its own.
    commands.setFirstCommandTarget (&target);

    panel = std::make_unique<LoopControlComponent> (phrase, transport, &commands);
    auto& arrows = panel->adjustment->buttons;
    ASSERT_EQ (arrows.size(), 12u);
    // Buttons and command table run in the same order, so the index of a command in the table is
    // also the index of its arrow.
    auto arrowFor = [&] (juce::CommandID id) -> ArrowButton2&
    {
        const auto& table = LoopAdjustmentComponent::commandTable();
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].command == id)
                return *arrows[i];
        // A reference cannot be null, so an unknown command throws, which gtest reports as a
        // failed test.
        throw std::runtime_error ("no arrow");
    };
    auto& left = arrowFor (CommandIDs::moveLoopBarLeft);
    EXPECT_EQ (left.getTooltip(), "Move loop one bar left");
    EXPECT_TRUE (left.isEnabled());
    EXPECT_FALSE (arrowFor (CommandIDs::expandLoopEndToNextBar).isEnabled());   // its command is inactive
    left.triggerClick();
    runFor (30);
    EXPECT_EQ (target.ran, (std::vector<juce::CommandID> { CommandIDs::moveLoopBarLeft }));

    // Rendered alone, the left arrow has its ink on the left and its point at the
    // middle row; the right arrow the other way round.
    auto inkColumns = [] (ArrowButton2& b)
    {
        const auto image = b.createComponentSnapshot (b.getLocalBounds());
        const auto ink = b.findColour (juce::TextButton::buttonOnColourId);
        int leftInk = 0, rightInk = 0;
        // Counts the pixels that have exactly the button's colour; blended pixels at the edges do
        // not match and drop out. With a width of 44, columns 0..21 are the left half.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getPixelARGB().getNativeARGB() == ink.getPixelARGB().getNativeARGB())
                    (x < image.getWidth() / 2 ? leftInk : rightInk) += 1;
        return std::pair<int, int> (leftInk, rightInk);
    };
    // The last argument sets the direction: 0.75 points left and 0.25 points right.
    ArrowButton2 l ("tip", {}, 0.75f), r ("tip", {}, 0.25f);
    l.setSize (44, 44);
    r.setSize (44, 44);
    const auto [lLeft, lRight] = inkColumns (l);
    const auto [rLeft, rRight] = inkColumns (r);
    EXPECT_LT (lLeft, lRight);   // the point is thin: most ink lies at the base, on the right
    EXPECT_GT (rLeft, rRight);
    // Asks for more than 100 of the 44 * 44 = 1936 pixels, so that the comparison does not rest on
    // a few stray ones.
    EXPECT_GT (lLeft + lRight, 100);
    panel.reset();   // its buttons listen to the command manager of this test
}

TEST_F (LoopPanel, ARunningTrainerDisablesTheControlsItOwns)
{
    panel = std::make_unique<LoopControlComponent> (phrase, transport);
    TempoSlider tempo;
    PitchModifyComponent pitch (dsp.tree, chords, 0);
    // Declared last, so it is destroyed before the slider and the pitch control whose addresses it
    // was given.
    PlayroomController controller (panel.get(), &tempo, &pitch, phrase, key, transport);
    transport.SetLooping (true);

    auto repeatControlsEnabled = [&]
    {
        return panel->repeatLabel.isEnabled() && panel->repeatField.isEnabled() && panel->clearButton.isEnabled();
    };
    // The phrase trainer takes over the repeat controls and the tempo, and leaves the pitch free.
    phrase.setEnabled (true);
    EXPECT_FALSE (repeatControlsEnabled());
    EXPECT_FALSE (tempo.isEnabled());
    EXPECT_TRUE (pitch.semitonesSlider.isEnabled());

    // The trainers exclude each other: switching this one on switches the phrase trainer off. The
    // tempo is released and the pitch taken instead, while the repeat controls stay disabled
    // because both trainers claim them.
    key.setEnabled (true);
    EXPECT_FALSE (phrase.enabled.get());
    EXPECT_FALSE (repeatControlsEnabled());
    EXPECT_TRUE (tempo.isEnabled());
    EXPECT_FALSE (pitch.semitonesSlider.isEnabled());

    key.setEnabled (false);
    EXPECT_TRUE (repeatControlsEnabled());
    EXPECT_TRUE (pitch.semitonesSlider.isEnabled());
}
