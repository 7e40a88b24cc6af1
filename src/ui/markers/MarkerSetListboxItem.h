// One row of the label-colour set editor: the label's pattern on the left
// (edited on double-click) and its colour cell on the right, both bound to the
// label's tree without undo.
#pragma once

#include "look/ExtListboxItem.h"
#include "markers/ColorEditorComponentInListBox.h"
#include "markers/LabelInListBox.h"

#include <memory>

class MarkerLabelSet;

class MarkerSetListboxItem : public ExtListboxItem
{
public:
    MarkerSetListboxItem (ExtListbox& list, ExtListboxContentData& content, int row, std::shared_ptr<MarkerLabelSet> set);

    void bindToRow (int newRow);
    void resized() override;

    std::shared_ptr<MarkerLabelSet> labelSet;
    LabelInListBox textLabel;
    std::unique_ptr<ColorEditorComponentInListBox> colourCell;
};
