/*
 * Shows and applies the settings of one audio device type. Change broadcasts from the device
 * manager lead to updateAllControls, which creates, refills or removes controls to match the
 * current device, without sending notifications. User choices go the other way, through
 * updateConfig and applySetup to the manager, except that the channel list writes the song's
 * output mask itself. Failures travel as text, with an empty string for success, and end in
 * showErrorMessage. The page supplies the row height, and resized sets the panel's height from the
 * controls present.
 */
#include "settings/myAudioDeviceSettingsPanel.h"

#include "audio/AudioEngine.h"
#include "audio/TfAudioDeviceManager.h"
#include "core/LogLine.h"
#include "settings/myAudioDeviceSelectorComponent.h"

namespace
{

    // The label is attached to the left of the control and follows it, so resized never places it.
    // The caller must keep the returned pointer, or the label disappears.
    std::unique_ptr<juce::Label> makeLabel (const juce::String& text, juce::Component& owner, juce::Component& control)
    {
        auto label = std::make_unique<juce::Label> (juce::String(), text);
        label->setJustificationType (juce::Justification::centredRight);
        owner.addAndMakeVisible (*label);
        label->attachToComponent (&control, true);
        return label;
    }

    // Keeps the application from taking input while a device's own panel is open.
    struct ModalBlocker : juce::Component
    {
        // The blocker is modal from construction to destruction, so its lifetime is the time the
        // other components get no input. Ending it in the destructor also covers exceptions and
        // early returns.
        ModalBlocker()
        {
            setOpaque (true);
            addToDesktop (0);
            enterModalState (false);
        }
        ~ModalBlocker() override { exitModalState (0); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };
}

//==============================================================================
myAudioDeviceSettingsPanel::ChannelSelectorListBox::ChannelSelectorListBox (const myAudioDeviceSetupDetails& s,
                                                                            const juce::String& message)
    : juce::ListBox ({}, nullptr), setup (s), noItemsMessage (message)
{
    // The rows are filled before the model is attached, so the list finds the real row count at
    // once.
    refresh();
    setModel (this);
    setOutlineThickness (1);
}

myAudioDeviceSettingsPanel::ChannelSelectorListBox::~ChannelSelectorListBox()
{
    // The base class outlives this part of the object and must not call back into it as a model.
    setModel (nullptr);
}

// Joins two channel names, leaving the words they share out of the second. "Left" and "Right"
// share nothing and give "Left + Right".
juce::String myAudioDeviceSettingsPanel::ChannelSelectorListBox::getNameForChannelPair (const juce::String& name1,
                                                                                      const juce::String& name2)
{
    juce::String common;
    // Finds the longest shared beginning, ignoring case. The full first name is never tried, so
    // even two equal names such as "Out" keep some text after the plus sign: "Ou" has no space to
    // split at, and the result is "Out + Out".
    for (int len = 0; len < name1.length(); ++len)
    {
        const auto prefix = name1.substring (0, len);
        if (prefix.equalsIgnoreCase (name2.substring (0, len)))
            common = prefix;
    }
    // Split only at a space: "Input 11" and "Input 12" give "Input 11 + 12".
    while (common.isNotEmpty() && ! juce::CharacterFunctions::isWhitespace (common.getLastCharacter()))
        common = common.dropLastCharacters (1);
    return name1.trim() + " + " + name2.substring (common.length()).trim();
}

// Rebuilds the rows from the current device, one per pair of output channels. Without a device the
// list is empty and shows its message.
void myAudioDeviceSettingsPanel::ChannelSelectorListBox::refresh()
{
    rows.clear();
    rowChannels.clear();
    if (auto* device = setup.manager.getCurrentAudioDevice())
    {
        const auto names = device->getOutputChannelNames();
        for (int i = 0; i < names.size(); i += 2)
        {
            // rows and rowChannels grow together, the second holding the first channel of each
            // pair. Three channels give rows for channels 0 and 2, the last with a single name.
            rows.add (i + 1 < names.size() ? getNameForChannelPair (names[i], names[i + 1]) : names[i].trim());
            rowChannels.add (i);
        }
    }
    updateContent();
    // The ticks may have changed although the row count has not, which updateContent alone need
    // not redraw.
    repaint();
}

int myAudioDeviceSettingsPanel::ChannelSelectorListBox::getNumRows()
{
    return rows.size();
}

int myAudioDeviceSettingsPanel::ChannelSelectorListBox::getBestHeight (int maxHeight)
{
    const int height = getRowHeight();
    // With rows of 22 and a maximum of 100, four rows fit: one pair still gets two rows, 46 pixels
    // with the outline, and ten pairs get four, 90 pixels. The inner jmax keeps the upper limit
    // from falling below the lower one.
    const int shown = juce::jlimit (2, juce::jmax (2, maxHeight / height), getNumRows());
    return height * shown + 2 * getOutlineThickness();
}

bool myAudioDeviceSettingsPanel::ChannelSelectorListBox::isRowEnabled (int row) const
{
    if (! juce::isPositiveAndBelow (row, rowChannels.size()))
        return false;
    const int c = rowChannels[row];
    // One active channel is enough to tick the pair. A bit beyond the mask's highest reads as
    // false, so an odd last channel needs no special case.
    return setup.manager.mainOutChannels[c] || setup.manager.mainOutChannels[c + 1];
}

// Shared with the MIDI input list, so that both lists look alike. A row 22 high gets a 13.2 font,
// and an unticked row has 60 percent of the text colour's alpha.
void myAudioDeviceSettingsPanel::ChannelSelectorListBox::drawRowText (juce::Graphics& g, juce::Component& list,
                                                                    const juce::String& text,
                                                                    juce::Rectangle<int> area, int rowHeight,
                                                                    bool ticked)
{
    auto colour = list.findColour (juce::ListBox::textColourId, true);
    if (! ticked)
        colour = colour.withMultipliedAlpha (0.6f);
    juce::AttributedString s;
    s.setWordWrap (juce::AttributedString::none);
    s.setJustification (juce::Justification::centredLeft);
    s.append (text, juce::Font ((float) rowHeight * 0.6f), colour);
    juce::TextLayout layout;
    layout.createLayout (s, (float) area.getWidth());
    layout.draw (g, area.toFloat());
}

void myAudioDeviceSettingsPanel::ChannelSelectorListBox::paintListBoxItem (int row, juce::Graphics& g, int width,
                                                                         int height, bool)
{
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;
    // The selection is not highlighted: the ticks say what is on.
    g.fillAll (findColour (juce::ListBox::backgroundColourId));
    // The tick is read from the manager's mask at each paint, not stored with the row, so a
    // repaint is enough to show a new routing.
    const bool ticked = isRowEnabled (row);
    const float t = (float) height * 0.75f;
    getLookAndFeel().drawTickBox (g, *this, (float) height - t, ((float) height - t) * 0.5f, t, t, ticked, true,
                                  true, false);
    drawRowText (g, *this, rows[row], { height + 5, 0, width - height - 5, height }, height, ticked);
}

void myAudioDeviceSettingsPanel::ChannelSelectorListBox::paintOverChildren (juce::Graphics& g)
{
    juce::ListBox::paintOverChildren (g);
    if (rows.isEmpty())
    {
        g.setColour (juce::Colours::grey);
        g.setFont ((float) getRowHeight() * 0.5f);
        g.drawText (noItemsMessage, 0, 0, getWidth(), getHeight() / 2, juce::Justification::centred, true);
    }
}

void myAudioDeviceSettingsPanel::ChannelSelectorListBox::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // Selecting the row first makes a later Return key act on the row last clicked.
    selectRow (row);
    flipEnablement (row);
}

void myAudioDeviceSettingsPanel::ChannelSelectorListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    flipEnablement (row);
}

void myAudioDeviceSettingsPanel::ChannelSelectorListBox::returnKeyPressed (int row)
{
    flipEnablement (row);
}

// Makes the row's pair the song's only output. It works like a radio button: the other rows lose
// their ticks, and the last ticked row can't be switched off.
void myAudioDeviceSettingsPanel::ChannelSelectorListBox::flipEnablement (int row)
{
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;

    // Enabled rows are counted, not channels, since one pair may have one or two bits set.
    int enabledRows = 0;
    for (int r = 0; r < rows.size(); ++r)
        enabledRows += isRowEnabled (r) ? 1 : 0;
    // The song must keep one output pair.
    if (isRowEnabled (row) && enabledRows < 2)
        return;

    auto& dm = setup.manager;
    // The mask is logged in binary as it was before the change: channels 2 and 3 read as 1100.
    logLine (" updatedChans: " + dm.mainOutChannels.toString (2));
    const int c = rowChannels[row];
    // A fresh mask replaces the old one, so no earlier channel stays on. Row 1 starts at channel 2
    // and sets bits 2 and 3.
    juce::BigInteger mask;
    mask.setBit (c);
    mask.setBit (c + 1);
    dm.mainOutChannels = mask;
    // The new mask must be in place before the routing is set, and the refresh after it redraws
    // the ticks.
    dm.SetOutputRouting (false);
    refresh();
}

//==============================================================================
myAudioDeviceSettingsPanel::myAudioDeviceSettingsPanel (juce::AudioIODeviceType& t,
                                                        const myAudioDeviceSetupDetails& s,
                                                        myAudioDeviceSelectorComponent& p)
    : type (t), setup (s), page (p)
{
    // JUCE requires a scan before a device type is asked for its device names, which the first
    // updateAllControls does.
    type.scanForDevices();
    setup.manager.addChangeListener (this);
    updateAllControls();
}

myAudioDeviceSettingsPanel::~myAudioDeviceSettingsPanel()
{
    // The manager outlives the panel, so the panel must take itself off the listener list.
    setup.manager.removeChangeListener (this);
}

juce::String myAudioDeviceSettingsPanel::bufferSizeText (int bufferSize, double sampleRate)
{
    // A device may report no rate; 48000 then stands in and avoids a division by zero. 480 samples
    // at 48000 read "10.0 ms", 512 at 44100 "11.6 ms".
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    return juce::String (bufferSize) + " samples (" + juce::String (bufferSize * 1000.0 / rate, 1) + " ms)";
}

void myAudioDeviceSettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

void myAudioDeviceSettingsPanel::addNamesToDeviceBox (juce::ComboBox& box)
{
    box.clear (juce::dontSendNotification);
    // The argument false asks for output names. Their ids are the index plus 1 and "no device" is
    // -1, as id 0 would mean that nothing is selected.
    const auto names = type.getDeviceNames (false);
    for (int i = 0; i < names.size(); ++i)
        box.addItem (names[i], i + 1);
    box.addItem (getNoDeviceString(), -1);
    box.setSelectedId (-1, juce::dontSendNotification);
}

// Creates the box once and refills it on each call. The refill leaves "no device" selected, so
// showCurrentDeviceInOutputBox has to follow.
void myAudioDeviceSettingsPanel::updateOutputsComboBox()
{
    if (outputDeviceBox == nullptr)
    {
        outputDeviceBox = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (*outputDeviceBox);
        outputDeviceBox->onChange = [this] { updateConfig (true, false); };
        // A type with one common device list is labelled "Device:", as updateConfig then uses the
        // choice for input and output alike.
        outputDeviceLabel = makeLabel (type.hasSeparateInputsAndOutputs() ? "Output:" : "Device:", *this,
                                       *outputDeviceBox);
        if (setup.maxNumOutputChannels > 0)
        {
            testButton = std::make_unique<juce::TextButton> ("Test", "Plays a test tone");
            addAndMakeVisible (*testButton);
            testButton->onClick = [this] { setup.manager.playTestSound(); };
        }
    }
    addNamesToDeviceBox (*outputDeviceBox);
}

void myAudioDeviceSettingsPanel::showCurrentDeviceInOutputBox()
{
    if (outputDeviceBox == nullptr)
        return;
    // A current device that isn't found in this type's list gives a negative index: the box shows
    // "no device" and the test tone is disabled.
    const int index = type.getIndexOfDevice (setup.manager.getCurrentAudioDevice(), false);
    outputDeviceBox->setSelectedId (index >= 0 ? index + 1 : -1, juce::dontSendNotification);
    if (testButton != nullptr)
        testButton->setEnabled (index >= 0);
}

void myAudioDeviceSettingsPanel::updateControlPanelButton()
{
    // The button is made anew each time, because the next device may have no control panel.
    controlPanelButton.reset();
    auto* device = setup.manager.getCurrentAudioDevice();
    if (device != nullptr && device->hasControlPanel())
    {
        controlPanelButton = std::make_unique<juce::TextButton> ("Control Panel",
                                                                 "Opens the device's own control panel");
        addAndMakeVisible (*controlPanelButton);
        controlPanelButton->onClick = [this] { controlPanelButtonClicked(); };
    }
    // The reset button sits to the right of this one and has to move when it comes or goes.
    resized();
}

void myAudioDeviceSettingsPanel::updateResetButton()
{
    auto* device = setup.manager.getCurrentAudioDevice();
    // The reset button depends on the same condition as the control panel button, but is kept once
    // made. Removing it needs no layout here, since updateAllControls lays everything out at its
    // end.
    if (device != nullptr && device->hasControlPanel())
    {
        if (resetDeviceButton == nullptr)
        {
            resetDeviceButton = std::make_unique<juce::TextButton> (
                "Reset Device",
                "Resets the audio interface - sometimes needed after changing a device's properties in its custom control panel");
            addAndMakeVisible (*resetDeviceButton);
            resetDeviceButton->onClick = [this] { resetDeviceButtonClicked(); };
            resized();
        }
    }
    else
    {
        resetDeviceButton.reset();
    }
}

void myAudioDeviceSettingsPanel::updateBufferSizeComboBox (juce::AudioIODevice& device)
{
    if (bufferSizeBox == nullptr)
    {
        bufferSizeBox = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (*bufferSizeBox);
        bufferSizeLabel = makeLabel ("Audio buffer size:", *this, *bufferSizeBox);
    }
    else
    {
        // With the handler off, no step of the refill can reach updateConfig and reopen the
        // device.
        bufferSizeBox->onChange = nullptr;
        bufferSizeBox->clear (juce::dontSendNotification);
    }
    const double rate = device.getCurrentSampleRate();
    // The item's id is the buffer size itself, so updateConfig can use the selected id as a number
    // of samples.
    for (const int size : device.getAvailableBufferSizes())
        bufferSizeBox->addItem (bufferSizeText (size, rate), size);
    bufferSizeBox->setSelectedId (device.getCurrentBufferSizeSamples(), juce::dontSendNotification);
    bufferSizeBox->onChange = [this] { updateConfig (false, true); };
}

void myAudioDeviceSettingsPanel::updateAllControls()
{
    // A type with one common device list needs the box even when no outputs are wanted, as it is
    // the only way to choose the device.
    if (setup.maxNumOutputChannels > 0 || ! type.hasSeparateInputsAndOutputs())
        updateOutputsComboBox();
    // This must come after the refill above, which has reset the selection.
    showCurrentDeviceInOutputBox();
    updateControlPanelButton();
    updateResetButton();

    if (auto* device = setup.manager.getCurrentAudioDevice())
    {
        // The device must have more output channels than the minimum. The page passes 0, so a
        // single channel is enough for the list to appear.
        if (setup.maxNumOutputChannels > 0 && setup.minNumOutputChannels < device->getOutputChannelNames().size())
        {
            if (outputChannelList == nullptr)
            {
                outputChannelList = std::make_unique<ChannelSelectorListBox> (setup,
                                                                              "(no audio output channels found)");
                addAndMakeVisible (*outputChannelList);
                outputChannelLabel = std::make_unique<juce::Label> (juce::String(), "Active output channels:");
                outputChannelLabel->setJustificationType (juce::Justification::centredRight);
                addAndMakeVisible (*outputChannelLabel);
            }
            // A list kept from an earlier call still holds the previous device's channels until it
            // is refreshed.
            outputChannelList->refresh();
        }
        else
        {
            outputChannelLabel.reset();
            outputChannelList.reset();
        }
        updateBufferSizeComboBox (*device);
    }
    else
    {
        // Nothing is left to choose channels or a buffer size for; resized skips what is null, and
        // the remaining controls move up.
        outputChannelLabel.reset();
        outputChannelList.reset();
        bufferSizeLabel.reset();
        bufferSizeBox.reset();
        if (outputDeviceBox != nullptr)
            outputDeviceBox->setSelectedId (-1, juce::dontSendNotification);
    }

    sendLookAndFeelChange();
    resized();
    int bottom = 0;
    for (auto* child : getChildren())
        bottom = juce::jmax (bottom, child->getBottom());
    setSize (getWidth(), bottom + 4);
}

// Stacks the controls that exist down a column. For a width of 500 it starts at x 175 and is 300
// wide, leaving the left part to the labels; 3000 is just ample room to cut from.
void myAudioDeviceSettingsPanel::resized()
{
    const int h = page.getItemHeight();
    const int space = h / 4;
    const int width = getWidth();
    juce::Rectangle<int> column (juce::roundToInt (width * 0.35), 0, juce::roundToInt (width * 0.6), 3000);

    if (outputDeviceBox != nullptr)
    {
        auto row = column.removeFromTop (h);
        // The test button takes its width from the right end first, and the box gets what remains.
        if (testButton != nullptr)
        {
            testButton->changeWidthToFitText (h);
            testButton->setBounds (row.removeFromRight (testButton->getWidth()));
            row.removeFromRight (space);
        }
        outputDeviceBox->setBounds (row);
        column.removeFromTop (space);
    }

    if (outputChannelList != nullptr)
    {
        // The row height comes first because getBestHeight calculates with it.
        outputChannelList->setRowHeight (juce::jmin (22, h));
        outputChannelList->setBounds (column.removeFromTop (outputChannelList->getBestHeight (100)));
        // This label isn't attached to the list, so it is placed by hand, level with the first row
        // and not centred on the whole list.
        if (outputChannelLabel != nullptr)
            outputChannelLabel->setBounds (0, outputChannelList->getY(), column.getX(), h);
        column.removeFromTop (space);
    }

    column.removeFromTop (2 * space);

    if (bufferSizeBox != nullptr)
    {
        bufferSizeBox->setBounds (column.removeFromTop (h));
        column.removeFromTop (space);
    }

    column.removeFromTop (space);
    if (controlPanelButton != nullptr || resetDeviceButton != nullptr)
    {
        auto row = column.removeFromTop (h);
        if (controlPanelButton != nullptr)
        {
            // The button takes the width of its text. Cutting that width and a gap from the row
            // puts the reset button beside it, or at the left edge if there is no control panel
            // button.
            controlPanelButton->changeWidthToFitText (h);
            controlPanelButton->setTopLeftPosition (row.getPosition());
            row.removeFromLeft (controlPanelButton->getWidth() + space);
        }
        if (resetDeviceButton != nullptr)
        {
            resetDeviceButton->changeWidthToFitText (h);
            resetDeviceButton->setTopLeftPosition (row.getPosition());
        }
        column.removeFromTop (space);
    }

    // With an item height of 24, all controls and a one-pair list, the column's top moves through
    // 30, 82, 94, 124 and 130 to 160. The height doesn't depend on the old one, so the resized
    // call this may cause settles at once.
    setSize (width, column.getY());
}

// Turns exceptions thrown while opening the device into text, so that the caller has one kind of
// failure to handle. The argument true marks the setup as the user's own choice.
juce::String myAudioDeviceSettingsPanel::applySetup (const juce::AudioDeviceManager::AudioDeviceSetup& config)
{
    try
    {
        return setup.manager.setAudioDeviceSetup (config, true);
    }
    catch (const std::exception& e)
    {
        return "Exception when applying audio device settings: " + juce::String (e.what());
    }
    catch (...)
    {
        return "Unknown exception when applying audio device settings.";
    }
}

void myAudioDeviceSettingsPanel::updateConfig (bool outputChanged, bool bufferSizeChanged)
{
    auto& dm = setup.manager;
    // Working on a copy of the current setup leaves everything the user didn't touch as it is.
    auto config = dm.getAudioDeviceSetup();
    juce::String error;

    if (outputChanged && outputDeviceBox != nullptr)
    {
        // The "no device" entry has id -1 and becomes an empty name, which asks the manager for no
        // output device.
        config.outputDeviceName = outputDeviceBox->getSelectedId() < 0 ? juce::String() : outputDeviceBox->getText();
        if (! type.hasSeparateInputsAndOutputs())
            config.inputDeviceName = config.outputDeviceName;
        // Keep the song's and the metronome's outputs: the default channels would drop them.
        auto outputs = dm.mainOutChannels;
        // The device has to open the channels of both: song outputs 0 and 1 with metronome outputs
        // 2 and 3 give the mask 1111.
        outputs |= dm.metroOutChannels;
        config.outputChannels = outputs;
        // With this flag left on, the manager would ignore the mask and choose the channels
        // itself.
        config.useDefaultOutputChannels = false;
        error = applySetup (config);
        // The box is set from the device that is really current, so after a failure it doesn't go
        // on showing the rejected choice.
        showCurrentDeviceInOutputBox();
        updateControlPanelButton();
        resized();
    }
    else if (bufferSizeChanged && bufferSizeBox != nullptr && bufferSizeBox->getSelectedId() > 0)
    {
        config.bufferSize = bufferSizeBox->getSelectedId();
        error = applySetup (config);
    }

    // Success leaves the error empty, and an empty message shows nothing.
    showErrorMessage ("Error when trying to open audio device!", error);
}

// Opens the device's own panel and restarts the device if the panel reports a change.
void myAudioDeviceSettingsPanel::controlPanelButtonClicked()
{
    auto* device = setup.manager.getCurrentAudioDevice();
    if (device == nullptr)
        return;

    bool changed = false;
    {
        // The inner scope ends the blocker before the restart, so the application takes input
        // again by then.
        ModalBlocker blocker;
        try
        {
            changed = device->showControlPanel();
        }
        catch (const std::exception& e)
        {
            showErrorMessage ("Error when trying to open audio device control panel!",
                              "Exception while opening the device control panel: " + juce::String (e.what()));
            return;
        }
        catch (...)
        {
            showErrorMessage ("Error when trying to open audio device control panel!",
                              "Unknown exception while opening the device control panel.");
            return;
        }
    }

    // A true result means that the device has to be closed and reopened for its new settings to
    // apply.
    if (changed)
    {
        showErrorMessage ("Error when trying to restart audio device!", resetDevice());
        // The device's panel may have left another window in front of ours.
        if (auto* top = page.getTopLevelComponent())
            top->toFront (true);
    }
}

void myAudioDeviceSettingsPanel::resetDeviceButtonClicked()
{
    showErrorMessage ("Error when trying to restart audio device!", resetDevice());
}

// Tries three ways to get sound back, each only if the one before failed: close and reopen the
// device, let the engine restore it, open the default device. Returns empty text as soon as one
// works.
juce::String myAudioDeviceSettingsPanel::resetDevice()
{
    auto& dm = setup.manager;
    juce::String error;
    try
    {
        dm.closeAudioDevice();
    }
    catch (const std::exception& e)
    {
        error = "Exception while closing the audio device: " + juce::String (e.what());
    }
    catch (...)
    {
        error = "Unknown exception while closing the audio device.";
    }

    // A device that failed to close isn't restarted; control goes on to the engine's recovery with
    // the error kept.
    if (error.isEmpty())
    {
        try
        {
            dm.restartLastAudioDevice();
        }
        catch (const std::exception& e)
        {
            error = "Exception while restarting the audio device: " + juce::String (e.what());
        }
        catch (...)
        {
            error = "Unknown exception while restarting the audio device.";
        }
    }

    // The restart returns no result, so the absence of an exception proves nothing: a device must
    // exist and be open.
    if (error.isEmpty() && dm.getCurrentAudioDevice() != nullptr && dm.getCurrentAudioDevice()->isOpen())
        return {};

    if (auto* engine = AudioEngine::getInstance())
    {
        engine->OnDeviceStopped();
        // A successful recovery returns empty text even if an earlier step left an error, so the
        // user isn't told about a problem already solved.
        if (engine->RestoreAudioDevice())
            return {};

        logLine ("Falling back to default audio device...");
        if (auto* engineManager = engine->getDeviceManager())
            engineManager->closeAudioDevice();
        const auto fallbackError = engine->InitialiseDevice (nullptr, {});
        if (fallbackError.isNotEmpty())
        {
            logLine ("Error falling back to default audio device");
            logLine (fallbackError);
            // The fallback's own error goes only to the log; the user sees the first error or the
            // general message below.
            engine->setNoAudioDevice (true);
        }
        else
        {
            logLine ("    ...default audio device opened");
            // An empty error text doesn't prove that a device was opened, so the engine's flag
            // follows what its manager really has.
            const bool hasDevice = engine->getDeviceManager() != nullptr
                                   && engine->getDeviceManager()->getCurrentAudioDevice() != nullptr;
            engine->setNoAudioDevice (! hasDevice);
            if (hasDevice)
                return {};
        }
    }

    return error.isNotEmpty() ? error
                              : juce::String ("Tune Forge couldn't restart the audio device. Please reconnect it or select another device.");
}

// Logs the error and shows it without blocking. Empty messages are ignored, so callers can pass a
// result on unchecked.
void myAudioDeviceSettingsPanel::showErrorMessage (const juce::String& title, const juce::String& message)
{
    if (message.isEmpty())
        return;
    logLine (title);
    logLine (message);

    // Only one box exists at a time; a newer error closes the older one.
    messageBox.reset();
    messageBox = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::WarningIcon, this);
    messageBox->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    // The box is answered later, when the panel may be gone; the safe pointer then reads as null.
    juce::Component::SafePointer<myAudioDeviceSettingsPanel> safeThis (this);
    // The raw pointer is only compared, never followed, so it does no harm once the box has been
    // deleted.
    auto* box = messageBox.get();
    // The closing argument false keeps JUCE from deleting the box on dismissal, since messageBox
    // owns it.
    messageBox->enterModalState (true, juce::ModalCallbackFunction::create ([safeThis, box] (int)
    {
        // The box is ours: close it once the user has answered, unless a later one replaced it.
        if (safeThis != nullptr && safeThis->messageBox.get() == box)
            juce::MessageManager::callAsync ([safeThis, box]
            {
                // The box can't be destroyed inside its own modal callback, so that waits for a
                // later message. Panel and box are checked again because either may have gone in
                // between.
                if (safeThis != nullptr && safeThis->messageBox.get() == box)
                    safeThis->messageBox.reset();
            });
    }), false);
}
