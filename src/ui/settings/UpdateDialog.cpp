/*
 * Shows the newer version, an optional server message and three choices, and stores what the user
 * decides. The buttons first store the "no automatic check" toggle and then end the modal state of
 * the enclosing window through finish: 1 for the download page, -1 for ignore and later. The
 * dialog opens the release notes itself, but for the download it just reports the result. Without
 * a settings file the choices still close the window and nothing is written to disk.
 */
#include "settings/UpdateDialog.h"

#include "document/AppSettings.h"
#include "core/DesktopOpener.h"
#include "look/ThemeColourTable.h"
#include "settings/LatestVersionCheckerAndUpdater.h"

namespace
{
const juce::String siteRoot { "https://www.corvanesound.com" };


// Shrinks each channel's distance to 255 by the factor f and keeps alpha. With amount 0.1, f is
// about 0.909, so a channel of 100 becomes 255 - 155 * 0.909, rounded to 114; 255 stays 255.
juce::Colour brighterBy (juce::Colour c, float amount)
{
    const auto f = 1.0f / (1.0f + amount);
    auto channel = [f] (juce::uint8 v) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - v) * f); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// Scales each channel towards 0 instead: with amount 0.05 a channel of 100 becomes 95, and 0 stays
// 0.
juce::Colour darkerBy (juce::Colour c, float amount)
{
    const auto f = 1.0f / (1.0f + amount);
    auto channel = [f] (juce::uint8 v) { return (juce::uint8) juce::roundToInt (v * f); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace

juce::String UpdateDialog::releaseNotesAddress() { return siteRoot + "/pages/tune-forge-release-notes"; }
juce::String UpdateDialog::downloadPageAddress() { return siteRoot + "/pages/download"; }

juce::PropertiesFile* UpdateDialog::settingsFile() const
{
    return settings != nullptr ? settings->getPropertiesFile() : nullptr;
}

UpdateDialog::UpdateDialog (AppSettings* appSettings, const juce::String& version, const juce::String& userMessage)
    : settings (appSettings), newVersion (version)
{
    headingLabel.setText ("A new version of " + applicationName + " is available!", juce::dontSendNotification);
    headingLabel.setFont (juce::Font (24.0f, juce::Font::bold));
    headingLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (headingLabel);

    versionInfoLabel.setText ("Version " + newVersion + " is available.  You have version "
                                  + LatestVersionCheckerAndUpdater::getCurrentVersionString(),
                              juce::dontSendNotification);
    versionInfoLabel.setFont (juce::Font (20.0f));
    versionInfoLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (versionInfoLabel);

    const auto message = userMessage.trim();
    // Settled before setSize at the end, because both the height and the layout in resized depend
    // on it.
    showsServerMessage = message.isNotEmpty();
    if (showsServerMessage)
    {
        // Plain label text: nothing in the message is interpreted.
        serverMessageLabel.setText (message, juce::dontSendNotification);
        serverMessageLabel.setFont (juce::Font (16.0f));
        serverMessageLabel.setJustificationType (juce::Justification::centred);
        // A scale of 1 keeps JUCE from squeezing long text horizontally to make it fit.
        serverMessageLabel.setMinimumHorizontalScale (1.0f);
        addAndMakeVisible (serverMessageLabel);
    }

    releaseNotesLink.setButtonText ("View release notes");
    releaseNotesLink.setTooltip ({});
    // Opened through the argument-list opener instead of the framework's launch.
    releaseNotesLink.onClick = [] { DesktopOpener::open (releaseNotesAddress()); };
    addAndMakeVisible (releaseNotesLink);

    addAndMakeVisible (downloadPageButton);
    addAndMakeVisible (ignoreReleaseButton);
    addAndMakeVisible (laterButton);

    // A stored value of any kind ticks the toggle, even "0"; what counts is that the text is not
    // empty. Setting it without notification avoids writing the value straight back.
    if (auto* props = settingsFile())
        noAutoCheckToggle.setToggleState (props->getValue (SettingsKeys::DontAskIfAutoUpdate).isNotEmpty(),
                                          juce::dontSendNotification);
    addAndMakeVisible (noAutoCheckToggle);

    downloadPageButton.onClick = [this] {
        storeNoAutoCheckSetting();
        finish (1);
    };
    ignoreReleaseButton.onClick = [this] {
        storeNoAutoCheckSetting();
        // Kept in the running settings object as well as in the file, so the choice is known in
        // memory without reading the file again.
        if (settings != nullptr)
            settings->m_ignoreThisReleaseVersion = newVersion;
        if (auto* props = settingsFile())
        {
            props->setValue (SettingsKeys::IgnoreThisReleaseVersion, newVersion);
            props->saveIfNeeded();
        }
        finish (-1);
    };
    laterButton.onClick = [this] {
        storeNoAutoCheckSetting();
        finish (-1);
    };
    noAutoCheckToggle.onClick = [this] { storeNoAutoCheckSetting(); };

    // Called by hand for the first colouring; afterwards the framework calls it when the look
    // changes.
    lookAndFeelChanged();
    setSize (600, showsServerMessage ? 250 : 200);
}

UpdateDialog::~UpdateDialog() = default;

// Outside a DialogWindow this does nothing, so a button click then stores its settings without
// closing anything.
void UpdateDialog::finish (int result)
{
    // The window the dialog is shown in, once it is in one.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

// Unticking removes the key instead of storing 0, which the constructor would read as ticked.
void UpdateDialog::storeNoAutoCheckSetting()
{
    auto* props = settingsFile();
    if (props == nullptr)
        return;
    if (noAutoCheckToggle.getToggleState())
        props->setValue (SettingsKeys::DontAskIfAutoUpdate, 1);
    else
        props->removeValue (SettingsKeys::DontAskIfAutoUpdate);
    props->saveIfNeeded();
}

void UpdateDialog::lookAndFeelChanged()
{
    // setColour keeps a fixed copy on the button, so the colour has to be fetched again after each
    // theme change.
    laterButton.setColour (juce::TextButton::buttonColourId,
                           findColour (ThemeColourTable::colourId (ThemeColourTable::controlSurface)));
}

void UpdateDialog::paint (juce::Graphics& g)
{
    const auto c = findColour (juce::AlertWindow::backgroundColourId);
    const auto w = (float) getWidth();
    // The gradient runs from lighter at the top to darker at the bottom, leaning slightly right:
    // at width 600 from x 300 to 330.
    g.setGradientFill (juce::ColourGradient (brighterBy (c, 0.1f), 0.5f * w, 0.0f, darkerBy (c, 0.05f), 0.55f * w,
                                             (float) getHeight(), false));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
}

// The heights set in the constructor are made for these strips. Without a message they take 115
// from the top and 63 from the bottom, 178 of the 180 inside the margins; the message adds 49,
// giving 227 of 230.
void UpdateDialog::resized()
{
    auto r = getLocalBounds().reduced (10);
    const int w = r.getWidth();

    headingLabel.setBounds (r.removeFromTop (45));
    r.removeFromTop (5);
    versionInfoLabel.setBounds (r.removeFromTop (25));
    r.removeFromTop (10);
    if (showsServerMessage)
    {
        serverMessageLabel.setBounds (r.removeFromTop (44));
        r.removeFromTop (5);
    }
    releaseNotesLink.setBounds (r.removeFromTop (25));
    r.removeFromTop (5);

    auto toggleRow = r.removeFromBottom (20);
    r.removeFromBottom (15);
    auto buttonRow = r.removeFromBottom (28);

    // Trims 8 from each side, and less in a narrow column so the width does not fall below zero:
    // 193 becomes 177, while 10 loses 8 and then 2.
    auto placeButton = [] (juce::Button& b, juce::Rectangle<int> column) {
        b.setBounds (column.withTrimmedLeft (juce::jmin (8, column.getWidth()))
                         .withTrimmedRight (juce::jmin (8, juce::jmax (0, column.getWidth() - 8))));
    };
    placeButton (downloadPageButton, buttonRow.removeFromLeft (w / 3));
    placeButton (ignoreReleaseButton, buttonRow.removeFromLeft (w / 3));
    // Takes what the divisions leave over: of 580, two columns get 193 and this one 194.
    placeButton (laterButton, buttonRow);

    noAutoCheckToggle.setBounds (toggleRow);
    noAutoCheckToggle.changeWidthToFitText();
    // Fitting the width to the text leaves the toggle at the left, so it is centred again; the 10
    // is the margin taken off at the start.
    noAutoCheckToggle.setCentrePosition (10 + w / 2, noAutoCheckToggle.getBounds().getCentreY());
}
