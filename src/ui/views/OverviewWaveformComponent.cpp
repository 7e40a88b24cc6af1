/*
 * Draws the whole song into a cached image and moves the playhead over it. Model callbacks and
 * menu choices mostly just set imageDirty or layoutDirty and ask for a repaint; paint then settles
 * the marker bounds first, redraws the image from them if needed, and adds the playhead last. The
 * playhead is not part of the image, so playback does not redraw waveform and sections. Mouse
 * presses and drags go the other way: x becomes a time, which is sent to the transport, and the
 * line moves when the transport reports back.
 */
#include "views/OverviewWaveformComponent.h"

#include "document/AppSettings.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "music/BeatsDataModel.h"
#include "views/OverViewSectionMarker.h"
#include "views/WaveformView.h"
#include "views/WaveformViewHost.h"
#include "waveform/WaveformDisplay.h"

namespace
{
    constexpr int surface0ColourId = 0x2340000;
    constexpr int playheadColourId = 0x2340012;

    // An option that was never stored counts as on, because the default is 1.
    bool readOption (const juce::ValueTree& uiState, const juce::Identifier& key)
    {
        return (int) uiState.getProperty (key, 1) != 0;
    }
}

OverviewWaveformComponent::OverviewWaveformComponent (WaveformViewHost& viewHost, ViewAreaDataModel& va, TransportModel& tr, SectionsDataModel& s,
                                                      BeatsDataModel& b, AudioThumbnailDataModel& appThumbnails,
                                                      WaveformView& view)
    : arbo::ValueTreeObjectList<GenericMarker, juce::DummyCriticalSection> (s.getSectionTimings()),
      host (viewHost), viewArea (va), sections (s), bars (b), transport (tr), thumbnails (appThumbnails.tree),
      regionMarker (va, tr, juce::LookAndFeel::getDefaultLookAndFeel().findColour (AppLookAndFeel::overviewLensColourId)),
      waveformView (view)
{
    setName ("OverviewWaveformComponent");
    const auto ui = uiState();
    showWaveform = readOption (ui, SettingsKeys::OVR_ShowWaveform);
    showSections = readOption (ui, SettingsKeys::OVR_ShowSections);
    largeText = readOption (ui, SettingsKeys::OVR_LargeText);
    // The range must be known before placePlayhead runs, which divides by its length.
    timeRange = viewArea.totalRange.get();

    thumbnails.listeners.add (this);
    viewArea.listeners.add (this);
    transport.listeners.add (this);
    sections.addListener (this);
    addAndMakeVisible (regionMarker);
    placePlayhead (transport.playheadTime.get());
    // The markers are built here and not in the list's base constructor, because createNewObject
    // and isSuitableType are overrides that a base constructor cannot reach.
    rebuildObjects();

    // A thumbnail set before this listener was added would not be announced again, so the current
    // one is fetched and passed through the same handler.
    if (auto current = thumbnails.smallThumbnail.get())
        smallThumbnailChanged (current);
}

OverviewWaveformComponent::~OverviewWaveformComponent()
{
    // The summary is shared and may live on after the strip, so it must not keep a pointer to this
    // listener.
    if (summary != nullptr)
        summary->removeChangeListener (this);
    thumbnails.listeners.remove (this);
    viewArea.listeners.remove (this);
    transport.listeners.remove (this);
    sections.removeListener (this);
    // Freeing has to happen in this destructor: deleteObject is overridden here, and the override
    // is gone once the base destructor runs.
    freeObjects();
}

juce::ValueTree OverviewWaveformComponent::uiState() const { return host.uiStateTree(); }

//==============================================================================
double OverviewWaveformComponent::timeToX (double t) const
{
    const double L = timeRange.getLength();
    if (L <= 0.0)
        return 10.0;
    return (double) (float) (t * getStripWidth() / L + 10.0);
}

// The inverse of timeToX: x = 110 in a strip 420 wide gives 50 s of a 200 s song. The result is
// not clamped, so an x left of 10 gives a negative time, which the mouse handlers raise to 0.
double OverviewWaveformComponent::xToTime (int x) const
{
    const int W = getStripWidth();
    // A strip of 20 pixels or less maps every x to the song start.
    return W <= 0 ? 0.0 : timeRange.getLength() * (x - 10) / W;
}

// The font is also remembered, and getLabelFont returns whichever one was requested last.
juce::Font OverviewWaveformComponent::getMarkerFont (int height) const
{
    font = MarkerTrackBase::getMarkerFont (height);
    return font;
}

//==============================================================================
void OverviewWaveformComponent::imageChanged()
{
    imageDirty = true;
    repaint();
}

// The line starts 0.75 left of the time's own x, so 110 becomes 109.25; paint later shifts it to
// the whole pixel 109. An empty range uses the same sum at the left end, 10 - 0.75.
void OverviewWaveformComponent::placePlayhead (double t)
{
    const double L = timeRange.getLength();
    const double x = L <= 0.0 ? 9.25 : (double) (float) (t * getStripWidth() / L) + 10.0 - 0.75;
    playhead.setX (x, 0.0f);
}

// The old summary is left before the pointer is replaced, since afterwards it can no longer be
// reached from here. A null summary is allowed and makes paint show its hint text.
void OverviewWaveformComponent::smallThumbnailChanged (std::shared_ptr<WaveformDisplay> newSummary)
{
    if (summary != nullptr)
        summary->removeChangeListener (this);
    summary = std::move (newSummary);
    if (summary != nullptr)
        summary->addChangeListener (this);
    imageChanged();
}

void OverviewWaveformComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (summary != nullptr && source == summary.get())
        imageChanged();
}

void OverviewWaveformComponent::sectionsChanged (juce::ValueTree& tree, juce::UndoManager*)
{
    // Detach from the old tree before its markers go, so that later edits to it no longer reach
    // this list.
    parent.removeListener (this);
    // Each marker leaves the array before it is deleted, so the array never holds a dangling
    // pointer.
    for (int i = objects.size(); --i >= 0;)
        deleteObject (objects.removeAndReturn (i));
    parent = tree;
    parent.addListener (this);
    rebuildObjects();
    imageDirty = layoutDirty = true;
    repaint();
}

// The new range is stored first, because placePlayhead reads the member and not the argument.
void OverviewWaveformComponent::totalRangeChanged (juce::Range<double>& range)
{
    timeRange = range;
    placePlayhead (transport.playheadTime.get());
    // The sections and the waveform are drawn for the whole range.
    imageDirty = layoutDirty = true;
    repaint();
}

// No dirty flag is set here: setX repaints just around the line, and paint reuses the cached
// image.
void OverviewWaveformComponent::playheadTimeChanged (double t) { placePlayhead (t); }

bool OverviewWaveformComponent::isSuitableType (const juce::ValueTree& tree) const { return tree.hasType (IDs::Marker); }

GenericMarker* OverviewWaveformComponent::createNewObject (const juce::ValueTree& tree)
{
    return new OverViewSectionMarker (tree, *this);
}

void OverviewWaveformComponent::newObjectAdded (GenericMarker*)
{
    layoutDirty = true;
    repaint();
}

void OverviewWaveformComponent::objectRemoved (GenericMarker*)
{
    layoutDirty = true;
    repaint();
}

//==============================================================================
juce::PopupMenu OverviewWaveformComponent::buildMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&const_cast<OverviewWaveformComponent*> (this)->getLookAndFeel());
    menu.addItem (showWaveformItem, "Show Waveform", true, showWaveform);
    menu.addItem (showSectionsItem, "Show Sections", true, showSections);
    menu.addSeparator();
    menu.addItem (largeTextItem, "Large Section Text", true, largeText);
    return menu;
}

// Without a valid settings tree the choice lasts as long as this component. The null undo manager
// keeps display options out of the undo history.
void OverviewWaveformComponent::storeOption (const juce::Identifier& key, bool value)
{
    auto ui = uiState();
    if (ui.isValid())
        ui.setProperty (key, value, nullptr);
}

// Each case flips the member first, so that layout and repaint use the new value, and stores it
// last. A dismissed menu returns 0 and ends in the default case.
void OverviewWaveformComponent::handleMenuResult (int id)
{
    switch (id)
    {
        case showWaveformItem:
            imageDirty = true;
            showWaveform = ! showWaveform;
            repaint();
            storeOption (SettingsKeys::OVR_ShowWaveform, showWaveform);
            break;
        case showSectionsItem:
        {
            imageDirty = true;
            const bool wasOff = ! showSections;
            showSections = ! showSections;
            // Bounds are refreshed when sections appear, because a text size change made while
            // they were hidden may have skipped the layout. Hiding them needs none unless one is
            // already due.
            if (wasOff || layoutDirty)
                layOutMarkers();
            repaint();
            storeOption (SettingsKeys::OVR_ShowSections, showSections);
            break;
        }
        case largeTextItem:
            imageDirty = true;
            largeText = ! largeText;
            if (showSections || layoutDirty)
                layOutMarkers();
            repaint();
            storeOption (SettingsKeys::OVR_LargeText, largeText);
            break;
        default:
            break;
    }
}

// Clearing the flag first means that a change reported while the markers are updated stays marked
// for the next paint. The blocks keep 2 pixels free at each edge.
void OverviewWaveformComponent::layOutMarkers()
{
    layoutDirty = false;
    const juce::Rectangle<int> area (2, 2, juce::jmax (getWidth() - 4, 0), juce::jmax (getHeight() - 4, 0));
    for (auto* m : objects)
        m->updateBounds (area, true, true);
}

//==============================================================================
void OverviewWaveformComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! (getParentComponent() == nullptr || getParentComponent()->isEnabled()))
        return;
    if (e.mods.isPopupMenu())
    {
        // The menu answers asynchronously, and the strip may have been deleted by then; the safe
        // pointer turns null in that case.
        juce::Component::SafePointer<OverviewWaveformComponent> safe (this);
        buildMenu().showMenuAsync (juce::PopupMenu::Options(), [safe] (int result) {
            if (safe != nullptr)
                safe->handleMenuResult (result);
        });
        return;
    }
    // A stopped transport ignores presses. A strip without usable width is left out too, since
    // xToTime would send each press to the song start.
    if (transport.playState.get() == PlayState::stopped || getStripWidth() <= 0)
        return;
    // The clamp comes after snapping, so neither the margin nor the snap can give a negative time:
    // x = 4 in a strip 420 wide is -3 s of a 200 s song and ends at 0.
    const double t = bars.snapTime (xToTime (e.getEventRelativeTo (this).getPosition().x), SnappingValue::FromSetting);
    transport.SetPlayheadTime (false, juce::jmax (t, 0.0));
}

void OverviewWaveformComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || e.mods.isPopupMenu() || transport.playState.get() == PlayState::stopped || getStripWidth() <= 0)
        return;
    const auto local = e.getEventRelativeTo (this);
    // Dragging works with the fractional mouse position, so it is finer than xToTime with its
    // whole pixels.
    double t = timeRange.getLength() * (local.position.x - 10.0) / getStripWidth();
    // During playback a drag moves freely; otherwise it snaps as a press does.
    if (transport.playState.get() != PlayState::playing)
        t = bars.snapTime (t, SnappingValue::FromSetting);
    transport.SetPlayheadTime (false, juce::jmax (t, 0.0));
}

// The event is converted to the work area's coordinates, so the wheel acts there as if it had been
// turned over that view.
void OverviewWaveformComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (waveformView.isEnabled()
        && (waveformView.getParentComponent() == nullptr || waveformView.getParentComponent()->isEnabled()))
        waveformView.mouseWheelMove (e.getEventRelativeTo (&waveformView), wheel);
}

//==============================================================================
void OverviewWaveformComponent::resized()
{
    // For a height of 40 this is 38, which gives a playhead from y = 2 with a height of 36. The x
    // is then recomputed because the strip width may have changed.
    const int hh = juce::jmax (getHeight() - 4, 0) + 2;
    playhead.area.setY ((float) juce::jmin (hh, 2));
    playhead.area.setHeight ((float) hh - playhead.area.getY());
    placePlayhead (transport.playheadTime.get());
    regionMarker.setBounds (getLocalBounds());
    imageDirty = layoutDirty = true;
}

void OverviewWaveformComponent::paint (juce::Graphics& g)
{
    const int width = getWidth(), height = getHeight();
    // Layout must come before the image, since the blocks are drawn from their bounds, and new
    // bounds make the old image stale.
    if (layoutDirty)
    {
        layOutMarkers();
        imageDirty = true;
    }
    // With no width or height the flag stays set, so the image is drawn once the strip has a size.
    if ((imageDirty || image.isNull()) && width > 0 && height > 0)
    {
        imageDirty = false;
        if (image.isNull() || image.getWidth() != width || image.getHeight() != height)
            image = juce::Image (juce::Image::ARGB, width, height, true);
        juce::Graphics ig (image);
        const auto surface = findColour (surface0ColourId);
        ig.fillAll (surface);
        ig.setColour (findColour (AppLookAndFeel::overviewWaveformColourId));
        const juce::Rectangle<int> inner (2, 2, juce::jmax (width - 4, 0), juce::jmax (height - 4, 0));
        if (showWaveform)
        {
            if (summary != nullptr && summary->getDuration() > 0.0)
                summary->drawAllChannels (ig, { 10, 2, getStripWidth(), juce::jmax (height - 4, 0) }, timeRange.getStart(),
                                          timeRange.getEnd(), 1.0f);
            else
            {
                ig.setColour (surface.contrasting (1.0f).withAlpha ((juce::uint8) 0x33));
                ig.setFont (juce::Font (14.0f));
                ig.drawFittedText ("No audio file loaded", inner, juce::Justification::centred, 2);
            }
        }
        // Sections are painted over the waveform. With both shown, paintBackground uses a
        // translucent fill so that the waveform stays visible through the blocks.
        if (showSections)
            for (auto* m : objects)
                m->paintBackground (ig, width, AppLookAndFeel::sectionTrackColourBase, 0.0f);
        if (transport.isLooping.get())
        {
            const auto loop = transport.loopRegion.get();
            const int x1 = (int) timeToX (loop.getStart()), x2 = (int) timeToX (loop.getEnd());
            // A loop whose ends are reversed gets left = x2 and so a width of 0.
            const int left = juce::jmin (x1, x2);
            const int hh = juce::jmax (height - 4, 4);
            const auto colour = findColour (AppLookAndFeel::loopRegionColourId);
            ig.setColour (colour.withAlpha ((juce::uint8) 0x80));
            // At height 40 the fill covers y 4 to 36 and the frame y 3 to 37, one pixel more at
            // top and bottom. The minimum of 4 for hh keeps the fill height from going negative.
            ig.fillRect (left, 4, x2 - left, hh - 4);
            ig.setColour (colour);
            ig.drawRect (left, 3, juce::jmax (x2 - left, 0), hh - 2, 2);
        }
    }

    // Images are drawn with the current colour's opacity, so an opaque colour is set first.
    g.setColour (juce::Colours::black);
    if (image.isValid() && ! g.getClipBounds().isEmpty())
        g.drawImageAt (image, 0, 0);

    // Shifting by the fraction puts the line on whole pixels: at 109.25 it covers 109 to 111, with
    // a dark edge from 108.5 to 111.5 behind it. The second transform undoes the shift.
    const float f = (float) (playhead.lastX - std::floor (playhead.lastX));
    g.addTransform (juce::AffineTransform::translation (-f, 0.0f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xb2));
    g.fillRect (playhead.area.getX() - 0.5f, playhead.area.getY(), 3.0f, playhead.area.getHeight());
    g.setColour (findColour (playheadColourId));
    g.fillRect (playhead.area);
    g.addTransform (juce::AffineTransform::translation (f, 0.0f));
}
