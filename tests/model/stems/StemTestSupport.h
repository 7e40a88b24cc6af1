// Helpers of the stem engine tests: the generated test models, a logger that
// keeps the lines written, and reproducible test audio.
#pragma once

#include "support/TestEnvironment.h"

#include <JuceHeader.h>
#include <mutex>
#include <random>

namespace stemtest
{
    inline juce::File model (const char* name) { return testenv::dataDir().getChildFile ("stems").getChildFile (name); }

    inline std::wstring widePath (const juce::File& f) { return f.getFullPathName().toWideCharPointer(); }

    // Planar noise: channel 0 then channel 1.
    inline std::vector<float> noise (int numSamples, int channels = 2, unsigned seed = 7)
    {
        // A fixed seed makes the samples repeat from call to call, so a test can compare results
        // with its input, or pass another seed to get different audio.
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        // Sample i of channel ch sits at index ch * numSamples + i.
        std::vector<float> v ((size_t) numSamples * (size_t) channels);
        for (auto& x : v)
            x = dist (rng);
        return v;
    }

    class CapturingLogger : public juce::Logger
    {
    public:
        // Takes the place of the current logger until destroyed. The destructor sets none instead
        // of restoring an earlier one, so instances must not overlap.
        CapturingLogger() { juce::Logger::setCurrentLogger (this); }
        ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

        void logMessage (const juce::String& message) override
        {
            const std::lock_guard<std::mutex> lock (mutex);
            lines.add (message);
        }

        juce::StringArray get() const
        {
            // Returns a copy made under the lock. anyStartsWith calls this without locking first,
            // because std::mutex must not be locked twice by one thread.
            const std::lock_guard<std::mutex> lock (mutex);
            return lines;
        }

        bool anyStartsWith (const juce::String& prefix) const
        {
            for (auto& l : get())
                if (l.startsWith (prefix))
                    return true;
            return false;
        }

    private:
        mutable std::mutex mutex;
        juce::StringArray lines;
    };
}
