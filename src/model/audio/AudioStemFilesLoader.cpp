/*
 * Loads several stem files side by side and joins them in one MultiMixer whose track order is the
 * order of the files. OpenStemAudioFiles posts the loader's start to the message loop; start opens
 * the files and queues one job for each file to load, and the jobs report back through
 * onJobReport. The mixer is built when the last job has started, and the count of ended jobs leads
 * to the single final status. The vectors share the file index, except readers and jobTasks, which
 * follow the queue order.
 */
#include "audio/AudioStemFilesLoader.h"
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "core/Identifiers.h"
#include "core/ProgressMonitorTask.h"
#include "core/UserPrompt.h"


namespace
{
// Holds the state of one load. It must be owned by a shared_ptr, as the messages it posts and the
// job callbacks keep it alive through shared_from_this. The counters have no lock and rely on the
// job reports arriving on the message thread.
class stemAudioFileLoader : public std::enable_shared_from_this<stemAudioFileLoader>
{
public:
    using Status = AudioFileLoader::CallbackStatus;

    std::shared_ptr<MultiMixer> mixer;
    std::vector<juce::File> files;
    // A file beyond the end of this list is loaded, so an empty list loads them all.
    std::vector<bool> loadFlags;
    std::function<juce::ValueTree()> stemsTree;
    // One slot per file; the slot stays null for a file that is ignored or cannot be read, so the
    // others keep their track numbers.
    std::vector<std::shared_ptr<juce::PositionableAudioSource>> sources;
    std::vector<std::unique_ptr<juce::AudioFormatReader>> readers;
    // The file index of each entry in readers. With three files and the second ignored it holds 0
    // and 2.
    std::vector<int> readerTracks;
    std::vector<std::shared_ptr<ProgressMonitorTask>> jobTasks;
    std::vector<int> trackChannels;
    AudioStemFilesLoader::Completion completion;
    std::shared_ptr<ProgressMonitorTask> task;
    ProgressMonitoredThreadPool* pool = nullptr;
    double sampleRate = 44100.0;
    int finishedCount = 0, startedCount = 0, filesToLoad = 0;
    // Fixed before the first job is queued, while jobTasks is still growing.
    size_t numReaders = 0;
    // Set once by onStemAudioLoadFinished; later job reports and a second ending are then dropped.
    bool finished = false;

    void start();
    AudioFileLoader::Callback createAudioFileCallback();
    void createMultiMixer();
    void postMultiMixerCreated();
    void onStemAudioLoadFinished (Status status);
    void abort();

private:
    void deriveFlagsFromStemsModel();
    void onJobReport (ReferenceCountedBuffer::Ptr buffer, Status status, int track);
};

// Applies only if the caller gave no flags, there are at least two files and the tree has exactly
// one StemTrack per file. Files are matched to tracks by name, ignoring case: for drums.wav and
// bass.wav with the bass track ignored, the flags become true, false.
void stemAudioFileLoader::deriveFlagsFromStemsModel()
{
    if (! stemsTree || ! loadFlags.empty() || files.size() < 2)
        return;
    const auto stems = stemsTree();
    int numTracks = 0;
    for (const auto& child : stems)
        numTracks += child.hasType (IDs::StemTrack) ? 1 : 0;
    if (numTracks != (int) files.size())
        return;
    // Collected aside and stored only when every file has found its track, so a partial match
    // leaves loadFlags empty.
    std::vector<bool> flags;
    for (const auto& file : files)
    {
        const auto name = file.getFileNameWithoutExtension();
        bool found = false;
        for (const auto& child : stems)
        {
            if (child.hasType (IDs::StemTrack) && child[IDs::StemName].toString().equalsIgnoreCase (name))
            {
                flags.push_back (! (bool) child[IDs::StemIgnore]);
                found = true;
                break;
            }
        }
        if (! found)
            return; // any file without its track: every file loads
    }
    loadFlags = std::move (flags);
}

// Opens the files and queues the jobs. Each early exit goes through onStemAudioLoadFinished, so
// the caller still gets a final status.
void stemAudioFileLoader::start()
{
    if (task->cancelRequested.load())
    {
        onStemAudioLoadFinished (AudioFileLoader::Cancelled);
        return;
    }
    if (pool == nullptr)
    {
        jassertfalse;
        onStemAudioLoadFinished (AudioFileLoader::CannotRead);
        return;
    }
    deriveFlagsFromStemsModel();
    // Both lists get their full size first, because they are filled by file index and not in
    // order.
    sources.assign (files.size(), nullptr);
    trackChannels.assign (files.size(), 0);

    bool anyFailed = false;
    juce::StringArray cutShort;
    for (size_t i = 0; i < files.size(); ++i)
    {
        const bool load = i >= loadFlags.size() || loadFlags[i];
        if (load)
            ++filesToLoad;
        double claimed = 0.0;
        // Ignored files are opened too, because the mixer is given their channel counts; their
        // readers are dropped at the end of the pass.
        auto reader = files[i].existsAsFile() ? AudioFileLoader::CreateReaderFor (files[i], sampleRate, &claimed) : nullptr;
        if (reader != nullptr && load && claimed > 0.0)
            cutShort.add (files[i].getFileName());
        if (reader != nullptr)
        {
            trackChannels[i] = (int) reader->numChannels;
            if (load)
            {
                readers.push_back (std::move (reader));
                readerTracks.push_back ((int) i);
            }
        }
        else if (load)
        {
            // An unreadable file does not stop the load: its track stays without a source while
            // the others go on. Ignored files that cannot be opened raise no message.
            anyFailed = true;
        }
    }
    if (anyFailed)
        juce::MessageManager::callAsync ([] {
            UserPrompt::get().showMessage ("Audio Stem Loader", "Unable to read all audio files", UserPrompt::Icon::warning);
        });
    // A stem file cut short (an interrupted copy or save) plays what it holds; the user is told.
    if (! cutShort.isEmpty())
        juce::MessageManager::callAsync ([cutShort] {
            UserPrompt::get().showMessageAsync ("Audio Stem Loader",
                                                "These stem files end before their headers say they should, and play "
                                                "only what could be read:\n\n" + cutShort.joinIntoString ("\n"),
                                                UserPrompt::Icon::warning, {});
        });

    // Opening the files can take a while, so a cancel that came meanwhile is honoured before any
    // job is queued.
    if (task->cancelRequested.load())
    {
        onStemAudioLoadFinished (AudioFileLoader::Cancelled);
        return;
    }
    finishedCount = startedCount = 0;
    numReaders = readers.size();
    if (! readers.empty())
    {
        auto callback = createAudioFileCallback();
        for (size_t k = 0; k < readers.size(); ++k)
        {
            const int t = readerTracks[k];
            // The file index travels as the load id and comes back as the track in onJobReport.
            // Moving a reader out leaves a null entry, so the size of readers does not change
            // during the loop.
            auto jobTask = AudioFileLoader::readAudioFile (*pool, readers[k], sampleRate, callback, t,
                                                           "Loading Stem " + std::to_string (t + 1));
            jobTasks.push_back (jobTask);
            // abort reaches only the jobs already listed in jobTasks, so a job queued after a
            // cancel is marked here.
            if (task->cancelRequested.load() && jobTask != nullptr)
                jobTask->cancelRequested = true;
        }
        return;
    }
    // Reached when there is nothing to queue. If every file was ignored, this is a success with a
    // mixer of empty tracks; if files were wanted but none opened, it is CannotRead.
    Status status = AudioFileLoader::CannotRead;
    if (filesToLoad == 0)
    {
        createMultiMixer();
        postMultiMixerCreated();
        status = AudioFileLoader::Finished;
    }
    onStemAudioLoadFinished (status);
}

AudioFileLoader::Callback stemAudioFileLoader::createAudioFileCallback()
{
    // Each job's callback shares ownership of the loader, which therefore outlives the jobs that
    // report to it.
    auto self = shared_from_this();
    return [self] (ReferenceCountedBuffer::Ptr buffer, Status status, int, int track) { self->onJobReport (buffer, status, track); };
}

// Finished, cancelled and failed jobs all raise the same count, so whichever job ends last closes
// the load.
void stemAudioFileLoader::onJobReport (ReferenceCountedBuffer::Ptr buffer, Status status, int track)
{
    if (finished)
        return;
    switch (status)
    {
        case AudioFileLoader::Started:
            if (! task->cancelRequested.load() && track >= 0 && track < (int) sources.size())
            {
                // The source wraps the buffer the job is still filling, which is why playback can
                // be offered at the start and Progress needs no handling.
                sources[(size_t) track] = std::make_shared<ProgressableMemoryAudioSource> (buffer, 0.0);
                if (++startedCount == (int) numReaders)
                {
                    createMultiMixer();
                    postMultiMixerCreated();
                }
            }
            break;
        case AudioFileLoader::Progress:
            break;
        case AudioFileLoader::Finished:
            if (++finishedCount == (int) numReaders)
                onStemAudioLoadFinished (task->cancelRequested.load() ? AudioFileLoader::Cancelled : AudioFileLoader::Finished);
            break;
        case AudioFileLoader::Cancelled:
            if (++finishedCount == (int) jobTasks.size())
            {
                juce::Logger::writeToLog ("File load CANCELED for '" + files[(size_t) juce::jlimit (0, (int) files.size() - 1, track)].getFullPathName() + "'");
                onStemAudioLoadFinished (AudioFileLoader::Cancelled);
            }
            break;
        case AudioFileLoader::CannotRead:
        case AudioFileLoader::FileNotFound:
            if (++finishedCount == (int) numReaders)
                onStemAudioLoadFinished (status);
            break;
    }
}

// Does nothing if the mixer exists. The sources and channel counts must be in place before this
// call, since they are handed over here.
void stemAudioFileLoader::createMultiMixer()
{
    if (mixer != nullptr)
        return;
    mixer = std::make_shared<MultiMixer> (sampleRate);
    mixer->setTracks (sources, trackChannels);
    for (size_t i = 0; i < files.size() && i < mixer->trackNames.size(); ++i)
        mixer->trackNames[i] = files[i].getFileNameWithoutExtension();
}

void stemAudioFileLoader::postMultiMixerCreated()
{
    // In the case where nothing is loaded this is posted before the final status, so the
    // completion hears Started first.
    juce::MessageManager::callAsync ([self = shared_from_this(), m = mixer] {
        if (self->completion)
            self->completion (m, AudioFileLoader::Started, 0, 0);
    });
}

// Lets the first ending win and ignores the rest. The mixer passed on is null if the load ended
// before it was built.
void stemAudioFileLoader::onStemAudioLoadFinished (Status status)
{
    if (finished)
        return;
    finished = true;
    if (status != AudioFileLoader::Cancelled && status != AudioFileLoader::CannotRead && status != AudioFileLoader::FileNotFound)
        status = AudioFileLoader::Finished;
    juce::MessageManager::callAsync ([self = shared_from_this(), status] {
        // Cleared in a later message because abort runs from inside this very function object,
        // which must not be destroyed while it executes.
        self->task->onAbort = nullptr;
        self->task->setProgress (1.0);
        if (self->completion)
            self->completion (self->mixer, status, 0, 0);
    });
}

// Asks each queued job to stop and ends the load at once, without waiting for them; their late
// reports meet the finished flag.
void stemAudioFileLoader::abort()
{
    for (auto& t : jobTasks)
    {
        if (t == nullptr)
            continue;
        t->cancelRequested = true;
        if (t->onAbort)
            t->onAbort();
        t->setProgress (1.0);
    }
    onStemAudioLoadFinished (AudioFileLoader::Cancelled);
}
}

std::shared_ptr<ProgressMonitorTask> AudioStemFilesLoader::OpenStemAudioFiles (ProgressMonitoredThreadPool* pool,
                                                                               const std::vector<juce::File>& files, Completion completion,
                                                                               double sampleRate, const std::vector<bool>& loadFlags,
                                                                               std::function<juce::ValueTree()> stemsTree)
{
    auto task = std::make_shared<ProgressMonitorTask> ("Loading Stems");
    auto loader = std::make_shared<stemAudioFileLoader>();
    loader->pool = pool;
    loader->files = files;
    loader->loadFlags = loadFlags;
    loader->stemsTree = std::move (stemsTree);
    loader->completion = std::move (completion);
    loader->task = task;
    loader->sampleRate = sampleRate > 0 ? sampleRate : 44100.0;
    // The loader owns the task, so a strong pointer in onAbort would make the two keep each other
    // alive.
    std::weak_ptr<stemAudioFileLoader> weak = loader;
    task->onAbort = [weak] {
        if (auto l = weak.lock())
            l->abort();
    };
    // Until start runs, the posted message is what keeps the loader alive. The caller holds the
    // task by then and can cancel before any file is opened.
    juce::MessageManager::callAsync ([loader] { loader->start(); });
    return task;
}
