/*
 * Keeps the visible part of the song's time line and the way it scrolls in a ValueTree, and tells
 * listeners of changes. Moves of the view pass through clampRange before they are stored, and
 * visibleLength is kept beside the tree so that scrolling shifts the start without changing the
 * zoom. Auto-scrolling reads the transport's loop and play state but does not write them. A load
 * takes the ranges from the song and the scroll, zoom and wheel choices from the settings; between
 * loads only the auto-scroll type follows the settings.
 */
#include "document/ViewAreaDataModel.h"
#include "document/AppSettings.h"
#include "core/Identifiers.h"
#include "document/SettingsNumbers.h"
#include "document/TransportModel.h"

namespace
{
    // Fractions of the view: the playhead may run to 90 percent of it, and a jump then puts it at
    // 10 percent.
    const juce::Range<double> defaultJumpZone { 0.1, 0.9 };
}

ViewAreaDataModel::ViewAreaDataModel (juce::ValueTree waveViewTree, TransportModel& transportModel, Settings& viewSettings)
    : tree (waveViewTree), transport (transportModel), settings (viewSettings), settingsTree (viewSettings.viewSettingsTree())
{
    totalRange.referTo (tree, IDs::totalRange, nullptr, {});
    visibleRange.referTo (tree, IDs::visibleRange, nullptr, {});
    autoScrollType.referTo (tree, IDs::autoScrollType, nullptr, AutoScrollType::minimumScroll);
    zoomRefPoint.referTo (tree, IDs::zoomRefPoint, nullptr, ZoomRefPoint::viewLeft);
    jumpScrollZone.referTo (tree, IDs::jumpScrollZone, nullptr, defaultJumpZone);
    playheadConstant.referTo (tree, IDs::playheadConstant, nullptr, 0.5f);
    mouseWheelAction.referTo (tree, IDs::mouseWheelAction, nullptr, MouseWheelAction::zoom);
    // The lower bound keeps the length above zero when the tree holds no visible range yet.
    visibleLength = juce::jmax (visibleRange.get().getLength(), 0.0001);
    tree.addListener (this);
    // A listener belongs to the ValueTree object, not to the data it shares, so settingsTree has
    // to stay a member for as long as it is listened to.
    settingsTree.addListener (this);
}

ViewAreaDataModel::~ViewAreaDataModel()
{
    settingsTree.removeListener (this);
    tree.removeListener (this);
    listeners.clear();
}

// Shifts a range into the song and keeps its length. With a song end of 100, 95..105 becomes
// 90..100 and -5..15 becomes 0..20. The end is handled first, so a view longer than the song comes
// to rest at 0: 20..140 becomes 0..120.
juce::Range<double> ViewAreaDataModel::clampRange (juce::Range<double> r) const
{
    const double e = totalRange.get().getEnd();
    double start = r.getStart(), end = r.getEnd();

    if (end > e)
    {
        start = start + e - end;
        end = juce::jmax (start, e);
    }
    if (start < 0.0)
    {
        end = juce::jmax (0.0, end - start);
        start = 0.0;
    }
    return { start, end };
}

void ViewAreaDataModel::writeVisibleRange (juce::Range<double> r, juce::UndoManager* undoManager)
{
    visibleRange.setValue (r, undoManager);
}

void ViewAreaDataModel::SetVisibleStart (double start)
{
    const auto r = clampRange ({ start, juce::jmax (start, start + visibleLength) });
    if (r == visibleRange.get())
        return;
    writeVisibleRange (r, nullptr);
}

void ViewAreaDataModel::SetVisibleRange (juce::Range<double> range, juce::UndoManager* undoManager)
{
    const auto r = clampRange (range);
    if (r == visibleRange.get())
        return;

    if (r.getLength() != visibleLength)
    {
        // Listeners hear of the new length before visibleRange is written, so during this callback
        // the model still holds the old range.
        visibleLength = r.getLength();
        const double length = visibleLength;
        listeners.call ([length] (Listener& l) { l.visibleLengthChanged (length); });
    }

    // A length listener may have set this same range already, and then there is nothing left to
    // write.
    if (! (visibleRange.get() == r && tree.hasProperty (IDs::visibleRange)))
        writeVisibleRange (r, undoManager);
}

// Moves the view, despite its name, so that it follows the time t. A type other than the two
// handled here leaves the view alone.
void ViewAreaDataModel::GetAutoScrollRange (double t)
{
    const auto type = autoScrollType.get();

    if (type == AutoScrollType::continuousScroll)
    {
        // With a view length of 10 and a constant of 0.5, a t of 30 puts the start at 25 and so
        // keeps the playhead in the middle.
        const double s = t - visibleLength * (double) playheadConstant.get();
        if (t > s)
            SetVisibleStart (s);
    }
    else if (type == AutoScrollType::minimumScroll)
    {
        const auto view = visibleRange.get();
        const double a = view.getStart(), b = view.getEnd(), length = b - a;
        const auto zone = jumpScrollZone.get();

        if (transport.isLooping.get())
        {
            // A loop that is wholly in view needs no scrolling, wherever t lies.
            const auto loop = transport.loopRegion.get();
            if (a <= (double) loop.getStart() && b >= (double) loop.getEnd())
                return;
        }

        // A view of 20..30 with the zone 0.1..0.9 stays until t passes 29; at 29.5 it jumps to
        // 28.5..38.5. A t before the view causes a jump as well.
        if (t >= a && t <= a + zone.getEnd() * length)
            return;

        double s = t - zone.getStart() * length;
        const double e = totalRange.get().getEnd();
        // Pulls the jump back at the end of the song: with an end of 35, the view 28.5..38.5
        // becomes 25..35.
        if (s + length > e)
            s -= (s + length - e);
        SetVisibleStart (s);
    }
}

void ViewAreaDataModel::scrollByFraction (double fraction)
{
    // Continuous scrolling owns the view while playing.
    if (autoScrollType.get() == AutoScrollType::continuousScroll && transport.playState.get() == PlayState::playing)
        return;
    const auto view = visibleRange.get();
    SetVisibleStart (view.getStart() + fraction * view.getLength());
}

void ViewAreaDataModel::ScrollLeft() { scrollByFraction (-0.1); }
void ViewAreaDataModel::ScrollRight() { scrollByFraction (0.1); }

void ViewAreaDataModel::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    // Changes of two trees arrive here. The settings branch writes autoScrollType to the model's
    // own tree, which calls this method again and so reaches the listeners.
    if (changed != tree)
    {
        // The user chose another auto-scroll type in the settings.
        if (changed == settingsTree && property == SettingsKeys::AutoScroll)
            autoScrollType = static_cast<AutoScrollType> (settings.GetAutoScroll());
        return;
    }
    if (loadingFromSong)
        return;

    if (property == IDs::totalRange)
    {
        totalRange.forceUpdateOfCachedValue();
        auto v = totalRange.get();
        listeners.call ([&v] (Listener& l) { l.totalRangeChanged (v); });
    }
    else if (property == IDs::visibleRange)
    {
        visibleRange.forceUpdateOfCachedValue();
        auto v = visibleRange.get();
        listeners.call ([&v] (Listener& l) { l.visibleRangeChanged (v); });
    }
    else if (property == IDs::zoomRefPoint)
    {
        zoomRefPoint.forceUpdateOfCachedValue();
        const auto v = zoomRefPoint.get();
        listeners.call ([v] (Listener& l) { l.zoomRefPointChanged (v); });
    }
    else if (property == IDs::autoScrollType)
    {
        autoScrollType.forceUpdateOfCachedValue();
        const auto v = autoScrollType.get();
        listeners.call ([v] (Listener& l) { l.autoScrollTypeChanged (v); });
    }
    else if (property == IDs::playheadConstant)
    {
        playheadConstant.forceUpdateOfCachedValue();
        const float v = playheadConstant.get();
        listeners.call ([v] (Listener& l) { l.playheadConstantChanged (v); });
    }
    else if (property == IDs::jumpScrollZone)
    {
        jumpScrollZone.forceUpdateOfCachedValue();
        auto v = jumpScrollZone.get();
        listeners.call ([&v] (Listener& l) { l.jumpScrollZoneChanged (v); });
    }
    else if (property == IDs::mouseWheelAction)
    {
        mouseWheelAction.forceUpdateOfCachedValue();
        const auto v = mouseWheelAction.get();
        listeners.call ([v] (Listener& l) { l.mouseWheelActionChanged (v); });
    }
}

void ViewAreaDataModel::LoadFromSong (juce::ValueTree w)
{
    mouseDownCount = 0;
    {
        const juce::ScopedValueSetter<bool> loading (loadingFromSong, true);
        using RangeD = juce::VariantConverter<juce::Range<double>>;

        totalRange = RangeD::fromVar (w.getProperty (IDs::totalRange, juce::String()));
        visibleRange = RangeD::fromVar (w.getProperty (IDs::visibleRange, juce::String()));
        // Set by hand, because the property handler does not update it.
        visibleLength = juce::jmax (visibleRange.get().getLength(), 0.0001);

        const int autoScroll = settings.GetAutoScroll();
        const int zoomRef = settings.GetZoomRefPt();
        const int wheel = settings.GetMouseWheelAction();
        // Both are fractions of the view; anything else in the file falls back.
        double constant = 0.5;
        // A NaN fails both comparisons and so leaves 0.5 in place.
        if (const auto stored = settings.storedPlayheadConstant(); stored && *stored >= 0.0 && *stored <= 1.0)
            constant = *stored;
        const auto zoneText = settings.storedJumpScrollZone();

        autoScrollType = static_cast<AutoScrollType> (autoScroll);
        zoomRefPoint = static_cast<ZoomRefPoint> (zoomRef);
        playheadConstant = (float) constant;
        jumpScrollZone = RangeD::fromVar (zoneText);
        mouseWheelAction = static_cast<MouseWheelAction> (wheel);

        const auto zone = jumpScrollZone.get();
        // A NaN would slip through the comparisons with 0 and 1, so finiteness is tested
        // separately.
        if (zone == juce::Range<double>() || ! std::isfinite (zone.getStart()) || ! std::isfinite (zone.getEnd())
            || zone.getStart() < 0.0 || zone.getEnd() > 1.0)
            jumpScrollZone = defaultJumpZone;
    }

    // The loading flag is down again, so the handler now passes the loaded values on to the
    // listeners.
    for (int i = 0; i < tree.getNumProperties(); ++i)
        valueTreePropertyChanged (tree, tree.getPropertyName (i));
}
