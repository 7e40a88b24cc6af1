/*
 * Lays out and paints a track's title panel and runs its context menu. The menu button and a
 * right-click both lead to showContextMenu, which fills the items through the supplied build
 * function, shows them asynchronously and passes the result to the chosen function. Recolouring
 * and the scheme editor act only on a MarkerTrack; for other tracks they do nothing.
 */
#include "views/TrackHeader.h"
#include "look/AppLookAndFeel.h"
#include "views/MarkerTrack.h"
#include "views/WaveformViewHost.h"

TrackHeader::TrackHeader (WaveformViewHost& viewHost, const juce::String& title, juce::Component* t, const juce::String& folder,
                          Menu contextMenu)
    : titleLabel (title, title), host (viewHost), track (t), presetFolder (folder), menu (std::move (contextMenu))
{
    addAndMakeVisible (titleLabel);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setEditable (false, false, false);
    titleLabel.setWantsKeyboardFocus (false);
    // Clicks on the title pass through to the header, whose mouseDown opens the menu.
    titleLabel.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (menuButton);
    menuButton.onClick = [this] {
        // The button works without a track; a right-click then also needs opensMenuWithoutTrack.
        if (track == nullptr || trackIsEnabled())
            showContextMenu();
        // The menu is asynchronous and may still be open here, so the button is set back to its
        // idle look at once.
        menuButton.setState (juce::Button::buttonNormal);
    };
    // Sets the title's font and colours for the first time.
    lookAndFeelChanged();
}

TrackHeader::~TrackHeader() = default;

bool TrackHeader::trackIsEnabled() const
{
    return track != nullptr && track->isEnabled();
}

void TrackHeader::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu() || ! isEnabled())
        return;
    if (trackIsEnabled() || (track == nullptr && opensMenuWithoutTrack()))
        showContextMenu();
}

void TrackHeader::fillMenu (juce::PopupMenu& items) const
{
    if (menu.build)
        menu.build (items);
}

void TrackHeader::menuItemChosen (int result)
{
    if (menu.chosen)
        menu.chosen (*this, result);
}

void TrackHeader::showContextMenu()
{
    if (! hasMenu())
        return;
    juce::PopupMenu items;
    items.setLookAndFeel (&getLookAndFeel());
    fillMenu (items);
    host.commandStatusChanged();
    // The header may be deleted while the menu is open; its result is then ignored.
    juce::Component::SafePointer<TrackHeader> safe (this);
    items.showMenuAsync (juce::PopupMenu::Options(), [safe] (int result) {
        if (safe != nullptr)
            safe->menuItemChosen (result);
    });
}

void TrackHeader::lookAndFeelChanged()
{
    // The typeface exists only in the application's own look; under another look, or before it is
    // loaded, the default font serves at the same height.
    if (auto* app = dynamic_cast<AppLookAndFeel*> (&getLookAndFeel()); app != nullptr && app->mediumTypeface != nullptr)
        titleLabel.setFont (juce::Font (app->mediumTypeface).withHeight (16.0f));
    else
        titleLabel.setFont (juce::Font (16.0f));
    titleLabel.setColour (juce::Label::textColourId, findColour (onSurfaceColourId));
    titleLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
}

void TrackHeader::paint (juce::Graphics& g)
{
    const auto surface = findColour (surface2ColourId);
    g.setGradientFill (juce::ColourGradient (surface, 0.0f, 0.0f, surface.darker (0.3f), 0.0f, (float) getHeight(), false));
    g.fillAll();
    g.setColour (titleLabel.findColour (surface2ColourId).brighter (0.2f));
    g.drawRect (getLocalBounds().toFloat(), 0.5f);
}

void TrackHeader::resized()
{
    const int w = getWidth(), h = getHeight();
    const int x = juce::jmin (5, w);
    // Keeps 10 pixels free at the right and the width at 0 or above: w = 100 gives 85, and w = 3
    // gives x = 3 and width 0.
    titleLabel.setBounds (x, 0, juce::jmax (0, w - x - 10), h);
    if (menuButton.isVisible())
        menuButton.setTopLeftPosition (w - menuButton.getWidth() - 2, 1);
}

void TrackHeader::refreshTrackColours()
{
    if (auto* marker = dynamic_cast<MarkerTrack*> (track))
        if (auto set = marker->getLabelSet())
            set->applyColourSchemeToTrack (marker);
}

void TrackHeader::editLabelSet()
{
    // The editor needs a marker track for its name and label set, so other tracks open nothing.
    auto* marker = dynamic_cast<MarkerTrack*> (track);
    if (marker == nullptr)
        return;
    host.showLabelSetEditor (marker->getTrackName() + " Label-Color Scheme Editor", marker->getLabelSet(), marker, this, {}, {}, presetFolder);
}
