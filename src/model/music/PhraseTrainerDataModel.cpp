/*
 * Steps the tempo of a looped phrase from a start value to an end value and turns each tempo into
 * a playback speed by dividing it by the bars' average tempo. The settings live in one ValueTree
 * behind cached values, while the position of the run is held in currentBpm, repeatCounter and
 * finished. The caller reports each loop pass to stepPass, which moves the run and writes the
 * speed. nextPassSpeed makes the same step as a trial and puts the run back, and planNextPass
 * hands its result to the playback parameters ahead of time.
 */
#include "music/PhraseTrainerDataModel.h"
#include "document/DspDataModel.h"
#include "core/Identifiers.h"
#include "document/TransportModel.h"

#include <cmath>

namespace
{
    // Song-file values: below the lower limit or not a number gives the lower limit.
    double readLimited (const juce::ValueTree& t, const juce::Identifier& id, double fallback, double low, double high)
    {
        const double v = t.isValid() && t.hasProperty (id) ? (double) t.getProperty (id) : fallback;
        if (std::isnan (v) || v < low)
            return low;
        return std::min (v, high);
    }

    float limitSpeed (float s)
    {
        if (std::isnan (s) || s < 0.1f)
            return 0.1f;
        return std::min (s, 2.0f);
    }
}

PhraseTrainerDataModel::PhraseTrainerDataModel (DspDataModel& dspModel, BeatsDataModel& barsModel,
                                                TransportModel& transportModel)
    : dsp (dspModel), beats (barsModel), transport (transportModel), tree (IDs::Trainers)
{
    startBpm.referTo (tree, IDs::PhraseStartBpm, nullptr, 0.0f);
    endBpm.referTo (tree, IDs::PhraseEndBpm, nullptr, 0.0f);
    numRepeats.referTo (tree, IDs::PhraseNumRepeats, nullptr, 0.0f);
    incBpm.referTo (tree, IDs::PhraseIncBpm, nullptr, 0.0f);
    preTempo.referTo (tree, IDs::PhrasePreTempo, nullptr, 1.0f);
    enabled.referTo (tree, IDs::PhraseTrainerEnabled, nullptr, false);
    tree.addListener (this);
    beats.addListener (this);
    // Read once here because avgBpmChanged reports just the later changes.
    avgBpm = beats.getAvgBpm();
}

PhraseTrainerDataModel::~PhraseTrainerDataModel()
{
    beats.removeListener (this);
    tree.removeListener (this);
    listeners.clear();
}

// With an average of 120, a request of 300 gives 240 and a request of 0 gives 1.
float PhraseTrainerDataModel::limitTempo (float value) const
{
    if (std::isnan (value) || value < 1.0f)
        value = 1.0f;
    // Without a song tempo there is no upper limit to measure; twice nothing
    // would squash every tempo below the lower limit.
    else if (avgBpm > 0.0f && value > 2.0f * avgBpm)
        value = 2.0f * avgBpm;
    return value;
}

void PhraseTrainerDataModel::setBpmRange (float a, float b)
{
    a = limitTempo (a);
    b = limitTempo (b);
    // The range keeps both ends whichever order they come in.
    startBpm.setValue (std::min (a, b), nullptr);
    endBpm.setValue (std::max (a, b), nullptr);
}

void PhraseTrainerDataModel::setStartBpm (float value)
{
    // The end stays put and stops the start: with an end of 100, asking for 130 stores 100.
    startBpm.setValue (std::min (limitTempo (value), endBpm.get()), nullptr);
}

void PhraseTrainerDataModel::setEndBpm (float value)
{
    endBpm.setValue (std::max (limitTempo (value), startBpm.get()), nullptr);
}

void PhraseTrainerDataModel::setIncrementBpm (float value)
{
    incBpm.setValue (value, nullptr);
}

void PhraseTrainerDataModel::setNumRepeats (int count)
{
    numRepeats.setValue ((float) count, nullptr);
    // Lowering the count pulls the counter along: from pass 4 of 5, a new count of 3 gives 3, so
    // the next ordinary pass changes the tempo.
    repeatCounter = count != 0 ? std::min (repeatCounter, count) : 0;
}

void PhraseTrainerDataModel::addToLoopCounter (int delta)
{
    // The counter belongs to the transport and nextPassSpeed does not restore it, so a trial step
    // must leave it alone.
    if (! lookingAhead)
        transport.looperCurrentLoop.setValue (transport.looperCurrentLoop.get() + delta, nullptr);
}

void PhraseTrainerDataModel::resetToStartBpm()
{
    finished = false;
    currentBpm = startBpm.get();
    // The pass about to play counts as the first one at this tempo.
    repeatCounter = 1;
    transport.looperCurrentLoop.setValue (0, nullptr);
    applyTempoToSpeed();
}

void PhraseTrainerDataModel::writeSpeed (float speed)
{
    if (lookingAhead)
        speedAhead = speed;
    else
        dsp.speed.setValue (speed, nullptr);
}

std::optional<float> PhraseTrainerDataModel::nextPassSpeed()
{
    if (! enabled.get() || finished)
        return {};
    // The next ordinary pass, stepped on the run's state and undone.
    const auto bpm = currentBpm;
    const auto counter = repeatCounter;
    const auto wasFinished = finished;
    lookingAhead = true;
    speedAhead.reset();
    // With three repeats, counter 3, tempo 80, increment 5 and average 100 this yields 0.85. With
    // counter 2 the step merely counts, speedAhead stays empty and so does the result.
    const auto result = stepPass (0);
    lookingAhead = false;
    currentBpm = bpm;
    repeatCounter = counter;
    finished = wasFinished;
    if (result != StepResult::progressed)
        return {};
    return speedAhead;
}

void PhraseTrainerDataModel::planNextPass()
{
    const bool looping = transport.isLooping.get();
    const auto speed = looping ? nextPassSpeed() : std::optional<float>();
    // Zero stands for "no speed planned"; limitSpeed keeps real speeds at 0.1 or above, so the two
    // cannot be confused.
    dsp.setNextPassSpeed (speed.value_or (0.0f));
}

void PhraseTrainerDataModel::applyTempoToSpeed()
{
    if (! enabled.get())
        return;
    const float average = beats.getAvgBpm();
    // A song without a tempo gives no speed to aim for: leave playback as it is.
    if (! (average > 0.0f) || ! std::isfinite (average))
        return;
    float s = (float) (currentBpm / average);
    // Removes the rounding error of the division, so the song's own tempo plays at exactly 1.
    if (std::abs (s - 1.0f) < 0.00001f)
        s = 1.0f;
    writeSpeed (limitSpeed (s));
}

void PhraseTrainerDataModel::setEnabled (bool on)
{
    // Switching on twice would otherwise overwrite preTempo with a speed set by the trainer.
    if (on == enabled.get())
        return;
    if (on)
    {
        preTempo.setValue (dsp.speed.get(), nullptr);
        resetToStartBpm();
        enabled.setValue (true, nullptr);
    }
    else
    {
        writeSpeed (limitSpeed (preTempo.get()));
        enabled.setValue (false, nullptr);
    }
}

void PhraseTrainerDataModel::avgBpmChanged (float average)
{
    // Affects later limits; a range already stored is not cut to the new average.
    avgBpm = average;
}

// With start 80, end 100, increment 15 and two repeats, the passes after a reset play at 80, 80,
// 95, 95, 100, 100, and the next call returns finished.
PhraseTrainerDataModel::StepResult PhraseTrainerDataModel::stepPass (int request)
{
    const int n = (int) numRepeats.get();
    if (request == 0 && n == 0)
        return StepResult::unchanged;

    if (request == 0 && n > repeatCounter)
    {
        ++repeatCounter;
        return StepResult::progressed;
    }

    const float start = startBpm.get(), end = endBpm.get();
    if (request >= 0)
    {
        // Reached by an ordinary pass and by a request for the next tempo alike.
        if (std::abs (currentBpm - (double) end) < 1.0)
        {
            finished = true;
            return StepResult::finished;
        }
        repeatCounter = 1;
        float next = (float) (currentBpm + (double) incBpm.get());
        // Snaps to the end when less than 1 away. Otherwise 99.5 would already count as an end of
        // 100 on the following step, and 100 itself would not be played.
        if (std::abs (next - end) < 1.0f || next > end)
            next = end;
        // After LoadFromSong currentBpm is 0, so the first step lands below the start and is
        // raised to it.
        currentBpm = next < start ? start : std::min (next, end);
        addToLoopCounter (1);
        applyTempoToSpeed();
        return StepResult::progressed;
    }

    repeatCounter = 1;
    // The loop counter goes down only when there is a tempo to step back to; at the start tempo
    // the step just restarts its repeats.
    if ((float) currentBpm >= start + 1.0f)
    {
        const float next = (float) (currentBpm - (double) incBpm.get());
        currentBpm = next < start ? start : std::min (next, end);
        addToLoopCounter (-1);
    }
    else
    {
        currentBpm = std::min (start, end);
    }
    applyTempoToSpeed();
    return StepResult::progressed;
}

void PhraseTrainerDataModel::sendProgressed()
{
    listeners.call ([] (Listener& l) { l.phraseTrainerProgressed(); });
}

void PhraseTrainerDataModel::LoadFromSong (const juce::ValueTree& song)
{
    // The tree calls its listeners during each setValue, so without this flag they would see a
    // half-loaded trainer.
    suppressNotifications = true;
    enabled.setValue (false, nullptr);

    const bool on = song.isValid() && (bool) song.getProperty (IDs::PhraseTrainerEnabled, false);
    const double start = readLimited (song, IDs::PhraseStartBpm, 1.0, 1.0, 300.0);
    const double end = readLimited (song, IDs::PhraseEndBpm, 1.0, 1.0, 300.0);
    const double inc = readLimited (song, IDs::PhraseIncBpm, 5.0, 1.0, 300.0);
    const double repeats = std::floor (readLimited (song, IDs::PhraseNumRepeats, 3.0, 0.0, 100.0));
    const double pre = readLimited (song, IDs::PhrasePreTempo, 1.0, 0.15, 2.0);

    // Limits the range again by avgBpm, which must therefore already hold this song's average.
    setBpmRange ((float) start, (float) end);
    incBpm.setValue ((float) inc, nullptr);
    numRepeats.setValue ((float) repeats, nullptr);
    preTempo.setValue ((float) pre, nullptr);
    enabled.setValue (on, nullptr);

    currentBpm = 0.0;
    repeatCounter = 0;
    // Cleared before the call below, so changes that a listener makes in response are announced
    // normally.
    suppressNotifications = false;
    listeners.call ([this] (Listener& l) { l.phraseTrainerLoaded (*this); });
}

void PhraseTrainerDataModel::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (suppressNotifications)
        return;
    listeners.call ([&] (Listener& l) { l.phraseTrainerPropertyChanged (changed, property); });
    if (property == IDs::PhraseTrainerEnabled)
    {
        // A change written straight to the tree can arrive here before the cached value has
        // refreshed itself.
        enabled.forceUpdateOfCachedValue();
        const bool on = enabled.get();
        listeners.call ([on] (Listener& l) { l.phraseTrainerEnabledChanged (on); });
    }
}
