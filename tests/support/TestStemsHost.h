// A stems model host for tests: the neighbours and the pool the test gives it
// (none by default), the player source and resets counted, no label set.
#pragma once

#include "stems/StemsDataModel.h"

#include <functional>

class TestStemsHost : public StemsDataModel::Host
{
public:
    AudioDataModel* audio = nullptr;
    TransportModel* transport = nullptr;
    MetronomeDataModel* metronome = nullptr;
    SongInfoDataModel* songInfo = nullptr;
    ProgressMonitoredThreadPool* pool = nullptr;
    std::shared_ptr<MarkerLabelSet> labelSet;
    std::function<void (bool useStems)> onSetPlayerSource;
    int resets = 0;

    AudioDataModel* stemsAudio() override { return audio; }
    TransportModel* stemsTransport() override { return transport; }
    MetronomeDataModel* stemsMetronome() override { return metronome; }
    SongInfoDataModel* stemsSongInfo() override { return songInfo; }
    ProgressMonitoredThreadPool* jobPool() override { return pool; }
    void setPlayerSource (bool useStems) override
    {
        if (onSetPlayerSource)
            onSetPlayerSource (useStems);
    }
    void postDspReset() override { ++resets; }
    std::shared_ptr<MarkerLabelSet> stemLabelSet() override { return labelSet; }
};
