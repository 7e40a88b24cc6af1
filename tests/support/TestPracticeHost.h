// A practice panels' host for tests: records what the panels ask of the
// application; a shown tool window's content is kept until the host goes. The
// views' part is the test view host's.
#pragma once

#include "practice/PracticeHost.h"
#include "support/TestWaveformViewHost.h"

#include <memory>
#include <vector>

class TestPracticeHost : public TestWaveformViewHostOf<PracticeHost>
{
public:
    struct ToolWindow
    {
        std::unique_ptr<juce::Component> content;
        juce::String title;
        juce::Point<int> position;
    };
    std::vector<ToolWindow> toolWindows;
    juce::StringArray audioSettingsTitles;
    std::vector<double> timeSignatureEdits;

    void showToolWindow (juce::Component* content, const juce::String& title, juce::Point<int> position) override
    {
        toolWindows.push_back ({ std::unique_ptr<juce::Component> (content), title, position });
    }
    void showAudioSettings (const juce::String& title) override { audioSettingsTitles.add (title); }
    void editTimeSignatureAt (double time) override { timeSignatureEdits.push_back (time); }
};
