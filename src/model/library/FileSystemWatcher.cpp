/*
 * Turns inotify events into calls on listeners. A reader thread polls the inotify descriptor,
 * looks up each event's folder by watch descriptor, builds the entry's path and posts it to the
 * message thread, where deliver() hands it to the listeners. Adding and removing folders happens
 * on the caller's side and meets the reader in one locked map. The state both sides need is held
 * by shared_ptr, because a posted event can outlive the watcher. The reader must have stopped
 * before the descriptors are closed.
 */
#include "library/FileSystemWatcher.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

// State the reader thread and posted events share with the watcher. The
// watcher clears `owner` when it goes, so events still in the message queue
// are dropped.
struct FileSystemWatcher::Shared
{
    int inotifyFd = -1;
    int wakeFd = -1;
    std::mutex lock;
    std::map<int, juce::File> folders; // watch descriptor -> folder
    FileSystemWatcher* owner = nullptr; // read and written on the message thread only
};

class FileSystemWatcher::Reader : public juce::Thread
{
public:
    explicit Reader (std::shared_ptr<Shared> s) : juce::Thread ("FileSystemWatcher"), shared (std::move (s)) {}

    void run() override
    {
        // Events are read in place through a cast pointer, so the buffer needs the struct's
        // alignment.
        alignas (inotify_event) char buffer[16384];
        while (! threadShouldExit())
        {
            pollfd fds[2] = { { shared->inotifyFd, POLLIN, 0 }, { shared->wakeFd, POLLIN, 0 } };
            const int ready = ::poll (fds, 2, 500);
            // An interrupted poll counts as a timeout and goes round again; another failure ends
            // the thread.
            if (ready < 0 && errno != EINTR)
                return;
            // The wake descriptor is never drained. It is written once, after the exit flag is
            // set, so going round the loop again ends it at once.
            if (ready <= 0 || (fds[1].revents & POLLIN) != 0)
                continue;

            const auto length = ::read (shared->inotifyFd, buffer, sizeof (buffer));
            if (length <= 0)
                continue;

            for (ssize_t offset = 0; offset + (ssize_t) sizeof (inotify_event) <= length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + offset);
                // Records vary in size: len counts the name with its zero padding. A short name
                // padded to 16 bytes after the 16-byte header puts the next record 32 bytes on; an
                // event without a name advances by 16.
                offset += (ssize_t) sizeof (inotify_event) + (ssize_t) event->len;
                handle (*event);
            }
        }
    }

private:
    void handle (const inotify_event& event)
    {
        juce::File folder;
        {
            std::lock_guard<std::mutex> guard (shared->lock);
            // Events still queued when their folder was removed find no entry here and are
            // dropped, the closing IN_IGNORED included.
            const auto it = shared->folders.find (event.wd);
            if (it == shared->folders.end())
                return;
            folder = it->second;
            if ((event.mask & IN_IGNORED) != 0)
            {
                shared->folders.erase (it);
                return;
            }
        }
        if (event.len == 0)
            return; // events about the watched folder itself

        FileSystemEvent kind;
        if ((event.mask & IN_CREATE) != 0)
            kind = fileCreated;
        else if ((event.mask & IN_DELETE) != 0)
            kind = fileDeleted;
        else if ((event.mask & IN_MOVED_FROM) != 0)
            kind = fileRenamedOldName;
        else if ((event.mask & IN_MOVED_TO) != 0)
            kind = fileRenamedNewName;
        else if ((event.mask & IN_MODIFY) != 0)
            kind = fileUpdated;
        else
            return;

        // The lock is already released here; the folder was copied out so that path building and
        // posting don't hold up addFolder or removeFolder.
        const auto file = folder.getChildFile (juce::String::fromUTF8 (event.name));
        auto target = shared;
        juce::MessageManager::callAsync ([target, file, kind]
        {
            if (target->owner != nullptr)
                target->owner->deliver (file, kind);
        });
    }

    std::shared_ptr<Shared> shared;
};

FileSystemWatcher::FileSystemWatcher() : shared (std::make_shared<Shared>())
{
    shared->owner = this;
    shared->inotifyFd = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    shared->wakeFd = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Without both descriptors no thread is started, and the destructor copes with a null reader.
    if (shared->inotifyFd >= 0 && shared->wakeFd >= 0)
    {
        reader = std::make_unique<Reader> (shared);
        reader->startThread();
    }
}

FileSystemWatcher::~FileSystemWatcher()
{
    shared->owner = nullptr;
    if (reader != nullptr)
    {
        reader->signalThreadShouldExit();
        // Written after the exit signal, so the reader wakes from its poll at once instead of
        // waiting out the 500 ms.
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (shared->wakeFd, &one, sizeof (one));
        reader->stopThread (2000);
        reader.reset();
    }
    if (shared->inotifyFd >= 0)
        ::close (shared->inotifyFd);
    if (shared->wakeFd >= 0)
        ::close (shared->wakeFd);
}

bool FileSystemWatcher::addFolder (const juce::File& folder)
{
    if (shared->inotifyFd < 0 || ! folder.isDirectory())
        return false;
    const int wd = ::inotify_add_watch (shared->inotifyFd, folder.getFullPathName().toRawUTF8(),
                                        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ONLYDIR);
    if (wd < 0)
        return false;
    std::lock_guard<std::mutex> guard (shared->lock);
    // inotify returns the same descriptor for a folder already watched, so adding it twice
    // replaces the entry rather than doubling its events.
    shared->folders[wd] = folder;
    return true;
}

void FileSystemWatcher::removeFolder (const juce::File& folder)
{
    std::lock_guard<std::mutex> guard (shared->lock);
    // The map is keyed by descriptor, so finding a folder means walking all of it; erase returns
    // the next entry to go on from.
    for (auto it = shared->folders.begin(); it != shared->folders.end();)
    {
        if (it->second == folder)
        {
            ::inotify_rm_watch (shared->inotifyFd, it->first);
            it = shared->folders.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

void FileSystemWatcher::removeAllFolders()
{
    std::lock_guard<std::mutex> guard (shared->lock);
    for (const auto& entry : shared->folders)
        ::inotify_rm_watch (shared->inotifyFd, entry.first);
    shared->folders.clear();
}

juce::Array<juce::File> FileSystemWatcher::getWatchedFolders() const
{
    juce::Array<juce::File> result;
    std::lock_guard<std::mutex> guard (shared->lock);
    for (const auto& entry : shared->folders)
        result.add (entry.second);
    return result;
}

void FileSystemWatcher::deliver (const juce::File& file, FileSystemEvent event)
{
    listeners.call ([&] (Listener& l) { l.fileChanged (file, event); });
}
