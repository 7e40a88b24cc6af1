// The audio and MIDI device page: the device type, the settings panel of the
// current type, and the MIDI input that plays the on-screen piano. Shown on
// its own (256 outputs) and as the settings window's "Audio" tab (4 outputs).
#pragma once

#include "settings/myAudioDeviceSetupDetails.h"

#include <JuceHeader.h>
#include <functional>
#include <memory>

class TfAudioDeviceManager;
class PianoBarDataModel;
class myAudioDeviceSettingsPanel;

class myAudioDeviceSelectorComponent : public juce::Component, public juce::ChangeListener
{
public:
    // The inputs a MIDI keyboard can be plugged into, ticked by name.
    class PianoBarMidiInputSelectorComponentListBox : public juce::ListBox, private juce::ListBoxModel
    {
    public:
        PianoBarMidiInputSelectorComponentListBox (PianoBarDataModel& piano, const juce::String& noItemsMessage);
        ~PianoBarMidiInputSelectorComponentListBox() override;

        void updateDevices();
        void flipEnablement (int row);

        const juce::String& getChosenName() const noexcept { return chosenName; }
        const juce::Array<juce::MidiDeviceInfo>& getRows() const noexcept { return rows; }

        // Where the inputs come from; tests hand in their own list.
        static std::function<juce::Array<juce::MidiDeviceInfo>()>& availableDevices();

        // The empty list's message, over the list's opaque viewport.
        void paintOverChildren (juce::Graphics& g) override;

    private:
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent&) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
        void returnKeyPressed (int row) override;

        PianoBarDataModel& piano;
        const juce::String noItemsMessage;
        juce::Array<juce::MidiDeviceInfo> rows;
        juce::String chosenName;

        JUCE_DECLARE_NON_COPYABLE (PianoBarMidiInputSelectorComponentListBox)
    };

    // piano: the piano bar whose external keyboard the MIDI list chooses.
    myAudioDeviceSelectorComponent (TfAudioDeviceManager& manager, int maxOutputChannels, PianoBarDataModel& piano);
    ~myAudioDeviceSelectorComponent() override;

    virtual void updateAllControls();
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    int getItemHeight() const noexcept { return itemHeight; }

    juce::ComboBox* getDeviceTypeBox() const noexcept { return deviceTypeBox.get(); }
    myAudioDeviceSettingsPanel* getSettingsPanel() const noexcept { return settingsPanel.get(); }
    PianoBarMidiInputSelectorComponentListBox& getMidiInputList() const noexcept { return *midiInputList; }
    juce::TextButton& getBluetoothButton() const noexcept { return *bluetoothButton; }

private:
    void deviceTypeChanged();
    myAudioDeviceSetupDetails setupDetails() const;

    TfAudioDeviceManager& deviceManager;
    std::unique_ptr<juce::ComboBox> deviceTypeBox;
    std::unique_ptr<juce::Label> deviceTypeLabel;
    std::unique_ptr<myAudioDeviceSettingsPanel> settingsPanel;
    juce::String panelTypeName;
    const int itemHeight = 24;
    const int minOutputChannels = 0;
    const int maxOutputChannels;
    const int minInputChannels = 0;
    const int maxInputChannels = 0;
    const bool showChannelsAsStereoPairs = true;
    std::unique_ptr<PianoBarMidiInputSelectorComponentListBox> midiInputList;
    std::unique_ptr<juce::Label> midiInputLabel;
    std::unique_ptr<juce::TextButton> bluetoothButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (myAudioDeviceSelectorComponent)
};
