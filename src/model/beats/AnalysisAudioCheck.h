// Whether a song's analysis audio holds anything to analyse: the analysis
// chain, the analysis commands and tf_analyse ask it before they start, so
// silence or noise gets no made-up beats, tuning, chords or sections.
#pragma once

#include <JuceHeader.h>
#include <vector>

namespace AnalysisAudioCheck
{
    // Empty when there is something to analyse; otherwise why not ("the
    // recording is silent").
    juce::String whyNothingToAnalyse (const std::vector<double>& audio, double sampleRate = 11025.0);

    // The message for the user, without blocking: "Nothing to analyse".
    void tellUser (const juce::String& why);
    juce::String messageFor (const juce::String& why);
    inline constexpr const char* title = "Nothing to analyse";
}
