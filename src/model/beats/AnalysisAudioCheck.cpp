/*
 * Turns the verdict of AudioContent on a recording into a short reason, where an empty string
 * means go ahead, and passes a given reason on to the log and a message box.
 */
#include "beats/AnalysisAudioCheck.h"

#include "core/LogLine.h"
#include "core/UserPrompt.h"
#include "dsp/AudioContent.h"

juce::String AnalysisAudioCheck::whyNothingToAnalyse (const std::vector<double>& audio, double sampleRate)
{
    switch (AudioContent::judge (audio.data(), audio.size(), sampleRate))
    {
        case AudioContent::Kind::silence: return "the recording is silent";
        case AudioContent::Kind::noise: return "the recording holds only noise";
        case AudioContent::Kind::music: break;
    }
    // Music comes here through its break; so would a Kind value the switch does not list.
    return {};
}

juce::String AnalysisAudioCheck::messageFor (const juce::String& why)
{
    return "There is nothing to analyse: " + why + ".\n\nNo beats, tuning, chords, key or sections were found, "
           "and the song keeps what it had.";
}

void AnalysisAudioCheck::tellUser (const juce::String& why)
{
    logLine ("Nothing to analyse: " + why);
    UserPrompt::get().showMessageAsync (title, messageFor (why), UserPrompt::Icon::info);
}
