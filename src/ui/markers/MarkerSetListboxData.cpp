/*
 * Connects a label set's tree to the list rows, the row menu and the colour tools. The constructor
 * points itemsTree at the set's own tree, so edits to the rows reach the set at once. Menu results
 * lead to addNewLabel or deleteItems. Each colour tool works out a whole vector of colours and
 * hands it to setColours in a single call. Without a set, the tools and addNewLabel return early.
 */
#include "markers/MarkerSetListboxData.h"

#include "document/MarkerLabelSet.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "look/ExtListbox.h"
#include "markers/MarkerLabelSetEditor.h"
#include "markers/MarkerSetListboxItem.h"

#include <cstdlib>

MarkerSetListboxData::MarkerSetListboxData (std::shared_ptr<MarkerLabelSet> set, MarkerLabelSetEditor& editor)
    : ExtListboxContentData (IDs::name), owner (editor), labelSet (std::move (set))
{
    if (labelSet != nullptr)
    {
        itemsTree = labelSet->getTree();
        // createCopy is deep, so this snapshot keeps the labels as they were on construction,
        // whatever is later edited through itemsTree.
        savedCopy = labelSet->getTree().createCopy();
    }
}

MarkerSetListboxData::~MarkerSetListboxData() = default;

int MarkerSetListboxData::nextColourLabelNumber() const
{
    if (labelSet == nullptr || labelSet->getTree().getNumChildren() == 0)
        return 1;
    int largest = 0;
    for (const auto& label : labelSet->getTree())
    {
        // Wildcards are dropped first, so "*<color 7>*" counts as 7. With "<color 2>", "*<color
        // 7>*" and "verse" the result is 8; gaps in the numbering are not filled.
        const auto name = label.getProperty (IDs::name).toString().removeCharacters ("*?");
        if (! name.startsWith ("<color "))
            continue;
        // As atoi reads it: leading digits only, 0 without any.
        largest = juce::jmax (largest, std::atoi (name.substring (7).toRawUTF8()));
    }
    return largest + 1;
}

void MarkerSetListboxData::addNewLabel (int row)
{
    if (labelSet == nullptr)
        return;
    const auto name = "<color " + juce::String (nextColourLabelNumber()) + ">";
    labelSet->addLabel (name, "0xFFFFFFFF", false, row);
    auto& list = owner.getList();
    list.updateContent();
    // An appended label is the last child; otherwise it sits at the row asked for. The list is
    // updated before this so that the new row exists when it is selected.
    const int selected = row < 0 ? labelSet->getTree().getNumChildren() - 1 : row;
    list.selectRow (selected, true, false);
}

void MarkerSetListboxData::deleteItems (const juce::SparseSet<int>& rows)
{
    // Only a selection as large as the whole list is trimmed. With all three of three labels
    // chosen, row 0 stays and rows 1 and 2 go; row 0 chosen alone out of three is deleted.
    auto chosen = rows;
    // The first label always survives.
    if (chosen.size() >= itemsTree.getNumChildren())
        chosen.removeRange ({ 0, 1 });
    ExtListboxContentData::deleteItems (chosen);
}

ExtListboxItem* MarkerSetListboxData::createItemComponent (int row, ExtListbox& list)
{
    return new MarkerSetListboxItem (list, *this, row, labelSet);
}

ExtListboxItem* MarkerSetListboxData::updateItemComponent (ExtListboxItem* existing, int row, bool selected)
{
    // The row component is reused, so its row, its selection state and the label it is bound to
    // must all be replaced here. existing must not be null.
    existing->row = row;
    existing->isSelected = selected;
    if (auto* item = dynamic_cast<MarkerSetListboxItem*> (existing))
        item->bindToRow (row);
    return existing;
}

juce::String MarkerSetListboxData::deleteItemText (const juce::SparseSet<int>& selection) const
{
    // The span from the first to the last selected row is enough here: it is below 2 exactly when
    // at most one row is selected. Rows 0 and 4 span 5 and give the plural.
    const auto span = selection.isEmpty() ? 0 : selection.getTotalRange().getLength();
    return span < 2 ? "Delete item" : "Delete items";
}

bool MarkerSetListboxData::canDelete (const juce::SparseSet<int>& selection) const
{
    return ! selection.isEmpty() && itemsTree.getNumChildren() > 1;
}

void MarkerSetListboxData::addPopupMenuItems (juce::PopupMenu& menu, const juce::SparseSet<int>& selection)
{
    menu.addItem (addNewId, "Add new...");
    menu.addItem (deleteId, deleteItemText (selection), canDelete (selection));
}

bool MarkerSetListboxData::handlePopupMenuResult (int itemId, const juce::SparseSet<int>& selection)
{
    if (itemId == addNewId)
    {
        // selection[0] is the lowest selected row, so the new label takes its place and pushes it
        // down. With nothing selected, -1 appends.
        addNewLabel (selection.isEmpty() ? -1 : selection[0]);
        return true;
    }
    if (itemId == deleteId)
    {
        deleteItems (selection);
        return true;
    }
    return false;
}

//==============================================================================
std::vector<juce::Colour> MarkerSetListboxData::goldenRatioColours (int count, float startHue)
{
    std::vector<juce::Colour> colours;
    float h = startHue;
    for (int i = 0; i < count; ++i)
    {
        // Stepping the hue by the golden ratio keeps neighbouring labels far apart for any count.
        // From 0.2 the hues are about 0.818, 0.436 and 0.054; the start hue itself is not used
        // first.
        h = h + 0.618034f;
        while (h > 1.0f)
            h = h - 1.0f;
        colours.push_back (juce::Colour (h, 0.5f, 0.95f, (juce::uint8) 255));
    }
    return colours;
}

std::vector<juce::Colour> MarkerSetListboxData::coverArtLabelColours (const std::vector<juce::Colour>& palette)
{
    std::vector<juce::Colour> out;
    for (auto c : palette)
    {
        const int mx = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
        const int mn = juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
        // This is the HSV saturation, with mx > 0 keeping black from dividing by zero. (200, 100,
        // 50) gives 0.75 and is kept as it is; (200, 160, 150) gives 0.25 and is strengthened,
        // then mixed with 40% white.
        if (mx > 0 && (float) (mx - mn) / (float) mx >= 0.5f)
        {
            out.push_back (c);
            continue;
        }
        out.push_back (c.withMultipliedSaturation (1.4f)
                           .withMultipliedBrightness (1.5f)
                           .overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 0x66)));
    }
    return out;
}

juce::Colour MarkerSetListboxData::subdued (juce::Colour c, float amount)
{
    // The sign picks the overlay and the size its opacity, so amount must lie within -1 to 1. An
    // opaque channel of 100 becomes about 139 at 0.25 and 75 at -0.25; zero changes nothing.
    const auto over = amount > 0.0f ? juce::Colour (0xffffffff).withAlpha (amount)
                                    : juce::Colour (0xff000000).withAlpha (-amount);
    return c.overlaidWith (over);
}

void MarkerSetListboxData::generateColours (int mode)
{
    if (labelSet == nullptr)
        return;
    if (mode >= 2)
    {
        auto* lnf = dynamic_cast<AppLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel());
        // The editor's own look wins over the default one. If neither is an AppLookAndFeel there
        // is no palette to read, and the set keeps its colours.
        if (auto* own = dynamic_cast<AppLookAndFeel*> (&owner.getLookAndFeel()))
            lnf = own;
        if (lnf == nullptr)
            return;
        const auto palette = lnf->coverPalette;
        if (lnf->labelColours.empty())
            makeRandomLabelColours (*lnf, false, lnf->labelColours);
        labelSet->setColours (coverArtLabelColours (palette));
        return;
    }
    const int n = labelSet->getTree().isValid() ? labelSet->getTree().getNumChildren() : 0;
    // Where RAND_MAX is 2^31 - 1 this can reach about 2; the wrap in goldenRatioColours brings
    // such a start back into the hue range.
    const float h = (float) std::rand() / (float) (1 << 30);
    labelSet->setColours (goldenRatioColours (n, h));
}

// A factor above 1 strengthens the colours and one below 1 fades them. Greys have no saturation to
// multiply and stay grey.
void MarkerSetListboxData::multiplySaturation (float factor)
{
    if (labelSet == nullptr)
        return;
    auto colours = labelSet->getColours();
    for (auto& c : colours)
        c = c.withMultipliedSaturation (factor);
    labelSet->setColours (colours);
}

void MarkerSetListboxData::subdueColours (float amount)
{
    if (labelSet == nullptr)
        return;
    auto colours = labelSet->getColours();
    for (auto& c : colours)
        c = subdued (c, amount);
    labelSet->setColours (colours);
}
