// Watches folders for entries created, deleted, renamed or written, using
// Linux inotify on a thread of its own; each event reaches the listeners on
// the message thread.
#pragma once

#include <JuceHeader.h>

#include <map>
#include <memory>
#include <mutex>

class FileSystemWatcher
{
public:
    enum FileSystemEvent
    {
        fileCreated,
        fileDeleted,
        fileUpdated,
        fileRenamedOldName,
        fileRenamedNewName
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        // An entry directly inside a watched folder changed.
        virtual void fileChanged (const juce::File& file, FileSystemEvent event) = 0;
    };

    FileSystemWatcher();
    ~FileSystemWatcher();

    // Watches one folder (not its sub-folders); false when it cannot be watched.
    bool addFolder (const juce::File& folder);
    void removeFolder (const juce::File& folder);
    void removeAllFolders();
    juce::Array<juce::File> getWatchedFolders() const;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

private:
    class Reader;
    struct Shared;

    void deliver (const juce::File& file, FileSystemEvent event);

    std::shared_ptr<Shared> shared;
    std::unique_ptr<Reader> reader;
    juce::ListenerList<Listener> listeners;
    JUCE_DECLARE_NON_COPYABLE (FileSystemWatcher)
};
