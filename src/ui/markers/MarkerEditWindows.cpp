/*
 * Opens, refills and finishes the marker edit panel and its window on behalf of a marker track.
 * The panel is built first, then filled and given a close handler before the window around it is
 * shown. Closing runs in two stages: the window is hidden at once, and the track is asked to drop
 * its dialog in a later message.
 */
#include "markers/MarkerEditWindows.h"

#include "document/AppSettings.h"
#include "markers/EditMarkerDialogWindow.h"
#include "markers/MarkerLabelSetEditor.h"
#include "markers/MarkerEditControl.h"
#include "views/MarkerTrack.h"
#include "views/MarkerTrackHost.h"

namespace
{
    // Accepts either the dialog window or a bare panel, and gives null for any other component, so
    // callers test the result.
    MarkerEditControl* controlOf (juce::Component& window)
    {
        if (auto* w = dynamic_cast<EditMarkerDialogWindow*> (&window))
            return w->getControl();
        return dynamic_cast<MarkerEditControl*> (&window);
    }
}

void MarkerEditWindows::closeWindowOnClose (MarkerEditControl& control, MarkerTrack& track)
{
    juce::Component::SafePointer<MarkerTrack> safeTrack (&track);
    auto* panel = &control;
    control.onClose = [safeTrack, panel] (bool)
    {
        if (auto* window = panel->getParentComponent())
            window->setVisible (false);
        juce::MessageManager::callAsync ([safeTrack, panel]
        {
            // The track may have been deleted between the close and this message; the safe pointer
            // is then null.
            if (safeTrack == nullptr)
                return;
            // The track may have a different dialog by now, so only one still holding this same
            // panel is closed. The panel pointer is merely compared here, not dereferenced.
            auto* window = safeTrack->getEditDialog();
            if (window != nullptr && controlOf (*window) == panel)
                safeTrack->closeEditDialog();
        });
    };
}

MarkerEditControl* MarkerEditWindows::makeEditControl (MarkerTrack& track)
{
    return new MarkerEditControl (track, 1, true, false, true, track.getLabelSet(), nullptr, false);
}

std::unique_ptr<juce::Component> MarkerEditWindows::openEditDialog (MarkerTrack& track, MarkerEditControl* control,
                                                                    std::vector<GenericMarker*>& markers, int mode)
{
    control->setMarkers (markers, mode);
    // A handler the caller has already set is kept; it then has to take the window down itself.
    if (! control->onClose)
        closeWindowOnClose (*control, track);

    juce::ValueTree windowPos;
    // Without settings the tree stays invalid and the window is given no stored place.
    if (auto* settings = track.getHost().settings())
        windowPos = settings->windowPosTree;
    auto window = std::make_unique<EditMarkerDialogWindow> (track.getMarkerTypeName(), control, windowPos);
    window->setVisible (true);
    if (auto* editor = control->getLabelEditor())
        editor->selectAllText (true);
    return window;
}

void MarkerEditWindows::refreshEditDialog (juce::Component& window, std::vector<GenericMarker*>& markers, int mode)
{
    if (auto* control = controlOf (window))
        control->setMarkers (markers, mode);
}

void MarkerEditWindows::finishEditDialog (juce::Component& window)
{
    // A panel that is already closed is left alone, so its close sequence is not run twice.
    if (auto* control = controlOf (window); control != nullptr && ! control->isClosed())
        control->closeEditor (true);
}

void MarkerEditWindows::showLabelSetEditor (MarkerTrackHost& host, const juce::String& title,
                                            std::shared_ptr<MarkerLabelSet> set, juce::Component* track,
                                            juce::Component* centreAround, const juce::String& toggleText,
                                            LabelSetClosed onClose, const juce::String& presetFolder)
{
    MarkerLabelSetEditor::ShowModalState (host, title, std::move (set), dynamic_cast<MarkerTrack*> (track), centreAround,
                                          toggleText, std::move (onClose), presetFolder);
}
