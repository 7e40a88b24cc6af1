/*
 * Builds a row's two cells and ties them to one label's properties through shared Values, so an
 * edit in a cell lands in the tree. The constructor does the first binding, and bindToRow can move
 * the same cells to another label later.
 */
#include "markers/MarkerSetListboxItem.h"

#include "document/MarkerLabelSet.h"
#include "core/Identifiers.h"
#include "look/ExtListboxContentData.h"
#include "markers/MarkerColorSwatchPicker.h"

namespace
{
    // Preview, sliders and colour space; every pop-up shows swatches only.
    constexpr int rowPickerFlags = 0x1a;
}

MarkerSetListboxItem::MarkerSetListboxItem (ExtListbox& list, ExtListboxContentData& contentData, int newRow,
                                            std::shared_ptr<MarkerLabelSet> set)
    : ExtListboxItem (list, contentData, newRow, (ExtListboxItem::OptionFlags) 0), labelSet (std::move (set))
{
    textLabel.setFont (juce::Font (16.0f, juce::Font::plain));
    textLabel.setEditable (false, true, false);
    addAndMakeVisible (textLabel);

    colourCell = std::make_unique<ColorEditorComponentInListBox> (juce::Value(), 0xffffffe0,
                                                                  new MarkerColorSwatchPicker (labelSet, rowPickerFlags));
    addAndMakeVisible (*colourCell);
    // Must follow the creation of colourCell, which bindToRow dereferences.
    bindToRow (newRow);
}

void MarkerSetListboxItem::bindToRow (int newRow)
{
    row = newRow;
    // getChild gives an invalid tree for a row out of range; the cells then keep their earlier
    // binding.
    auto label = content.itemsTree.getChild (newRow);
    if (! label.isValid())
        return;
    textLabel.getTextValue().referTo (label.getPropertyAsValue (IDs::name, nullptr));
    colourCell->getValue().referTo (label.getPropertyAsValue (IDs::color, nullptr));
    colourCell->valueChanged (colourCell->getValue());
}

void MarkerSetListboxItem::resized()
{
    ExtListboxItem::resized();
    const int w = getWidth(), r = getHeight();
    textLabel.setBounds (0, 0, w / 2, r);
    // A row 201 wide gives the text 0 to 100 and the colour cell 102 to 199. The jmax calls keep
    // tiny rows from giving negative sizes.
    colourCell->setBounds (w / 2 + 2, 2, juce::jmax (w - w / 2 - 4, 0), juce::jmax (r - 4, 0));
}
