// A lyric dialog host for tests: the settings tree and window a test gives it.
#pragma once

#include "lyricview/LyricDialogHost.h"

class TestLyricDialogHost : public LyricDialogHost
{
public:
    juce::ValueTree settings;
    juce::Component* parent = nullptr;

    juce::ValueTree lyricDialogSettings() override { return settings; }
    juce::Component* dialogParent() override { return parent; }
};
