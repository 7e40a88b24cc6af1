// StemsDataModel, reading and saving stems: the folders of the song's stem
// files (by the rules of StemFiles), loading them into the stems mixer (all
// at once, or one stem the user shows again) and writing them.
#include "stems/StemsDataModel.h"

#include "audio/AudioDataModel.h"
#include "audio/AudioEngine.h"
#include "audio/AudioStemFilesLoader.h"
#include "audio/SaveAudioFilesJob.h"
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "document/AppSettings.h"
#include "document/TransportModel.h"
#include "core/Identifiers.h"
#include "core/FileSync.h"
#include "core/LogLine.h"
#include "core/PlatformTrash.h"
#include "core/ProgressMonitorTask.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "core/UserPrompt.h"
#include "library/SongInfoDataModel.h"
#include "stems/StemFiles.h"

// Takes the manager given in the options, else the engine's, else one of the model's own. The last
// is made on first use and kept, so the reference stays valid as long as the model.
juce::AudioFormatManager& StemsDataModel::formatManager()
{
    if (options.formats != nullptr)
        return *options.formats;
    if (auto* engine = AudioEngine::getInstance())
        return engine->getFormatManager();
    if (ownFormats == nullptr)
    {
        ownFormats = std::make_unique<juce::AudioFormatManager>();
        ownFormats->registerBasicFormats();
    }
    return *ownFormats;
}

std::vector<juce::File> StemsDataModel::listAudioFiles (const juce::String& folder, int limit) const
{
    // The formats are made on first use, which is no change of the model's state.
    return StemFiles::listAudioFiles (folder, limit, const_cast<StemsDataModel*> (this)->formatManager());
}

juce::String StemsDataModel::getStemAudioFormat() const
{
    return settings != nullptr ? settings->settingsTree.getProperty (IDs::StemAudioFormat, SettingsDefaults::StemAudioFormat).toString()
                               : juce::String (SettingsDefaults::StemAudioFormat);
}

std::string StemsDataModel::getStemFileExtension() const
{
    return StemFiles::extensionFor (getStemAudioFormat()).toStdString();
}

std::string StemsDataModel::getStemFolderForSong (bool tryOlderCache, const juce::String* songFile) const
{
    const juce::String cacheSetting = settings != nullptr ? settings->GetStemCacheDir()
                                                          : AppSettings::GetDefaultDir (IDs::StemCacheDir);
    // An empty result means there is no usable folder, and callers test for it. A relative path
    // must not reach juce::File, which expects absolute ones.
    if (! juce::File::isAbsolutePath (cacheSetting))
        return {};
    const juce::File cache (cacheSetting);

    // Stems cached by their audio file before songs had folders are still read there.
    if (auto* audio = host.stemsAudio(); tryOlderCache && audio != nullptr)
    {
        const juce::String audioPath = audio->audioFilename.get();
        if (juce::File::isAbsolutePath (audioPath))
        {
            const auto older = StemFiles::olderCacheFolderFor (cache, juce::File (audioPath));
            // The older folder counts only if it holds audio files; an empty one must not hide the
            // song's own cache folder.
            if (older != juce::File() && ! listAudioFiles (older.getFullPathName(), 0).empty())
                return older.getFullPathName().toStdString();
        }
    }

    juce::File song;
    // A null songFile means the current song. One that is given but is no absolute path leaves the
    // song empty, and the answer is then the cache folder itself.
    if (songFile != nullptr && juce::File::isAbsolutePath (*songFile))
        song = juce::File (*songFile);
    else if (songFile == nullptr)
        song = currentSongFile;
    if (song == juce::File())
        return cache.getFullPathName().toStdString();

    const juce::File songDir (settings != nullptr ? settings->GetSongDir() : AppSettings::GetDefaultDir (IDs::SongDir));
    return StemFiles::cacheFolderForSong (cache, songDir, song).getFullPathName().toStdString();
}

juce::File StemsDataModel::songStemsFolder (bool& leadsOut) const
{
    // The caller's flag tells the two empty results apart: false for a song without a package
    // folder, true for a link that leads elsewhere.
    leadsOut = false;
    const auto folder = StemFiles::folderInPackage (currentSongFile);
    if (folder == juce::File())
        return {};
    // A "stems" link out of the package would have the song's saves write,
    // and trash, files elsewhere: the folder counts only where it really is.
    if (! StemFiles::staysInside (folder, StemFiles::packageOf (currentSongFile)))
    {
        leadsOut = true;
        return {};
    }
    return folder;
}

std::string StemsDataModel::getStemFolder (bool forLoading) const
{
    bool leadsOut = false;
    const auto songStems = songStemsFolder (leadsOut);
    if (! forLoading)
    {
        const bool toSong = settings != nullptr
                            && (bool) settings->settingsTree.getProperty (IDs::SaveStemsToSongFolder, SettingsDefaults::SaveStemsToSongFolder);
        // A link out of the package gives an empty folder instead of falling back to the cache;
        // SaveStems turns that into a message to the user.
        if (toSong && leadsOut)
            return {};
        if (toSong && songStems != juce::File())
            return songStems.getFullPathName().toStdString();
        return getStemFolderForSong (true, nullptr);
    }
    // Loading does not ask where the settings save stems: a package folder that holds audio files
    // comes first, then the cache. Stems are thus found after the setting has been changed.
    if (songStems != juce::File() && ! listAudioFiles (songStems.getFullPathName(), StemFiles::maxFolderFiles).empty())
        return songStems.getFullPathName().toStdString();
    return getStemFolderForSong (true, nullptr);
}

std::vector<juce::String> StemsDataModel::findStemFilesForTracks (std::string folder) const
{
    std::vector<juce::String> result;
    const auto files = listAudioFiles (juce::String (folder), 0);
    if (files.empty())
        return result;
    // Names go in tree order, and the extension of the current format is passed along for the
    // choice between files. A folder without audio files has already given an empty list.
    juce::StringArray names;
    for (int i = 0; i < numStems; ++i)
        names.add (tree.getChild (i).getProperty (IDs::StemName).toString());
    for (const auto& f : StemFiles::filesForTracks (names, files, juce::String (getStemFileExtension())))
        result.push_back (f.getFullPathName());
    return result;
}

int StemsDataModel::countGeneratedStemFiles() const
{
    // In any other state the files do not count. With a primary source and no stems mixer,
    // setStemsEnabled then reports the stems as unavailable.
    if (stemState != 1)
        return 0;
    return (int) findStemFilesForTracks (getStemFolder (true)).size();
}

int StemsDataModel::countStemFilesOnDisk() const
{
    // Unlike countGeneratedStemFiles this does not depend on stemState, and it answers only
    // whether there is a file at all.
    return findStemFilesForTracks (getStemFolder (true)).empty() ? 0 : 1;
}

bool StemsDataModel::isStemFolder (const juce::File& folder) const
{
    return StemFiles::isStemFolder (folder, const_cast<StemsDataModel*> (this)->formatManager());
}

double StemsDataModel::songSampleRate() const
{
    auto* audio = host.stemsAudio();
    const double rate = audio != nullptr ? (double) audio->sampleRate.get() : 0.0;
    // A missing audio model or a rate of 0 falls back to 44100, so loading and the length check
    // always have a usable rate.
    return rate > 0.0 ? rate : 44100.0;
}

//==============================================================================
void StemsDataModel::LoadGeneratedStems (bool notifyAvailability)
{
    // Finds the files, refuses an incomplete set and starts the load; onGeneratedStemsLoaded
    // finishes it. If there are no files it returns without a word to the listeners.
    const auto folder = getStemFolder (true);
    const auto files = findStemFilesForTracks (folder);
    if (files.empty())
        return;
    // A set that lacks stems the song plays (a save cut short, files taken
    // away) would play as if those parts were not in the song.
    if (const auto missing = stemsWithoutFiles (files); ! missing.isEmpty())
    {
        logLine ("Stem files incomplete, not loaded: " + juce::String (folder) + " has none for " + missing.joinIntoString (", "));
        // Builds the list for the message: "Bass" for one missing stem, "Bass, Drums and Vocals"
        // for three.
        const auto list = missing.size() == 1 ? missing[0]
                                              : missing.joinIntoString (", ", 0, missing.size() - 1) + " and " + missing[missing.size() - 1];
        refuseStemFiles ("The stem files in\n" + juce::String (folder) + "\nare incomplete: there is no file for " + list
                         + ", so they were not loaded.\n\nGenerate the stems again to replace them.");
        return;
    }

    // Raised before the loader starts. While it is up, setStemMixer keeps the song's tracks
    // instead of rebuilding them, and setStemsEnabled starts no second load.
    loadingStems = true;
    listeners.call ([] (Listener& l) { l.stemLoadStatusChanged (LoadStatus::Started); });

    std::vector<juce::File> paths;
    // Runs parallel to paths. The file of an ignored stem gets false so its audio is not loaded; a
    // file that matches no stem gets true.
    std::vector<bool> flags;
    for (const auto& f : files)
    {
        const juce::File file (f);
        paths.push_back (file);
        bool load = true;
        if (numStems > 0)
            for (const auto& c : tree)
                if (StemFiles::isFileOfStem (file, c.getProperty (IDs::StemName).toString()))
                {
                    load = ! (bool) c.getProperty (IDs::StemIgnore, false);
                    break;
                }
        flags.push_back (load);
    }

    // Each load carries its own number, and cancelStemTasks raises the counter too. If load 3 is
    // cancelled the counter stands at 4, and a late result bearing 3 is dropped.
    const int generation = ++stemLoadGeneration;
    std::weak_ptr<bool> life = alive;
    stemLoader = AudioStemFilesLoader::OpenStemAudioFiles (
        host.jobPool(), paths,
        [this, life, notifyAvailability, generation] (std::shared_ptr<MultiMixer> mixer, AudioStemFilesLoader::CallbackStatus status, int, int) {
            if (auto a = life.lock(); a != nullptr && *a)
                onGeneratedStemsLoaded (mixer, (int) status, notifyAvailability, generation);
        },
        songSampleRate(), flags, {});
    // Nothing is running without a loader, and a flag left up would keep setStemsEnabled from
    // starting a load again.
    if (stemLoader == nullptr)
        loadingStems = false;
}

bool StemsDataModel::stemsMatchSongLength (const MultiMixer& mixer) const
{
    auto* audio = host.stemsAudio();
    auto primary = audio != nullptr ? audio->getPrimarySource() : nullptr;
    // Without a primary recording there is nothing to compare with, so the stems are accepted.
    if (primary == nullptr)
        return true;
    const auto songLength = primary->getTotalLength();
    const auto stemLength = mixer.getTotalLength();
    // A tenth of a second covers rounding when the stems were resampled.
    const auto tolerance = (juce::int64) (songSampleRate() * 0.1);
    // At 44100 Hz the tolerance is 4410 samples: stems 3000 samples shorter than the song pass,
    // stems 5000 samples shorter do not.
    return std::abs (songLength - stemLength) <= tolerance;
}

void StemsDataModel::onGeneratedStemsLoaded (std::shared_ptr<MultiMixer> mixer, int status, bool notify, int generation)
{
    // The start report carries no result, and a number other than the current one belongs to a
    // load that was cancelled or replaced.
    if (status == AudioStemFilesLoader::CallbackStatus::Started || generation != stemLoadGeneration)
        return;

    if (status == AudioStemFilesLoader::CallbackStatus::Finished)
    {
        stemLoader.reset();
        if (mixer != nullptr && ! stemsMatchSongLength (*mixer))
        {
            // Stems of another recording (the audio file was replaced) would
            // play out of step with the song: say so instead of playing them.
            const auto folder = juce::String (getStemFolder (true));
            logLine ("Stem files do not match the song's audio: " + folder);
            refuseStemFiles ("The stem files in\n" + folder
                             + "\ndo not match this song's audio (their length differs), so they were not loaded."
                               "\n\nGenerate the stems again to replace them.");
            return;
        }
        // The order matters: the audio model gets the mixer before the player is switched to the
        // stems, and listeners hear of the load when both are done.
        if (auto* audio = host.stemsAudio())
            audio->SetStemsSource (mixer);
        // These stems came from files, so there is nothing left to save.
        setStemsSaved (true);
        host.setPlayerSource (true);
        listeners.call ([] (Listener& l) { l.stemLoadStatusChanged (LoadStatus::Loaded); });
        listeners.call ([&] (Listener& l) { l.stemsLoaded (mixer); });
        if (notify)
            listeners.call ([this] (Listener& l) { l.stemsAvailabilityChanged (stemsAvailable, stemsEnabled.get()); });
        // Lowered last, so that a setStemMixer or setStemsEnabled called during the steps above
        // still counts as part of the load.
        loadingStems = false;
    }
    else if (status >= AudioStemFilesLoader::CallbackStatus::Cancelled && status <= AudioStemFilesLoader::CallbackStatus::FileNotFound)
    {
        // The range test above relies on the failure codes lying between Cancelled and
        // FileNotFound. A failed load leaves the enabled flag and the player's source as they
        // were.
        stemLoader.reset();
        listeners.call ([] (Listener& l) { l.stemLoadStatusChanged (LoadStatus::Failed); });
        loadingStems = false;
        if (status == AudioStemFilesLoader::CallbackStatus::Cancelled)
            logLine ("Error loading stem files");
    }
}

juce::StringArray StemsDataModel::stemsWithoutFiles (const std::vector<juce::String>& files) const
{
    juce::StringArray missing;
    std::vector<juce::File> found (files.begin(), files.end());
    // Goes by the stems and not by the files, so extra files in the folder do no harm.
    for (const auto& c : tree)
    {
        // An ignored stem is not played: a save writes no file for it when its audio is unloaded.
        if ((bool) c.getProperty (IDs::StemIgnore, false))
            continue;
        const auto name = c.getProperty (IDs::StemName).toString();
        if (StemFiles::fileForStem (found, name) == juce::File())
        {
            // The list is read by the user, hence the display name; the stem name stands in when
            // that is empty.
            const auto shown = c.getProperty (IDs::StemDisplayName).toString();
            missing.add (shown.isNotEmpty() ? shown : name);
        }
    }
    return missing;
}

void StemsDataModel::refuseStemFiles (const juce::String& why)
{
    // Used both before a load starts and after one has finished, so it lowers the loading flag
    // itself. The stems are switched off and the player goes back to the recording before
    // listeners are told. stemsAvailable keeps its value, and the message does not block.
    listeners.call ([] (Listener& l) { l.stemLoadStatusChanged (LoadStatus::Failed); });
    loadingStems = false;
    stemsEnabled = false;
    host.setPlayerSource (false);
    listeners.call ([this] (Listener& l) { l.stemsAvailabilityChanged (stemsAvailable, false); });
    UserPrompt::get().showMessageAsync ("Stems not loaded", why, UserPrompt::Icon::warning, {});
}

//==============================================================================
void StemsDataModel::loadIgnoredTrackAudioSource (int index, bool ignore)
{
    // Hiding a stem takes effect at once. Showing one whose audio was unloaded only starts a load:
    // StemIgnore then changes in onTrackReloaded, when the audio is back, so until then the stem
    // still reads as ignored.
    if (index < 0 || index >= numStems)
        return;
    auto stem = tree.getChild (index);
    if ((bool) stem.getProperty (IDs::StemIgnore, false) == ignore)
        return;

    if (ignore)
    {
        // At least one stem must stay audible. If three of four are ignored, the count is 1 and
        // the request to ignore the last is dropped.
        int audible = 0;
        for (const auto& c : tree)
            audible += (bool) c.getProperty (IDs::StemIgnore, false) ? 0 : 1;
        if (audible < 2)
            return;
        // With its audio gone, a soloed stem would leave nothing but muted tracks, so the solo is
        // cleared first.
        if (soloStemIndex == index)
            soloStem (-1);
        const int track = mixerTrackForStem (index);
        if (stemMixer != nullptr && track >= 0)
        {
            stemMixer->removeTrackSource (track);
            host.postDspReset();
            // Has to be set before the call: refreshStemWaveforms does nothing unless a refresh is
            // pending.
            waveformRefreshPending = true;
            refreshStemWaveforms();
        }
    }
    else if (stemMixer != nullptr)
    {
        const int track = mixerTrackForStem (index);
        bool hasSource = false;
        if (track >= 0)
        {
            // The lock is held only for this look at the sources, not during the file search and
            // load that follow.
            const juce::ScopedLock sl (stemMixer->lock);
            hasSource = track < (int) stemMixer->sources.size() && stemMixer->sources[(size_t) track] != nullptr;
        }
        if (! hasSource)
        {
            // One stem is reloaded at a time; a request made while another is under way is
            // dropped, not queued.
            if (trackLoader != nullptr)
                return;
            const auto name = stem.getProperty (IDs::StemName).toString();
            std::vector<juce::File> candidates;
            if (externalStemPath.isNotEmpty() && juce::File::isAbsolutePath (externalStemPath))
            {
                // The path may name the folder of the stem set or a file in it; for a file, its
                // parent folder is searched.
                const juce::File given (externalStemPath);
                candidates = listAudioFiles ((given.isDirectory() ? given : given.getParentDirectory()).getFullPathName(),
                                             StemFiles::maxFolderFiles);
            }
            else
            {
                for (const auto& f : findStemFilesForTracks (getStemFolder (true)))
                    candidates.emplace_back (f);
            }
            const auto file = StemFiles::fileForStem (candidates, name);
            // Without a file the stem stays ignored, as StemIgnore has not been touched.
            if (file == juce::File() || ! file.existsAsFile())
            {
                logLine ("Unable to find stem file for track '" + name + "'");
                return;
            }

            // The number and the index together identify this reload, and both are in place before
            // the loader can report.
            const int generation = ++trackLoadGeneration;
            trackLoadIndex = index;
            std::weak_ptr<bool> life = alive;
            // The mixer the stem is meant for. The callback holds on to it and compares it with
            // the current one, so audio loaded for one song does not land in the mixer of another.
            auto held = stemMixer;
            trackLoader = AudioStemFilesLoader::OpenStemAudioFiles (
                host.jobPool(), { file },
                [this, life, index, generation, held] (std::shared_ptr<MultiMixer> loaded, AudioStemFilesLoader::CallbackStatus status, int, int) {
                    if (auto a = life.lock(); a != nullptr && *a)
                        onTrackReloaded (loaded, (int) status, index, generation, held);
                },
                songSampleRate(), {}, {});
            // No loader was made, so the index is released, unless a newer reload has already
            // taken it.
            if (trackLoader == nullptr && generation == trackLoadGeneration)
                trackLoadIndex = -1;
            return;
        }
    }

    // Reached when hiding a stem, when its source is still in the mixer, or when there is no
    // mixer: in these cases nothing has to be loaded first.
    stem.setProperty (IDs::StemIgnore, ignore, nullptr);
    listeners.call ([&] (Listener& l) { l.stemIgnoreChanged (index, ignore); });
}

void StemsDataModel::endTrackReload (int index, int generation)
{
    // Ends the reload only if it is still the current one; a late report must not drop the loader
    // of a newer request.
    if (generation == trackLoadGeneration && index == trackLoadIndex)
    {
        trackLoader.reset();
        trackLoadIndex = -1;
    }
}

// Moves the audio of the one loaded file into the song's mixer and shows the stem again. If
// anything fails on the way, the stem stays ignored and the reload is closed so another can be
// tried.
void StemsDataModel::onTrackReloaded (std::shared_ptr<MultiMixer> loaded, int status, int index, int generation,
                                      std::shared_ptr<MultiMixer> heldMixer)
{
    if (generation != trackLoadGeneration || index != trackLoadIndex)
        return;
    if (status == AudioStemFilesLoader::CallbackStatus::Started)
        return;
    // The stems mixer was replaced while the file was loading: the audio is thrown away and the
    // reload closed.
    if (stemMixer != heldMixer)
    {
        trackLoader.reset();
        trackLoadIndex = -1;
        return;
    }

    const auto name = index < numStems ? tree.getChild (index).getProperty (IDs::StemName).toString() : juce::String();
    if (status == AudioStemFilesLoader::CallbackStatus::Finished)
    {
        std::shared_ptr<juce::PositionableAudioSource> source;
        int channels = 0;
        if (index < numStems && loaded != nullptr && stemMixer != nullptr && loaded->getNumTracks() > 0)
        {
            // A single file was opened, so its audio is track 0 of the temporary mixer.
            const juce::ScopedLock sl (loaded->lock);
            if (! loaded->sources.empty())
                source = loaded->sources[0];
            channels = loaded->trackChannels[0];
        }
        const int track = mixerTrackForStem (index);
        if (source != nullptr && channels > 0 && track >= 0)
        {
            // Taken out of the temporary mixer before it goes into the song's, so the two never
            // hold the same source. The local pointer keeps it alive in between.
            loaded->removeTrackSource (0);
            if (stemMixer->setTrackSource (track, source, channels))
            {
                auto stem = tree.getChild (index);
                {
                    // The track must carry the stem's name exactly, as mixerTrackForStem looks it
                    // up by that name whenever the counts differ.
                    const juce::ScopedLock sl (stemMixer->lock);
                    if (track < (int) stemMixer->trackNames.size())
                        stemMixer->trackNames[(size_t) track] = name;
                }
                // The mix comes from the tree, which may have been edited while the stem had no
                // audio.
                stemMixer->setTrackGain (track, (float) (double) stem.getProperty (IDs::StemVolume, 1.0));
                stemMixer->setTrackPan (track, (float) (double) stem.getProperty (IDs::StemPan, 0.0));
                stemMixer->setTrackMuted (track, (bool) stem.getProperty (IDs::StemMute, false));
                stem.setProperty (IDs::StemIgnore, false, nullptr);
                waveformRefreshPending = true;
                refreshStemWaveforms();
                // The reload is closed before listeners are told, so a listener may ask for
                // another stem at once without being dropped for a running loader.
                endTrackReload (index, generation);
                listeners.call ([index] (Listener& l) { l.stemIgnoreChanged (index, false); });
                return;
            }
        }
        // Reached when the file gave no audio, the stem has no track or the mixer refused the
        // source.
        endTrackReload (index, generation);
    }
    else if (status >= AudioStemFilesLoader::CallbackStatus::Cancelled && status <= AudioStemFilesLoader::CallbackStatus::FileNotFound)
    {
        logLine ("Error loading stem file for track '" + name + "'");
        endTrackReload (index, generation);
    }
}

// Called directly after a track changes, and again by the timer for as long as the rebuild has to
// wait. With nothing pending or no mixer it just stops the timer.
void StemsDataModel::refreshStemWaveforms()
{
    if (! waveformRefreshPending || stemMixer == nullptr)
    {
        waveformRefreshPending = false;
        m_deferredStemThumbnailRefresh.stopTimer();
        return;
    }
    // The waveform is not rebuilt during playback. The timer asks again every 250 ms, and the
    // first call after playback stops does the work; a timer already running is not restarted,
    // which would push its next tick back.
    if (auto* transport = host.stemsTransport(); transport != nullptr && transport->playState.get() == PlayState::playing)
    {
        if (! m_deferredStemThumbnailRefresh.isTimerRunning())
            m_deferredStemThumbnailRefresh.startTimer (250);
        return;
    }
    // Cleared before the rebuild so that a change made during it can ask for a refresh of its own.
    waveformRefreshPending = false;
    m_deferredStemThumbnailRefresh.stopTimer();
    if (auto* audio = host.stemsAudio())
        audio->RebuildStemsWaveform();
}

void StemsDataModel::cancelStemTasks()
{
    // The counters are raised before the loaders are cancelled, so a report that cancel itself
    // brings about is already out of date and is dropped.
    ++stemLoadGeneration;
    ++trackLoadGeneration;
    ++generationSerial;
    for (auto* loader : { &stemLoader, &trackLoader })
        if (*loader != nullptr)
        {
            (*loader)->cancel();
            loader->reset();
        }
    trackLoadIndex = -1;
    // The dropped callbacks will no longer lower this flag, so it is done here; otherwise the next
    // song could not load its stems.
    loadingStems = false;
}

//==============================================================================
void StemsDataModel::SaveStems()
{
    // A set already saved, or one being written now, is not written again: saveStemSet raises this
    // flag when it starts.
    if (stemsSaved)
        return;
    const auto extension = getStemFileExtension();
    const juce::String folder (getStemFolder (false));
    if (folder.isEmpty())
    {
        // An empty folder alone does not say why. The lookup is repeated for its flag, and the
        // user is told only if a link is the cause and there are stems to lose.
        bool leadsOut = false;
        songStemsFolder (leadsOut);
        if (leadsOut && stemMixer != nullptr && stemMixer->getNumTracks() > 0)
        {
            const auto songStems = StemFiles::folderInPackage (currentSongFile);
            logLine ("Stems were not saved: " + songStems.getFullPathName() + " leads out of the song's folder");
            reportStemsNotSaved ("This song's \"stems\" folder\n" + songStems.getFullPathName() + "\nleads out of the song's own folder, to\n"
                                 + StemFiles::realLocationOf (songStems).getFullPathName()
                                 + "\n\nStems are only written inside the song. Replace that link by a folder, or untick"
                                   " \"Save Stems to Song project\" in the settings, and save again.");
        }
        return;
    }

    // The previous files of these stems go, whatever their format, once the new set is complete.
    juce::File old;
    const bool toSong = settings != nullptr
                        && (bool) settings->settingsTree.getProperty (IDs::SaveStemsToSongFolder, SettingsDefaults::SaveStemsToSongFolder);
    // Saving into the song replaces the set in that same folder. Otherwise the old set is looked
    // for in the song's own cache folder, asked for without the older cache.
    if (toSong && currentSongFile != juce::File())
        old = juce::File (folder);
    else
        old = juce::File (juce::String (getStemFolderForSong (false, nullptr)));

    // False makes the tag keys case-sensitive. Without song information the tags are written as
    // empty strings.
    juce::StringPairArray tags (false);
    auto* songInfo = host.stemsSongInfo();
    std::shared_ptr<MusicTrackInfo> info = songInfo != nullptr ? songInfo->getTrackInfo() : nullptr;
    tags.set ("id3title", info != nullptr ? info->tags.title : juce::String());
    tags.set ("id3artist", info != nullptr ? info->tags.artist : juce::String());
    tags.set ("id3album", info != nullptr ? info->tags.album : juce::String());

    logLine ("Saving Stems to dir: " + folder);
    if (juce::File::isAbsolutePath (folder))
        saveStemSet (stemMixer.get(), juce::File (folder), old, extension, &formatManager(), StemFiles::qualityIndexFor (extension), tags);
}

void StemsDataModel::SaveStems (MultiMixer* mixer, std::string folder, std::string extension, juce::AudioFormatManager* formats,
                                int quality, const juce::StringPairArray& tags, std::shared_ptr<ProgressMonitorTask>)
{
    logLine ("Saving Stems to dir: " + juce::String (folder));
    if (folder.empty() || ! juce::File::isAbsolutePath (juce::String (folder)))
        return;
    const juce::File dir { juce::String (folder) };
    // Writes a given mixer to a given folder; the set to be replaced is the one in that same
    // folder.
    saveStemSet (mixer, dir, dir, extension, formats, quality, tags);
}

void StemsDataModel::saveStemSet (MultiMixer* mixer, const juce::File& dir, const juce::File& oldFolder, const std::string& extension,
                                  juce::AudioFormatManager* formats, int quality, const juce::StringPairArray& tags)
{
    std::vector<std::shared_ptr<juce::PositionableAudioSource>> sources;
    juce::StringArray names;
    if (mixer != nullptr && mixer->getNumTracks() > 0)
    {
        // The lock covers only the collecting. The shared pointers keep the sources alive for the
        // job, even if a track is taken out of the mixer while its file is being written.
        const juce::ScopedLock sl (mixer->lock);
        for (size_t t = 0; t < mixer->sources.size(); ++t)
        {
            // A track without audio, such as an ignored stem, gets no file; stemsWithoutFiles
            // allows for that when the set is loaded.
            if (mixer->sources[t] == nullptr)
                continue;
            const auto name = t < mixer->trackNames.size() ? mixer->trackNames[t] : juce::String();
            if (StemFiles::fileInFolder (dir, name, juce::String (extension)) == juce::File())
                continue;
            sources.push_back (mixer->sources[t]);
            names.add (name);
        }
    }
    if (sources.empty())
        return;

    // The new set is written apart and replaces the old one only when every
    // stem is written, so a save cut short or failing leaves the old set.
    StagedStems staged { dir, StemFiles::newStagingFolder (dir), oldFolder, ! dir.isDirectory() };
    // Creating the staging folder also creates its missing parents. That is why staged has already
    // noted whether the stem folder existed: discardStagedStems may remove only a folder this save
    // has made.
    if (! staged.staging.createDirectory())
    {
        logLine ("Stems were not saved: cannot create " + staged.staging.getFullPathName());
        discardStagedStems (staged);
        reportStemsNotSaved ("The stems could not be written to\n" + dir.getFullPathName()
                             + "\n\nThe folder cannot be created or written to. The stems are still here: save the song again to try once more.");
        return;
    }
    std::vector<std::string> paths;
    // Built in the order of names, so that path i belongs to source i.
    for (const auto& name : names)
        paths.push_back (StemFiles::fileInFolder (staged.staging, name, juce::String (extension)).getFullPathName().toStdString());

    // Set ahead of the result so that a second save does not start meanwhile; onSaveReport takes
    // it back if the writing fails.
    setStemsSaved (true);
    // Must be raised before the job exists. Without a pool the job runs right here and
    // onSaveReport lowers the flag before runJob returns; raised afterwards, it would stay up for
    // good.
    savingStems = true;
    std::weak_ptr<bool> life = alive;
    auto* job = new SaveAudioFilesJob (
        "Saving Stems", sources, paths,
        [this, life, staged] (std::string, SaveAudioFilesTask::CallbackStatus status) {
            if (auto a = life.lock(); a != nullptr && *a)
                onSaveReport (staged, (int) status);
        },
        formats, tags, quality);
    if (auto* pool = host.jobPool())
        pool->addJob (job);
    else
    {
        // Without a pool (tools, tests) the files are written here and now.
        job->runJob();
        delete job;
    }
}

// Ends the save on one of three reports: all written, failed or cancelled. Any other status passes
// without effect.
void StemsDataModel::onSaveReport (const StagedStems& staged, int status)
{
    if (status == SaveAudioFilesTask::AllDone)
    {
        if (commitStagedStems (staged))
        {
            setStemsSaved (true);
            savingStems = false;
            return;
        }
        logLine ("Stems were not saved");
        // Marks the stems as unsaved again, without which SaveStems would return at once when the
        // user retries.
        setStemsSaved (false);
        reportStemsNotSaved ("The stems could not be moved into\n" + staged.folder.getFullPathName()
                             + "\n\nSome of them may be missing there. The stems are still here: save the song again to try once more.");
        savingStems = false;
    }
    else if (status == SaveAudioFilesTask::Failed || status == SaveAudioFilesTask::Cancelled)
    {
        logLine ("Stems were not saved");
        // Only the staging folder goes. The old set has not been touched, as it is removed in
        // commitStagedStems after every stem is written.
        discardStagedStems (staged);
        setStemsSaved (false);
        // Told before the saving flag drops: a quit or song switch waiting
        // for the save must not take the message away unseen.
        if (status == SaveAudioFilesTask::Failed)
            reportStemsNotSaved ("The stems could not be written to\n" + staged.folder.getFullPathName()
                                 + "\n\nThe disk may be full, or the folder not writable. The stems already there are as they were,"
                                   " and the new ones are still here: save the song again to try once more.");
        savingStems = false;
    }
}

bool StemsDataModel::commitStagedStems (const StagedStems& staged)
{
    // The old set goes before the new one moves in. It is found by stem name, so after the move
    // the new files would be the ones taken to the trash. The staging folder inside keeps the stem
    // folder from being deleted as empty.
    if (staged.oldFolder.isDirectory())
        removeOldStemFiles (staged.oldFolder.getFullPathName().toStdString());
    bool moved = staged.folder.isDirectory();
    for (const auto& entry : juce::RangedDirectoryIterator (staged.staging, false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        // Hidden files are the writer's own temporaries, never stems.
        if (file.getFileName().startsWithChar ('.'))
            continue;
        const auto target = staged.folder.getChildFile (file.getFileName());
        // Staging lies inside the stem folder, so a rename moves each file without copying its
        // data. One failure does not stop the others, but makes the whole result false.
        if (std::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        {
            logLine ("Unable to move a saved stem into place: " + target.getFullPathName());
            moved = false;
        }
    }
    staged.staging.deleteRecursively();
    // Flushes the folder so the renames themselves reach the disk. A failure is logged and does
    // not count against the save.
    if (! FileSync::syncFolder (staged.folder))
        logLine ("Could not flush the folder of " + staged.folder.getFullPathName());
    return moved;
}

void StemsDataModel::discardStagedStems (const StagedStems& staged)
{
    staged.staging.deleteRecursively();
    // The stem folder is deleted only if this save created it and nothing else has been put there
    // since.
    if (staged.folderCreated && staged.folder.isDirectory()
        && staged.folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").isEmpty())
        staged.folder.deleteFile();
}

void StemsDataModel::reportStemsNotSaved (const juce::String& why)
{
    UserPrompt::get().showMessage ("Stems not saved", why, UserPrompt::Icon::warning);
}

// Clears only files that belong to the current stems; other files in the folder stay, and the
// folder itself goes only if it ends up empty.
void StemsDataModel::removeOldStemFiles (const std::string& folder)
{
    const juce::File dir { juce::String (folder) };
    // Every format the stems can be read in, so no stale stem of another
    // format stays behind to be loaded next time.
    const auto extensions = StemFiles::extensionsToClear (formatManager());

    for (const auto& path : findStemFilesForTracks (folder))
    {
        const juce::File f (path);
        for (const auto& ext : extensions)
        {
            // Tries the found file's name with each extension in turn: if Bass.wav was found, a
            // Bass.flac next to it goes too when both extensions are in the list. Files are moved
            // to the trash, not erased, and only from inside this folder.
            const auto candidate = f.withFileExtension (ext);
            if (candidate.existsAsFile() && candidate.isAChildOf (dir) && ! PlatformTrash::moveToTrash (candidate))
                logLine ("Unable to move an old stem file to the trash: " + candidate.getFullPathName());
        }
    }
    if (dir.isDirectory() && dir.findChildFiles (juce::File::findFilesAndDirectories, false, "*").isEmpty())
        dir.deleteFile();
}
