/*
 * Fills two tool bars from one item factory, places the time display between them and keeps the
 * buttons and snap chooser in step with the models. Changes arrive through the transport and beats
 * listeners; a choice in the combo box goes the other way, into the beats model. Items are looked
 * up by id and cast, so code using them copes with a missing one. The destructor unregisters
 * first, then deletes the items, then the factory they refer to.
 */
#include "practice/ControlBar.h"

#include "core/DataModelStore.h"
#include "look/ThemeColourTable.h"
#include "music/MetronomeDataModel.h"
#include "practice/ComboBoxToolbarItem.h"
#include "practice/CountInOptionsPopup.h"
#include "views/WaveformViewHost.h"

ControlBar::ControlBar (PracticeHost& practiceHost, DspDataModel& dspModel, TransportModel& transportModel,
                        BeatsDataModel& beatsModel, ChordsDataModel& chords, MetronomeDataModel& metronomeModel,
                        KeyTrainerDataModel& keyTrainer, juce::ApplicationCommandManager& manager)
    : host (practiceHost), commandManager (manager), transport (transportModel), beats (beatsModel), dsp (dspModel),
      metronome (metronomeModel),
      factory (std::make_unique<ControlBarItemFactory> (*this, practiceHost, manager, dspModel))
{
    setName ("ControlBar");

    addAndMakeVisible (leftToolbar);
    addAndMakeVisible (rightToolbar);
    // addDefaultItems asks the factory for its default set at once, so the index must be set
    // before each call.
    factory->defaultSetIndex = 0;
    leftToolbar.addDefaultItems (*factory);
    factory->defaultSetIndex = 1;
    rightToolbar.addDefaultItems (*factory);
    for (auto* bar : { &leftToolbar, &rightToolbar })
    {
        bar->setLookAndFeel (&getLookAndFeel());
        bar->setStyle (juce::Toolbar::iconsWithText);
    }

    if (auto* snap = dynamic_cast<ComboBoxToolbarItem*> (findItem (17)))
    {
        snapCombo = &snap->comboBox;
        snapCombo->addListener (this);
        // Combo ids are the snapping value plus 1, because JUCE reserves id 0 for no selection.
        snapCombo->setSelectedId ((int) beats.getSnapping() + 1, juce::sendNotificationAsync);
    }

    centreDisplay = std::make_unique<TimeAndOverviewItem> (host, beats, transport, chords, dsp, keyTrainer, metronome);
    addAndMakeVisible (*centreDisplay);

    if (! transport.listeners.contains (this))
        transport.listeners.add (this);
    beats.addListener (this);
    centreDisplay->setEnabled (false);
    if (auto* play = dynamic_cast<juce::Button*> (findItem (9)))
        play->setToggleState (false, juce::dontSendNotification);
}

ControlBar::~ControlBar()
{
    transport.listeners.remove (this);
    beats.removeListener (this);
    // Must come before the tool bars are cleared, which deletes the combo box.
    if (snapCombo != nullptr)
        snapCombo->removeListener (this);
    // The items were made by the factory: the tool bars go before it.
    leftToolbar.clear();
    rightToolbar.clear();
    factory.reset();
    centreDisplay.reset();
}

juce::ToolbarItemComponent* ControlBar::findItem (int itemId) const
{
    for (auto* bar : { &leftToolbar, &rightToolbar })
        for (int i = 0; i < bar->getNumItems(); ++i)
            if (bar->getItemId (i) == itemId)
                return bar->getItemComponent (i);
    return nullptr;
}

void ControlBar::showViewerButtons (int viewer, bool waveformAllowed)
{
    auto* wave = dynamic_cast<juce::Button*> (findItem (24));
    auto* mixer = dynamic_cast<juce::Button*> (findItem (25));
    // Both buttons share a radio group, so lighting one turns the other off. Without a
    // notification their onClick does not run, and no view command is sent back.
    if (auto* lit = viewer == 0 ? wave : mixer)
        lit->setToggleState (true, juce::dontSendNotification);
    if (wave != nullptr)
        wave->setEnabled (waveformAllowed);
}

void ControlBar::showCountInOptions (juce::Component& target)
{
    juce::PopupMenu menu;
    menu.addCustomItem (-1, std::make_unique<CountInOptionsPopup> (metronome), nullptr);
    // Returns at once while the menu stays open, so the result is not waited for here.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target));
}

void ControlBar::playStateChanged (PlayState state)
{
    // Any state but stopped keeps the display enabled, while the play button is lit in the playing
    // state alone.
    centreDisplay->setEnabled (state != PlayState::stopped);
    if (auto* play = dynamic_cast<juce::Button*> (findItem (9)))
        play->setToggleState (state == PlayState::playing, juce::dontSendNotification);
}

void ControlBar::snappingChanged (SnappingValue snapping)
{
    // This leads back to comboBoxChanged, which writes the same value to the model. The round ends
    // there, since selecting the id already selected sends no notification.
    if (snapCombo != nullptr)
        snapCombo->setSelectedId ((int) snapping + 1, juce::sendNotificationAsync);
}

void ControlBar::comboBoxChanged (juce::ComboBox* box)
{
    // The selected id is 0 when no listed item is chosen; without this test it would be cast to a
    // snapping value of -1.
    if (box != snapCombo || snapCombo->getSelectedId() < 1)
        return;
    beats.setSnapping ((SnappingValue) (snapCombo->getSelectedId() - 1), nullptr);
}

void ControlBar::paint (juce::Graphics& g)
{
    const auto c = findColour (ThemeColourTable::colourId (ThemeColourTable::controlBarSurface));
    const auto channel = [] (juce::uint8 v, bool top)
    {
        // The top moves a channel towards white and the bottom towards black: 100 becomes 144 at
        // the top and 83 at the bottom.
        return (juce::uint8) (top ? 255.0f - (255.0f - (float) v) * 0.71428573f : (float) v * 0.8333333f);
    };
    const auto shade = [&] (bool top)
    {
        return juce::Colour::fromRGBA (channel (c.getRed(), top), channel (c.getGreen(), top), channel (c.getBlue(), top), c.getAlpha());
    };
    g.setGradientFill (juce::ColourGradient (shade (true), 0.0f, 0.0f, shade (false), 0.0f, (float) getHeight() - 1.0f, false));
    g.fillAll();

    if (leftToolbar.getNumItems() == 0)
    {
        g.setColour (juce::Colours::white);
        g.setFont (14.0f);
        g.drawText ("No icons found", getLocalBounds(), juce::Justification::centred, true);
    }
}

void ControlBar::resized()
{
    const int W = getWidth(), H = getHeight();
    const int T = juce::jmin (leftToolbar.getStyle() == juce::Toolbar::iconsWithText ? 46 : 36, H);
    // The side bars leave 270 pixels for the centre where they can. A width of 1000 gives 365, 270
    // and 365; a width of 150 gives 100 to the left bar, 50 to the right and nothing to the
    // centre.
    const int S = juce::jmax (100, (W - 270) / 2);
    const int L = juce::jmin (W, S);
    leftToolbar.setBounds (0, (H - T) / 2, L, T);
    const int R = juce::jmin (W - L, S);
    rightToolbar.setBounds (W - R, (H - T) / 2, R, T);
    const int y = juce::jmin (H, 5);
    // The margins shrink before the height can go negative: a bar 50 high gives a display 40 high,
    // one 8 high gives 0.
    centreDisplay->setBounds (L, y, W - L - R, H - y - juce::jmin (H - y, 5));
}
