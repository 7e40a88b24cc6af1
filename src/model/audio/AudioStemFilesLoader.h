// Loads a set of stem files (one file a track) into memory, each in its own
// load job, and hands back one mixer that plays them together.
#pragma once

#include "audio/AudioFileLoader.h"
#include <functional>
#include <memory>
#include <vector>

class MultiMixer;
class ProgressMonitorTask;
class ProgressMonitoredThreadPool;

class AudioStemFilesLoader
{
public:
    using CallbackStatus = AudioFileLoader::CallbackStatus;
    using Completion = std::function<void (std::shared_ptr<MultiMixer>, CallbackStatus, int, int)>;

    // Returns the overall task ("Loading Stems") at once; the work starts in a
    // later pass of the message loop. Completion gets Started (with the mixer)
    // once every file's buffer exists, then exactly one final status. Without
    // loadFlags, stemsTree (optional) gives the "Stems" tree whose tracks'
    // ignore flags choose the files that load, read when the work starts.
    // pool: where the load jobs run; it outlives the load. Without one the
    // load ends as unreadable.
    static std::shared_ptr<ProgressMonitorTask> OpenStemAudioFiles (ProgressMonitoredThreadPool* pool,
                                                                    const std::vector<juce::File>& files, Completion completion,
                                                                    double sampleRate, const std::vector<bool>& loadFlags,
                                                                    std::function<juce::ValueTree()> stemsTree);
};
