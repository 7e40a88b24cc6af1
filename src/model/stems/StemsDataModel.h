// The "Stems" model: the song's stem tracks with their mix, the mixer that
// plays them, and the generating, loading and saving of the stem files.
#pragma once

#include "audio/AudioDataModel.h"
#include "core/LambdaTimer.h"
#include "stems/SourceSeparationProcessor.h"
#include "stems/SourceSeparation_Backend.h"

#include <JuceHeader.h>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppSettings;
class AudioThumbnailDataModel;
class MarkerLabelSet;
class MetronomeDataModel;
class MultiMixer;
class ProgressMonitoredThreadPool;
class ProgressMonitorTask;
class ProgressableMemoryAudioSource;
class SongInfoDataModel;
class TransportModel;

class StemsDataModel : public AudioDataModel::StemsLink
{
public:
    enum class LoadStatus
    {
        Started = 0,
        Loaded = 1,
        Failed = 2
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void stemMixerChanged (std::shared_ptr<MultiMixer>, bool /*generated*/) {}
        virtual void stemLoadStatusChanged (LoadStatus) {}
        virtual void stemsLoaded (std::shared_ptr<MultiMixer>) {}
        virtual void stemsAvailabilityChanged (bool /*available*/, bool /*enabled*/) {}
        virtual void stemGenerationChanged (bool /*generating*/) {}
        virtual void stemsSavedChanged (bool /*saved*/) {}
        virtual void stemDisplayNameChanged (int /*index*/, const juce::String& /*stemName*/, const juce::String& /*displayName*/) {}
        virtual void stemVolumeChanged (int /*index*/, float /*volume*/) {}
        virtual void stemPanChanged (int /*index*/, float /*pan*/) {}
        virtual void stemMuteChanged (int /*index*/, bool /*muted*/) {}
        virtual void stemSoloChanged (int /*index*/, bool /*soloed*/) {}
        virtual void stemOrderChanged() {}
        virtual void stemIgnoreChanged (int /*index*/, bool /*ignored*/) {}
    };

    // What the model reaches outside its layer; the application implements it.
    class Host
    {
    public:
        virtual ~Host() = default;
        // The models next to this one; null where a test has none.
        virtual AudioDataModel* stemsAudio() = 0;
        virtual TransportModel* stemsTransport() = 0;
        virtual MetronomeDataModel* stemsMetronome() = 0;
        virtual SongInfoDataModel* stemsSongInfo() = 0;
        // Where generation runs; null: nothing is generated.
        virtual ProgressMonitoredThreadPool* jobPool() = 0;
        // The song player's source: true plays the stems mixer.
        virtual void setPlayerSource (bool useStems) = 0;
        // Posts a reset command to the real-time processor.
        virtual void postDspReset() = 0;
        // The label set that orders and colours the stems; null: none.
        virtual std::shared_ptr<MarkerLabelSet> stemLabelSet() = 0;
    };

    // Optional by design: each empty entry has a default of its own.
    struct Options
    {
        // Null: a format manager of the model's own with the basic formats.
        juce::AudioFormatManager* formats = nullptr;
        // Empty: the application's resources folder.
        juce::String resourcesDir;
        // The machine's memory in MiB, for the failure alert; the system's figure when empty.
        std::function<int()> memoryMiB;
    };

    using StemResult = std::function<void (int status, std::shared_ptr<MultiMixer> mixer)>;

    // settings: the folders, format and quality stems are saved with; null
    // uses the built-in defaults (a model without a settings store).
    // backend: what generation separates with; null generates nothing and
    // says so. Both outlive the model.
    StemsDataModel (Host& host, AppSettings* settings, SourceSeparation_Backend* backend);
    ~StemsDataModel() override;

    Options options;

    // Song activation: copies the song's stem tracks and their flag into the
    // model's tree and reports the saved flag as the availability.
    void LoadFromSong (const juce::ValueTree& songStems);

    // ---- the mixer and its tracks
    void setStemMixer (std::shared_ptr<MultiMixer> mixer, int state) override;
    void setStemState (int state) override { stemState = state; }
    juce::ValueTree getStemsTree() const override { return tree; }
    void applyMixSettingsToMixer();
    void reorderStemsByLabelSet();
    // The mixer track that plays stem i (matched by name), or -1.
    int mixerTrackForStem (int index) const;

    std::shared_ptr<MultiMixer> getStemMixer() const { return stemMixer; }
    int getNumStemTracks() const noexcept { return numStems; }
    int getSoloStemIndex() const noexcept { return soloStemIndex; }
    int getStemState() const noexcept { return stemState; }
    bool areStemsAvailable() const noexcept { return stemsAvailable; }
    bool areStemsSaved() const noexcept { return stemsSaved; }
    bool isLoadingStems() const noexcept { return loadingStems; }
    bool isGeneratingStems() const noexcept { return generatingStems; }
    // True while stems are being written; quitting and song switching wait for it.
    bool isSavingStems() const noexcept { return savingStems.load(); }
    // Generated stems that live only in memory: closing the song loses them.
    bool hasUnsavedStems() const noexcept { return stemMixer != nullptr && stemState == 1 && ! stemsSaved && ! savingStems.load(); }

    void setStemDisplayName (int index, juce::String name);
    void setStemName (int index, juce::String name);
    void setStemVolume (int index, float volume);
    void setStemPan (int index, float pan);
    // "StemHeightScale" of a stem (no undo); other indices are ignored.
    void setStemHeightScale (int index, double scale);
    void setStemMute (int index, bool mute, bool notify);
    void soloStem (int index);
    void setStemsSaved (bool saved);
    void setStemsEnabled (bool enable, bool forceRefresh, bool applyToPlayer);

    // ---- stem files and folders
    std::string getStemFolder (bool forLoading) const;
    std::string getStemFolderForSong (bool tryOlderCache, const juce::String* songFile) const;
    std::vector<juce::String> findStemFilesForTracks (std::string folder) const;
    int countGeneratedStemFiles() const;
    // 1 when a current stem track has its file in the folder stems are read from.
    int countStemFilesOnDisk() const;
    juce::String getStemAudioFormat() const;
    std::string getStemFileExtension() const;
    bool isStemFolder (const juce::File& folder) const;
    void LoadGeneratedStems (bool notifyAvailability);
    void loadIgnoredTrackAudioSource (int index, bool ignore);
    void refreshStemWaveforms();

    // ---- generation
    void GenerateStems (const std::vector<std::string>& stems, int stemModel);
    void GenerateStemsFromAudioSource (std::shared_ptr<ProgressableMemoryAudioSource> source,
                                       const std::vector<std::string>& stems, int stemCount, bool convert,
                                       StemResult result);
    void setGeneratingStems (bool generating);

    // ---- saving
    void SaveStems();
    void SaveStems (MultiMixer* mixer, std::string folder, std::string extension, juce::AudioFormatManager* formats,
                    int quality, const juce::StringPairArray& tags, std::shared_ptr<ProgressMonitorTask> task);
    void removeOldStemFiles (const std::string& folder);
    std::shared_ptr<MarkerLabelSet> getAudioLabelSet();

    // Cancels the loads of the outgoing song and makes late results of its
    // loads and generation be dropped.
    void cancelStemTasks();

    // The stem-mixer commands: false for any other id.
    bool getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) const;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info);
    static juce::Array<juce::CommandID> getStemMixerCommands();

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    juce::ValueTree tree { "Stems" };
    juce::CachedValue<bool> stemsEnabled;
    // The song whose stems the model holds (its ".song" file), set on activation.
    juce::File currentSongFile;
    // The song's audio path when the song's audio is itself a stem set.
    juce::String externalStemPath;
    std::shared_ptr<MarkerLabelSet> audioLabelSet;
    std::atomic<bool> savingStems { false };

private:
    juce::AudioFormatManager& formatManager();
    std::vector<juce::File> listAudioFiles (const juce::String& folder, int limit) const;
    void rebuildTracks (const MultiMixer* mixer);
    void refreshNames (const MultiMixer* mixer);
    void onGeneratedStemsLoaded (std::shared_ptr<MultiMixer> mixer, int status, bool notify, int generation);
    void onTrackReloaded (std::shared_ptr<MultiMixer> loaded, int status, int index, int generation,
                          std::shared_ptr<MultiMixer> heldMixer);
    void endTrackReload (int index, int generation);
    void onSeparated (StemBufferMap& stems, int status, const std::vector<std::string>& requested, int stemCount,
                      bool convert, const StemResult& result, int serial);
    void onGenerationResult (int status, std::shared_ptr<MultiMixer> mixer);
    bool stemsMatchSongLength (const MultiMixer& mixer) const;
    // A stem set written into a hidden folder inside its stem folder, which
    // takes the old set's place only once every stem is written.
    struct StagedStems
    {
        juce::File folder, staging, oldFolder;
        bool folderCreated = false;
    };
    void saveStemSet (MultiMixer* mixer, const juce::File& folder, const juce::File& oldFolder, const std::string& extension,
                      juce::AudioFormatManager* formats, int quality, const juce::StringPairArray& tags);
    void onSaveReport (const StagedStems& staged, int status);
    bool commitStagedStems (const StagedStems& staged);
    static void discardStagedStems (const StagedStems& staged);
    void reportStemsNotSaved (const juce::String& why);
    // The song's "stems" folder; none without a song. leadsOut: it is a link out of the song's package.
    juce::File songStemsFolder (bool& leadsOut) const;
    // The names of the stems to be played that have no file among these.
    juce::StringArray stemsWithoutFiles (const std::vector<juce::String>& files) const;
    // Stem files that must not play: the song's recording plays and the user is told why.
    void refuseStemFiles (const juce::String& why);
    double songSampleRate() const;

    Host& host;
    AppSettings* const settings;
    // The backend holder that generation hands to its job.
    SourceSeparationProcessor separationProcessor;
    std::shared_ptr<MultiMixer> stemMixer;
    int numStems = 0;
    int soloStemIndex = -1;
    int stemState = 0;
    bool stemsAvailable = false;
    bool stemsSaved = false;
    bool loadingStems = false;
    bool generatingStems = false;
    std::shared_ptr<ProgressMonitorTask> stemLoader, trackLoader;
    int stemLoadGeneration = 0;
    int trackLoadGeneration = 0;
    int trackLoadIndex = -1;
    int generationSerial = 0;
    bool waveformRefreshPending = false;
    LambdaTimer m_deferredStemThumbnailRefresh;
    std::unique_ptr<juce::AudioFormatManager> ownFormats;
    juce::ListenerList<Listener> listeners;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
