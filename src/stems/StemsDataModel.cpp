/*
 * Keeps a song's stem tracks as children of one value tree, in which a track's index is its
 * identity for callers, listeners and the mixer. Loading a song rebuilds the tree; later edits of
 * names, mutes, solo and hiding write to it without undo and then tell the listeners. Mutes also
 * go straight to the mixer when there is one. The file lookups take their names from the same
 * tree, and the command methods only describe and acknowledge the mixer commands.
 */
#include "stems/StemsDataModel.h"

#include "document/core/CommandIDs.h"
#include "audio/rt/MultiMixer.h"
#include "document/AppSettings.h"
#include "document/core/Identifiers.h"

#include <set>

StemsDataModel::StemsDataModel()
{
    // Ties the flag to the tree's property, so that writing the flag stores it in the tree; false
    // is the default.
    stemsEnabled.referTo (tree, IDs::StemsEnabled, nullptr, false);
}

void StemsDataModel::setStemMixer (std::shared_ptr<MultiMixer> mixer, int state)
{
    stemMixer = std::move (mixer);
    stemState = state;
}

void StemsDataModel::LoadFromSong (const juce::ValueTree& songStems)
{
    numStemTracks = songStems.isValid() ? songStems.getNumChildren() : 0;

    // Going from the end keeps the indices still to visit from shifting.
    for (int i = tree.getNumChildren(); --i >= 0;)
        tree.removeChild (i, nullptr);

    int muted = 0, lastUnmuted = -1;
    for (int i = 0; i < numStemTracks; ++i)
    {
        const auto c = songStems.getChild (i);
        // Each track is built afresh, so later edits here do not reach the song's own tree. A
        // missing display name falls back to the stem name, and a missing right order to -1.
        juce::ValueTree t (IDs::StemTrack);
        t.setProperty (IDs::StemName, c.getProperty (IDs::StemName), nullptr);
        t.setProperty (IDs::StemVolume, c.getProperty (IDs::StemVolume), nullptr);
        t.setProperty (IDs::StemPan, c.getProperty (IDs::StemPan), nullptr);
        t.setProperty (IDs::StemMute, c.getProperty (IDs::StemMute), nullptr);
        t.setProperty (IDs::StemDisplayName, c.getProperty (IDs::StemDisplayName, c.getProperty (IDs::StemName)), nullptr);
        t.setProperty (IDs::StemIgnore, c.getProperty (IDs::StemIgnore, false), nullptr);
        t.setProperty (IDs::StemOrder, c.getProperty (IDs::StemOrder, 0), nullptr);
        t.setProperty (IDs::StemRightOrder, c.getProperty (IDs::StemRightOrder, -1), nullptr);
        t.setProperty (IDs::StemHeightScale, c.getProperty (IDs::StemHeightScale, 1.0), nullptr);
        tree.addChild (t, i, nullptr);

        if ((bool) c.getProperty (IDs::StemMute, false))
            ++muted;
        else
            lastUnmuted = i;
    }

    // The orders (left and right together) must number the tracks 0..k-1 once
    // each; a product test lets some non-permutations through and overflows.
    std::set<int> seen;
    int expected = 0;
    bool valid = true;
    for (const auto& t : tree)
    {
        for (auto id : { IDs::StemOrder, IDs::StemRightOrder })
        {
            const int order = (int) t.getProperty (id, id == IDs::StemOrder ? 0 : -1);
            // A right order of -1 means the track has none, so it is not counted.
            if (id == IDs::StemRightOrder && order == -1)
                continue;
            ++expected;
            if (order < 0 || ! seen.insert (order).second)
                valid = false;
        }
    }
    // Distinct, non-negative orders run from 0 without a gap exactly when the largest is one less
    // than their count. Orders 0, 2, 1 pass (count 3, largest 2); 0, 1, 3 do not (count 3, largest
    // 3) and the tracks are renumbered.
    if (! valid || (! seen.empty() && *seen.rbegin() != expected - 1))
        reorderStemsByLabelSet();

    // Solo is derived from the mutes: with 4 tracks and 3 muted, the unmuted one counts as soloed.
    // A lone unmuted track does too; with no tracks the result is -1.
    soloTrack = (numStemTracks == muted + 1) ? lastUnmuted : -1;

    stemsEnabled = songStems.isValid() ? (bool) songStems.getProperty (IDs::StemsEnabled, false) : false;
    // Keeps the property present in the tree even when the flag equals its default.
    if (! tree.hasProperty (IDs::StemsEnabled))
        tree.setProperty (IDs::StemsEnabled, stemsEnabled.get(), nullptr);

    // Stored before the call, so after a load listeners get the same value for both arguments.
    announcedEnabled = stemsEnabled.get();
    listeners.call ([this] (Listener& l) { l.stemsEnabledChanged (announcedEnabled, stemsEnabled.get()); });
}

void StemsDataModel::reorderStemsByLabelSet()
{
    // Without the label sets wired in, the track order itself is the order.
    int i = 0;
    // A ValueTree is a handle to shared data, so setting a property on the copy t changes the
    // model's tree.
    for (auto t : tree)
    {
        t.setProperty (IDs::StemOrder, i++, nullptr);
        t.setProperty (IDs::StemRightOrder, -1, nullptr);
    }
}

void StemsDataModel::LoadGeneratedStems (bool primaryAudioLoaded, bool, bool)
{
    // No stem loader yet: once the primary audio is in, report that no stems came.
    if (primaryAudioLoaded)
        listeners.call ([] (Listener& l) { l.onStemsLoaded (nullptr); });
}

juce::String StemsDataModel::stemFileNameFor (const juce::String& stemName)
{
    // A name such as "../Bass" comes out as "Bass". One made of dots alone comes out empty, which
    // callers must expect.
    auto name = juce::File::createLegalFileName (stemName.trim());
    name = name.removeCharacters ("/\\").trimCharactersAtStart (".");
    return name;
}

juce::Array<juce::File> StemsDataModel::findStemFilesForTracks (const juce::String& folderPath) const
{
    juce::Array<juce::File> result;
    const juce::File folder (folderPath);
    if (! juce::File::isAbsolutePath (folderPath) || ! folder.isDirectory())
        return result;

    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    for (const auto& t : tree)
    {
        const auto base = stemFileNameFor (t.getProperty (IDs::StemName).toString());
        if (base.isEmpty())
            continue;
        // The extension is not compared, and the first match wins, so a track adds at most one
        // file. Tracks without a file add nothing, so a position in the result need not equal the
        // track index.
        for (const auto& f : files)
            if (f.getFileNameWithoutExtension() == base && f.isAChildOf (folder))
            {
                result.add (f);
                break;
            }
    }
    return result;
}

bool StemsDataModel::countStemFilesOnDisk() const
{
    // Tells whether at least one track has a file, not how many do.
    return ! findStemFilesForTracks (getStemFolderForSong (false, currentSongFile)).isEmpty();
}

juce::String StemsDataModel::getStemFolderForSong (bool forceBesideSong, const juce::File& songFile) const
{
    // The empty path returned here is not absolute, so findStemFilesForTracks answers it with an
    // empty list.
    if (songFile == juce::File())
        return {};
    // The folder for "song.mp3" is "song.stems". It lies beside the song when forced, when the
    // setting asks for it or when there are no settings, else in the stem cache.
    const auto name = songFile.getFileNameWithoutExtension() + ".stems";
    const bool beside = forceBesideSong
                        || (settings != nullptr && (bool) settings->settingsTree.getProperty (IDs::SaveStemsToSongFolder, SettingsDefaults::SaveStemsToSongFolder));
    if (beside || settings == nullptr)
        return songFile.getSiblingFile (name).getFullPathName();
    return juce::File (settings->GetStemCacheDir()).getChildFile (juce::File::createLegalFileName (name)).getFullPathName();
}

void StemsDataModel::SaveStems()
{
    // Nothing to write until stems can be generated.
    stemsSaved = true;
}

void StemsDataModel::setStemDisplayName (int track, const juce::String& newName)
{
    auto t = tree.getChild (track);
    if (! t.isValid())
        return;
    // Read before the write, since listeners get both the old and the new name.
    const auto old = t.getProperty (IDs::StemDisplayName).toString();
    t.setProperty (IDs::StemDisplayName, newName, nullptr);
    listeners.call ([&] (Listener& l) { l.stemDisplayNameChanged (track, old, newName); });
}

void StemsDataModel::setStemHeightScale (int track, double scale)
{
    auto t = tree.getChild (track);
    if (t.isValid())
        t.setProperty (IDs::StemHeightScale, scale, nullptr);
}

void StemsDataModel::setStemMute (int track, bool muted, bool notify)
{
    auto t = tree.getChild (track);
    if (! t.isValid())
        return;
    // Setting a single mute ends the solo but leaves the other tracks' mutes as the solo set them.
    // The mark is cleared before the call, so a listener that reads it finds no solo.
    if (soloTrack >= 0)
    {
        const int was = soloTrack;
        soloTrack = -1;
        listeners.call ([was] (Listener& l) { l.stemSoloChanged (was, false); });
    }
    t.setProperty (IDs::StemMute, muted, nullptr);
    if (stemMixer != nullptr)
        stemMixer->setTrackMuted (track, muted);
    // Only this message depends on notify; the mixer's mute and the end of a solo go out either
    // way.
    if (notify)
        listeners.call ([&] (Listener& l) { l.stemMuteChanged (track, muted); });
}

void StemsDataModel::soloStem (int track)
{
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        // With 4 stems, soloing track 2 mutes 0, 1 and 3. The mutes in force before are
        // overwritten, so ending the solo with -1 unmutes every stem instead of restoring them.
        const bool muted = track >= 0 && i != track;
        tree.getChild (i).setProperty (IDs::StemMute, muted, nullptr);
        if (stemMixer != nullptr)
            stemMixer->setTrackMuted (i, muted);
        listeners.call ([&] (Listener& l) { l.stemMuteChanged (i, muted); });
    }
    // The old solo is announced as ended before the new one starts: going from 0 to 2 sends (0,
    // false), then (2, true).
    const int was = soloTrack;
    soloTrack = track >= 0 && track < tree.getNumChildren() ? track : -1;
    if (was >= 0 && was != soloTrack)
        listeners.call ([was] (Listener& l) { l.stemSoloChanged (was, false); });
    if (soloTrack >= 0)
        listeners.call ([this] (Listener& l) { l.stemSoloChanged (soloTrack, true); });
}

void StemsDataModel::loadIgnoredTrackAudioSource (int track, bool ignore)
{
    auto t = tree.getChild (track);
    if (! t.isValid() || (bool) t.getProperty (IDs::StemIgnore, false) == ignore)
        return;
    if (ignore)
    {
        // The track itself is still visible at this point, so a count below 2 means it is the last
        // one.
        int visible = 0;
        for (auto c : tree)
            visible += (bool) c.getProperty (IDs::StemIgnore, false) ? 0 : 1;
        if (visible < 2)
            return;
        // Ended before hiding, or the other stems would stay muted in favour of a hidden one.
        if (soloTrack == track)
            soloStem (-1);
    }
    t.setProperty (IDs::StemIgnore, ignore, nullptr);
    listeners.call ([&] (Listener& l) { l.stemTracksChanged (track, ignore); });
}

namespace
{
    // The one place that decides which ids belong to the stem mixer: an empty name means the id is
    // foreign, and both command methods rely on that. The track ids must be consecutive, as the
    // number is the distance from the first: stemTrackSolo1 + 2 gives "Solo stem track 3".
    juce::String stemCommandName (juce::CommandID id)
    {
        if (id == CommandIDs::enableStemMixer)  return "Enable the Stem Mixer";
        if (id == CommandIDs::disableStemMixer) return "Disable the Stem Mixer";
        if (id == CommandIDs::toggleStemMixer)  return "Toggle the Stem Mixer On/Off";
        if (id >= CommandIDs::stemTrackSolo1 && id <= CommandIDs::stemTrackSolo6)
            return "Solo stem track " + juce::String (id - CommandIDs::stemTrackSolo1 + 1);
        if (id >= CommandIDs::stemTrackMute1 && id <= CommandIDs::stemTrackMute6)
            return "Mute stem track " + juce::String (id - CommandIDs::stemTrackMute1 + 1);
        return {};
    }
}

bool StemsDataModel::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) const
{
    const auto name = stemCommandName (id);
    if (name.isEmpty())
        return false;
    info.setInfo (name, name, "StemMixer", 0);
    info.setActive (false);
    return true;
}

bool StemsDataModel::perform (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    // True reports the command as handled, although nothing changes.
    return stemCommandName (info.commandID).isNotEmpty();
}
