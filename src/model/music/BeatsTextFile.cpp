/*
 * Expands bars into beats and formats them as text, one line per beat with its time in seconds, a
 * tab and its number; a separate step writes finished text to disk.
 */
#include "music/BeatsTextFile.h"
#include "core/FileSync.h"

#include "music/BeatsDataModel.h"

#include <cstdio>

juce::String BeatsTextFile::makeText (const BeatTimings& bars, const std::vector<TimeSignature>& timeSignatures)
{
    std::vector<double> times;
    std::vector<int> segmentStarts, numbers;
    BeatsDataModel::expandBarsToBeats (bars, timeSignatures.begin(), timeSignatures.end(), times, segmentStarts, &numbers);
    juce::String text;
    char line[64];
    for (std::size_t i = 0; i < times.size() && i < numbers.size(); ++i)
    {
        // Fixed notation with a point, whatever the process locale says.
        const long long millis = std::llround (times[i] * 1000.0);
        // Zero padding keeps the decimals right: 2.005 s is 2005 ms and prints as 2.005, not 2.5.
        std::snprintf (line, sizeof (line), "%lld.%03lld\t%d\n", millis / 1000, millis % 1000, numbers[i]);
        text << line;
    }
    return text;
}

juce::String BeatsTextFile::write (const juce::File& file, const juce::String& text)
{
    juce::String reason;
    // An empty return means success; callers get a message only on failure.
    if (FileSync::writeTextThroughTemporary (file, text, nullptr, &reason))
        return {};
    return "Could not write the beats file " + file.getFullPathName() + (reason.isNotEmpty() ? ": " + reason : juce::String ("."));
}
