// The "SongInfo" model: the current song's tag information.
// Stand-in: holds the current record and tells its listeners; tag reading,
// cover art and the encyclopedia search are not built yet.
#pragma once

#include <JuceHeader.h>
#include <memory>

class SongInfoDataModel
{
public:
    struct SongInfo
    {
        juce::String title, artist, album;
        juce::File songFile;       // the song the information belongs to
        juce::MemoryBlock coverArt; // embedded picture bytes, empty when none
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onSongInfoChanged (SongInfoDataModel&) {}
    };

    std::shared_ptr<SongInfo> currentSong; // may be absent

    void notifySongInfoChanged() { listeners.call ([this] (Listener& l) { l.onSongInfoChanged (*this); }); }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    // The song information dialog is not built yet: counts the requests and
    // completes at once.
    void ShowSongInfoDialog (std::function<void()> onDone)
    {
        ++dialogRequests;
        if (onDone)
            onDone();
    }
    int dialogRequests = 0;

private:
    juce::ListenerList<Listener> listeners;
};
