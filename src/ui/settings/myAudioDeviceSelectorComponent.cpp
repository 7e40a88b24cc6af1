/*
 * Builds the device page and keeps it in step with the device manager. Each change broadcast ends
 * in updateAllControls, which rebuilds the settings panel only when the device type's name has
 * changed, rereads the MIDI inputs and lays the page out again. Choosing another type takes the
 * same path after switching the manager. The MIDI list goes its own way: a click writes the input
 * straight into the piano bar's model. The page sets its own height from its contents.
 */
#include "settings/myAudioDeviceSelectorComponent.h"

#include "audio/TfAudioDeviceManager.h"
#include "music/PianoBarDataModel.h"
#include "settings/myAudioDeviceSettingsPanel.h"

//==============================================================================
std::function<juce::Array<juce::MidiDeviceInfo>()>&
myAudioDeviceSelectorComponent::PianoBarMidiInputSelectorComponentListBox::availableDevices()
{
    // One source serves all lists, and the returned reference lets a caller replace it. An empty
    // function is allowed: updateDevices then gives no rows.
    static std::function<juce::Array<juce::MidiDeviceInfo>()> source = [] { return juce::MidiInput::getAvailableDevices(); };
    return source;
}

myAudioDeviceSelectorComponent::PianoBarMidiInputSelectorComponentListBox::PianoBarMidiInputSelectorComponentListBox (
    PianoBarDataModel& pianoBar, const juce::String& message)
    : juce::ListBox ({}, nullptr), piano (pianoBar), noItemsMessage (message)
{
    updateDevices();
    setModel (this);
    setOutlineThickness (1);
    chosenName = piano.midiDeviceName.get();
}

myAudioDeviceSelectorComponent::PianoBarMidiInputSelectorComponentListBox::~PianoBarMidiInputSelectorComponentListBox()
{
    // The list is its own model, and the ListBox base outlives this part of the object, so the
    // base must let go of the model first.
    setModel (nullptr);
}

void myAudioDeviceSelectorComponent::PianoBarMidiInputSelectorComponentListBox::updateDevices()
{
    // Only the data changes here; once the list is on screen the caller must follow with
    // updateContent and repaint.
    rows = availableDevices() ? availableDevices()() : juce::Array<juce::MidiDeviceInfo>();
}

int myAudioDeviceSelectorComponent::PianoBarMidiInputSelectorComponentListBox::getNumRows()
{
    return rows.size();
}

void myAudioDeviceSelectorComponent::PianoBarMidiInputSelectorComponentListBox::paintListBoxItem (
    int row, juce::Graphics& g, int width, int height, bool isSelected)
{
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;
    if (isSelected)
    {
        const auto highlight = getLookAndFeel().findColour (juce::TextEditor::highlightColourId);
        g.fillAll (highlight.withMultipliedAlpha (0.3f));
    }
    // Rows are matched by name, not identifier, so inputs with equal names are ticked together.
    const bool ticked = rows[row].name == chosenName;
    // For a row 22 high the tick box is 16.5 wide at x 5.5 and y 2.75, and the text starts at x
    // 27.
    const float t = (float) height * 0.75f;
    getLookAndFeel().drawTickBox (g, *this, (float) height - t, ((float) height - t) * 0.5f, t, t, ticked, true,
                                  true, false);
    myAudioDeviceSettingsPanel::ChannelSelectorListBox::drawRowText (g, *this, rows[row].name,
                                                                   { height + 5, 0, width - height - 5, height },
                                                                   height, ticked);
}

void myAudioDeviceSelectorComponent::PianoBarMidiInputSelectorComponentListBox::paintOverChildren (juce::Graphics& g)
{
    juce::ListBox::paintOverChildren (g);
    if (rows.isEmpty())
    {
        g.setColour (juce::Colours::grey);
        g.setFont ((float) getRowHeight() * 0.5f);
        g.drawText (noItemsMessage, 0, 0, getWidth(), getHeight() / 2, juce::Justification::centred, true);
    }
}

void myAudioDeviceSelectorComponent::PianoBarMidiInputSelectorComponentListBox::listBoxItemClicked (int row,
                                                                                                   const juce::MouseEvent&)
{
    selectRow (row);
    flipEnablement (row);
}

void myAudioDeviceSelectorComponent::PianoBarMidiInputSelectorComponentListBox::listBoxItemDoubleClicked (
    int row, const juce::MouseEvent&)
{
    flipEnablement (row);
}

void myAudioDeviceSelectorComponent::PianoBarMidiInputSelectorComponentListBox::returnKeyPressed (int row)
{
    flipEnablement (row);
}

// Ticks the row and unticks the one before it, or unticks the row if it was the chosen one, so at
// most one input name is chosen.
void myAudioDeviceSelectorComponent::PianoBarMidiInputSelectorComponentListBox::flipEnablement (int row)
{
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;

    // This refers into rows, which must not be refilled before its last use below.
    const auto& device = rows.getReference (row);
    const bool choosing = device.name != chosenName;
    chosenName = choosing ? device.name : juce::String();

    const bool useExternal = piano.useExtController.get();
    // Disconnecting comes before the model is rewritten, while it still holds the old input;
    // connecting comes after, when it holds the new one.
    if (useExternal)
        piano.connectMidiInput (false);

    // Unticking forgets the input, so the piano does not go on listening to
    // a keyboard the list shows as off.
    piano.midiDeviceName = choosing ? device.name : juce::String();
    piano.midiDeviceIdentifier = choosing ? device.identifier : juce::String();

    if (useExternal && choosing)
        piano.connectMidiInput (true);
    repaint();
}

//==============================================================================
myAudioDeviceSelectorComponent::myAudioDeviceSelectorComponent (TfAudioDeviceManager& manager, int maxOutputs,
                                                                PianoBarDataModel& piano)
    : deviceManager (manager), maxOutputChannels (maxOutputs)
{
    const auto& types = deviceManager.getAvailableDeviceTypes();
    // A single type leaves nothing to choose, so the box stays null and the other methods check
    // for that.
    if (types.size() > 1)
    {
        deviceTypeBox = std::make_unique<juce::ComboBox>();
        // Ids are the index plus 1, because a ComboBox uses id 0 for "nothing selected".
        for (int i = 0; i < types.size(); ++i)
            deviceTypeBox->addItem (types.getUnchecked (i)->getTypeName(), i + 1);
        addAndMakeVisible (*deviceTypeBox);
        deviceTypeBox->onChange = [this] { deviceTypeChanged(); };

        deviceTypeLabel = std::make_unique<juce::Label> (juce::String(), "Audio device type:");
        deviceTypeLabel->setJustificationType (juce::Justification::centredRight);
        addAndMakeVisible (*deviceTypeLabel);
        deviceTypeLabel->attachToComponent (deviceTypeBox.get(), true);
    }

    midiInputList = std::make_unique<PianoBarMidiInputSelectorComponentListBox> (
        piano, "(" + juce::String ("No MIDI inputs available") + ")");
    addAndMakeVisible (*midiInputList);
    midiInputLabel = std::make_unique<juce::Label> (juce::String(), "MIDI input for Onscreen piano");
    midiInputLabel->setJustificationType (juce::Justification::topRight);
    addAndMakeVisible (*midiInputLabel);
    midiInputLabel->attachToComponent (midiInputList.get(), true);

    bluetoothButton = std::make_unique<juce::TextButton> ("Bluetooth MIDI", "Scan for bluetooth MIDI devices");
    addAndMakeVisible (*bluetoothButton);
    // Platforms without Bluetooth MIDI pairing get no button to press.
    bluetoothButton->setEnabled (juce::BluetoothMidiDevicePairingDialogue::isAvailable());
    bluetoothButton->onClick = []
    {
        if (juce::BluetoothMidiDevicePairingDialogue::isAvailable())
            juce::BluetoothMidiDevicePairingDialogue::open();
    };

    // updateAllControls and resized use the MIDI list and the Bluetooth button without a null
    // check, so both must exist before this point.
    deviceManager.addChangeListener (this);
    updateAllControls();
}

myAudioDeviceSelectorComponent::~myAudioDeviceSelectorComponent()
{
    deviceManager.removeChangeListener (this);
}

myAudioDeviceSetupDetails myAudioDeviceSelectorComponent::setupDetails() const
{
    myAudioDeviceSetupDetails details { deviceManager };
    details.minNumInputChannels = minInputChannels;
    details.maxNumInputChannels = maxInputChannels;
    details.minNumOutputChannels = minOutputChannels;
    details.maxNumOutputChannels = maxOutputChannels;
    details.useStereoPairs = showChannelsAsStereoPairs;
    return details;
}

void myAudioDeviceSelectorComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

void myAudioDeviceSelectorComponent::updateAllControls()
{
    // Without the notification setting, showing the current type would run deviceTypeChanged and
    // switch the device again.
    if (deviceTypeBox != nullptr)
        deviceTypeBox->setText (deviceManager.getCurrentAudioDeviceType(), juce::dontSendNotification);

    // While the type stays the same the panel is kept, and with it any message box it has open.
    if (settingsPanel == nullptr || panelTypeName != deviceManager.getCurrentAudioDeviceType())
    {
        panelTypeName = deviceManager.getCurrentAudioDeviceType();
        settingsPanel.reset();
        // The second type has id 2 and so index 1. A name the box doesn't hold gives index -1, for
        // which the array returns null, and the page goes without a panel.
        const int index = deviceTypeBox != nullptr ? deviceTypeBox->getSelectedId() - 1 : 0;
        if (auto* type = deviceManager.getAvailableDeviceTypes()[index])
        {
            settingsPanel = std::make_unique<myAudioDeviceSettingsPanel> (*type, setupDetails(), *this);
            addAndMakeVisible (*settingsPanel);
        }
    }

    midiInputList->updateDevices();
    // updateContent picks up a new row count; the repaint is needed when the count is the same but
    // the names differ.
    midiInputList->updateContent();
    midiInputList->repaint();
    resized();
}

void myAudioDeviceSelectorComponent::deviceTypeChanged()
{
    const int index = deviceTypeBox->getSelectedId() - 1;
    auto* type = deviceManager.getAvailableDeviceTypes()[index];
    if (type == nullptr)
        return;
    // The old panel listens to the manager and refers to the old type, so it goes before the
    // switch. Being null also makes updateAllControls build the new one.
    settingsPanel.reset();
    deviceManager.setCurrentAudioDeviceType (type->getTypeName(), true);
    updateAllControls();
}

void myAudioDeviceSelectorComponent::resized()
{
    const int h = itemHeight;
    const int space = h / 4;
    const int width = getWidth();
    juce::Rectangle<int> column (juce::roundToInt (width * 0.35), 15, juce::roundToInt (width * 0.6), 3000);

    if (deviceTypeBox != nullptr)
    {
        deviceTypeBox->setBounds (column.removeFromTop (h));
        column.removeFromTop (space * 3);
    }

    if (settingsPanel != nullptr)
    {
        settingsPanel->setBounds (0, column.getY(), width, 0);
        // The panel finds its own height in resized. The direct call is needed because setBounds
        // doesn't call it when the size is unchanged.
        settingsPanel->resized();
        settingsPanel->setBounds (0, column.getY(), width, juce::jmin (column.getHeight(), settingsPanel->getHeight()));
        column.removeFromTop (settingsPanel->getHeight() + space);
    }

    const int rowHeight = juce::jmax (1, juce::jmin (22, h));
    midiInputList->setRowHeight (rowHeight);
    const int outline = 2 * midiInputList->getOutlineThickness();
    const int all = rowHeight * midiInputList->getRows().size() + outline;
    // At least two rows are shown and at most 192 pixels: no inputs give 2 * 22 + 2 = 46, while
    // ten would need 222 and are capped.
    const int listHeight = juce::jmax (rowHeight * 2 + outline,
                                       juce::jmin (all, juce::jmin (8 * h, getHeight() - column.getY() - space - h)));
    midiInputList->setBounds (column.removeFromTop (listHeight));
    column.removeFromTop (space);

    bluetoothButton->setBounds (column.removeFromTop (24));
    column.removeFromTop (space);

    column.removeFromTop (h);
    // A changed height calls resized again. 60 pixels are kept below the list but only 30
    // subtracted from its room, so each pass lets it grow by 30: ten inputs go from 46 through 76,
    // 106, 136 and 166 to 192, where the height settles.
    setSize (width, column.getY());
}
