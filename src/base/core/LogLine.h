// One line to the application's log: the run's log file once the application
// has set its logger, else the standard error (tools and tests).
#pragma once

#include <JuceHeader.h>

void logLine (const juce::String& text);
