// StemsDataModel, state and listeners: the stem tracks' tree and its mix
// settings, the mixer that plays them, solo, mute and the stem-mixer
// commands, and what the listeners are told of each change.
#include "stems/StemsDataModel.h"
#include "stems/StemFiles.h"

#include "audio/AudioDataModel.h"
#include "rt/MultiMixer.h"
#include "document/AppSettings.h"
#include "document/MarkerLabelSet.h"
#include "core/CommandIDs.h"
#include "core/ExplicitCommandState.h"
#include "core/Identifiers.h"
#include "music/MetronomeDataModel.h"

#include <algorithm>
#include <map>

namespace
{
    // What rebuildTracks carries over from an old track to the new track of the same name. The
    // defaults are what a stem with an unknown name starts with: full volume, centred, audible.
    struct StemSettings
    {
        juce::String displayName;
        float volume = 1.0f;
        float pan = 0.0f;
        bool mute = false;
        bool ignore = false;
        double heightScale = 1.0;
    };
}

StemsDataModel::StemsDataModel (Host& h, AppSettings* appSettings, SourceSeparation_Backend* backend)
    : host (h), settings (appSettings)
{
    separationProcessor.backend = backend;
    // Binds the flag to a property of the model's own tree, so a change through either is seen by
    // both. While the property is absent the flag reads false.
    stemsEnabled.referTo (tree, IDs::StemsEnabled, nullptr, false);
    m_deferredStemThumbnailRefresh.callback = [this] { refreshStemWaveforms(); };
}

// Load and save callbacks hold a weak pointer to this flag and read it before they touch the
// model. Clearing it first turns away a callback that comes while the members are being destroyed.
StemsDataModel::~StemsDataModel()
{
    *alive = false;
    m_deferredStemThumbnailRefresh.stopTimer();
}

void StemsDataModel::LoadFromSong (const juce::ValueTree& songStems)
{
    // Removal runs from the last child down so the remaining indices stay valid. No undo manager
    // is passed here or below: loading a song is not an undoable edit.
    for (int i = tree.getNumChildren(); --i >= 0;)
        tree.removeChild (i, nullptr);

    numStems = 0;
    int unmuted = 0, lastUnmuted = -1;
    if (songStems.isValid())
        for (const auto& c : songStems)
        {
            if (! c.hasType (IDs::StemTrack))
                continue;
            // The track is copied because a tree node can have only one parent, and because later
            // edits must stay in the model's tree rather than reach the song's.
            auto t = c.createCopy();
            if (! t.hasProperty (IDs::StemDisplayName))
                t.setProperty (IDs::StemDisplayName, t.getProperty (IDs::StemName), nullptr);
            tree.appendChild (t, nullptr);
            if (! (bool) t.getProperty (IDs::StemMute, false))
            {
                ++unmuted;
                // numStems has not been raised yet, so it is the index of the child just appended.
                lastUnmuted = numStems;
            }
            ++numStems;
        }

    // Orders saved by hand may be broken: they must number the stems once each.
    std::vector<int> orders;
    // A missing order counts as -1, sorts to the front and fails the test against 0. Orders 2, 0,
    // 1 sort to 0, 1, 2 and are kept; 0, 0, 1 fails at position 1 and all stems are ranked anew.
    for (const auto& t : tree)
        orders.push_back ((int) t.getProperty (IDs::StemOrder, -1));
    std::sort (orders.begin(), orders.end());
    for (int i = 0; i < (int) orders.size(); ++i)
        if (orders[(size_t) i] != i)
        {
            reorderStemsByLabelSet();
            break;
        }

    // Solo is not stored in the song but read back from the mutes. With mutes true, false, true
    // the solo is stem 1; with two stems unmuted, or none, there is no solo.
    soloStemIndex = unmuted == 1 ? lastUnmuted : -1;

    const bool saved = songStems.isValid() && (bool) songStems.getProperty (IDs::StemsEnabled, false);
    stemsEnabled = saved;
    // Puts the flag into the tree as a real property even when it equals the default, so a reader
    // of the tree finds it.
    if (! tree.hasProperty (IDs::StemsEnabled))
        tree.setProperty (IDs::StemsEnabled, saved, nullptr);
    // Here availability is just the saved flag. setStemsEnabled later works it out from the mixer
    // and the files.
    stemsAvailable = saved;
    listeners.call ([saved] (Listener& l) { l.stemsAvailabilityChanged (saved, saved); });
}

//==============================================================================
void StemsDataModel::setStemMixer (std::shared_ptr<MultiMixer> mixer, int state)
{
    // Taken over before anything else, since setStemsEnabled and countGeneratedStemFiles, reached
    // further down, decide by this state.
    stemState = state;
    if (mixer != stemMixer)
    {
        // A waveform refresh still waiting belonged to the mixer being replaced.
        waveformRefreshPending = false;
        m_deferredStemThumbnailRefresh.stopTimer();
    }

    const int n = mixer != nullptr ? mixer->getNumTracks() : 0;
    bool reorder = true;
    // Decides whether the tracks follow the mixer or stay. Without a mixer they stay, as
    // rebuildTracks does nothing on null. During a load the song's tracks are the authority: names
    // are refreshed if the counts match, and if the mixer has three tracks for four stems the tree
    // is left alone and mixerTrackForStem matches by name. A different mixer outside a load
    // rebuilds them.
    if (loadingStems && mixer == nullptr)
        rebuildTracks (nullptr);
    else if (loadingStems && numStems > 0)
    {
        if (numStems == n)
            refreshNames (mixer.get());
        reorder = false;
    }
    else if (mixer == nullptr)
        rebuildTracks (nullptr);
    else if (mixer == stemMixer && numStems == n)
    {
        refreshNames (mixer.get());
        reorder = false;
    }
    else
        rebuildTracks (mixer.get());

    if (reorder)
        reorderStemsByLabelSet();
    setStemsSaved (true);

    if (mixer == stemMixer)
        return;
    // Must be set before the calls below: applyMixSettingsToMixer writes to this member, and
    // setStemsEnabled, finding it null in state 1 with the stems on, would start loading files
    // instead.
    stemMixer = mixer;
    if (stemMixer != nullptr)
        applyMixSettingsToMixer();
    // A non-zero state forces the announcement, even if neither availability nor the enabled flag
    // changed.
    setStemsEnabled (stemMixer != nullptr, state != 0, true);
    listeners.call ([&] (Listener& l) { l.stemMixerChanged (mixer, state != 0); });
}

// Replaces the tree by one track per mixer track and gives each the settings of the old stem with
// the same name. Null leaves the tree as it is, so the mix outlives the mixer.
void StemsDataModel::rebuildTracks (const MultiMixer* mixer)
{
    if (mixer == nullptr)
        return;

    std::map<juce::String, StemSettings> kept;
    juce::String soloName;
    bool soloWasActive = soloStemIndex >= 0;
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        const auto c = tree.getChild (i);
        StemSettings s;
        s.displayName = c.getProperty (IDs::StemDisplayName, juce::String()).toString();
        s.volume = (float) (double) c.getProperty (IDs::StemVolume, 1.0);
        s.pan = (float) (double) c.getProperty (IDs::StemPan, 0.0);
        s.mute = (bool) c.getProperty (IDs::StemMute, false);
        s.ignore = (bool) c.getProperty (IDs::StemIgnore, false);
        s.heightScale = (double) c.getProperty (IDs::StemHeightScale, 1.0);
        const auto name = c.getProperty (IDs::StemName).toString();
        // Names are the key: if two old stems share one, the settings of the later stem are used
        // for both.
        kept[name] = s;
        // The solo is remembered by name, since the same stem may sit at another index in the new
        // mixer.
        if (i == soloStemIndex)
            soloName = name;
    }

    for (int i = tree.getNumChildren(); --i >= 0;)
        tree.removeChild (i, nullptr);

    const int n = mixer->getNumTracks();
    numStems = n;
    if (n < 1)
    {
        soloStemIndex = -1;
        return;
    }

    int soloCandidate = -1;
    for (int k = 0; k < n; ++k)
    {
        // The list of names may be shorter than the track count; a track beyond it gets an empty
        // name.
        const auto name = k < (int) mixer->trackNames.size() ? mixer->trackNames[(size_t) k] : juce::String();
        const auto found = kept.find (name);
        const bool has = found != kept.end();
        const StemSettings s = has ? found->second : StemSettings();
        juce::ValueTree t (IDs::StemTrack);
        t.setProperty (IDs::StemName, name, nullptr);
        t.setProperty (IDs::StemVolume, (double) s.volume, nullptr);
        t.setProperty (IDs::StemPan, (double) s.pan, nullptr);
        t.setProperty (IDs::StemMute, s.mute, nullptr);
        t.setProperty (IDs::StemIgnore, s.ignore, nullptr);
        // A provisional order, the track's own index. setStemMixer ranks the stems by the label
        // set after the rebuild.
        t.setProperty (IDs::StemOrder, k, nullptr);
        t.setProperty (IDs::StemHeightScale, s.heightScale, nullptr);
        t.setProperty (IDs::StemDisplayName, has ? s.displayName : name, nullptr);
        t.setProperty (IDs::StemRightOrder, -1, nullptr);
        tree.addChild (t, k, nullptr);
        if (soloWasActive && name == soloName)
            soloCandidate = k;
    }

    soloStemIndex = soloCandidate;
    // Makes the mutes agree with the solo again. If the soloed stem moved from index 3 to 1 among
    // four tracks, the mutes become true, false, true, true.
    if (soloStemIndex != -1)
        for (int k = 0; k < n; ++k)
            tree.getChild (k).setProperty (IDs::StemMute, k != soloStemIndex, nullptr);
}

void StemsDataModel::refreshNames (const MultiMixer* mixer)
{
    // A track loaded from a file carries the file's name, cleaned on saving if the stem's could not be a file's.
    std::map<juce::String, juce::String> displayNames;
    // The display names are gathered before the loop below overwrites the stem names they are
    // found by.
    for (const auto& c : tree)
    {
        const auto stemName = c.getProperty (IDs::StemName).toString();
        const auto display = c.getProperty (IDs::StemDisplayName).toString();
        // emplace leaves an existing entry alone while the assignment after it overwrites one, so
        // a stem's exact name wins over the cleaned file name of another stem.
        displayNames.emplace (StemFiles::fileNameFor (stemName), display);
        displayNames[stemName] = display;
    }

    const int n = mixer != nullptr ? mixer->getNumTracks() : 0;
    for (int k = 0; k < n; ++k)
    {
        const auto name = k < (int) mixer->trackNames.size() ? mixer->trackNames[(size_t) k] : juce::String();
        setStemName (k, name);
        const auto found = displayNames.find (name);
        // An empty or unknown display name falls back to the track's name. Listeners hear of each
        // track twice, and the second call carries both final names.
        setStemDisplayName (k, found != displayNames.end() && found->second.isNotEmpty() ? found->second : name);
    }
}

int StemsDataModel::mixerTrackForStem (int index) const
{
    if (stemMixer == nullptr || index < 0 || index >= numStems)
        return -1;
    const auto name = tree.getChild (index).getProperty (IDs::StemName).toString();
    const int n = stemMixer->getNumTracks();
    // When some stem files were missing the mixer has fewer tracks than the
    // stems: a track belongs to the stem of its name, never to an index.
    if (n != numStems)
    {
        // With stems Vocals, Bass, Drums and a mixer holding Vocals and Drums, stem 2 gives track
        // 1 and stem 1 gives -1.
        for (int t = 0; t < n && t < (int) stemMixer->trackNames.size(); ++t)
            if (stemMixer->trackNames[(size_t) t] == name)
                return t;
        return -1;
    }
    // With equal counts, stem i and track i belong together, as rebuildTracks and refreshNames
    // pair them by index.
    return index;
}

void StemsDataModel::applyMixSettingsToMixer()
{
    if (stemMixer == nullptr)
        return;
    const int n = stemMixer->getNumTracks();
    for (int t = 0; t < n; ++t)
    {
        // The reverse of mixerTrackForStem, from track to stem and by the same rule: by index if
        // the counts are equal, otherwise by name.
        int stem = -1;
        if (n == numStems)
            stem = t;
        else
            for (int i = 0; i < numStems; ++i)
                if (t < (int) stemMixer->trackNames.size()
                    && tree.getChild (i).getProperty (IDs::StemName).toString() == stemMixer->trackNames[(size_t) t])
                {
                    stem = i;
                    break;
                }
        // A track that no stem claims gets an invalid tree, whose properties read as the defaults
        // given here. Its gain is therefore 0 and it stays silent.
        const auto c = stem >= 0 ? tree.getChild (stem) : juce::ValueTree();
        stemMixer->setTrackGain (t, (float) (double) c.getProperty (IDs::StemVolume, 0.0));
        stemMixer->setTrackPan (t, (float) (double) c.getProperty (IDs::StemPan, 0.0));
        stemMixer->setTrackMuted (t, (bool) c.getProperty (IDs::StemMute, false));
    }
}

// Writes a rank into StemOrder and leaves the children where they are, because a child's index is
// also its mixer track.
void StemsDataModel::reorderStemsByLabelSet()
{
    auto labels = getAudioLabelSet();
    std::vector<std::pair<int, int>> ranked;
    for (int i = 0; i < numStems && i < tree.getNumChildren(); ++i)
    {
        const auto name = tree.getChild (i).getProperty (IDs::StemDisplayName).toString();
        ranked.emplace_back (i, labels != nullptr ? labels->indexOfLabel (name) : -1);
    }
    // Labelled stems first, by label; the rest keep their track order.
    std::stable_sort (ranked.begin(), ranked.end(), [] (const auto& a, const auto& b) {
        // Label ranks -1, 2, 0, -1 for tracks 0 to 3 sort to tracks 2, 1, 0, 3, so their StemOrder
        // becomes 2, 1, 0, 3. The stable sort keeps tracks 0 and 3 in order. Without a label set
        // each rank is -1 and the track order stands.
        if ((a.second < 0) != (b.second < 0))
            return a.second >= 0;
        return a.second < b.second;
    });
    for (int r = 0; r < (int) ranked.size(); ++r)
        tree.getChild (ranked[(size_t) r].first).setProperty (IDs::StemOrder, r, nullptr);
    listeners.call ([] (Listener& l) { l.stemOrderChanged(); });
}

std::shared_ptr<MarkerLabelSet> StemsDataModel::getAudioLabelSet()
{
    // The host is asked until it has a label set; from then on that one is kept.
    if (audioLabelSet == nullptr)
        audioLabelSet = host.stemLabelSet();
    return audioLabelSet;
}

//==============================================================================
void StemsDataModel::setStemDisplayName (int index, juce::String name)
{
    auto c = tree.getChild (index);
    if (c.isValid())
        c.setProperty (IDs::StemDisplayName, name, nullptr);
    // An index outside the stems writes nothing, yet listeners are still told, with an empty stem
    // name.
    const auto stemName = index >= 0 && index < numStems ? tree.getChild (index).getProperty (IDs::StemName).toString()
                                                         : juce::String();
    listeners.call ([&] (Listener& l) { l.stemDisplayNameChanged (index, stemName, name); });
}

void StemsDataModel::setStemName (int index, juce::String name)
{
    if (index >= 0 && index < numStems)
        tree.getChild (index).setProperty (IDs::StemName, name, nullptr);
    const auto display = index >= 0 && index < numStems ? tree.getChild (index).getProperty (IDs::StemDisplayName).toString()
                                                        : juce::String();
    listeners.call ([&] (Listener& l) { l.stemDisplayNameChanged (index, name, display); });
}

void StemsDataModel::setStemVolume (int index, float volume)
{
    if (index < 0 || index >= numStems)
        return;
    // The mixer's faders echo every value they are shown: an unchanged value
    // is no edit and must not mark a just-saved song as changed.
    auto stem = tree.getChild (index);
    // The value is stored as a double and compared as a float: 0.7f widened and narrowed again is
    // the same 0.7f, so an echoed value compares equal.
    if (stem.hasProperty (IDs::StemVolume) && (float) (double) stem.getProperty (IDs::StemVolume) == volume)
        return;
    stem.setProperty (IDs::StemVolume, (double) volume, nullptr);
    listeners.call ([&] (Listener& l) { l.stemVolumeChanged (index, volume); });
}

void StemsDataModel::setStemPan (int index, float pan)
{
    if (index < 0 || index >= numStems)
        return;
    // The mixer's faders echo every value they are shown: an unchanged value
    // is no edit and must not mark a just-saved song as changed.
    auto stem = tree.getChild (index);
    if (stem.hasProperty (IDs::StemPan) && (float) (double) stem.getProperty (IDs::StemPan) == pan)
        return;
    stem.setProperty (IDs::StemPan, (double) pan, nullptr);
    listeners.call ([&] (Listener& l) { l.stemPanChanged (index, pan); });
}

void StemsDataModel::setStemHeightScale (int index, double scale)
{
    auto c = tree.getChild (index);
    if (c.isValid())
        c.setProperty (IDs::StemHeightScale, scale, nullptr);
}

void StemsDataModel::setStemMute (int index, bool mute, bool notify)
{
    if (index < 0 || index >= numStems)
        return;
    // Setting a mute by hand ends the solo but leaves the other mutes as the solo set them.
    // Listeners are told before the index is reset, so during that call getSoloStemIndex still
    // gives the old stem.
    if (soloStemIndex != -1)
    {
        const int was = soloStemIndex;
        listeners.call ([was] (Listener& l) { l.stemSoloChanged (was, false); });
        soloStemIndex = -1;
    }
    tree.getChild (index).setProperty (IDs::StemMute, mute, nullptr);
    if (notify)
        listeners.call ([&] (Listener& l) { l.stemMuteChanged (index, mute); });
}

void StemsDataModel::soloStem (int n)
{
    // -1 clears the solo. An index out of range, or the stem already soloed, changes nothing.
    if (n < -1 || n >= numStems || n == soloStemIndex)
        return;
    const int old = soloStemIndex;
    // Cleared before the loop, or the first setStemMute would take the solo as ended by hand and
    // announce it. Soloing 2 of four stems gives mutes true, true, false, true; clearing with -1
    // unmutes all four, whatever was muted before the solo.
    soloStemIndex = -1;
    for (int i = 0; i < numStems; ++i)
        setStemMute (i, n != -1 && n != i, false);
    soloStemIndex = n;
    if (old != -1)
        listeners.call ([old] (Listener& l) { l.stemSoloChanged (old, false); });
    if (n != -1)
        listeners.call ([n] (Listener& l) { l.stemSoloChanged (n, true); });
    // The mutes are announced only after all of them are written, so a listener that reads the
    // whole tree on the first call sees the final state.
    for (int i = 0; i < numStems; ++i)
    {
        const bool muted = (bool) tree.getChild (i).getProperty (IDs::StemMute, false);
        listeners.call ([&] (Listener& l) { l.stemMuteChanged (i, muted); });
    }
}

void StemsDataModel::setStemsSaved (bool saved)
{
    stemsSaved = saved;
    listeners.call ([saved] (Listener& l) { l.stemsSavedChanged (saved); });
}

void StemsDataModel::setStemsEnabled (bool enable, bool forceRefresh, bool applyToPlayer)
{
    std::shared_ptr<MultiMixer> stems;
    bool hasPrimary = false;
    if (auto* audio = host.stemsAudio())
    {
        stems = audio->getStemsMixer();
        hasPrimary = audio->getPrimarySource() != nullptr;
    }

    bool available = false, wanted = false;
    // With a stems mixer but no primary source the stems are the only audio there is: they count
    // as wanted whatever was asked, and as not available because there is nothing to switch to.
    // Without a mixer the stem files decide.
    if (stems != nullptr)
    {
        available = hasPrimary;
        wanted = hasPrimary ? enable : true;
    }
    else if (hasPrimary)
    {
        const int n = countGeneratedStemFiles();
        available = n > 0;
        wanted = n > 0 && enable;
    }

    if (! forceRefresh && available == stemsAvailable && wanted == stemsEnabled.get())
        return;

    stemsAvailable = available;
    // The property is also tested because the flag may equal the wanted value merely through its
    // default.
    if (stemsEnabled.get() != wanted || ! tree.hasProperty (IDs::StemsEnabled))
        stemsEnabled = wanted;

    if (stemState == 1)
    {
        // Stems are switched on but not in memory yet. The load is started unless one, or a
        // generation, is running, and the announcement below is left to it.
        if (stemsEnabled.get() && stemMixer == nullptr)
        {
            if (! generatingStems && ! loadingStems)
                LoadGeneratedStems (true);
            return;
        }
        if (applyToPlayer)
            host.setPlayerSource (stemsEnabled.get());
    }
    const bool on = stemsEnabled.get();
    listeners.call ([&] (Listener& l) { l.stemsAvailabilityChanged (stemsAvailable, on); });
}

//==============================================================================
juce::Array<juce::CommandID> StemsDataModel::getStemMixerCommands()
{
    juce::Array<juce::CommandID> ids { CommandIDs::toggleStemMixer, CommandIDs::enableStemMixer, CommandIDs::disableStemMixer };
    // Adds consecutive ids, so the six solo ids, and likewise the six mute ids, must stay in
    // sequence in CommandIDs.
    for (int n = 0; n < 6; ++n)
        ids.add (CommandIDs::stemTrackSolo1 + n);
    for (int n = 0; n < 6; ++n)
        ids.add (CommandIDs::stemTrackMute1 + n);
    return ids;
}

namespace
{
    // Also the test of whether a command belongs here: getCommandInfo and perform reject an id for
    // which this gives an empty name.
    juce::String stemCommandName (juce::CommandID id)
    {
        if (id == CommandIDs::enableStemMixer)  return "Enable the Stem Mixer";
        if (id == CommandIDs::disableStemMixer) return "Disable the Stem Mixer";
        if (id == CommandIDs::toggleStemMixer)  return "Toggle the Stem Mixer On/Off";
        // The id's distance from the first one is the track index, shown counting from 1:
        // stemTrackSolo1 + 2 reads "Change Track 3 Solo".
        if (id >= CommandIDs::stemTrackSolo1 && id <= CommandIDs::stemTrackSolo6)
            return "Change Track " + juce::String (id - CommandIDs::stemTrackSolo1 + 1) + " Solo";
        if (id >= CommandIDs::stemTrackMute1 && id <= CommandIDs::stemTrackMute6)
            return "Change Track " + juce::String (id - CommandIDs::stemTrackMute1 + 1) + " Mute";
        return {};
    }
}

bool StemsDataModel::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) const
{
    const auto name = stemCommandName (id);
    if (name.isEmpty())
        return false;
    info.setInfo (juce::translate (name), {}, "StemMixer", 0);
    auto* metronome = host.stemsMetronome();
    const bool countingIn = metronome != nullptr && metronome->countInRunning;
    // All stem commands are greyed out while the metronome counts in.
    info.setActive (! countingIn);
    return true;
}

bool StemsDataModel::perform (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    const auto id = info.commandID;
    if (stemCommandName (id).isEmpty())
        return false;
    // An invocation may state the value it wants; if it does not, the track commands toggle.
    const auto requested = ExplicitCommandState::requested (info);
    const bool hasState = requested.has_value();
    const bool state = requested.value_or (false);

    if (id == CommandIDs::enableStemMixer || id == CommandIDs::disableStemMixer)
    {
        if (hasState)
            setStemsEnabled (! state, false, true);
        else
            setStemsEnabled (id == CommandIDs::enableStemMixer, false, true);
    }
    else if (id == CommandIDs::toggleStemMixer)
    {
        setStemsEnabled (! stemsEnabled.get(), false, true);
    }
    else if (id >= CommandIDs::stemTrackSolo1 && id <= CommandIDs::stemTrackSolo6)
    {
        const int i = id - CommandIDs::stemTrackSolo1;
        // No range test is needed, since soloStem ignores an index past the last stem. A toggle on
        // the soloed track clears the solo.
        if (hasState)
            soloStem (state ? i : -1);
        else
            soloStem (i == soloStemIndex ? -1 : i);
    }
    else
    {
        // Only mute ids get this far, as foreign ids were turned away at the top. The number is
        // the stem's index in the tree, not its place in StemOrder.
        const int i = id - CommandIDs::stemTrackMute1;
        if (i < numStems)
            setStemMute (i, hasState ? state : ! (bool) tree.getChild (i).getProperty (IDs::StemMute, false), true);
    }
    // The command counts as handled even when it did nothing, such as muting track 6 of a song
    // with four stems.
    return true;
}
