/*
 * Gathers the analysis input from the song's models, keeping the struct's defaults where there are
 * no beat times, no signature model or no tuning estimate.
 */
#include "beats/SectionAnalysisInput.h"

#include "music/BeatsDataModel.h"
#include "music/ChordsDataModel.h"
#include "music/TimeSignatureDataModel.h"

SectionAnalysisInput SectionAnalysisInput::of (BeatsDataModel& bars, const ChordsDataModel& chords)
{
    SectionAnalysisInput input;
    // Only the beats the recording holds: a pickup bar starts before it and
    // the last bar is closed after its end.
    if (auto beats = bars.getBeatTimes())
    {
        // A length of 0 or less sets no upper limit, so the beats from 0 on are all kept.
        const double end = bars.getAudioLength();
        auto within = std::make_shared<std::vector<double>>();
        for (double t : *beats)
            if (t >= 0.0 && (end <= 0.0 || t < end))
                within->push_back (t);
        input.beats = within;
    }

    // Finds the first beat of the first bar numbered 1 or more, which passes over a pickup bar.
    // Without one, the meter at 0 is used.
    double firstBar = 0.0;
    if (const auto list = bars.bars())
        for (const auto& entry : *list)
            if (entry.beat == 1 && entry.bar >= 1)
            {
                firstBar = juce::jmax (0.0, (double) entry.time);
                break;
            }
    if (auto* signatures = bars.getTimeSignatureModel())
        input.beatsPerBar = juce::jlimit (1, 16, signatures->getBeatsPerBarAt (firstBar));

    input.bpm = bars.avgBpm.get();
    input.tuningHz = chords.estimatedTuning.get() > 0.0f ? (double) chords.estimatedTuning.get() : 440.0;
    input.tuningOffset = chords.estimatedCentsOff.get();
    return input;
}
