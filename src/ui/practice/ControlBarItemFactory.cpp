/*
 * Turns item ids into tool bar components. Ids found in the descriptor table become icon buttons,
 * with extra wiring for the view and count-in buttons; the logo, snap chooser and sliders are
 * built in a switch. A tool bar first asks for the default set, which defaultSetIndex selects,
 * then calls createItem for the ids in it and owns what it gets. Some items keep references to the
 * owner, command manager, host or sound model, so these and the factory must outlive the items.
 */
#include "practice/ControlBarItemFactory.h"

#include "core/CommandIDs.h"
#include "look/ThemeColourTable.h"
#include "practice/ButtonToolbarItemComponent.h"
#include "practice/ComboBoxToolbarItem.h"
#include "practice/MasterVolumeMeterSlider.h"
#include "practice/PitchControlToolbarItem.h"
#include "practice/TempoSliderToolbarItem.h"

#include <BinaryData.h>

namespace
{
    // JUCE's tool bar makes these three itself, so createItem needs no case for them.
    constexpr int sep = juce::ToolbarItemFactory::separatorBarId;
    constexpr int spacer = juce::ToolbarItemFactory::spacerId;
    constexpr int flex = juce::ToolbarItemFactory::flexibleSpacerId;

    std::unique_ptr<juce::Drawable> iconFrom (const char* resource)
    {
        // A null name or an unknown resource gives a null drawable. The button then shows an empty
        // rectangle for the normal icon and has no toggled one.
        if (resource == nullptr)
            return nullptr;
        int size = 0;
        const char* data = BinaryData::getNamedResource (resource, size);
        return data != nullptr ? juce::Drawable::createFromImageData (data, (size_t) size) : nullptr;
    }
}

ControlBarItemFactory::ControlBarItemFactory (Owner& bar, WaveformViewHost& viewHost,
                                              juce::ApplicationCommandManager& manager, DspDataModel& dspModel)
    : owner (bar), host (viewHost), commandManager (manager), dsp (dspModel)
{
}

const std::vector<ControlBarItemFactory::ToolbarItemDescriptor>& ControlBarItemFactory::descriptors()
{
    // Rows with command id 0 trigger no command by themselves: createItem gives them an onClick
    // and uses their tooltip text. A row with the same resource in both icon columns tells on from
    // off by shade instead of shape.
    static const std::vector<ToolbarItemDescriptor> table {
        { 3, "save", "TbSave_svg", nullptr, CommandIDs::saveSong, "Save the song" },
        { 9, "play", "TbPlay_svg", "TbPause_svg", CommandIDs::playResume, "Start playing audio from current position" },
        { 10, "last", "TbLast_svg", nullptr, CommandIDs::playFromLast, "Start playing audio from last position" },
        { 11, "begin", "TbBegin_svg", nullptr, CommandIDs::gotoStart, "Rewind to the beginning of the track" },
        { 12, "prev", "TbPrevSection_svg", nullptr, CommandIDs::gotoPreviousSection, "Goto the previous section" },
        { 13, "next", "TbNextSection_svg", nullptr, CommandIDs::gotoNextSection, "Goto the next section" },
        { 14, "prev", "TbPrevBar_svg", nullptr, CommandIDs::gotoPreviousBar, "Goto the previous bar" },
        { 15, "next", "TbNextBar_svg", nullptr, CommandIDs::gotoNextBar, "Goto the next bar" },
        { 28, "count-in", "TbCountIn_svg", "TbCountIn_svg", CommandIDs::toggleCountIn,
          "Toggle displaying a Count-in prior to starting to play" },
        { 30, "", "TbCountInOptions_svg", "TbCountInOptions_svg", 0, "Edit Count-in options" },
        { 16, "loop", "TbLoop_svg", "TbLoop_svg", CommandIDs::toggleLoop, "Loop the audio over selected area" },
        { 23, "space", "TbSpace_svg", "TbSpaceLast_svg", CommandIDs::spacebarAction,
          "Toggle the spacebar action: play from current or play from last" },
        { 21, "side", "TbSide_svg", "TbSideOn_svg", CommandIDs::toggleSidePanel, "Toggle showing of the side panel" },
        { 22, "bottom", "TbBottom_svg", "TbBottomOn_svg", CommandIDs::toggleBottomPanel, "Toggle showing of the bottom panel" },
        { 29, "grid", "TbGrid_svg", "TbGrid_svg", CommandIDs::toggleGrid, "" },
        { 24, "wave", "TbWave_svg", "TbWave_svg", 0, "Show the Waveform view [F1]" },
        { 25, "mixer", "TbMixer_svg", "TbMixer_svg", 0, "Show the Mixer/Stems view [F2]" },
    };
    return table;
}

const std::vector<std::pair<const char*, int>>& ControlBarItemFactory::snapChoices()
{
    // The list is in display order, not id order, and the ids have a gap between 6 and 9. They
    // must stay equal to the snapping value plus 1, as the control bar subtracts 1 to get the
    // value: "Bar" has id 3 and stands for value 2.
    static const std::vector<std::pair<const char*, int>> choices {
        { "None", 1 },         { "Auto", 2 },         { "Bar", 3 },           { "Half note", 4 },    { "Beat", 5 },
        { "1/8", 9 },          { "1/16", 10 },        { "1/32", 11 },         { "1/64", 12 },        { "1/128", 13 },
        { "1/2 Triplet", 14 }, { "1/4 Triplet", 15 }, { "1/8 Triplet", 16 },  { "1/16 Triplet", 17 },
        { "1/32 Triplet", 18 }, { "1/64 Triplet", 19 }, { "Bar if close", 6 },
    };
    return choices;
}

void ControlBarItemFactory::getAllToolbarItemIds (juce::Array<int>& ids)
{
    // JUCE expects this list to contain every id of the default sets, so an id added to a set
    // below belongs here too. It also holds ids that neither set uses, such as 8, 19 and 20.
    ids.addArray ({ 9, 10, 28, 30, 11, 12, 13, 14, 15, 16, 23, 19, 20, 18, 17, 29, 8, 21, 22, 24, 25, 1, 2, 3, 4, 5, 6, 7,
                    sep, spacer, flex });
}

void ControlBarItemFactory::getDefaultItemSet (juce::Array<int>& ids)
{
    // Any index other than 0 selects the right-hand set. The flexible spacers share the spare
    // width, which spreads the groups across the bar.
    if (defaultSetIndex == 0)
        ids.addArray ({ spacer, 3, flex, 9, 10, 28, 30, flex, 11, spacer, 12, 13, spacer, 14, 15, flex, 16, 23, flex });
    else
        ids.addArray ({ flex, 24, 25, flex, 17, 29, flex, 18, flex, 22, 21, flex });
}

juce::ToolbarItemComponent* ControlBarItemFactory::createItem (int itemId)
{
    for (const auto& d : descriptors())
    {
        if (d.itemId != itemId)
            continue;
        // The icons are loaded afresh for each button, since recolouring changes the drawable
        // itself.
        auto* button = new ButtonToolbarItemComponent (itemId, d.name, iconFrom (d.normalIcon), iconFrom (d.toggledIcon));
        // The four excluded ids have a different picture for the toggled state, so they need no
        // dimming. The others with a toggled icon repeat the same picture, and a slightly darker
        // normal icon is what sets the two states apart.
        const bool dims = d.toggledIcon != nullptr && itemId != 9 && itemId != 21 && itemId != 22 && itemId != 23;
        // The button has no parent yet, so the colour comes from the default look-and-feel;
        // lookAndFeelChanged reads it again later.
        button->setIconColour (juce::LookAndFeel::getDefaultLookAndFeel().findColour (
                                   ThemeColourTable::colourId (ThemeColourTable::onControlBar)),
                               dims ? 0.05f : 0.0f);
        // With true as the last argument JUCE builds the tooltip from the command's own
        // description and shortcut. A button bound this way also takes its enabled and toggle
        // state from the command.
        if (d.commandId != 0)
            button->setCommandToTrigger (&commandManager, d.commandId, true);
        else
            button->setTooltip (d.tooltip);

        if (itemId == 24 || itemId == 25)
        {
            // These two toggle themselves as a radio pair. JUCE does not allow that together with
            // a bound command, so the command is invoked by hand in onClick.
            button->setClickingTogglesState (true);
            button->setRadioGroupId (34567);
            button->setConnectedEdges (itemId == 24 ? juce::Button::ConnectedOnRight
                                                    : juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
            auto* manager = &commandManager;
            button->onClick = [button, manager, itemId]
            {
                // A click also runs onClick on the button that the radio group turns off. Without
                // this test both view commands would be sent, one of them for the view being left.
                if (button->getToggleState())
                    manager->invoke (juce::ApplicationCommandTarget::InvocationInfo (
                                         itemId == 24 ? CommandIDs::showWaveform : CommandIDs::showStems),
                                     true);
            };
        }
        else if (itemId == 28)
        {
            button->setConnectedEdges (juce::Button::ConnectedOnRight);
        }
        else if (itemId == 30)
        {
            button->setConnectedEdges (juce::Button::ConnectedOnLeft);
            button->setTooltip ("Edit Count-in options");
            // Half the default width of 36, as this is a narrow companion joined to the count-in
            // button on its left.
            button->itemSize = 18;
            // Captures the factory, so the button must be deleted before the factory is.
            button->onClick = [this, button] { owner.showCountInOptions (*button); };
        }
        return button;
    }

    switch (itemId)
    {
        case 8:
        {
            int size = 0;
            const char* data = BinaryData::getNamedResource ("TbLogo_png", size);
            auto logo = std::make_unique<juce::DrawableImage>();
            if (data != nullptr)
                logo->setImage (juce::ImageCache::getFromMemory (data, size));
            return new ButtonToolbarItemComponent (8, "logo", std::move (logo), nullptr);
        }
        case 17:
        {
            auto* item = new ComboBoxToolbarItem (17, "snap to");
            item->setWantsKeyboardFocus (false);
            auto& box = item->comboBox;
            box.setJustificationType (juce::Justification::centred);
            box.setTextWhenNothingSelected ({});
            box.setTextWhenNoChoicesAvailable ({});
            for (const auto& [text, id] : snapChoices())
                box.addItem (text, id);
            box.setTooltip ("Set Snapping");
            // The notification is delivered later from the message loop. By then the control bar's
            // constructor has selected the model's snapping, and the listener reads that instead
            // of this first choice.
            box.setSelectedId (1, juce::sendNotificationAsync);
            box.setEditableText (false);
            // Replaces the item's wider default range of 80 to 300, so the chooser fits between
            // the buttons.
            item->preferredSize = 60;
            item->minimumSize = 30;
            item->maximumSize = 60;
            return item;
        }
        case 18:
            return new MasterVolumeMeterSlider (host, dsp);
        case 19:
            return new TempoSliderToolbarItem (dsp, "tempo scale");
        case 20:
            return new PitchControlToolbarItem (dsp, "semi-tones");
        default:
            // A null result tells the tool bar that there is no item for this id, and it adds
            // nothing.
            return nullptr;
    }
}
