// Keeps the metronome click source in step with the models: its settings go
// to the source as one record per change, the bar list and the time
// signatures travel to the audio thread as commands.
#pragma once

#include "rt/DspCommand.h"
#include "document/DspDataModel.h"
#include "music/BeatsDataModel.h"
#include "music/MetronomeDataModel.h"
#include "music/TimeSignatureDataModel.h"

#include <functional>

class MetronomeAudioSource;

class MetronomeController : public BeatsDataModel::Listener,
                            public DspDataModel::Listener,
                            public TimeSignatureDataModel::Listener,
                            public MetronomeDataModel::Listener
{
public:
    using PostCommand = std::function<void (DspCommand::Ptr)>;

    // postCommand hands a command to the application's command channel.
    MetronomeController (MetronomeAudioSource& source, PostCommand postCommand, MetronomeDataModel& metronome,
                         DspDataModel& dsp, TimeSignatureDataModel& timeSignatures, BeatsDataModel& bars);
    ~MetronomeController() override;

    void barTimingsChanged (BeatTimingsPtr bars, bool suppressed, bool interim) override;
    void timeSignaturesChanged (juce::ValueTree& tree, juce::UndoManager* um) override;
    void dspDataChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    void metronomeStateChanged (bool enabled, bool freeRunning) override;
    void metronomeTempoChanged (float bpm, float speed) override;
    void metronomeTimeSigChanged (int beatsPerBar, int beatUnit) override;
    void metronomeVolumeChanged (float volume) override;
    void metronomePanChanged (double pan) override;
    void metronomeSoundChanged (int index, int sound) override;
    void metronomeSubdivisionsChanged (int subdivisions) override;

    // Constant-power gains for a pan of -1 (left) .. +1 (right).
    static std::pair<float, float> panGains (double pan);

private:
    MetronomeAudioSource& source;
    PostCommand post;
    MetronomeDataModel& metronome;
    DspDataModel& dsp;
    TimeSignatureDataModel& timeSignatures;
    BeatsDataModel& bars;

    JUCE_DECLARE_NON_COPYABLE (MetronomeController)
};
