// The song the time-signature tests edit: a pickup bar 0 at 0 s, then bars
// 1..10 every 2 s from 1 s; "4" at 0 s and "3/4" at bar 5 (9 s); 22 s in view.
#pragma once

#include "core/Identifiers.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"

namespace timesig
{
    // A time-signature marker as the song file holds it.
    inline juce::ValueTree tsMarker (double start, const juce::String& text, int bar)
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, start, nullptr);
        m.setProperty (IDs::markerText, text, nullptr);
        m.setProperty (IDs::markerColor, "ffd0d0ff", nullptr);
        m.setProperty (IDs::barNumber, bar, nullptr);
        m.setProperty (IDs::addedBar, false, nullptr);
        return m;
    }

    // The bar lines' times to a tenth of a second.
    inline juce::String barTimes (const BeatsDataModel& bars)
    {
        juce::StringArray out;
        for (const auto& b : *bars.bars())
            out.add (juce::String (b.time, 1));
        return out.joinIntoString (" ");
    }

    // The models a time-signature track is made over; the track's fixture
    // derives from this, so they are made before its track.
    struct Bars
    {
        Bars()
        {
            view.totalRange = juce::Range<double> (0.0, 22.0);
            view.visibleRange = juce::Range<double> (0.0, 22.0);
            view.visibleLength = 22.0;
            auto list = std::make_shared<BeatTimings>();
            list->push_back ({ 0.0f, 0, 1, 0 });
            for (int k = 1; k <= 10; ++k)
                list->push_back ({ 1.0f + 2.0f * (float) (k - 1), k, 1, 0 });
            bars.audioLength = 22.0;
            bars.setBarTimings (list, false, nullptr, false);
            bars.setSnapping (SnappingValue::None, nullptr);

            timeSignatures.getTree().appendChild (tsMarker (0.0, "4", 0), nullptr);
            timeSignatures.getTree().appendChild (tsMarker (9.0, "3/4", 5), nullptr);
        }

        TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
        ViewAreaDataModel view { juce::ValueTree (IDs::WaveView), transport, defaultViewSettings() };
        TimeSignatureDataModel timeSignatures;
        BeatsDataModel bars { timeSignatures };
        juce::UndoManager undo;
    };
}
