// Entry point: the application object does everything else.
#include "application/TheApp.h"

START_JUCE_APPLICATION (TheApp)
