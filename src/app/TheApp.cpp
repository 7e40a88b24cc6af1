#include "app/TheApp.h"
#include "app/ShutdownSignals.h"

// Minimal main window until the real shell replaces it.
class TheApp::SkeletonWindow : public juce::DocumentWindow
{
public:
    explicit SkeletonWindow (const juce::String& name)
        : juce::DocumentWindow (name, juce::Colour (0xFF0E345A), juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (true);
        setResizable (true, true);
        auto* content = new juce::Component();
        content->setSize (1200, 800);
        setContentOwned (content, true);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    void closeButtonPressed() override
    {
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
    }
};

TheApp::TheApp() = default;
TheApp::~TheApp() = default;

const juce::String TheApp::getApplicationName()    { return "Tune Forge 5"; }
const juce::String TheApp::getApplicationVersion() { return "5.0.03"; }
bool TheApp::moreThanOneInstanceAllowed()          { return false; }

void TheApp::initialise (const juce::String& commandLine)
{
    m_signals = std::make_unique<ShutdownSignals> ([this] { systemRequestedQuit(); });
    m_mainWindow = std::make_unique<SkeletonWindow> (getApplicationName());
    if (commandLine.isNotEmpty())
        juce::Logger::writeToLog ("File to open: " + commandLine);
}

void TheApp::shutdown()
{
    m_mainWindow.reset();
    m_signals.reset();
}

void TheApp::systemRequestedQuit()
{
    quit();
}

void TheApp::anotherInstanceStarted (const juce::String&) {}
