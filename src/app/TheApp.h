// The application object: start-up, the main window and shut-down.
#pragma once

#include <JuceHeader.h>

class ShutdownSignals;

class TheApp : public juce::JUCEApplication
{
public:
    TheApp();
    // Defined out of line because the unique_ptr members need SkeletonWindow and ShutdownSignals
    // as complete types in order to delete them, and here both are only declared.
    ~TheApp() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;

private:
    class SkeletonWindow;
    std::unique_ptr<SkeletonWindow> m_mainWindow;
    // Declared after m_mainWindow, so it is destroyed first.
    std::unique_ptr<ShutdownSignals> m_signals;
};
