// The background job that estimates a song's tuning from its 11025 Hz analysis
// audio and hands the reference frequency back on the message thread.
#pragma once

#include "core/JobWithTaskMonitoring.h"

#include <JuceHeader.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TuningEstimator
{
public:
    enum CallbackStatus
    {
        Completed = 0,
        Aborted = 1,   // cancelled while the estimate ran; the values are still delivered
        NoEstimate = 2 // silence, too short, or refused: 440 Hz and offset 0, which the caller should not store as measured
    };
};

class TuningEstimatorJob : public JobWithTaskMonitoring
{
public:
    // (reference frequency in Hz, offset in semitones from the grid on 440 Hz, status)
    using Callback = std::function<void (double, double, TuningEstimator::CallbackStatus)>;

    // The callback must not be empty; it runs at most once, on the message thread.
    TuningEstimatorJob (std::shared_ptr<std::vector<double>> audio, std::uint32_t sampleRate, Callback callback);

    struct Result
    {
        double frequency = 440.0;
        double offset = 0.0;
        bool hasEstimate = false;
    };

    // The estimate on the calling thread with the parameters the application uses.
    static Result analyse (const std::vector<double>& audio, std::uint32_t sampleRate);

    JobStatus runJob() override;

private:
    std::shared_ptr<std::vector<double>> audio;
    std::uint32_t sampleRate;
    Callback callback;
};
