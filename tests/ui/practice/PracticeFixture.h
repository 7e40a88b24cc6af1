// The models a practice run needs, wired as the application wires them: a
// 100 s song of 2 s bars at an average of 100 BPM, a transport that can play,
// the playback parameters, both trainers and the chords model in C.
#pragma once

#include "document/DspDataModel.h"
#include "support/TestTransportHost.h"
#include "support/TestModelNeighbours.h"
#include "document/NotesDataModel.h"
#include "document/TransportModel.h"
#include "core/Identifiers.h"
#include "music/BeatsDataModel.h"
#include "music/ChordsDataModel.h"
#include "music/KeyTrainerDataModel.h"
#include "music/MetronomeDataModel.h"
#include "music/PhraseTrainerDataModel.h"
#include "music/SectionsDataModel.h"
#include "practice/TrainerSteps.h"
#include "music/TimeSignatureDataModel.h"

namespace practicefixture
{
    // What the trainer panels' buttons asked for, in place of the tools panel's controller.
    struct RecordedSteps : TrainerSteps
    {
        int stepped = 0, phraseResets = 0, keyResets = 0;
        void resetPhraseTrainerRun() override { ++phraseResets; }
        void resetKeyTrainerRun() override { ++keyResets; }
        void stepTrainer (int direction) override { stepped += direction; }
    };

    struct Models
    {
        Models()
        {
            bars.audioLength = 100.0;
            auto list = std::make_shared<BeatTimings>();
            for (int k = 0; k <= 50; ++k)
                list->push_back ({ 2.0f * (float) k, k, 1, 0 });
            bars.setBarTimings (list, false, nullptr, false);
            bars.avgBpm = 100.0f;

            transportHost.length = [] { return 100.0; };
            transportHost.prepared = [] { return true; };
            sections.neighbours.audio = 100.0;
            transport.OnAudioDeviceChanged (reinterpret_cast<juce::AudioIODevice*> (&device));
            transport.SetLoopInnerRegion ({ 10.0f, 14.0f }, nullptr);
            transport.SetLoopRegion ({ 10.0f, 14.0f }, nullptr);

            key.keyChanged ("C", 0, "C");
        }

        // One completed loop pass, as the main window's playback task reports it.
        void pass() { transport.listeners.call ([] (TransportModel::Listener& l) { l.loopPassFinished(); }); }

        int device = 0;
        TimeSignatureDataModel timeSignatures;
        BeatsDataModel bars { timeSignatures };
        NotesDataModel notes { juce::ValueTree (IDs::Markers) };
        TestSectionsModel sections;
        TestTransportHost transportHost;
        TransportModel transport { transportHost, juce::ValueTree (IDs::Transport), {}, bars, notes, sections };
        DspDataModel dsp { juce::ValueTree (IDs::DspData) };
        TestChordsModel chords;
        PhraseTrainerDataModel phrase { dsp, bars, transport };
        KeyTrainerDataModel key { dsp, transport, chords };
        MetronomeDataModel metronome { juce::ValueTree(), transport, bars, timeSignatures };
    };
}
