// The application's one document window: holds the main component and the
// current song, switches songs through a deferred load, drives the playhead
// from the audio position, restores and stores its place, renders through
// OpenGL when asked, and turns the close button into an orderly quit.
#pragma once

#include "application/KeypadKeys.h"
#include "look/LookRoles.h"
#include <JuceHeader.h>

#include <atomic>
#include <memory>

class AppSettings;
class MainComponent;
class SongAudioPlayer;
class SongDocument;

class MainWindow : public juce::DocumentWindow,
                   public LookRole::MainWindow,
                   public juce::ApplicationCommandTarget,
                   public juce::FileDragAndDropTarget,
                   public juce::Value::Listener,
                   public juce::ValueTree::Listener,
                   public juce::Timer
{
public:
    // settings: the application's (the window's position, key mappings and
    // options); null only where there is no settings file.
    MainWindow (juce::String name, juce::ApplicationCommandManager& commandManager, SongAudioPlayer* player,
                AppSettings* settings);
    // A bare main window without content, commands or settings: only its
    // title bar, as the look-and-feel draws it.
    MainWindow (const juce::String& name, juce::Colour background, int buttons);
    ~MainWindow() override;

    void closeButtonPressed() override;
    // F10 opens the first menu, Alt and a menu's first letter that menu,
    // where no shortcut key takes the press first.
    bool keyPressed (const juce::KeyPress& key) override;
    void requestQuit();
    void attachOpenGL();
    // The OpenGL renderer is attached and its render thread has run.
    bool isOpenGLRunning() const;

    // Queues a song to replace the current one; the timer loads it. False when
    // another song is still waiting or the user kept the current one.
    bool EditDocument (std::shared_ptr<SongDocument> document);
    std::shared_ptr<SongDocument> getCurrentSongDocument() const { return currentSong; }
    bool isSongPending() const noexcept { return pendingSong != nullptr; }

    // Copies the audio position into the transport; run on every vertical blank.
    void updatePlayhead();

    void valueChanged (juce::Value&) override;
    void timerCallback() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>&) override;
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override;
    bool perform (const InvocationInfo&) override;

    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    MainComponent* getMainComponent() const { return mainComponent; }

    // The window title for a song title; "Tune Forge 5" alone without a song.
    static juce::String titleFor (const juce::String& songTitle);

private:
    void loadPendingSong();
    void restoreWorkspace (SongDocument& song);
    void saveSongCopy();

    std::shared_ptr<SongDocument> currentSong;
    std::shared_ptr<SongDocument> pendingSong;
    // A second owner of the previous song while its background jobs stop.
    std::shared_ptr<SongDocument> songKeptWhileJobsStop;

    juce::ApplicationCommandManager* commandManager = nullptr;
    MainComponent* mainComponent = nullptr;
    juce::Value songName;
    juce::OpenGLContext openGLContext;
    // Attaching does not fail on Linux: a context that cannot be made shows
    // only on the render thread, which then never starts rendering. This
    // renderer draws nothing; it is told when the context starts, and the
    // timer gives up waiting for that.
    struct OpenGLCheck : juce::Timer, juce::OpenGLRenderer
    {
        explicit OpenGLCheck (MainWindow& w) : window (w) {}
        void timerCallback() override;
        void newOpenGLContextCreated() override { started = true; }
        void renderOpenGL() override {}
        void openGLContextClosing() override {}
        MainWindow& window;
        std::atomic<bool> started { false };
        bool waiting = false;
        int ticksLeft = 0;
    };
    OpenGLCheck openGLCheck { *this };
    void openGLFailed();
    std::unique_ptr<juce::VBlankAttachment> vBlankAttachment;
    std::unique_ptr<KeypadKeys> keypadKeys;
    SongAudioPlayer* player = nullptr;
    AppSettings* settings = nullptr;
    juce::ValueTree settingsTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
