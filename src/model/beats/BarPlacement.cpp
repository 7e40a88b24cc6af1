/*
 * Takes every meter-th beat from the phase onwards as a bar line, after writing the meter into the
 * signature in force at time 0.
 */
#include "beats/BarPlacement.h"

#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"

void BarPlacement::placeBars (const std::vector<double>& beats, int meter, int phase, BeatsDataModel& bars,
                              juce::UndoManager* um)
{
    if (beats.empty() || meter < 1)
        return;
    // The phase is held within one bar, so meter 4 with phase 6 becomes phase 3 and puts lines on
    // beats 3, 7, 11 and so on.
    phase = juce::jlimit (0, meter - 1, phase);

    if (auto* signatures = bars.getTimeSignatureModel())
    {
        auto ts = signatures->getTimeSignatureAt (0.0);
        ts.numerator = meter;
        // A song without a marker would otherwise keep reading 4/4 over bars of another length.
        if (signatures->getTree().getNumChildren() == 0)
        {
            ts.startTime = 0.0;
            signatures->getTree().appendChild (TimeSignatureDataModel::createTimeSignatureMarker (ts), um);
            signatures->sendTimeSignaturesChanged();
        }
        else
        {
            signatures->setTimeSignature (ts, true);
        }
    }

    auto list = std::make_shared<BeatTimings>();
    int bar = 1;
    // A phase beyond the last beat gives an empty list, which is still written.
    for (std::size_t b = (std::size_t) phase; b < beats.size(); b += (std::size_t) meter)
        list->push_back (BarBeat { (float) beats[b], bar++, 1, 0 });
    bars.setBarTimings (list, false, um, true);
}
