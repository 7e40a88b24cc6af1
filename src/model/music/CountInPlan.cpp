/*
 * Finds the beat at the playhead, works out when it starts and turns tempo and speed into tick
 * lengths and a tick count. The position fields are filled in before the tempo check, so an
 * invalid plan may still carry a bar and beat.
 */
#include "music/CountInPlan.h"

#include "music/BarLineSearch.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"

#include <cmath>

namespace
{
    // The entry that carries a bar number (the list is searched by number,
    // so a pickup or a renumbered list still finds the right bar); -1 when none.
    int entryOfBar (const BeatTimings& list, int bar)
    {
        // Where bar numbers match list positions this answers at once; the scan is for lists
        // numbered differently.
        if (bar >= 0 && bar < (int) list.size() && list[(std::size_t) bar].bar == bar)
            return bar;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].bar == bar)
                return (int) i;
        return -1;
    }
}

CountInPlan CountInPlan::at (const BeatsDataModel& bars, double playhead, double speed, int ticksPerBeat, int countInBars)
{
    CountInPlan plan;
    const auto listPtr = bars.bars();
    if (listPtr == nullptr || listPtr->empty())
        return plan;
    const auto& list = *listPtr;

    int bar = 0, beat = 1;
    float tempo = 0.0f;
    bars.getBarBeatAt (playhead, bar, beat, tempo);
    const int beatsPerBar = juce::jmax (1, bars.getTimeSignatureAt (playhead).numerator);
    auto* timeSignatures = bars.getTimeSignatureModel();

    auto beatStartOf = [&] (int barNumber, int beatNumber) -> double
    {
        const int e = entryOfBar (list, barNumber);
        if (e < 0)
            return -1.0;
        const auto& entry = list[(std::size_t) e];
        double t = entry.time;
        if (beatNumber > 1 && timeSignatures != nullptr)
        {
            const int num = juce::jmax (1, timeSignatures->getBeatsPerBarAt (entry.time));
            const double next = list[BarLineSearch::nextBarLine (list, (std::size_t) e)].time;
            // Beats divide the bar evenly: in a 4-beat bar from 10.0 to 12.0, beat 3 starts at
            // 11.0001. The small extra puts the time just past the beat line.
            t += 0.0001 + (next - t) * (juce::jmin (num, beatNumber) - 1) / num;
        }
        return t;
    };

    double start = beatStartOf (bar, beat);
    if (start < 0.0)
    {
        // The bar has no entry, so the next beat is tried: beat 4 of 4 in bar 0 becomes beat 1 of
        // bar 1.
        ++beat;
        if (beat > beatsPerBar)
        {
            beat = 1;
            ++bar;
        }
        start = beatStartOf (bar, beat);
    }

    ticksPerBeat = juce::jmax (1, ticksPerBeat);
    plan.bar = bar;
    plan.beat = beat;
    plan.beatsPerBar = beatsPerBar;
    plan.beatStart = start;
    plan.tempo = tempo;
    plan.ticksPerBeat = ticksPerBeat;
    // No tempo (past the last bar line, a zero speed): there is no beat to count.
    if (! (tempo * speed > 0.0) || ! std::isfinite (tempo * speed) || start < 0.0)
        return plan;
    plan.beatPeriod = (float) (60.0 / (tempo * speed));
    plan.tickPeriod = plan.beatPeriod / (float) ticksPerBeat;
    // Whole bars plus the beats before the counted one: one 4-beat bar, beat 3 and 2 ticks a beat
    // give 2 * (4 + 2) = 12.
    plan.totalTicks = ticksPerBeat * (countInBars * beatsPerBar + beat - 1);
    plan.valid = plan.totalTicks > 0;
    return plan;
}
