// Makes every item of the control bar's two tool bars from a fixed table:
// command buttons with their icons, the snap chooser, the speed, pitch and
// master volume items.
#pragma once

#include <JuceHeader.h>
#include <vector>

class DspDataModel;
class WaveformViewHost;

class ControlBarItemFactory : public juce::ToolbarItemFactory
{
public:
    struct ToolbarItemDescriptor
    {
        int itemId;
        const char* name;
        const char* normalIcon;    // binary resource name
        const char* toggledIcon;   // binary resource name, or null
        int commandId;
        const char* tooltip;
    };

    // What the count-in options button asks of the bar that holds the items.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        // Opens the count-in options at the button.
        virtual void showCountInOptions (juce::Component& target) = 0;
    };

    // host: what the items need of the application (the volume meter's player and settings).
    // commandManager: the one the command buttons run their commands on; dsp:
    // what the speed, pitch and volume items change.
    ControlBarItemFactory (Owner& owner, WaveformViewHost& host, juce::ApplicationCommandManager& commandManager,
                           DspDataModel& dsp);

    void getAllToolbarItemIds (juce::Array<int>& ids) override;
    void getDefaultItemSet (juce::Array<int>& ids) override;
    juce::ToolbarItemComponent* createItem (int itemId) override;

    static const std::vector<ToolbarItemDescriptor>& descriptors();
    // The snap choices: text, combo item id (snapping value + 1), in the order shown.
    static const std::vector<std::pair<const char*, int>>& snapChoices();

    Owner& owner;
    WaveformViewHost& host;
    juce::ApplicationCommandManager& commandManager;
    int defaultSetIndex = 0;
    DspDataModel& dsp;
};
