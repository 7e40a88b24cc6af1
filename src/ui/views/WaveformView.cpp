/*
 * Shows the song as cached waveform tiles and turns wheel, magnify and mouse gestures into zoom,
 * scroll and loop changes. Gestures write to the view and transport models, whose notifications
 * update the tile cache and ask for a repaint. Two waveform summaries are held, one for the
 * primary audio and one for the stems, and currentSummary is the one being drawn or null. Whatever
 * alters the content of the tile images sets tileCache.dirty, and the next paint renders them
 * again. Running jobs with known names get a progress gauge on top.
 */
#include "views/WaveformView.h"
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "document/AppSettings.h"
#include "core/Identifiers.h"
#include "look/ProgressGaugeGuiAttachment.h"
#include "views/AudioTrackHeader.h"
#include "views/WaveformViewHost.h"
#include "views/WaveformWorkArea.h"
#include "waveform/WaveformDisplay.h"

#include <cmath>

namespace
{
    // Job names that get a gauge, tried in this order.
    const char* const gaugeJobNames[] = { "Load Audio", "Loading Stem", "Saving Stems", "Separate Tracks",
                                          "Computing Spectrogram" };

    // A horizontal double arrow about a central mark, hot spot in the centre.
    juce::MouseCursor makeSelectionCursor()
    {
        juce::Image img (juce::Image::ARGB, 32, 32, true);
        juce::Graphics g (img);
        juce::Path p;
        p.addArrow ({ 16.0f, 16.0f, 3.0f, 16.0f }, 2.0f, 8.0f, 6.0f);
        p.addArrow ({ 16.0f, 16.0f, 29.0f, 16.0f }, 2.0f, 8.0f, 6.0f);
        p.addRectangle (15.0f, 8.0f, 2.0f, 16.0f);
        g.setColour (juce::Colours::white);
        g.strokePath (p, juce::PathStrokeType (2.0f));
        g.setColour (juce::Colours::black);
        g.fillPath (p);
        return juce::MouseCursor (img, 16, 16);
    }

    bool isShiftCtrl (const juce::ModifierKeys& m)
    {
        return m.isShiftDown() && m.isCtrlDown() && ! m.isAltDown();
    }
}

WaveformView::WaveformView (WaveformViewHost& viewHost, ViewAreaDataModel& va, TransportModel& tr, AudioThumbnailDataModel& th,
                            BeatsDataModel& b, AudioDataModel& a, StemsDataModel& s, BarTrack& barTrack,
                            AudioTrackHeader& header)
    : ProgressMonitorSite ("Load Audio", "Loading Audio:", *this, viewHost.jobPool()),
      host (viewHost), viewArea (va), transport (tr), thumbnails (th), bars (b), audio (a), stems (s),
      audioHeader (header), barLineDrawer (*this, barTrack, va, b), tileCache (va), player (viewHost.player())
{
    setName ("WaveformView");
    setOpaque (true);
    setWantsKeyboardFocus (true);

    const double length = getAudioLength();
    // A negative length counts as an empty song.
    const juce::Range<double> total (0.0, juce::jmax (length, 0.0));
    if (viewArea.totalRange.get() != total)
        viewArea.totalRange = total;
    const auto visible = viewArea.visibleRange.get();
    // zoomFraction is the visible share of the song, 1 for the whole; it falls back to 1 where no
    // ratio can be formed.
    zoomFraction = length > 0.01 && ! visible.isEmpty() ? visible.getLength() / total.getLength() : 1.0;

    selectionCursor = makeSelectionCursor();
    tileCache.setTotalRange (total.getStart(), total.getEnd());
    tileCache.setVisibleLength (visible.getLength());

    // Listening begins after the cache has its range and length, so a callback finds them set.
    audio.addListener (this);
    thumbnails.listeners.add (this);
    viewArea.listeners.add (this);
    transport.listeners.add (this);
    bars.addListener (this);
    stems.addListener (this);
    if (player != nullptr)
        player->addListener (this);
    audioHeader.addRowListener (this);

    // The summaries the thumbnails model already holds.
    adoptSummary (primarySummary, thumbnails.largeThumbnail.get());
    adoptSummary (stemsSummary, thumbnails.stemsThumbnail.get());
    currentSummary = isPlayingStems() ? stemsSummary : primarySummary;

    lookAndFeelChanged();
}

WaveformView::~WaveformView()
{
    audioHeader.removeRowListener (this);
    stems.removeListener (this);
    bars.removeListener (this);
    transport.listeners.remove (this);
    viewArea.listeners.remove (this);
    thumbnails.listeners.remove (this);
    audio.removeListener (this);
    if (player != nullptr)
        player->removeListener (this);
    // The summaries are shared and may outlive the view, so it has to leave their listener lists.
    if (primarySummary != nullptr)
        primarySummary->removeChangeListener (this);
    if (stemsSummary != nullptr)
        stemsSummary->removeChangeListener (this);
    // Detaches the gauges from the view before the map lets go of them.
    for (auto& [name, shown] : gauges)
        removeChildComponent (shown.get());
    gauges.clear();
}

double WaveformView::getAudioLength() const
{
    return audio.audioLength.get();
}

bool WaveformView::isPlayingStems() const
{
    return player != nullptr && player->isUsingStems();
}

juce::ValueTree WaveformView::settingsTree() const
{
    return host.settingsTree();
}

bool WaveformView::showsStemsViewer() const
{
    // Outside a work area there is no viewer to ask, and the answer is false.
    auto* workArea = findParentComponentOfClass<WaveformWorkArea>();
    return workArea != nullptr && workArea->getMainViewerDisplaying() == 1;
}

double WaveformView::timeOfX (double x) const
{
    const int w = getWidth();
    if (w < 1)
        return 0.0;
    const auto r = viewArea.visibleRange.get();
    // With 10 to 30 s visible in 800 pixels, x = 200 gives 10 + 200 x 20 / 800 = 15 s. An x beyond
    // the edges gives a time outside the view.
    return r.getStart() + x * r.getLength() / w;
}

//==============================================================================
// Zoom and wheel

void WaveformView::setZoom (double fraction)
{
    const double length = getAudioLength();
    if (! (length > 0.0))
        return;
    // NaN fails both comparisons and would pass through jmin unchecked, hence the separate test.
    // The fraction ends up between 0.001 and 1.
    const double f = fraction < 0.001 || std::isnan (fraction) ? 0.001 : juce::jmin (fraction, 1.0);
    zoomFraction = f;
    // A short song could still ask for a tiny range, so at least 0.01 s stays visible.
    const double newLength = juce::jmax (length * f, 0.01);
    const auto r = viewArea.visibleRange.get();
    const double S = r.getStart(), E = r.getEnd(), L = r.getLength();
    const int w = getWidth();
    double ref = 0.0;
    switch (viewArea.zoomRefPoint.get())
    {
        case ZoomRefPoint::playhead: ref = transport.playheadTime.get(); break;
        case ZoomRefPoint::viewLeft: ref = S; break;
        case ZoomRefPoint::viewMiddle: ref = w < 1 ? 0.0 : S + L * (w / 2) / w; break;
        // Uses the last position stored by mouseMove or mouseWheelMove.
        case ZoomRefPoint::mouse: ref = w < 1 ? 0.0 : S + L * lastMousePos.x / w; break;
        default: ref = 0.0; break;
    }
    // An empty visible range scales from nothing: place the new length at the reference.
    const double scale = L > 0.0 ? newLength / L : 0.0;
    // Both edges move towards or away from the reference, which keeps its relative place in the
    // view. For 10 to 30 s, a reference of 20 s and a new length of 10 s, the scale is 0.5 and the
    // result 15 to 25 s.
    double start = ref + (S - ref) * scale;
    double end = L > 0.0 ? ref + (E - ref) * scale : start + newLength;
    viewArea.SetVisibleRange ({ start, juce::jmax (start, end) }, nullptr);
}

void WaveformView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
        return;
    const bool reverse = (bool) settingsTree().getProperty (IDs::ReverseMouseWheel, false);
    const float sign = reverse ? -1.0f : 1.0f;
    // Stored before any zoom, because setZoom may take the mouse position as its reference.
    lastMousePos = e.getPosition();
    const double length = getAudioLength();
    if (! (length > 0.0))
        return;

    // Action 0 zooms and 1 scrolls. Shift swaps the two, and turns any other value into zoom.
    int action = (int) viewArea.mouseWheelAction.get();
    if (e.mods.isShiftDown())
        action = action == 0 ? 1 : 0;

    const auto r = viewArea.visibleRange.get();
    const double S = r.getStart(), L = r.getLength();
    // Keeps the view inside the song: for 100 s with 20 s visible the start stays within 0 to 80.
    // A view longer than the song starts at 0.
    auto clampStart = [&] (double s) { return s < 0.0 ? 0.0 : juce::jmin (s, juce::jmax (length - L, 0.0)); };

    if (action == 1)
    {
        // While continuous scroll follows the playhead, the wheel does not move the view.
        if (viewArea.autoScrollType.get() == AutoScrollType::continuousScroll
            && transport.playState.get() == PlayState::playing)
            return;
        const float dx = sign * wheel.deltaX, dy = sign * wheel.deltaY;
        // The axis with the larger movement wins, so a vertical wheel scrolls sideways too. With
        // 20 s visible, a delta of 1 moves the view 2.5 s back.
        const double d = std::abs (dx) > std::abs (dy) ? dx : dy;
        viewArea.SetVisibleStart (clampStart (S - 0.125 * d * L));
    }
    else if (action == 0)
    {
        // Sideways movement shifts the view first, and setZoom then starts from the shifted range.
        // A deltaY of 0.5 multiplies the fraction by 0.75.
        const double start = clampStart (S - 0.2 * L * wheel.deltaX);
        viewArea.SetVisibleRange ({ start, juce::jmax (start, start + L) }, nullptr);
        if (wheel.deltaY != 0.0f)
            setZoom (zoomFraction * (1.0 - 0.5 * wheel.deltaY));
    }
    repaint();
}

void WaveformView::mouseMagnify (const juce::MouseEvent&, float scale)
{
    // Spreading to twice the size halves the visible share. The test keeps out zero, which cannot
    // be divided by, and negative scales.
    if (scale > 0.0f)
        setZoom (zoomFraction * (1.0 / scale));
}

//==============================================================================
// Loop drag

bool WaveformView::isInLoopDragZone (int width, int height, juce::Point<float> pos, const juce::ModifierKeys& mods)
{
    // The zone is the lowest quarter: at height 100 it takes y from 75 to 99. Shift with ctrl and
    // the middle button are excluded, and mouseMove shows the hand cursor for those.
    const int x = (int) pos.x, y = (int) pos.y;
    return x >= 0 && x < width && y >= juce::jmin (height, height * 3 / 4) && y < height
           && ! mods.isMiddleButtonDown() && ! isShiftCtrl (mods);
}

bool WaveformView::isInLoopDragZone (int width, int height, const juce::MouseEvent& e)
{
    return isInLoopDragZone (width, height, e.position, e.mods);
}

void WaveformView::mouseMove (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    lastMousePos = e.getPosition();
    // Tested first, so the hand cursor wins over the selection cursor inside the loop zone.
    if (e.mods.isMiddleButtonDown() || isShiftCtrl (e.mods))
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if ((int) e.position.x < 0)
        setMouseCursor (e.mods.isShiftDown() ? selectionCursor : juce::MouseCursor::ParentCursor);
    else if (isInLoopDragZone (getWidth(), getHeight(), e) || e.mods.isShiftDown())
        setMouseCursor (selectionCursor);
    else
        setMouseCursor (juce::MouseCursor::ParentCursor);
}

double WaveformView::pressTime (int x, bool snap) const
{
    const double t = timeOfX (x);
    return snap ? (double) bars.snapTime (t, SnappingValue::FromSetting) : t;
}

void WaveformView::setSelectedRange (juce::Range<float> r)
{
    // Equal values are not assigned, so drag steps that snap to the same time leave the model
    // alone.
    if (transport.selectedRange.get() != r)
        transport.selectedRange = r;
}

void WaveformView::collapseSelection()
{
    const auto r = transport.selectedRange.get();
    // Leaves an empty range at the old start, not at zero.
    setSelectedRange ({ r.getStart(), r.getStart() });
}

void WaveformView::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isCtrlDown() || e.mods.isRightButtonDown())
        return;
    // Comes before the zone test, so a plain press elsewhere also clears a selection.
    if (! transport.selectedRange.get().isEmpty())
        collapseSelection();

    double t0;
    // In the loop zone times snap unless shift is held. Elsewhere shift is what starts a
    // selection, so it is unsnapped; without shift no drag begins.
    if (isInLoopDragZone (getWidth(), getHeight(), e))
        t0 = pressTime (juce::roundToInt (e.position.x), ! e.mods.isShiftDown());
    else if (e.mods.isShiftDown())
        t0 = pressTime (juce::roundToInt (e.position.x), false);
    else
        return;
    regionDragActive = true;
    // The anchor is a pixel position and the range holds seconds; mouseDrag compares pixels to
    // choose the edge and times to set it.
    dragAnchor = e.getPosition();
    dragRange = { (float) t0, (float) t0 };
    setSelectedRange (dragRange);
    repaint();
}

void WaveformView::mouseDrag (const juce::MouseEvent& e)
{
    if (! regionDragActive || e.mods.isCtrlDown() || e.mods.isRightButtonDown())
        return;
    const int x = e.getPosition().x;
    const auto t = (float) pressTime (x, ! e.mods.isShiftDown());
    // The edge on the anchor's other side keeps its value: crossing the anchor extends the range.
    if (dragAnchor.x > x)
    {
        // After a press at 10 s and a drag to 14 s, moving back past the anchor to 8 s gives 8 to
        // 14 s. The check below keeps the range ordered when a snapped time lands beyond the other
        // edge.
        dragRange.setStart (t);
        if (dragRange.getEnd() < t)
            dragRange.setEnd (t);
    }
    else
    {
        dragRange.setEnd (t);
        if (dragRange.getStart() > t)
            dragRange.setStart (t);
    }
    setSelectedRange (dragRange);
}

void WaveformView::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isCtrlDown() || e.mods.isRightButtonDown())
        return;
    if (regionDragActive)
    {
        mouseDrag (e); // the last step runs with the release position
        // Cleared after the last step, since mouseDrag returns at once without the flag.
        regionDragActive = false;
        const auto sel = transport.selectedRange.get();
        const double start = sel.getStart(), end = sel.getEnd();
        const int w = getWidth();
        const double L = viewArea.visibleRange.get().getLength();
        // Width of the selection on screen. With 20 s in 1000 pixels, 10 to 10.5 s is 25 pixels
        // and sets no loop, while 10 to 11 s is 50 and does.
        const int pixels = w < 1 || L <= 0.0 ? 0 : (int) (w * end / L - w * start / L);
        // The pixel limit filters out slips of the mouse; the time limit matters at deep zoom,
        // where 30 pixels can be a few milliseconds.
        if (pixels >= 30 && end - start > 0.01)
        {
            // Both regions are set before looping is switched on, so it does not start with the
            // previous region.
            transport.SetLoopRegion (sel, nullptr);
            transport.SetLoopInnerRegion (sel, nullptr);
            transport.SetLooping (true);
            transport.SetPlayheadTime (false, start);
            if (transport.lastPlayheadStartTime.get() != start)
                transport.lastPlayheadStartTime = start;
            host.commandStatusChanged();
        }
        // The selection serves only as feedback during the drag and collapses whether or not a
        // loop was set.
        setSelectedRange ({ (float) start, (float) start });
    }
    setMouseCursor (juce::MouseCursor::ParentCursor);
}

bool WaveformView::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Plain escape cancels a running drag, and the later mouse-up then sets no loop. In other
    // cases false is returned so that the key can travel on.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown() && ! mods.isCommandDown() && regionDragActive)
    {
        regionDragActive = false;
        setMouseCursor (juce::MouseCursor::ParentCursor);
        collapseSelection();
        return true;
    }
    return false;
}

//==============================================================================
// Listeners

void WaveformView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Both summaries are listened to, but only the one being drawn causes a repaint.
    if (currentSummary != nullptr && source == currentSummary.get())
        repaint();
}

void WaveformView::visibleRangeChanged (juce::Range<double>& r)
{
    // The cache gets the length alone, so scrolling at the same zoom keeps the rendered tiles.
    tileCache.setVisibleLength (r.getLength());
    // Keeps zoomFraction right for range changes made elsewhere, so the next wheel step continues
    // from what is shown.
    const auto total = viewArea.totalRange.get().getLength();
    if (total > 0.0)
        zoomFraction = r.getLength() / total;
    repaint();
}

void WaveformView::followPlayhead (double time)
{
    viewArea.GetAutoScrollRange (time);
}

void WaveformView::playheadTimeChanged (double time)
{
    // The view is not moved to follow the playhead while the model counts a mouse press.
    if (viewArea.mouseDownCount == 0)
        followPlayhead (time);
}

void WaveformView::playStateChanged (PlayState state)
{
    // Follows at once when playback starts, without waiting for the next playhead step.
    if (state == PlayState::playing)
        followPlayhead (transport.playheadTime.get());
}

void WaveformView::adoptSummary (std::shared_ptr<WaveformDisplay>& slot, std::shared_ptr<WaveformDisplay> summary)
{
    // Slots are replaced through here, so that leaving the old summary and joining the new one
    // stay paired. Either may be null.
    if (slot != nullptr)
        slot->removeChangeListener (this);
    slot = std::move (summary);
    if (slot != nullptr)
        slot->addChangeListener (this);
}

void WaveformView::largeThumbnailChanged (std::shared_ptr<WaveformDisplay> summary)
{
    // Runs before the slot is replaced, because the test compares with the outgoing summary. If
    // that was being drawn, nothing is current afterwards and paint shows the loading text until a
    // summary is chosen again, as in sourceChanged.
    if (currentSummary != nullptr && currentSummary == primarySummary)
    {
        tileCache.dirty = true;
        repaint();
        currentSummary = nullptr;
    }
    adoptSummary (primarySummary, std::move (summary));
}

void WaveformView::stemsThumbnailChanged (std::shared_ptr<WaveformDisplay> summary)
{
    // Decided before adoptSummary replaces stemsSummary; afterwards the comparison would be with
    // the new object.
    const bool adopt = isPlayingStems() || (currentSummary != nullptr && currentSummary == stemsSummary);
    adoptSummary (stemsSummary, std::move (summary));
    if (adopt)
        currentSummary = stemsSummary;
    tileCache.dirty = true;
    repaint();
}

void WaveformView::audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource>, bool, int, double length)
{
    // The cache turns dirty only if the range differs from the one it has.
    tileCache.setTotalRange (0.0, juce::jmax (length, 0.0));
    const auto total = viewArea.totalRange.get();
    zoomFraction = length > 0.01 && total.getLength() > 0.0 ? viewArea.visibleRange.get().getLength() / total.getLength()
                                                            : 1.0;
}

void WaveformView::audioDataAdded (std::shared_ptr<juce::PositionableAudioSource>, juce::int64, juce::int64)
{
    tileCache.dirty = true; // the summary's change message brings the repaint
}

void WaveformView::sourceChanged (std::shared_ptr<juce::PositionableAudioSource>, bool isStems)
{
    // Also marks the tiles dirty, so images of the former source are not drawn for the new one.
    refreshWaveformColours();
    currentSummary = isStems ? stemsSummary : primarySummary;
    repaint();
}

void WaveformView::stemMuteChanged (int, bool)
{
    // Muted stems are drawn in grey inside the tile images, so a repaint alone would show the old
    // colours.
    tileCache.dirty = true;
    repaint();
}

void WaveformView::stemIgnoreChanged (int, bool)
{
    if (isPlayingStems())
    {
        currentSummary = stemsSummary;
        if (currentSummary != nullptr)
            currentSummary->setExactSource (nullptr);
    }
    tileCache.dirty = true;
    repaint();
}

void WaveformView::stemLayoutChanged()
{
    // Lane positions and heights are part of the tile images as well.
    tileCache.dirty = true;
    repaint();
}

void WaveformView::setStemsAsMono (bool mono)
{
    // Also ends the exchange between the two views: the new value is stored before it is passed
    // on, so a call that comes back returns here.
    if (mono == stemsAsMono)
        return;
    stemsAsMono = mono;
    if (auto tree = settingsTree(); tree.isValid())
        tree.setProperty (SettingsKeys::StemsAsMono, mono, nullptr);
    if (auto* other = host.workAreaView(); other != nullptr && other != this)
        other->setStemsAsMono (mono);
    tileCache.dirty = true;
    repaint();
}

void WaveformView::setStemsColourBackground (bool on)
{
    // Stops repeated calls between the views in the same way as setStemsAsMono.
    if (on == stemsColourBackground)
        return;
    stemsColourBackground = on;
    if (auto tree = settingsTree(); tree.isValid())
        tree.setProperty (SettingsKeys::StemsColorBg, on, nullptr);
    if (auto* other = host.workAreaView(); other != nullptr && other != this)
        other->setStemsColourBackground (on);
    tileCache.dirty = true;
    repaint();
}

void WaveformView::lookAndFeelChanged()
{
    refreshWaveformColours();
}

void WaveformView::refreshWaveformColours()
{
    if (isPlayingStems())
    {
        const auto& rows = audioHeader.getStemHeaders();
        // One dark and bright pair per header row, in row order, because renderTile looks pairs up
        // by row index. Without stems there is a single pair.
        colourPairs.resize (rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto c = rows[i]->stemColour;
            colourPairs[i] = { c.darker (0.3f).withRotatedHue (-0.1f), c.brighter (0.3f).withRotatedHue (0.1f) };
        }
    }
    else
    {
        const auto a = findColour (waveformColourId);
        colourPairs.assign (1, { a.darker (0.3f).withRotatedHue (-0.08f), a.brighter (0.3f).withRotatedHue (0.08f) });
    }
    tileCache.dirty = true;
    repaint();
}

//==============================================================================
// Gauges

juce::String WaveformView::gaugeLabelFor (const std::string& jobName)
{
    for (const char* name : gaugeJobNames)
        if (jobName.rfind (name, 0) == 0)
        {
            const std::string n (name);
            if (n == "Loading Stem")
                return "Loading Stems";
            if (n == "Separate Tracks")
                return "Separating Tracks";
            return juce::String (name);
        }
    return {};
}

void WaveformView::jobAdded (std::shared_ptr<ProgressMonitorTask> task)
{
    if (task == nullptr)
        return;
    // An empty label means the job gets no gauge. Gauges are keyed by full job name, so a second
    // job of the same name adds none while the first is shown.
    const auto label = gaugeLabelFor (task->name);
    if (label.isEmpty() || gauges.count (task->name) != 0)
        return;
    const bool separating = task->name.rfind ("Separate Tracks", 0) == 0;
    auto made = std::make_shared<ProgressGaugeGuiAttachment> (label, task, separating);
    // Only stem separation shows real progress; the other jobs show plain activity.
    made->forceIndeterminate = ! separating;
    // Called once by hand so that the gauge is up to date before it appears.
    made->timerCallback();
    gauges[task->name] = made;
    showGauge (made);
}

void WaveformView::jobFinished (std::shared_ptr<ProgressMonitorTask> task)
{
    if (task == nullptr)
        return;
    if (auto it = gauges.find (task->name); it != gauges.end())
    {
        // Taken off the view first, while the map still holds the gauge.
        removeGauge (it->second);
        gauges.erase (it);
    }
}

void WaveformView::showGauge (std::shared_ptr<GuiAttachment> shown)
{
    if (shown == nullptr)
        return;
    shown->setVisible (true);
    addAndMakeVisible (shown.get());
    shown->setTopLeftPosition (1, 2);
}

void WaveformView::removeGauge (std::shared_ptr<GuiAttachment> shown)
{
    if (shown != nullptr)
        removeChildComponent (shown.get());
}

//==============================================================================
// Painting

void WaveformView::paint (juce::Graphics& g)
{
    const auto bg = findColour (backgroundColourId);
    const int w = getWidth(), h = getHeight();

    // The early exits go from no audio at all to audio without a usable summary. Past them
    // currentSummary is not null, which renderTile relies on.
    if (audio.getPrimarySource() == nullptr && audio.getStemsMixer() == nullptr)
    {
        g.fillAll (bg);
        g.setColour (bg.contrasting (1.0f).withAlpha (0.6f));
        g.setFont (24.0f);
        if (! host.isSongOpen())
            g.drawFittedText ("No audio file loaded. Drop an audio file here!", getLocalBounds(),
                              juce::Justification::centred, 1);
        return;
    }
    if (currentSummary == nullptr || currentSummary->getDuration() == 0.0)
    {
        g.fillAll (bg);
        g.setColour (juce::Colours::white);
        g.drawFittedText ("Loading audio...", getLocalBounds(), juce::Justification::centred, 1);
        return;
    }
    if (h < 2)
        return;

    const bool stemsPlaying = isPlayingStems();
    // While stems play, a strip along the top is kept clear and the tiles start below it, so their
    // height is H and not the full height.
    const int strip = stemsPlaying ? juce::jmin (h, stemStripHeight) : 0;
    if (strip > 0)
    {
        g.setColour (bg);
        g.fillRect (0, 0, w, strip);
    }
    const int H = h - strip;

    const auto visible = viewArea.visibleRange.get();
    const double S = visible.getStart(), E = visible.getEnd(), L = visible.getLength();
    if (tileCache.prepare (w, H, S, E))
    {
        const int leftPix = WaveformTileCache::songPixel (S, w, L);
        // With 20 s in 1000 pixels and S = 10.01 s, the start is at pixel 500.5; leftPix is 500
        // and the drawing shifts left by 0.5.
        const double frac = w < 1 || L <= 0.0 ? 0.0 : S * w / L - leftPix;
        // Tiles sit on whole song pixels; a scroll by part of a pixel moves them smoothly.
        g.saveState();
        g.addTransform (juce::AffineTransform::translation ((float) -frac, 0.0f));
        // The tiles are only moved, never scaled: no filtering needed for them.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        const auto clip = g.getClipBounds();
        for (int i = tileCache.firstTile; i < tileCache.endTile; ++i)
        {
            // Fetched before the clip tests, so a tile in view counts as recently used even if
            // this paint skips it.
            auto& tile = tileCache.getTile (i);
            if (g.isClipEmpty())
                continue;
            // With leftPix = 500, the tile that starts at song pixel 1000 is drawn at x = 500.
            const int dx = WaveformTileCache::songPixel (tile.startTime, w, L) - leftPix;
            const juce::Rectangle<int> r (dx, strip, tile.endPixel - tile.firstPixel, H);
            if (! r.intersects (clip))
                continue;
            // Rendering waits until a tile is really drawn, so a small clip does not pay for the
            // whole view.
            if (! tile.rendered)
            {
                renderTile (tile, bg);
                tile.rendered = true;
            }
            g.setColour (juce::Colours::black);
            g.drawImageAt (tile.image, dx, strip);
        }
        g.restoreState();
    }
    // Drawn after restoreState, so the sub-pixel shift does not apply to the bar lines.
    barLineDrawer.drawBarLines (g);
}

void WaveformView::renderTile (WaveformTile& tile, juce::Colour bg)
{
    ++tilesRendered;
    juce::Graphics g (tile.image);
    g.fillAll (bg);
    auto& summary = *currentSummary;
    const int tileW = tile.image.getWidth(), H = tile.image.getHeight();
    if (! (summary.getDuration() > 0.0))
    {
        g.setColour (juce::Colours::white);
        g.drawFittedText ("No File Loaded", tile.image.getBounds(), juce::Justification::centred, 1);
        return;
    }
    const int channels = summary.getNumChannels();
    const double t0 = tile.startTime, t1 = tile.endTime;

    // Lanes take their heights from the header rows, so waveforms line up with the headers beside
    // them.
    if (isPlayingStems() && ! audioHeader.getStemHeaders().empty())
    {
        const auto a = findColour (waveformColourId);
        int y = 0, remaining = H;
        const auto& rows = audioHeader.getStemHeaders();
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto& row = *rows[i];
            const int ch = row.firstChannel, k = row.numChannels;
            const bool muted = row.muteButton.getToggleState();
            const auto c = row.stemColour;
            // The last lanes are cut to the space left: three rows of 60 in a height of 150 get
            // 60, 60 and 30. A row that cannot be drawn still uses up its height.
            const int laneH = juce::jmin (remaining, row.getHeight());
            if (k >= 1 && laneH >= 1 && ch >= 0 && ch < channels)
            {
                // The pairs can be fewer than the rows, so a row without one falls back to colours
                // made from the waveform colour.
                auto [dark, bright] = i < colourPairs.size()
                                          ? colourPairs[i]
                                          : std::pair { a.darker (0.3f).withRotatedHue (-0.08f), a.brighter (0.2f).withRotatedHue (0.08f) };
                if (muted)
                {
                    dark = juce::Colours::darkslategrey;
                    bright = juce::Colours::slategrey;
                }
                // An alpha of 13 out of 255 tints the background by about 5 percent.
                auto fill = bg.overlaidWith (bright.withAlpha ((juce::uint8) 13));
                if (stemsColourBackground)
                {
                    // On a lane filled with the stem's colour, the waveform needs contrasting
                    // shades to stay visible.
                    fill = c;
                    bright = c.contrasting (0.8f);
                    dark = dark.brighter (0.4f);
                }
                // Leaves a pixel free above and below, which separates neighbouring lanes: 60 high
                // gives 58.
                const juce::Rectangle<int> lane (0, y + 1, tileW, juce::jmax (laneH - 2, 0));
                // Only two-channel stems are merged into one lane; other counts are drawn channel
                // by channel.
                if (stemsAsMono && k == 2)
                {
                    if (ch + 1 < channels)
                        drawChannelLane (g, t0, t1, ch, ch + 1, lane, fill, dark, bright);
                }
                else
                {
                    const int sub = laneH / k;
                    int top = lane.getY(), left = lane.getHeight();
                    for (int j = 0; j < k && ch + j < channels; ++j)
                    {
                        // The last channel takes what is left, so rounding and the two spare
                        // pixels do not push it out of the lane. For laneH = 61 and two channels,
                        // 59 pixels are split into 30 and 29.
                        const bool last = j == k - 1 || ch + j + 1 >= channels;
                        const int subH = last ? left : juce::jmin (left, sub);
                        drawChannelLane (g, t0, t1, ch + j, -1, { 0, top, tileW, subH }, fill, dark, bright);
                        top += subH;
                        left -= subH;
                    }
                }
            }
            y += laneH;
            remaining -= laneH;
        }
        return;
    }

    if (channels < 1 || colourPairs.empty())
        return;
    // Whole-number division may leave a few rows of plain background at the bottom: 101 pixels for
    // two channels give 50 each.
    const int laneH = H / channels;
    const auto [dark, bright] = colourPairs[0];
    const auto fill = bg.overlaidWith (bright.withAlpha ((juce::uint8) 13));
    for (int c = 0, y = 0; c < channels; ++c, y += laneH)
        drawChannelLane (g, t0, t1, c, -1, { 0, y, tileW, juce::jmin (H - y, laneH) }, fill, dark, bright);
}

void WaveformView::drawChannelLane (juce::Graphics& g, double start, double end, int channel, int pairChannel,
                                    juce::Rectangle<int> area, juce::Colour fill, juce::Colour dark, juce::Colour bright)
{
    // Without the stems viewer the lane keeps the background that renderTile filled in.
    if (showsStemsViewer())
    {
        g.setColour (fill);
        g.fillRect (area);
    }
    // The gradient spans this lane only, dark at the top and bright at the bottom, so lanes of any
    // height show the full range.
    g.setGradientFill (juce::ColourGradient (dark, (float) area.getX(), (float) area.getY(), bright, (float) area.getX(),
                                             (float) area.getBottom(), false));
    // A pairChannel of -1 means a single channel.
    if (pairChannel >= 0)
        currentSummary->drawChannelPair (g, area, channel, pairChannel, start, end, 1.0f);
    else
        currentSummary->drawChannel (g, area, channel, start, end, 1.0f);
}
