// The device block of the device page for one device type: output device and
// test tone, the output pair the song plays on, buffer size, the device's own
// control panel and a reset that falls back to the saved, then the default
// device. Failures are logged and shown in an error box.
#pragma once

#include "settings/myAudioDeviceSetupDetails.h"

#include <JuceHeader.h>
#include <memory>

class myAudioDeviceSelectorComponent;

class myAudioDeviceSettingsPanel : public juce::Component, public juce::ChangeListener
{
public:
    // "Active output channels:": one row per pair of output channels; a click
    // makes that pair the song's only output, and the last pair stays on.
    class ChannelSelectorListBox : public juce::ListBox, private juce::ListBoxModel
    {
    public:
        ChannelSelectorListBox (const myAudioDeviceSetupDetails& setup, const juce::String& noItemsMessage);
        ~ChannelSelectorListBox() override;

        void refresh();
        void flipEnablement (int row);
        int getBestHeight (int maxHeight);
        bool isRowEnabled (int row) const;

        const juce::StringArray& getRowNames() const noexcept { return rows; }

        // "Output 1" and "Output 2" give "Output 1 + 2"; the names split only at a space.
        static juce::String getNameForChannelPair (const juce::String& name1, const juce::String& name2);
        // Also used by the piano's MIDI input list.
        static void drawRowText (juce::Graphics& g, juce::Component& list, const juce::String& text,
                                 juce::Rectangle<int> area, int rowHeight, bool ticked);

        // The empty list's message, over the list's opaque viewport.
        void paintOverChildren (juce::Graphics& g) override;

    private:
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent&) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
        void returnKeyPressed (int row) override;

        const myAudioDeviceSetupDetails setup;
        const juce::String noItemsMessage;
        juce::StringArray rows;
        juce::Array<int> rowChannels;

        JUCE_DECLARE_NON_COPYABLE (ChannelSelectorListBox)
    };

    myAudioDeviceSettingsPanel (juce::AudioIODeviceType& type, const myAudioDeviceSetupDetails& setup,
                                myAudioDeviceSelectorComponent& page);
    ~myAudioDeviceSettingsPanel() override;

    virtual void updateAllControls();
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void updateConfig (bool outputChanged, bool bufferSizeChanged);
    juce::String resetDevice();
    void showErrorMessage (const juce::String& title, const juce::String& message);
    static juce::String getNoDeviceString() { return "<< none >>"; }

    // "256 samples (5.8 ms)"; a rate of 0 counts as 48000 Hz.
    static juce::String bufferSizeText (int bufferSize, double sampleRate);

    void controlPanelButtonClicked();
    void resetDeviceButtonClicked();

    juce::ComboBox* getOutputDeviceBox() const noexcept { return outputDeviceBox.get(); }
    juce::Label* getOutputDeviceLabel() const noexcept { return outputDeviceLabel.get(); }
    juce::ComboBox* getBufferSizeBox() const noexcept { return bufferSizeBox.get(); }
    juce::TextButton* getTestButton() const noexcept { return testButton.get(); }
    juce::TextButton* getControlPanelButton() const noexcept { return controlPanelButton.get(); }
    juce::TextButton* getResetDeviceButton() const noexcept { return resetDeviceButton.get(); }
    ChannelSelectorListBox* getOutputChannelList() const noexcept { return outputChannelList.get(); }
    // The error box on screen, if any.
    juce::AlertWindow* getMessageBox() const noexcept { return messageBox.get(); }

private:
    void updateOutputsComboBox();
    void showCurrentDeviceInOutputBox();
    void updateControlPanelButton();
    void updateResetButton();
    void updateBufferSizeComboBox (juce::AudioIODevice& device);
    void addNamesToDeviceBox (juce::ComboBox& box);
    juce::String applySetup (const juce::AudioDeviceManager::AudioDeviceSetup& setup);

    juce::AudioIODeviceType& type;
    const myAudioDeviceSetupDetails setup;
    myAudioDeviceSelectorComponent& page;

    std::unique_ptr<juce::ComboBox> outputDeviceBox;
    std::unique_ptr<juce::Label> outputDeviceLabel;
    std::unique_ptr<juce::ComboBox> bufferSizeBox;
    std::unique_ptr<juce::Label> bufferSizeLabel;
    std::unique_ptr<juce::TextButton> testButton;
    std::unique_ptr<juce::TextButton> controlPanelButton;
    std::unique_ptr<juce::TextButton> resetDeviceButton;
    std::unique_ptr<ChannelSelectorListBox> outputChannelList;
    std::unique_ptr<juce::Label> outputChannelLabel;
    std::unique_ptr<juce::AlertWindow> messageBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (myAudioDeviceSettingsPanel)
};
