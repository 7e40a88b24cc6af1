/*
 * Builds the loop panel: a repeat count on top and two tabs below, one for adjusting the loop and
 * one for choosing what happens at its end. The number fields are bound directly to properties of
 * the transport's tree, so their edits need no handler. The end choice goes by hand: buttonClicked
 * writes the mode to the transport, and loopModeChanged shows a mode set elsewhere. A table drives
 * the toggles, and its rows and the toggle array must stay in the same order.
 */
#include "practice/LoopControlComponent.h"

#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"

namespace
{
    // One row per choice; mode is the number stored as the loop mode, and bounds are relative to
    // the "At end" page.
    struct EndAction
    {
        const char* text;
        int mode;
        juce::Rectangle<int> bounds;
        const char* tooltip;
    };

    // Rows stand in screen order, which is not mode order: "% of loop" is at index 2 but has mode
    // 4. Moving a row is harmless to stored modes, while changing its number is not.
    const EndAction endActions[] = {
        { "stop", 0, { 14, 26, 100, 24 }, "After Num Times, don't move the loop" },
        { "num beats", 1, { 14, 48, 100, 24 }, "After Num Times, move the loop region by a number of beats" },
        { "% of loop", 4, { 14, 70, 100, 24 }, "After Num Times, move the loop region by a percent of the loop length" },
        { "to next Note marker", 2, { 14, 92, 150, 24 }, "After Num Times, move the loop region to the next Note marker" },
        { "to next Section", 3, { 14, 114, 150, 24 }, "After Num Times, move the loop region to the next section" },
    };

    constexpr int endRadioGroup = 1234;
}

LoopControlComponent::LoopControlComponent (PhraseTrainerDataModel& phrase, TransportModel& transportModel,
                                            juce::ApplicationCommandManager* commandManager)
    : transport (transportModel), phraseTrainer (phrase)
{
    // Added in table order, so that endToggles[i] belongs to endActions[i]; the other methods rely
    // on this pairing.
    for (const auto& a : endActions)
        endToggles.add (new juce::ToggleButton (a.text))->setName (a.text);
    auto& lf = juce::LookAndFeel::getDefaultLookAndFeel();
    adjustment = std::make_unique<LoopAdjustmentComponent> (lf.findColour (AppLookAndFeel::loopRegionColourId),
                                                            lf.findColour (AppLookAndFeel::secondLoopHandlesColourId),
                                                            commandManager);

    setSize (210, 220);
    transport.listeners.add (this);
    phraseTrainer.addListener (this);

    loopGroup.setBounds (0, 0, 210, 220);
    addAndMakeVisible (loopGroup);

    setupAttachedLabel (repeatLabel, nullptr, true);
    repeatLabel.setBounds (8, 30, 127, 24);
    addAndMakeVisible (repeatLabel);

    repeatField.setBounds (92, 31, 60, 22);
    repeatField.getValueObject().referTo (transport.tree.getPropertyAsValue (IDs::LooperNumRepeats, nullptr));
    // Set after the binding, so the value also reaches the tree property. Done the other way
    // round, referTo would replace it with whatever the tree holds. The two fields further down
    // follow the same order.
    repeatField.setValue (transport.looperNumRepeats.get(), juce::sendNotificationAsync);
    repeatField.setTooltip ("Number of times to play the looping region; 0 will loop continuously");
    addAndMakeVisible (repeatField);

    clearButton.setButtonText ("clear");
    clearButton.setBounds (158, 30, 45, 22);
    clearButton.setWantsKeyboardFocus (false);
    clearButton.setTooltip ("Clear to allow 'infinite' looping");
    clearButton.onClick = [this] { repeatField.setValue (0.0, juce::sendNotificationAsync); };
    addAndMakeVisible (clearButton);

    endGroup.setBounds (0, 0, 190, 222 - repeatField.getBottom());
    for (int i = 0; i < endToggles.size(); ++i)
    {
        auto* t = endToggles[i];
        t->setRadioGroupId (endRadioGroup);
        t->setBounds (endActions[i].bounds);
        t->setTooltip (endActions[i].tooltip);
        t->addListener (this);
        endGroup.addAndMakeVisible (t);
    }

    beatsField.getValueObject().referTo (transport.tree.getPropertyAsValue (IDs::LooperBeatsToMove, nullptr));
    beatsField.setValue (transport.looperBeatsToMove.get(), juce::sendNotificationAsync);
    beatsField.setBounds (111, 50, 70, 20);
    beatsField.setTooltip ("The number of beats to move the loop");
    endGroup.addAndMakeVisible (beatsField);

    percentField.getValueObject().referTo (transport.tree.getPropertyAsValue (IDs::LooperPercentOfLoop, nullptr));
    percentField.setValue (transport.looperPercentOfLoop.get(), juce::sendNotificationAsync);
    percentField.setBounds (111, 72, 70, 20);
    endGroup.addAndMakeVisible (percentField);

    // The toggles already have this listener, so the first state is set silently to avoid writing
    // it back. A mode without a row leaves all of them off.
    if (auto* t = toggleForMode ((int) transport.loopMode.get()))
        t->setToggleState (true, juce::dontSendNotification);

    tabs.setOutline (0);
    tabs.getTabbedButtonBar().setMinimumTabScaleFactor (0.5);
    tabs.setIndent (0);
    // The field ends at 31 + 22 = 53, so the tabs start at 63, and their height of 157 takes them
    // to 220, the bottom of the panel.
    tabs.setBounds (8, repeatField.getBottom() + 10, 194, 157);
    tabs.setTabBarDepth (20);
    // The false tells the tabs not to delete the page: this one belongs to the unique_ptr, and
    // endGroup is a plain member.
    tabs.addTab ("Adjust", juce::Colours::transparentBlack, adjustment.get(), false);
    tabs.addTab ("At end", juce::Colours::transparentBlack, &endGroup, false);
    addAndMakeVisible (tabs);
}

LoopControlComponent::~LoopControlComponent()
{
    transport.listeners.remove (this);
    phraseTrainer.removeListener (this);
    // The pages are declared after the tabs and so are destroyed before them; they are detached
    // here while all are still alive.
    tabs.clearTabs();
}

// Searches by mode, not by index: mode 4 gives the toggle at index 2, and mode 2 the one at index
// 3. A number not in the table gives null, which callers must check.
juce::ToggleButton* LoopControlComponent::toggleForMode (int mode)
{
    for (int i = 0; i < endToggles.size(); ++i)
        if (endActions[i].mode == mode)
            return endToggles[i];
    return nullptr;
}

void LoopControlComponent::buttonClicked (juce::Button* button)
{
    for (int i = 0; i < endToggles.size(); ++i)
    {
        // Radio siblings switched off report a click too: only the one now on counts.
        if (endToggles[i] != button || ! button->getToggleState())
            continue;
        const auto mode = (LoopMode) endActions[i].mode;
        // Choosing the mode already in force writes nothing, unless the tree has no such property
        // yet; then the assignment still goes ahead.
        if (mode != transport.loopMode.get() || ! transport.tree.hasProperty (IDs::loopMode))
            transport.loopMode = mode;
        return;
    }
}

// Switching one toggle on turns off the rest of its radio group. Without notification,
// buttonClicked is not called for a change that came from the transport.
void LoopControlComponent::loopModeChanged (LoopMode mode)
{
    if (auto* t = toggleForMode ((int) mode))
        t->setToggleState (true, juce::dontSendNotification);
}
