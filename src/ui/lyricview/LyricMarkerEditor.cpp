/*
 * Edits lyric text in a wide field and puts "..." into a single marker left empty, both on closing
 * and on moving to another marker.
 */
#include "lyricview/LyricMarkerEditor.h"

#include "markers/MarkerEditControl.h"
#include "views/GenericMarker.h"

LyricMarkerEditor::LyricMarkerEditor (std::shared_ptr<MarkerLabelSet> labelSet) : LabelTextEditor (std::move (labelSet), 1) {}

juce::Point<int> LyricMarkerEditor::getPreferredSize() { return { 500, getPreferredHeight() }; }

void LyricMarkerEditor::fillEmptyLine()
{
    auto* owner = getOwner();
    if (owner == nullptr)
        return;
    const auto markers = owner->getMarkers();
    // Not an undo step of its own: it only keeps an emptied line from vanishing.
    if (markers.size() == 1 && markers.front()->markerText.get().isEmpty())
        markers.front()->setText ("...", nullptr);
}

// The argument is ignored, so a cancelled edit fills an empty line too.
bool LyricMarkerEditor::editorClosing (bool)
{
    fillEmptyLine();
    return true;
}

void LyricMarkerEditor::leavingMarker (int) { fillEmptyLine(); }
