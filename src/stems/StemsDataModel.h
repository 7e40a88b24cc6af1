// The "Stems" model: the song's stem tracks with their mix, the stems-enabled
// flag and the stem files that belong to a song.
// Stand-in: separation, stem loading and the mixer are not built yet; it keeps
// the song's stem tracks and finds and names their files.
#pragma once

#include "audio/AudioDataModel.h"

#include <JuceHeader.h>
#include <atomic>
#include <memory>

class AppSettings;
class MarkerLabelSet;
class MultiMixer;

class StemsDataModel : public AudioDataModel::StemsLink
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void stemsMixerChanged (std::shared_ptr<MultiMixer>, int /*stemState*/) {}
        virtual void onStemsLoaded (std::shared_ptr<MultiMixer>) {}
        virtual void stemsEnabledChanged (bool /*announced*/, bool /*enabled*/) {}
        virtual void stemDisplayNameChanged (int /*track*/, const juce::String& /*oldName*/, const juce::String& /*newName*/) {}
        virtual void stemMixChanged (int /*track*/) {}
        virtual void stemMuteChanged (int /*track*/, bool /*muted*/) {}
        virtual void stemSoloChanged (int /*track*/, bool /*soloed*/) {}
        virtual void stemOrderChanged() {}
        // A stem was hidden (ignored) or shown again.
        virtual void stemTracksChanged (int /*track*/, bool /*ignored*/) {}
    };

    StemsDataModel();

    // Song activation: copies the song's stem tracks and flag into the model's tree.
    void LoadFromSong (const juce::ValueTree& songStems);

    // Loads the generated stems of the song, or leaves stems off.
    void LoadGeneratedStems (bool primaryAudioLoaded, bool forceReload, bool notify);

    bool countStemFilesOnDisk() const;
    // True while stems are being written; quitting and song switching wait for it.
    bool isSavingStems() const noexcept { return savingStems.load(); }
    // Cancels stem generation and loading for the outgoing song and drops their results.
    void cancelStemTasks() {}
    std::atomic<bool> savingStems { false };
    void SaveStems();
    // The stem files in the folder for the current tracks, in track order. A
    // track name never leads outside the folder.
    juce::Array<juce::File> findStemFilesForTracks (const juce::String& folderPath) const;
    juce::String getStemFolderForSong (bool forceBesideSong, const juce::File& songFile) const;
    // The file name a track's stem is stored under inside a stem folder.
    static juce::String stemFileNameFor (const juce::String& stemName);

    // state: 0 while stems play, 1 while the primary audio plays.
    void setStemMixer (std::shared_ptr<MultiMixer> mixer, int state) override;

    // The audio model writes the state directly before the source changes.
    void setStemState (int state) override { stemState = state; }
    juce::ValueTree getStemsTree() const override { return tree; }
    int getNumStemTracks() const { return tree.getNumChildren(); }

    void setStemDisplayName (int track, const juce::String& newName);
    // "StemHeightScale" of a stem (no undo); other indices are ignored.
    void setStemHeightScale (int track, double scale);
    // Ends a solo in force, stores "StemMute" and the mixer's mute bit.
    void setStemMute (int track, bool muted, bool notify);
    // Mutes every stem but track (-1 unmutes all).
    void soloStem (int track);
    // Hides (ignore) or shows a stem; hiding is refused while fewer than two
    // stems are visible. Stand-in: only the mark changes, no audio is loaded.
    void loadIgnoredTrackAudioSource (int track, bool ignore);
    // The stems' label-colour set (null until the application gives one).
    std::shared_ptr<MarkerLabelSet> getAudioLabelSet() const { return audioLabelSet; }
    std::shared_ptr<MarkerLabelSet> audioLabelSet;
    void reorderStemsByLabelSet();

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    // The stem-mixer commands (mixer on/off, solo and mute of tracks 1 to 6);
    // false for any other id. The mixer is not built yet, so they are
    // described greyed and performing them changes nothing.
    bool getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) const;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info);

    juce::ValueTree tree { "Stems" };
    juce::CachedValue<bool> stemsEnabled;
    std::shared_ptr<MultiMixer> stemMixer;
    int stemState = 1;
    int numStemTracks = 0;
    int soloTrack = -1;
    bool announcedEnabled = false;
    bool stemsSaved = true;
    juce::File currentSongFile;      // the song whose stems the model holds
    AppSettings* settings = nullptr; // for the stem cache folder and "SaveStemsToSongFolder"

private:
    juce::ListenerList<Listener> listeners;
};
