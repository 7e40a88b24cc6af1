/*
 * Recolours section markers one hierarchy level at a time by stepping the main level of the
 * sections model, and repeats this when the scheme editor reports that its changes were applied.
 */
#include "views/SectionTrackHeader.h"
#include "core/DataModelStore.h"
#include "music/SectionsDataModel.h"
#include "views/MarkerTrack.h"
#include "views/WaveformViewHost.h"

void SectionTrackHeader::refreshTrackColours()
{
    auto& models = host.models();
    auto* marker = dynamic_cast<MarkerTrack*> (track);
    if (! models.Contains ("Sections") || marker == nullptr)
        return;
    auto set = marker->getLabelSet();
    if (set == nullptr)
        return;
    auto& sections = models.Get<SectionsDataModel> ("Sections");
    // The main level is model state that others see too, so it is noted here and put back after
    // the loop. With three levels and level 1 current, the loop visits 0, 1 and 2 and then returns
    // to 1.
    const int remembered = sections.getMainIndex();
    // Switching the main level stores the outgoing one, so every level keeps its colours.
    const int levels = sections.getHierarchy().getNumChildren();
    for (int i = 0; i < levels; ++i)
    {
        sections.setMainLevel (i, nullptr);
        set->applyColourSchemeToTrack (marker);
    }
    if (levels > 0)
        sections.setMainLevel (remembered, nullptr);
}

void SectionTrackHeader::editLabelSet()
{
    auto* marker = dynamic_cast<MarkerTrack*> (track);
    if (marker == nullptr)
        return;
    // The editor may answer after this header is gone; the safe pointer is null then and the
    // answer is dropped.
    juce::Component::SafePointer<SectionTrackHeader> safe (this);
    host.showLabelSetEditor ("Section Label-Color Scheme Editor", marker->getLabelSet(), nullptr, this, {},
          [safe] (int, bool apply, std::shared_ptr<MarkerLabelSet>) {
              if (apply && safe != nullptr)
                  safe->refreshTrackColours();
          },
          "Sections");
}
