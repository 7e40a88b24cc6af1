// The application's one document window: holds the main component, restores
// and stores its place, renders through OpenGL when asked, and turns the close
// button into an orderly quit.
#pragma once

#include <JuceHeader.h>

class MainComponent;
class SongAudioPlayer;

class MainWindow : public juce::DocumentWindow,
                   public juce::ApplicationCommandTarget,
                   public juce::FileDragAndDropTarget,
                   public juce::ValueTree::Listener
{
public:
    MainWindow (juce::String name, juce::ApplicationCommandManager& commandManager, SongAudioPlayer* player);
    // A bare main window without content, commands or settings: only its
    // title bar, as the look-and-feel draws it.
    MainWindow (const juce::String& name, juce::Colour background, int buttons);
    ~MainWindow() override;

    void closeButtonPressed() override;
    void requestQuit();
    void attachOpenGL();

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>&) override {}
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform (const InvocationInfo&) override { return false; }

    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    MainComponent* getMainComponent() const { return mainComponent; }

private:
    juce::ApplicationCommandManager* commandManager = nullptr;
    MainComponent* mainComponent = nullptr;
    juce::OpenGLContext openGLContext;
    SongAudioPlayer* player = nullptr;
    juce::ValueTree settingsTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
