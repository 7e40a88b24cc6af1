/*
 * Repairs the numbers of a whole song tree in place. repair hands a valid tree to repairTree,
 * which treats each property by the first case that fits: a rule from the table, a "start|end"
 * range, a list of times, or any other value. It then descends into the children, and a single
 * list collects the names of the changed values. Single numbers are judged by
 * SettingsNumbers::check, so songs and settings share one notion of an acceptable number.
 */
#include "document/SongNumbers.h"
#include "core/Identifiers.h"
#include "core/TreeValueConversions.h"

#include <cmath>

namespace
{
    using Rule = SongNumbers::Rule;
    // Short names that keep the rows of the table below readable.
    constexpr double T = SongNumbers::maxSeconds;
    constexpr double B = SongNumbers::maxBars;

    Rule real (const juce::Identifier& tree, const juce::Identifier& key, double def, double lo, double hi)
    {
        return { tree, key, def, lo, hi, false };
    }

    // The limits are doubles here so that B can be passed directly; the default is still an int.
    Rule whole (const juce::Identifier& tree, const juce::Identifier& key, int def, double lo, double hi)
    {
        return { tree, key, (double) def, lo, hi, true };
    }

    // Time ranges stored as "start|end".
    bool isRangeKey (const juce::Identifier& key)
    {
        // Only the key is compared, so such a range is recognised under any tree type.
        return key == IDs::loopRegion || key == IDs::loopInnerRegion || key == IDs::selectedRange
               || key == IDs::totalRange || key == IDs::visibleRange || key == IDs::jumpScrollZone;
    }

    // Every part, read as the models read it, a finite number within the time bound.
    bool timesWithinBounds (const juce::StringArray& parts)
    {
        for (const auto& part : parts)
        {
            const double value = TreeValueConversions::parseDoubleC (part);
            // The finite test is needed as well, because NaN is not greater than T. Negative times
            // down to -T pass, and an empty list of parts counts as within bounds.
            if (! std::isfinite (value) || std::abs (value) > T)
                return false;
        }
        return true;
    }

    // A value that any reader would take for NaN or an infinity (or a number
    // too large for a double, which reads as one).
    bool readsNonFinite (const juce::var& value)
    {
        if (value.isDouble())
            return ! std::isfinite ((double) value);
        // Integers and booleans cannot hold NaN or an infinity.
        if (! value.isString())
            return false;
        const auto t = value.toString().trim().trimCharactersAtStart ("+-").toLowerCase();
        if (t == "nan" || t == "inf" || t == "infinity" || t.startsWith ("nan("))
            return true;
        // Only text made of number characters is converted, so names and other words are kept.
        // "1e999" gets through to the conversion and reads as infinite, while a lone "e" converts
        // to a finite value and is kept.
        if (t.isEmpty() || ! t.containsOnly ("0123456789.e+-"))
            return false;
        return ! std::isfinite (t.getDoubleValue());
    }

    void repairTree (juce::ValueTree& tree, juce::StringArray& changed)
    {
        const auto type = tree.getType();
        // Backwards, since the cases below may remove the current property. Only properties that
        // are present are visited, so missing ones are not filled in.
        for (int i = tree.getNumProperties(); --i >= 0;)
        {
            const auto key = tree.getPropertyName (i);
            // A reference into the tree, valid only until the property is set or removed; the
            // cases below are done with it by then.
            const auto& value = tree[key];
            const auto name = type.toString() + "." + key.toString();

            // A rule takes precedence over the cases that follow, so its key is judged by the rule
            // alone.
            if (const auto* rule = SongNumbers::find (type, key))
            {
                // The default replaces a bad value even when a limit is nearer: a speed of 3,
                // above the maximum of 2, becomes 1.
                if (! SettingsNumbers::check (value, *rule))
                {
                    changed.add (name);
                    if (rule->integer)
                        tree.setProperty (key, (int) rule->defaultValue, nullptr);
                    else
                        tree.setProperty (key, rule->defaultValue, nullptr);
                }
            }
            else if (isRangeKey (key))
            {
                const auto parts = juce::StringArray::fromTokens (value.toString(), "|", {});
                // Exactly two parts are required: "3|7" stays, while an empty value, "3" and
                // "3|7|9" are removed. The order of start and end is not tested.
                if (parts.size() != 2 || ! timesWithinBounds (parts))
                {
                    changed.add (name);
                    tree.removeProperty (key, nullptr);
                }
            }
            else if (key == IDs::Times)
            {
                const auto parts = juce::StringArray::fromTokens (value.toString(), ",", {});
                // Unlike a range, an empty list is valid and stays. One bad entry, as in
                // "12.5,nan,14", removes the whole list, not just that entry.
                if (value.toString().isNotEmpty() && ! timesWithinBounds (parts))
                {
                    changed.add (name);
                    tree.removeProperty (key, nullptr);
                }
            }
            else if (readsNonFinite (value))
            {
                changed.add (name);
                tree.removeProperty (key, nullptr);
            }
        }
        // child is a handle to the shared node, so repairs made through it land in the song
        // itself. The recursion goes as deep as the tree is nested.
        for (auto child : tree)
            repairTree (child, changed);
    }
}

const std::vector<SongNumbers::Rule>& SongNumbers::rules()
{
    // Created once, on first use. A default outside its own range would be rewritten and reported
    // at every repair. Rows with a default of -1 also have -1 as their minimum, so that value
    // survives the check. Whole-number defaults and limits must fit an int, as repaired values are
    // stored as one.
    static const std::vector<Rule> table {
        // Markers of every list (sections, chords, notes, lyrics, time signatures).
        real (IDs::Marker, IDs::startTime, 0.0, -T, T),
        real (IDs::Marker, IDs::endTime, 0.0, -T, T),
        real (IDs::Marker, IDs::prevTime, 0.0, -T, T),
        whole (IDs::Marker, IDs::barNumber, 0, -B, B),
        whole (IDs::Marker, IDs::numBars, 0, 0, B),
        // Bar lines.
        real (IDs::BarBeat, IDs::time, 0.0, -T, T),
        whole (IDs::BarBeat, IDs::bar, 0, -B, B),
        whole (IDs::BarBeat, IDs::beat, 1, 0, 64),
        real (IDs::Beats, IDs::Bpm, 120.0, 1.0, 1000.0),
        real (IDs::Beats, IDs::AvgBpm, 120.0, 1.0, 1000.0),
        real (IDs::Beats, IDs::audioLength, 0.0, 0.0, T),
        // Key, tuning and chords.
        real (IDs::Tonal, IDs::EstimatedTuning, 440.0, 200.0, 900.0),
        real (IDs::Tonal, IDs::EstimatedCentsOff, 0.0, -100.0, 100.0),
        whole (IDs::Tonal, IDs::PitchTranspose, 0, -48, 48),
        whole (IDs::Tonal, IDs::UserTranspose, 0, -48, 48),
        whole (IDs::Tonal, IDs::OctaveTranspose, 0, -8, 8),
        whole (IDs::Tonal, IDs::ChordNotationFormat, 0, 0, 2),
        whole (IDs::Tonal, IDs::SimplifyTo, 3, 0, 16),
        // Sections.
        whole (IDs::Sections, IDs::MainIndex, -1, -1, B),
        whole (IDs::Sections, IDs::SubIndex, -1, -1, B),
        whole (IDs::Sections, IDs::RestoreCollapsed, -1, -1, B),
        whole (IDs::Sections, IDs::AutoExpand, 1, 0, 1),
        // Transport.
        real (IDs::Transport, IDs::playheadTime, 0.0, 0.0, T),
        real (IDs::Transport, IDs::playheadJumpedToTime, 0.0, 0.0, T),
        real (IDs::Transport, IDs::lastPlayheadStartTime, 0.0, 0.0, T),
        whole (IDs::Transport, IDs::playState, 0, 0, 3),
        whole (IDs::Transport, IDs::loopMode, 0, 0, 5),
        whole (IDs::Transport, IDs::LooperCurrentLoop, 1, 0, B),
        whole (IDs::Transport, IDs::LooperNumRepeats, 0, 0, B),
        real (IDs::Transport, IDs::LooperBeatsToMove, 8.0, -10000.0, 10000.0),
        real (IDs::Transport, IDs::LooperPercentOfLoop, 100.0, -10000.0, 10000.0),
        // Playback parameters, in the ranges of their controls.
        real (IDs::DspData, IDs::speed, 1.0, 0.1, 2.0),
        real (IDs::DspData, IDs::pitch_scale, 1.0, 0.125, 8.0),
        whole (IDs::DspData, IDs::tuning_semitones, 0, -11, 11),
        whole (IDs::DspData, IDs::tuning_cents, 0, -50, 49),
        whole (IDs::DspData, IDs::tuning_octaves, 0, -3, 3),
        real (IDs::DspData, IDs::masterVolume, 1.0, 0.0, 2.0),
        real (IDs::DspData, IDs::songVolume, 1.0, 0.0, 2.0),
        real (IDs::DspData, IDs::isoPan, 0.0, -1.0, 1.0),
        real (IDs::DspData, IDs::isoEQ, 0.0, -1.0, 1.0),
        real (IDs::DspData, IDs::centreFrequencyHz, 0.0, 0.0, 48000.0),
        // Metronome, piano keyboard and stems.
        real (IDs::Metronome, IDs::MetronomeVolume, 1.0, 0.0, 2.0),
        real (IDs::Metronome, IDs::MetronomePan, 0.0, -1.0, 1.0),
        real (IDs::Metronome, IDs::MetronomeBPM, 110.0, 1.0, 1000.0),
        real (IDs::Keyboard, IDs::PB_Volume, 1.0, 0.0, 2.0),
        real (IDs::Keyboard, IDs::PB_Pan, 0.0, -1.0, 1.0),
        real (IDs::StemTrack, IDs::StemVolume, 1.0, 0.0, 2.0),
        real (IDs::StemTrack, IDs::StemPan, 0.0, -1.0, 1.0),
        real (IDs::StemTrack, IDs::StemHeightScale, 1.0, 0.05, 20.0),
        whole (IDs::StemTrack, IDs::StemOrder, -1, -1, 1000),
        whole (IDs::StemTrack, IDs::StemRightOrder, -1, -1, 1000),
        // Trainers.
        real (IDs::Trainers, IDs::PhraseStartBpm, 0.0, 0.0, 1000.0),
        real (IDs::Trainers, IDs::PhraseEndBpm, 0.0, 0.0, 1000.0),
        real (IDs::Trainers, IDs::PhraseIncBpm, 0.0, -1000.0, 1000.0),
        real (IDs::Trainers, IDs::PhraseNumRepeats, 0.0, 0.0, 10000.0),
        real (IDs::Trainers, IDs::PhrasePreTempo, 1.0, 0.0, 2.0),
        whole (IDs::KeyTrainer, IDs::KeyTrainerRepeatKey, 1, 0, 10000),
        whole (IDs::KeyTrainer, IDs::KeyTrainerRepeatSequence, 1, 0, 10000),
        whole (IDs::KeyTrainer, IDs::KeyTrainerPreSemitones, 0, -48, 48),
        whole (IDs::KeyTrainer, IDs::KeyTrainerPredefinedSeq, 1, 0, 1000),
        // The waveform view.
        whole (IDs::WaveView, IDs::autoScrollType, 1, 0, 2),
        whole (IDs::WaveView, IDs::zoomRefPoint, 1, 0, 3),
        whole (IDs::WaveView, IDs::mouseWheelAction, 0, 0, 1),
        real (IDs::WaveView, IDs::playheadConstant, 0.5, 0.0, 1.0),
        // The song itself.
        whole (IDs::SongData, IDs::songFormatVersion, 0, 0, 1000000),
    };
    return table;
}

const SongNumbers::Rule* SongNumbers::find (const juce::Identifier& treeType, const juce::Identifier& key)
{
    // A key listed under one type has no rule under another. This table is also separate from the
    // settings table: masterVolume reaches 2 under DspData here, but 1 under UiState there.
    for (auto& rule : rules())
        if (rule.key == key && rule.tree == treeType)
            return &rule;
    return nullptr;
}

juce::StringArray SongNumbers::repair (juce::ValueTree& song)
{
    juce::StringArray changed;
    // An invalid tree gives an empty list. Names are added once per value changed, so two markers
    // with a bad start time give the same "Type.key" entry twice.
    if (song.isValid())
        repairTree (song, changed);
    return changed;
}
