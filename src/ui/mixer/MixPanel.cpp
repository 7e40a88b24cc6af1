/*
 * Joins the mixer strips and the stem controls in one sideways scrolling row, and turns button
 * clicks into commands or controller requests. The controller is told when the panel is made and
 * when it goes, and setStemsState is where the stem status reaches the buttons and the status
 * text. Separation jobs arrive through jobAdded and jobFinished, which put a veil and a gauge over
 * the panel and take them off again. The generate dialog's last choice is kept in the settings
 * tree when that is valid.
 */
#include "mixer/MixPanel.h"

#include "core/CommandIDs.h"
#include "core/DesktopOpener.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "look/ProgressGaugeGuiAttachment.h"
#include "look/ThemeColourTable.h"
#include "look/layOutComponentsInRow.h"
#include "stems/StemsDataModel.h"
#include "mixer/GenerateStemsDialog.h"

namespace
{
    const juce::Colour lightGreen (0xff90ee90);
    const juce::Identifier lastGeneratedStems ("LastGeneratedStems");
    const juce::Identifier stemModelId ("StemModelId");

    // The folder goes to the file manager as one argument: no shell sees it.
    void openInFileManager (const juce::File& folder)
    {
        DesktopOpener::open (folder.getFullPathName());
    }
}

MixPanel::MixPanel (Host& panelHost, Controller& panelController, StemsDataModel& stemsModel, juce::ValueTree settings,
                    ProgressMonitoredThreadPool* threadPool, juce::ValueTree metronomeTree)
    : ProgressMonitorSite ("Separate Tracks", "Separating Tracks", *this, threadPool), mixer (panelController, metronomeTree),
      host (panelHost), controller (panelController), stems (stemsModel), settingsTree (std::move (settings))
{
    setName ("MixPanel");
    setWantsKeyboardFocus (false);
    // This order is the row order of the generate dialog.
    fourStemNames = { "Drums", "Bass", "the rest", "Vocals" };
    revealFolder = openInFileManager;

    // The panel owns viewed as a member, so false keeps the viewport from deleting it.
    viewport.setViewedComponent (&viewed, false);
    viewport.setScrollBarsShown (false, true);
    addAndMakeVisible (viewport);
    viewed.addAndMakeVisible (mixer);
    viewed.addAndMakeVisible (group);
    group.setTextLabelPosition (juce::Justification::centred);

    setupAttachedLabel (statusTitle, nullptr, false);
    setupAttachedLabel (statusText, nullptr, false);
    for (auto* c : std::initializer_list<juce::Component*> { &statusTitle, &statusText, &generateButton, &saveButton, &showButton })
        group.addAndMakeVisible (c);
    // These bounds are relative to the group, not to the panel; the lowest button ends at 191 + 24
    // = 215, inside the 220 high row.
    statusTitle.setBounds (10, 32, 50, 24);
    statusText.setBounds (55, 32, 105, 24);
    generateButton.setBounds (10, 70, 140, 24);
    saveButton.setBounds (10, 100, 140, 24);
    showButton.setBounds (10, 191, 140, 24);
    for (auto* b : { &generateButton, &saveButton, &showButton })
        b->setWantsKeyboardFocus (false);

    // The command decides: it is off without audio, for external stems, during
    // a generation, a save or a count-in, and then nothing opens.
    generateButton.onClick = [this]
    {
        // The last argument makes the call asynchronous, so the click handler returns before the
        // command runs.
        host.commandManager().invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::generateStems), true);
    };
    saveButton.onClick = [this] { controller.saveStemsRequested(); };
    showButton.onClick = [this] {
        // revealFolder is public and can be emptied, and calling an empty std::function throws.
        if (! revealFolder)
            return;
        const juce::String folder (stems.getStemFolder (true));
        // The absolute path test comes first because juce::File expects a full path; an empty or
        // relative folder therefore opens nothing.
        if (juce::File::isAbsolutePath (folder) && juce::File (folder).isDirectory())
            revealFolder (juce::File (folder));
    };
    // The panel starts out as having no stems. The controller is told last, when the children and
    // callbacks are in place, because it may call straight back into the panel.
    setStemsState (0, false, false);
    controller.panelMade (*this, host.player());
}

MixPanel::~MixPanel()
{
    // The controller hears of it first, while all members still exist.
    controller.panelGoing (*this);
    viewport.setViewedComponent (nullptr, false);
    // The gauge is shared and may outlive the panel, so it must not stay among its children.
    if (gauge != nullptr)
        removeChildComponent (gauge.get());
}

// Buttons, caption and status each follow their own rule: saving needs state 1 or 2 as well as
// canSave, showing the folder needs only files, and external stems (3) block generating. State 0
// also puts the visible stem strips back to full gain, centre pan, no mute and no solo.
void MixPanel::setStemsState (int state, bool canSave, bool hasStemFiles)
{
    generateButton.setEnabled (state != 3);
    saveButton.setEnabled ((state == 1 || state == 2) && canSave);
    showButton.setEnabled (hasStemFiles);
    // A reset of what the strips show: it reports nothing back, or its echo,
    // arriving once no stem mixer is held, would land on the song's own Mix.
    if (state == 0)
        for (int h : mixer.getVisibleIndices())
            if (h >= 0 && h < MixerComponent::maxStemStrips)
            {
                auto& s = mixer.stemStrip (h);
                s.fader.setValue (1.0, juce::dontSendNotification);
                s.panSlider.setValue (0.0, juce::dontSendNotification);
                s.muteButton.setToggleState (false, juce::dontSendNotification);
                s.soloButton.setToggleState (false, juce::dontSendNotification);
            }
    // State 1 without files on disk still reads "Generate Stems"; state 2, or any state with
    // files, reads "Re-Generate Stems".
    const juce::String caption = (state == 2 || hasStemFiles) ? "Re-Generate Stems" : "Generate Stems";
    if (generateButton.getButtonText() != caption)
    {
        generateButton.setButtonText (caption);
        generateButton.repaint();
    }
    if (state == 3)
    {
        statusText.setText ("External Stems Loaded", juce::dontSendNotification);
        statusText.setColour (juce::Label::textColourId, lightGreen);
    }
    else if (state == 1 || state == 2)
    {
        statusText.setText ("Stems loaded", juce::dontSendNotification);
        statusText.setColour (juce::Label::textColourId, lightGreen);
    }
    else if (hasStemFiles)
    {
        statusText.setText ("Stems saved", juce::dontSendNotification);
        statusText.setColour (juce::Label::textColourId, lightGreen);
    }
    else
    {
        statusText.setText ("No stems", juce::dontSendNotification);
        // Without a colour of its own the label falls back to the one it inherits, which undoes
        // the green of an earlier state.
        statusText.removeColour (juce::Label::textColourId);
    }
    // This has to follow setText, since it measures the text now in the label.
    fitStatusText();
}

// Starts from the default font on each call, so a shorter status gets its full size back. With a
// border of 5 at the sides and 1 above and below, the 105 by 24 label leaves 95 by 22, and a
// longer text gets a font at most 11 high, which makes room for two lines.
void MixPanel::fitStatusText()
{
    // A status too long for its one line ("External Stems Loaded") takes two
    // smaller ones in the same place rather than being cut short.
    const auto normal = makeDefaultLabelFont();
    const auto border = statusText.getBorderSize();
    const int width = statusText.getWidth() - border.getLeftAndRight();
    const int height = statusText.getHeight() - border.getTopAndBottom();
    if (normal.getStringWidthFloat (statusText.getText()) <= (float) width)
        statusText.setFont (normal);
    else
        statusText.setFont (normal.withHeight (juce::jmin (normal.getHeight(), (float) height / 2.0f)));
}

void MixPanel::ShowGenerateStemsDialog()
{
    juce::StringArray last;
    // Names are split at line breaks only, so "the rest" stays one name in spite of its space.
    if (settingsTree.isValid())
        last.addTokens (settingsTree.getProperty (lastGeneratedStems).toString(), "\n", {});
    last.removeEmptyStrings();
    // With nothing remembered, all four stems start ticked; the order here does not matter, as the
    // dialog only asks whether a name is contained.
    if (last.isEmpty())
        last = { "Vocals", "Bass", "Drums", "the rest" };
    const int quality = settingsTree.isValid() ? (int) settingsTree.getProperty (IDs::StemQuality, 0) : 0;
    const auto& listB = otherStemNames.empty() ? fourStemNames : otherStemNames;

    // The panel can be destroyed while the dialog is open, so the callback holds a pointer that
    // then turns null.
    juce::Component::SafePointer<MixPanel> safe (this);
    GenerateStemsDialog::ShowDialog (fourStemNames, listB, last, quality, 4,
        [safe] (const std::vector<std::string>& chosen, int q, int model) {
            // An empty list means a cancelled dialog or no ticks; either way the remembered choice
            // stays as it was and nothing is requested.
            if (safe == nullptr || chosen.empty())
                return;
            juce::StringArray names;
            for (const auto& n : chosen)
                names.add (n);
            if (safe->settingsTree.isValid())
            {
                safe->settingsTree.setProperty (lastGeneratedStems, names.joinIntoString ("\n"), nullptr);
                // Stored as a bool, which reads back as 0 or 1 the next time the dialog opens.
                safe->settingsTree.setProperty (IDs::StemQuality, q > 0, nullptr);
                safe->settingsTree.setProperty (stemModelId, 4, nullptr);
            }
            safe->controller.generateStemsRequested (chosen, model);
        },
        getTopLevelComponent());
}

// Acts only on becoming visible. If the host switches the main panel to its stems view, that is
// all; otherwise stems found on disk are enabled from here.
void MixPanel::visibilityChanged()
{
    if (! isVisible())
        return;
    if (host.showStemsView())
        return;
    if (stems.countStemFilesOnDisk() != 0)
        stems.setStemsEnabled (true, true, true);
}

void MixPanel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (ThemeColourTable::colourId (0)));
}

void MixPanel::resized()
{
    viewport.setBounds (0, 0, getWidth(), 220);
    const int c = mixer.getStripWidth();
    // With four stems and a strip width of 82 this is 328 + 20 = 348, the same stem block and gap
    // that MixerComponent counts in its own width.
    const int s = mixer.isShowingStems() ? mixer.getNumVisibleStems() * c + c / 4 : 0;
    mixer.setSize (mixer.getWidth(), 220);
    layOutComponentsInRow ({ 0, 0, getWidth(), 220 }, { &mixer, &group }, { 3 * c + 4 + s, 160 }, 30, scale);
    // The content ends just past the group; when that is wider than the viewport, the horizontal
    // bar appears.
    viewed.setSize (group.getRight() + 2, getHeight());
    if (gauge != nullptr)
        layOutGauge();
}

// Centres the gauge at no more than 400 by 30: in a panel of 1000 by 220 it sits at 300, 95. A
// smaller panel shrinks it to fit.
void MixPanel::layOutGauge()
{
    blankingWindow.setBounds (getLocalBounds());
    const int w = juce::jmin (getWidth(), 400), h = juce::jmin (getHeight(), 30);
    gauge->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}

void MixPanel::jobAdded (std::shared_ptr<ProgressMonitorTask> task)
{
    if (task == nullptr || task->name.find ("Separate Tracks") == std::string::npos)
        return;
    showGauge (std::make_shared<ProgressGaugeGuiAttachment> ("Separating Tracks", task, true));
}

void MixPanel::jobFinished (std::shared_ptr<ProgressMonitorTask> task)
{
    // The gauge is passed by value, so this copy keeps it alive until removeGauge returns, even if
    // the member is cleared meanwhile.
    if (task != nullptr && task->name.find ("Separate Tracks") != std::string::npos)
        removeGauge (gauge);
}

// Accepts only a progress gauge whose task has exactly this name; anything else leaves the panel
// uncovered.
void MixPanel::showGauge (std::shared_ptr<GuiAttachment> newGauge)
{
    auto* g = dynamic_cast<ProgressGaugeGuiAttachment*> (newGauge.get());
    if (g == nullptr || g->task == nullptr || g->task->name != "Separate Tracks")
        return;
    // Later children are drawn in front, so the veil goes in before the base class gets the gauge.
    addAndMakeVisible (blankingWindow);
    blankingWindow.setBounds (getLocalBounds());
    ProgressMonitorSite::showGauge (newGauge);
    if (gauge != nullptr)
        gauge->repaint();
    // Gives the new gauge its place through layOutGauge.
    resized();
}

void MixPanel::removeGauge (std::shared_ptr<GuiAttachment> gaugeToRemove)
{
    ProgressMonitorSite::removeGauge (gaugeToRemove);
    removeChildComponent (&blankingWindow);
}
