#include "core/LogLine.h"

void logLine (const juce::String& text)
{
    // Without a logger the framework writes the line to the standard error.
    juce::Logger::writeToLog (text);
}
