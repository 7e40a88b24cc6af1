/*
 * Fills the function slots of MarkerTrackHost and WaveformViewHost with lambdas that build, open,
 * refresh and finish marker edit windows, so the tracks reach the editors only through those
 * slots. install must run before a track can edit, and uninstall empties the same slots again. The
 * work-area getter is kept in one static slot that both functions write.
 */
#include "markers/MarkerEditorHooks.h"

#include "document/AppSettings.h"
#include "markers/EditMarkerDialogWindow.h"
#include "markers/MarkerLabelSetEditor.h"
#include "markers/MarkerEditControl.h"
#include "views/MarkerTrack.h"
#include "views/MarkerTrackHost.h"
#include "views/WaveformViewHost.h"

namespace
{
    // The function-local static is built on first use, so the slot is ready whenever it is first
    // asked for. Returning a reference lets install and uninstall assign to it.
    std::function<WaveformWorkArea*()>& workAreaHook()
    {
        static std::function<WaveformWorkArea*()> hook;
        return hook;
    }

    // Accepts either the dialog that wraps a panel or a bare panel used as the window itself;
    // another component gives null.
    MarkerEditControl* controlOf (juce::Component& window)
    {
        if (auto* w = dynamic_cast<EditMarkerDialogWindow*> (&window))
            return w->getControl();
        return dynamic_cast<MarkerEditControl*> (&window);
    }
}

WaveformWorkArea* MarkerEditorHooks::getWorkArea()
{
    auto& hook = workAreaHook();
    return hook ? hook() : nullptr;
}

void MarkerEditorHooks::closeWindowOnClose (MarkerEditControl& control, MarkerTrack& track)
{
    juce::Component::SafePointer<MarkerTrack> safeTrack (&track);
    auto* panel = &control;
    control.onClose = [safeTrack, panel] (bool)
    {
        if (auto* window = panel->getParentComponent())
            window->setVisible (false);
        // The track is watched weakly because it may be deleted before this runs. The panel
        // pointer is only compared here, never followed, so a dialog that has meanwhile been
        // opened with a different panel stays open.
        juce::MessageManager::callAsync ([safeTrack, panel]
        {
            if (safeTrack == nullptr)
                return;
            auto* window = safeTrack->getEditDialog();
            if (window != nullptr && controlOf (*window) == panel)
                safeTrack->closeEditDialog();
        });
    };
}

void MarkerEditorHooks::install (std::function<WaveformWorkArea*()> workArea)
{
    workAreaHook() = std::move (workArea);

    auto& host = MarkerTrackHost::get();
    host.makeEditControl = [] (MarkerTrack& track) -> MarkerEditControl*
    {
        return new MarkerEditControl (&track, 1, true, false, true, track.getLabelSet(), nullptr, false);
    };

    host.openEditDialog = [] (MarkerTrack& track, MarkerEditControl* control, std::vector<GenericMarker*>& markers,
                              int mode) -> std::unique_ptr<juce::Component>
    {
        control->setMarkers (markers, mode);
        // An onClose handler that is already set is kept; the default one is added only to a panel
        // without one.
        if (! control->onClose)
            closeWindowOnClose (*control, track);

        // Stays an invalid tree when the host has no settings.
        juce::ValueTree windowPos;
        if (auto* settings = MarkerTrackHost::get().settings)
            windowPos = settings->windowPosTree;
        auto window = std::make_unique<EditMarkerDialogWindow> (track.getMarkerTypeName(), control, windowPos);
        window->setVisible (true);
        if (auto* editor = control->getLabelEditor())
            editor->selectAllText (true);
        return window;
    };

    host.refreshEditDialog = [] (juce::Component& window, std::vector<GenericMarker*>& markers, int mode)
    {
        if (auto* control = controlOf (window))
            control->setMarkers (markers, mode);
    };

    host.finishEditDialog = [] (juce::Component& window)
    {
        // The isClosed test keeps a panel that has already closed from running its close sequence
        // again.
        if (auto* control = controlOf (window); control != nullptr && ! control->isClosed())
            control->closeEditor (true);
    };

    WaveformViewHost::get().showLabelSetEditor =
        [] (const juce::String& title, std::shared_ptr<MarkerLabelSet> set, juce::Component* track,
            juce::Component* centreAround, const juce::String& toggleText, WaveformViewHost::LabelSetClosed onClose,
            const juce::String& presetFolder)
    {
        MarkerLabelSetEditor::ShowModalState (title, std::move (set), dynamic_cast<MarkerTrack*> (track), centreAround,
                                              toggleText, std::move (onClose), presetFolder);
    };
}

void MarkerEditorHooks::uninstall()
{
    workAreaHook() = nullptr;
    auto& host = MarkerTrackHost::get();
    host.makeEditControl = nullptr;
    host.openEditDialog = nullptr;
    host.refreshEditDialog = nullptr;
    host.finishEditDialog = nullptr;
    WaveformViewHost::get().showLabelSetEditor = nullptr;
}
