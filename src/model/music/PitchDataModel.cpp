/*
 * Rebuilds the view's own tree from a song's settings and tells the listeners about it, copying
 * values and leaving the song's tree untouched. attachToSong runs in a fixed order: clear,
 * settings, visible area, parameter calls, then the groups one by one, and last the settings that
 * refer to a group by name. The small helpers at the top number the stems by counting "StemTrack"
 * children, so their indexes belong together and are not child positions. Nothing here goes
 * through an undo manager.
 */
#include "music/PitchDataModel.h"
#include "document/DspDataModel.h"
#include "core/Identifiers.h"

#include <utility>
#include <vector>

namespace
{
    const juce::String defaultVisibleArea ("0|214|0|578");
    const juce::Colour noLabelSetColour (0xff7fffd4);  // aquamarine

    // Gives the position among the "StemTrack" children only, which is the number stemTrackAt
    // expects; do not pass it to getChild. With duplicate names the first one wins, and -1 means
    // that no stem has the name.
    int findStemTrack (const juce::ValueTree& stems, const juce::String& name)
    {
        int index = 0;
        for (const auto& track : stems)
        {
            if (track.hasType (IDs::StemTrack))
            {
                if (track[IDs::StemName].toString() == name)
                    return index;
                ++index;
            }
        }
        return -1;
    }

    juce::ValueTree stemTrackAt (const juce::ValueTree& stems, int wanted)
    {
        int index = 0;
        for (const auto& track : stems)
            if (track.hasType (IDs::StemTrack) && index++ == wanted)
                return track;
        return {};
    }

    int countStemTracks (const juce::ValueTree& stems)
    {
        int n = 0;
        for (const auto& track : stems)
            n += track.hasType (IDs::StemTrack) ? 1 : 0;
        return n;
    }

    // A property the song lacks stays absent in the copy instead of getting a default. Reading it
    // later as a bool gives false, so a song without ShowNotes yields a group whose notes are
    // hidden.
    void copyIfPresent (const juce::ValueTree& from, juce::ValueTree& to, const juce::Identifier& id)
    {
        if (from.hasProperty (id))
            to.setProperty (id, from[id], nullptr);
    }
}

PitchDataModel::PitchDataModel (Neighbours& neighbours, DspDataModel& dsp, MarkerLabelSet& groupColours)
    : viewerTree (IDs::PitchViewer), m_neighbours (neighbours), m_dsp (dsp), labelSet (groupColours)
{
    labelSet.addListener (this);
    // The cached value stays tied to this one tree, so viewerTree is emptied and refilled on a
    // song change and never replaced by another tree.
    visibleArea.referTo (viewerTree, IDs::VisibleArea, nullptr,
                         TreeValueConversions::textToRectangle (defaultVisibleArea));
}

PitchDataModel::~PitchDataModel()
{
    labelSet.removeListener (this);
}

// The index is the child position in viewerTree. An index out of range and a property the group
// lacks both come back as an empty string, so a caller cannot tell them apart.
juce::String PitchDataModel::getGroupProperty (int groupIndex, const juce::Identifier& property) const
{
    if (groupIndex < 0 || groupIndex >= viewerTree.getNumChildren())
        return {};
    return viewerTree.getChild (groupIndex)[property].toString();
}

void PitchDataModel::attachToSong (const juce::ValueTree& song)
{
    // VisibleArea goes too, which puts the cached rectangle back on its default until the song's
    // area is assigned below.
    viewerTree.removeAllProperties (nullptr);
    viewerTree.removeAllChildren (nullptr);
    // Listeners drop their old groups here, before the first pitchGroupAdded, so that groups of
    // two songs never mix.
    listeners.call ([] (Listener& l) { l.pitchGroupsCleared(); });

    // Top-level settings, the song's value or the default.
    const std::pair<const juce::Identifier*, juce::var> settings[] = {
        { &IDs::ShowBgKeys, true },       { &IDs::EditingInstrument, juce::String() },
        { &IDs::SaveMidiRegion, 0 },      { &IDs::MidiEditMode, false },
        { &IDs::ExportMidiTrack, juce::String() }, { &IDs::ExportMidiMeta, true },
    };
    for (const auto& [id, fallback] : settings)
        viewerTree.setProperty (*id, song.getProperty (*id, fallback), nullptr);

    // An invalid song tree hands back the default text as well, so there is no separate branch for
    // "no song".
    const auto area = TreeValueConversions::textToRectangle (song.getProperty (IDs::VisibleArea, defaultVisibleArea).toString());
    // Written back in the six-decimal form when it differs or is missing.
    visibleArea = area;

    // A plain copy of the tree's value that does not follow later changes of the property.
    saveMidiRegion = (int) viewerTree.getProperty (IDs::SaveMidiRegion, 0);

    // The values are read out before the calls, so each listener gets the same ones even if an
    // earlier listener changes the tree.
    auto flag = [this] (const juce::Identifier& id) { return (bool) viewerTree[id] ? 1.0f : 0.0f; };
    const auto showBgKeys = flag (IDs::ShowBgKeys), editMode = flag (IDs::MidiEditMode), exportMeta = flag (IDs::ExportMidiMeta);
    const auto exportTrack = viewerTree[IDs::ExportMidiTrack].toString();
    const auto region = (float) saveMidiRegion;
    listeners.call ([&] (Listener& l)
    {
        l.pitchParameterChanged (showBgKeysParameter, {}, showBgKeys);
        l.pitchParameterChanged (saveMidiRegionParameter, {}, region);
        l.pitchParameterChanged (midiEditModeParameter, {}, editMode);
        l.pitchParameterChanged (exportMidiTrackParameter, exportTrack, 0.0f);
        l.pitchParameterChanged (exportMidiMetaParameter, {}, exportMeta);
    });

    // Groups: one per stem when the song's groups match the stems, or the
    // song's single group.
    const int n = song.isValid() ? song.getNumChildren() : 0;
    const auto stems = m_neighbours.stemsTree();
    const int numStems = countStemTracks (stems);
    const bool stemsPresent = (m_neighbours.songHasStems() && numStems > 0) || m_neighbours.stemFilesOnDisk();
    // One group is built whatever the stems are. Several are built only when their number equals
    // the number of stem tracks: 4 groups with 4 stems give 4 groups, while 4 groups with 5 stems
    // give none. Stem files on disk do not help if the stems tree is empty, because the numbers
    // must still agree.
    const bool buildGroups = n == 1 || (stemsPresent && n == numStems && n > 0);
    const bool matchStems = n > 1 && stemsPresent && n == numStems;

    std::vector<std::pair<juce::String, juce::String>> renamings;

    for (int i = 0; buildGroups && i < n; ++i)
    {
        const auto songGroup = song.getChild (i);
        juce::ValueTree group (IDs::PitchGroup);

        auto profile = songGroup.getProperty (IDs::Profile, "other").toString();
        // The profile "all" is not carried over; such a group is treated like one with no profile.
        if (profile == "all")
            profile = "other";
        const auto oldName = songGroup[IDs::GroupName].toString();
        const auto oldDisplayName = songGroup[IDs::StemDisplayName].toString();

        juce::String name = oldName, displayName = oldDisplayName;
        juce::ValueTree stemTrack;
        if (matchStems)
        {
            // The name decides first, so reordered stems still find their groups. A group whose
            // name no stem has takes the stem at its own position.
            const auto found = findStemTrack (stems, oldName);
            stemTrack = stemTrackAt (stems, found >= 0 ? found : i);
            name = stemTrack[IDs::StemName].toString();
            displayName = stemTrack[IDs::StemDisplayName].toString();
        }
        if (displayName.isEmpty())
            displayName = name;

        // Both old texts lead to the new name, because a setting may hold either one. They are
        // collected for every group and used only after the loop, when all new names are in the
        // tree.
        renamings.emplace_back (oldName, name);
        renamings.emplace_back (oldDisplayName, name);

        group.setProperty (IDs::GroupName, name, nullptr);
        group.setProperty (IDs::StemDisplayName, displayName, nullptr);
        copyIfPresent (songGroup, group, IDs::ShowSpectrogram);
        copyIfPresent (songGroup, group, IDs::ShowNotes);
        copyIfPresent (songGroup, group, IDs::ShowMidi);
        group.setProperty (IDs::PitchAlgoName, songGroup.getProperty (IDs::PitchAlgoName, "general"), nullptr);
        group.setProperty (IDs::Profile, profile, nullptr);
        copyIfPresent (songGroup, group, IDs::NoteStart);
        copyIfPresent (songGroup, group, IDs::NoteEnd);
        copyIfPresent (songGroup, group, IDs::NoteAmp);
        copyIfPresent (songGroup, group, IDs::ShowPitchbends);
        group.setProperty (IDs::PlayMidi, songGroup.getProperty (IDs::PlayMidi, false), nullptr);
        group.setProperty (IDs::MidiVol, songGroup.getProperty (IDs::MidiVol, 1.0), nullptr);
        group.setProperty (IDs::MidiPan, songGroup.getProperty (IDs::MidiPan, 0.0), nullptr);
        group.setProperty (IDs::NotesEdited, songGroup.getProperty (IDs::NotesEdited, false), nullptr);
        viewerTree.addChild (group, i, nullptr);
        if (group[IDs::StemDisplayName].toString().isEmpty())
            group.setProperty (IDs::StemDisplayName, group[IDs::GroupName], nullptr);

        // Filled from the finished tree node, not from the song, so listeners get the values with
        // defaults applied.
        GroupDescription d;
        d.name = group[IDs::GroupName].toString();
        d.displayName = group[IDs::StemDisplayName].toString();
        d.colour = labelSet.getColourForText (d.name, noLabelSetColour);
        d.showSpectrogram = group[IDs::ShowSpectrogram];
        d.showNotes = group[IDs::ShowNotes];
        d.showMidi = group[IDs::ShowMidi];
        d.pitchAlgorithm = group[IDs::PitchAlgoName].toString();
        d.profile = group[IDs::Profile].toString();
        d.playMidi = group[IDs::PlayMidi];
        d.midiVolume = (float) (double) group[IDs::MidiVol];
        d.midiPan = (float) (double) group[IDs::MidiPan];
        if (viewerTree.getNumChildren() > 1 && stemTrack.isValid())
        {
            // The group's own stem: the one matched by name, not the one at its position.
            d.audioVolume = (float) (double) stemTrack.getProperty (IDs::StemVolume, 1.0);
            d.audioPan = (float) (double) stemTrack.getProperty (IDs::StemPan, 0.0);
        }
        else
        {
            d.audioVolume = m_dsp.songVolume.get();
            d.audioPan = m_dsp.pan.get();
        }
        listeners.call ([&d] (Listener& l) { l.pitchGroupAdded (d); });
    }

    // Settings that name a group follow the group's new name.
    for (const auto* id : { &IDs::EditingInstrument, &IDs::ExportMidiTrack })
    {
        const auto value = viewerTree[*id].toString();
        // A value that already names a group is kept, even if it is also another group's old name.
        // Leaving on an empty value also keeps it from matching an empty old display name in the
        // list.
        if (value.isEmpty() || viewerTree.getChildWithProperty (IDs::GroupName, value).isValid())
            continue;
        for (const auto& [oldName, newName] : renamings)
        {
            // The first match in group order wins. If a group "Voc" now takes its name "vocals"
            // from the stem, a setting of "Voc" becomes "vocals".
            if (oldName == value)
            {
                viewerTree.setProperty (*id, newName, nullptr);
                break;
            }
        }
    }
}
