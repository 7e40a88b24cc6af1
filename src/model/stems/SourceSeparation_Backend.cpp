/*
 * Guards one backend call: it checks the input, turns exceptions into a status and looks for a
 * cancel before and after the separation. A cancel seen afterwards wins over the backend's own
 * answer, whether that was success or failure.
 */
#include "SourceSeparation_Backend.h"
#include "SourceSeparationProcessor.h"
#include "core/ProgressMonitorTask.h"

#include <iostream>
#include <stdexcept>

namespace
{
    bool shouldStop (const std::shared_ptr<ProgressMonitorTask>& task)
    {
        if (task != nullptr && task->cancelRequested.load())
            return true;
        // Null on a thread that JUCE did not start; then only the task can ask for a stop.
        auto* thread = juce::Thread::getCurrentThread();
        return thread != nullptr && thread->threadShouldExit();
    }
}

int extractStemsSafely (SourceSeparationProcessor* processor, const juce::AudioBuffer<float>& audio,
                        StemBufferMap& result, std::shared_ptr<ProgressMonitorTask> task)
{
    if (processor == nullptr)
        return 3;
    // Cleared first, so a run that fails does not leave the names of an earlier one.
    processor->stemNames.clear();

    if (audio.getNumChannels() < 1)
        return 3;
    const float* left = audio.getReadPointer (0);
    // Mono audio passes the same samples as both sides, without a copy.
    const float* right = audio.getNumChannels() > 1 ? audio.getReadPointer (1) : left;
    const float* channels[] = { left, right };

    if (shouldStop (task))
        return 1;

    bool ok = false;
    try
    {
        if (processor->backend == nullptr)
            throw std::runtime_error ("no separation backend");
        ok = processor->backend->Process (channels, audio.getNumSamples(), result, task);
    }
    catch (const std::runtime_error& e)
    {
        std::cout << "!!! Exception caught in extracting STEMS: " << e.what() << std::endl;
        return 3;
    }
    catch (...)
    {
        std::cout << "!!! Unknown exception caught extracting STEMS" << std::endl;
        return 3;
    }

    if (shouldStop (task))
        return 1;
    return ok ? 0 : 3;
}
