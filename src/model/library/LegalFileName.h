// File names made from names the user typed (playlists, stem folders).
#pragma once

#include <JuceHeader.h>

// Removes the characters " # @ : < > * ^ | ? \ / (commas and semicolons stay),
// turns control characters into blanks, and keeps at most 128 characters,
// saving a short extension when the name has to be cut.
juce::String createLegalFileName (const juce::String& name);
