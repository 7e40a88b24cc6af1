/*
 * Estimates the tuning of a song on a pool thread and posts frequency, offset and status to the
 * message thread. Refused input, missing audio and exceptions all come out as the default Result,
 * which runJob reports as NoEstimate.
 */
#include "harmony/TuningEstimatorJob.h"

#include "harmony/PitchTracker.h"

#include <limits>
#include <stdexcept>

TuningEstimatorJob::TuningEstimatorJob (std::shared_ptr<std::vector<double>> a, std::uint32_t rate, Callback cb)
    : JobWithTaskMonitoring ("Estimate Tuning"), audio (std::move (a)), sampleRate (rate), callback (std::move (cb))
{
    if (! callback)
        throw std::invalid_argument ("TuningEstimatorJob needs a callback");
}

TuningEstimatorJob::Result TuningEstimatorJob::analyse (const std::vector<double>& samples, std::uint32_t rate)
{
    Result result;
    // The tracker takes the sample count as an int, so a longer input is turned away before the
    // cast could overflow.
    if (samples.size() > (size_t) std::numeric_limits<int>::max())
        return result;
    const EstimateTuningParams params { 4096, 100.0, 200.0, 800.0, 1600.0 };
    const auto e = PitchTracker::estimate (samples.data(), (int) samples.size(), rate, params);
    // A refused input or one without votes keeps the standard pitch rather than
    // reporting 0 Hz or half a semitone flat as a measurement.
    if (! e.hasEstimate())
        return result;
    result.offset = e.offset;
    result.frequency = PitchTracker::referenceFrequency (e.offset);
    result.hasEstimate = true;
    return result;
}

juce::ThreadPoolJob::JobStatus TuningEstimatorJob::runJob()
{
    Result result;
    try
    {
        if (audio != nullptr)
            result = analyse (*audio, sampleRate);
    }
    catch (const std::exception&)
    {
        result = Result();
    }
    if (task != nullptr)
        task->setProgress (1.0);
    // The flag is read only after the estimate, so cancelling does not shorten the work; it
    // changes the status and outranks the other two.
    const bool cancelled = task != nullptr && task->cancelRequested.load();
    const auto status = cancelled ? TuningEstimator::Aborted
                                  : (result.hasEstimate ? TuningEstimator::Completed : TuningEstimator::NoEstimate);
    // Everything is captured by value because the job may be gone when the message thread gets
    // here.
    juce::MessageManager::callAsync ([cb = callback, f = result.frequency, o = result.offset, status] { cb (f, o, status); });
    return jobHasFinished;
}
