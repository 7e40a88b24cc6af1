// The text editor of the lyric track's edit panel: a wide single line, and a
// line left empty becomes the filler "..." when editing ends.
#pragma once

#include "markers/LabelTextEditor.h"

class LyricMarkerEditor : public LabelTextEditor
{
public:
    explicit LyricMarkerEditor (std::shared_ptr<MarkerLabelSet> labelSet);

    juce::Point<int> getPreferredSize() override;
    bool editorClosing (bool cancelled) override;
    void leavingMarker (int markerIndex) override;

private:
    void fillEmptyLine();
};
