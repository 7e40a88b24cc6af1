// Entry point: the application object does everything else.
#include "app/TheApp.h"

START_JUCE_APPLICATION (TheApp)
