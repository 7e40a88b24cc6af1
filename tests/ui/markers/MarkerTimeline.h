// The models a marker track is made over: a transport, a view of the whole
// song, the bar lines with their time signatures, and an undo manager. A
// track fixture derives from it, so these are made before its tracks and
// outlive them.
#pragma once

#include "core/Identifiers.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"

struct MarkerTimeline
{
    // A song of this many seconds, all of it in view.
    explicit MarkerTimeline (double seconds)
    {
        view.totalRange = juce::Range<double> (0.0, seconds);
        view.visibleRange = juce::Range<double> (0.0, seconds);
        view.visibleLength = seconds;
    }

    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
    ViewAreaDataModel view { juce::ValueTree (IDs::WaveView), transport, defaultViewSettings() };
    TimeSignatureDataModel signatures;
    BeatsDataModel bars { signatures };
    juce::UndoManager undo;
};
