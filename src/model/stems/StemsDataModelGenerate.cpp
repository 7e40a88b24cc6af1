// StemsDataModel, generation: separating the song's audio into stems with
// the separation backend and installing the result in the stems mixer.
#include "stems/StemsDataModel.h"

#include "audio/AudioDataModel.h"
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "document/AppSettings.h"
#include "core/Identifiers.h"
#include "core/LogLine.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "core/UserPrompt.h"
#include "stems/SourceSeparationJob.h"

#include <algorithm>

namespace
{
    // Matching is exact and case-sensitive, so a requested stem must be spelled just as the
    // backend names it.
    bool contains (const std::vector<std::string>& v, const std::string& s)
    {
        return std::find (v.begin(), v.end(), s) != v.end();
    }
}

// Listeners hear only real changes, so the several paths that end a run may each call this with
// false and just the first one notifies. The field is written before the call, so a listener that
// reads it back sees the new state.
void StemsDataModel::setGeneratingStems (bool generating)
{
    if (generating == generatingStems)
        return;
    generatingStems = generating;
    listeners.call ([generating] (Listener& l) { l.stemGenerationChanged (generating); });
}

// Checks that a run can start, raises the flag and queues a job. The outcome comes back later
// through onSeparated, which builds the mixer, and then onGenerationResult, which installs it or
// tells the user why there is none.
void StemsDataModel::GenerateStems (const std::vector<std::string>& stems, int)
{
    // A second request would free the engine under the running one when it
    // ends: one generation at a time, whatever the audio.
    if (generatingStems)
        return;
    auto* audio = host.stemsAudio();
    // A null source is not rejected here; it is handed on to the job like any other.
    auto primary = audio != nullptr ? audio->getPrimarySource() : nullptr;

    const auto resources = options.resourcesDir.isNotEmpty() ? options.resourcesDir : AppSettings::GetResourcesDir();
    const auto modelFile = resources + "/assets4.dat";
    auto* backend = separationProcessor.backend;
    if (backend == nullptr || ! juce::File (modelFile).existsAsFile())
    {
        // Not a memory problem: say what is missing.
        logLine ("Stem Generation failed: no stem model at " + modelFile);
        UserPrompt::get().showMessageAsync ("Problem generating stems",
                                            "The stem separation model was not found:\n" + modelFile,
                                            UserPrompt::Icon::warning, {});
        return;
    }
    backend->setModelPath (modelFile.toWideCharPointer());
    // Raised only after the model check, so the early return above leaves no flag behind that
    // would block later requests.
    setGeneratingStems (true);

    const int quality = settings != nullptr ? (int) settings->settingsTree.getProperty (IDs::StemQuality, SettingsDefaults::StemQuality)
                                            : SettingsDefaults::StemQuality;
    backend->getStemNames (4);
    // The setting is reduced to a switch: 0 or a negative value gives 0, while 1, 2 or more give
    // 1.
    backend->setHighQuality (quality > 0 ? 1 : 0);

    GenerateStemsFromAudioSource (primary, stems, 4, true,
                                  [this] (int status, std::shared_ptr<MultiMixer> mixer) { onGenerationResult (status, mixer); });
    setGeneratingStems (true);
}

void StemsDataModel::GenerateStemsFromAudioSource (std::shared_ptr<ProgressableMemoryAudioSource> source,
                                                   const std::vector<std::string>& stems, int stemCount, bool convert,
                                                   StemResult result)
{
    // Remembers which song the run belongs to; onSeparated compares it with the current value when
    // the job ends.
    const int serial = generationSerial;
    // The callbacks hold a raw this and may run after the model is gone. They go on only if this
    // token can still be locked and is still true.
    std::weak_ptr<bool> life = alive;
    auto* job = new SourceSeparationJob (
        std::move (source), &separationProcessor,
        [this, life, stems, stemCount, convert, result, serial] (SourceSeparationProcessor*, StemBufferMap& map, int status) {
            if (auto a = life.lock(); a != nullptr && *a)
                onSeparated (map, status, stems, stemCount, convert, result, serial);
        });
    if (auto* pool = host.jobPool())
    {
        pool->addJob (job);
    }
    else
    {
        // No pool: nothing can run it; end as a failed run.
        delete job;
        // Posted rather than called directly: a direct call would clear the generating flag before
        // GenerateStems sets it once more on its way out, and the flag would then stay up and
        // refuse all later requests.
        juce::MessageManager::callAsync ([this, life, stems, stemCount, convert, result, serial] {
            if (auto a = life.lock(); a != nullptr && *a)
            {
                // onSeparated takes the map by non-const reference, so even an empty one needs a
                // named variable.
                StemBufferMap none;
                onSeparated (none, SourceSeparationJob::Failed, stems, stemCount, convert, result, serial);
            }
        });
    }
}

// Turns the separated buffers into a mixer, releases the engine and passes on the result. The
// mixer stays null unless the status is Done, convert is set and at least one requested stem is
// usable.
void StemsDataModel::onSeparated (StemBufferMap& map, int status, const std::vector<std::string>& requested, int stemCount,
                                  bool convert, const StemResult& result, int serial)
{
    logLine ("In separate stem callback completed...");
    // The song was switched meanwhile: these stems are not the new song's.
    if (serial != generationSerial && status == SourceSeparationJob::Done)
        status = SourceSeparationJob::Cancelled;

    auto* backend = separationProcessor.backend;
    std::shared_ptr<MultiMixer> mixer;
    if (status == SourceSeparationJob::Done && convert && backend != nullptr)
    {
        logLine ("Converting stems for playback...");
        mixer = std::make_shared<MultiMixer> (44100.0);
        const auto all = backend->getStemNames (stemCount);

        // Stems nobody asked for are folded into "the rest" so their sound is not lost. If the
        // backend lists A, B, C and "the rest" but only A and "the rest" are requested, 4 differs
        // from 2, and B and C are added to "the rest".
        if ((all.size() != requested.size() || requested.size() < map.size()) && contains (requested, "the rest"))
        {
            auto rest = map.find ("the rest");
            if (rest != map.end() && rest->second != nullptr)
                for (auto& [name, samples] : map)
                    if (! contains (requested, name) && samples != nullptr)
                    {
                        // Buffers may differ in length; the shorter one bounds the sum, which is
                        // written in place into the buffer that later becomes the track.
                        const auto n = (int) std::min (rest->second->size(), samples->size());
                        juce::FloatVectorOperations::add (rest->second->data(), samples->data(), n);
                    }
        }

        // These three lists are filled together, so one index means the same stem in each.
        std::vector<std::string> kept;
        std::vector<std::shared_ptr<juce::PositionableAudioSource>> sources;
        std::vector<int> channels;
        // Tracks follow the backend's order, not the request's, and a name requested twice still
        // gives one track.
        for (const auto& name : all)
        {
            if (! contains (requested, name))
                continue;
            auto found = map.find (name);
            // A stem the backend listed but did not deliver is left out.
            if (found == map.end() || found->second == nullptr || found->second->size() < 2)
                continue;
            // The buffer holds two channels, so 88200 values make 44100 frames, one second at this
            // rate.
            const int n = (int) (found->second->size() / 2);
            ReferenceCountedBuffer::Ptr buffer = new ReferenceCountedBuffer ("stem", found->second, n, 44100.0);
            sources.push_back (std::make_shared<ProgressableMemoryAudioSource> (buffer, 44100.0));
            channels.push_back (2);
            kept.push_back (name);
        }
        mixer->setTracks (sources, channels);
        for (size_t i = 0; i < kept.size() && i < mixer->trackNames.size(); ++i)
            mixer->trackNames[i] = kept[i];
        // Without a single usable stem the run counts as failed, so an empty mixer never replaces
        // the current one.
        if (kept.empty())
        {
            mixer.reset();
            status = SourceSeparationJob::Failed;
        }
    }

    // Done for every outcome, cancelled and failed runs included, and only after the backend's
    // stem names have been used.
    if (backend != nullptr)
        backend->releaseEngine();
    if (result)
        result (status, mixer);
    // Covers an empty result or one that leaves the flag up; after onGenerationResult it normally
    // changes nothing.
    setGeneratingStems (false);
}

void StemsDataModel::onGenerationResult (int status, std::shared_ptr<MultiMixer> mixer)
{
    // A cancelled run ends silently: no prompt, and the present stems stay as they are.
    if (status == SourceSeparationJob::Cancelled)
    {
        setGeneratingStems (false);
        return;
    }
    if (status == SourceSeparationJob::Done && mixer != nullptr)
    {
        if (auto* audio = host.stemsAudio())
            audio->SetStemsSource (mixer);
        reorderStemsByLabelSet();
        setStemsSaved (false);
        host.setPlayerSource (true);
        // Cleared last, so listeners told that generation ended find the new mixer already
        // installed and the player source switched.
        setGeneratingStems (false);
        return;
    }

    // Reached by every other status, and also by Done without a mixer. The prompts go from the
    // most specific cause to the most general.
    logLine ("Stem Generation failed: err=" + juce::String (status));
    if (status == SourceSeparationJob::NoAudio)
    {
        // No recording to separate is not a memory problem either.
        UserPrompt::get().showMessageAsync ("Problem generating stems",
                                            "There is no audio to separate: load the song's audio first.",
                                            UserPrompt::Icon::warning, {});
    }
    else if (const auto why = separationProcessor.backend != nullptr ? juce::String (separationProcessor.backend->getLastFailure())
                                                                     : juce::String();
             why.isNotEmpty())
    {
        // The backend knows the cause (a damaged model, the memory it lacks): say that, not a guess.
        UserPrompt::get().showMessageAsync ("Problem generating stems", why, UserPrompt::Icon::warning, {});
    }
    else
    {
        // The memory figure only picks the wording: 5000 gives the general advice, 4999 the memory
        // message. Multiplying by 0.001 shows 4096 as 4.1.
        const int mib = options.memoryMiB ? options.memoryMiB() : juce::SystemStats::getMemorySizeInMegabytes();
        if (mib > 4999)
            UserPrompt::get().showMessageAsync ("Problem generating stems",
                                                "This may be caused by low memory and/or limited disk space. You might try rebooting "
                                                "your computer and trying again to see if that makes the issue go away.",
                                                UserPrompt::Icon::warning, {});
        else
            UserPrompt::get().showMessageAsync ("Insufficient Memory",
                                                "You have less than the required amount of memory Tune Forge\nneeds to generate STEM audio tracks. [Error="
                                                    + juce::String (status) + "]\n\nYou have " + juce::String (mib * 0.001, 1)
                                                    + "GBs---the required amount is 8GBs",
                                                UserPrompt::Icon::warning, {});
    }
    setGeneratingStems (false);
}
