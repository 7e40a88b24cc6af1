// The main component's loop commands: the loop toggle with its default loop,
// the unit toggles, the loop moves and the edge moves. None is undoable.
#include "music/BarLineSearch.h"
#include "application/MainComponent.h"
#include "application/TheApp.h"
#include "core/ExplicitCommandState.h"

#include <cmath>

using namespace CommandIDs;

namespace
{
    using namespace BarLineSearch;

    // These are the steps a loop command can work in. loopUnitAround and moveLoopEdge switch on
    // them. pixelUnit has no span of its own, so loopUnitAround answers false for it, and it
    // occurs only in the edge table.
    enum Unit
    {
        barUnit,
        sectionUnit,
        subSectionUnit,
        notesUnit,
        pixelUnit
    };

    // The entry that carries a bar number, or the last entry for a number past the list.
    std::size_t entryOfBar (const BeatTimings& list, int bar)
    {
        // The test is >=, so a number missing from the list lands on the next higher one: with
        // bars 1, 2, 3, 5, asking for 4 gives the entry of bar 5. This relies on bar numbers not
        // falling along the list.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].bar >= bar)
                return i;
        // For an empty list the 0 is not a usable index, so a caller has to rule that case out
        // first, as toggleLooping does.
        return list.empty() ? 0 : list.size() - 1;
    }

    // One row maps a command to an edge and a direction. The direction in time follows from both
    // flags: expanding moves the start earlier or the end later, reducing does the opposite.
    struct EdgeCommand
    {
        juce::CommandID id;
        // Holds a Unit value, as an int like the unit parameters of loopUnitAround and
        // toggleLoopUnit.
        int unit;
        bool startEdge;
        bool expand;
    };

    // The two section reduce commands move the edge opposite to their names;
    // their default keys follow the edge they move.
    constexpr EdgeCommand edgeCommands[] = {
        { expandLoopStartToPreviousSection, sectionUnit, true, true },
        { expandLoopEndToNextSection, sectionUnit, false, true },
        { reduceLoopStartToNextSection, sectionUnit, false, false },
        { reduceLoopEndToPreviousSection, sectionUnit, true, false },
        { expandLoopStartToPreviousSubSection, subSectionUnit, true, true },
        { expandLoopEndToNextSubSection, subSectionUnit, false, true },
        { reduceLoopStartToNextSubSection, subSectionUnit, true, false },
        { reduceLoopEndToPreviousSubSection, subSectionUnit, false, false },
        { expandLoopStartToPreviousNote, notesUnit, true, true },
        { expandLoopEndToNextNote, notesUnit, false, true },
        { reduceLoopStartToNextNote, notesUnit, true, false },
        { reduceLoopEndToPreviousNote, notesUnit, false, false },
        { expandLoopStartToPreviousBar, barUnit, true, true },
        { expandLoopEndToNextBar, barUnit, false, true },
        { reduceLoopStartToNextBar, barUnit, true, false },
        { reduceLoopEndToPreviousBar, barUnit, false, false },
        { expandLoopStartBitBackward, pixelUnit, true, true },
        { expandLoopEndBitForward, pixelUnit, false, true },
        { reduceLoopStartBitForward, pixelUnit, true, false },
        { reduceLoopEndBitBackward, pixelUnit, false, false },
    };

    // The pointer leads into the constant table, so it stays valid for the whole run. Null means
    // that the id is no edge command.
    const EdgeCommand* findEdgeCommand (juce::CommandID id)
    {
        for (const auto& c : edgeCommands)
            if (c.id == id)
                return &c;
        return nullptr;
    }
}

// True means the id belongs here, even if the loop stayed as it was. The edge commands are missing
// from the switch because the table lookup after it finds them.
bool MainComponent::performLoop (const InvocationInfo& info)
{
    const auto id = info.commandID;
    switch (id)
    {
        case toggleLoop:       toggleLooping (info); return true;
        case loopBar:          toggleLoopUnit (info, barUnit); return true;
        case loopSection:      toggleLoopUnit (info, sectionUnit); return true;
        case loopSubSection:   toggleLoopUnit (info, subSectionUnit); return true;
        case loopBetweenNotes: toggleLoopUnit (info, notesUnit); return true;
        case loopNoteOrSubSection:
            // The combined command changes no loop itself. It passes on one of two concrete
            // commands, chosen by keysControlNotes at this moment.
            invokeAsync (keysControlNotes ? loopBetweenNotes : loopSubSection);
            return true;
        case moveLoopLeftByAtEnd:  transport.ShiftLoop (false, transport.loopMode.get()); return true;
        case moveLoopRightByAtEnd: transport.ShiftLoop (true, transport.loopMode.get()); return true;
        case moveLoopBarLeft:      transport.ShiftLoop (false, LoopMode::byBar); return true;
        case moveLoopBarRight:     transport.ShiftLoop (true, LoopMode::byBar); return true;
        case expandLoopStartToPreviousNoteOrSubSection:
            invokeAsync (keysControlNotes ? expandLoopStartToPreviousNote : expandLoopStartToPreviousSubSection);
            return true;
        case expandLoopEndToNextNoteOrSubSection:
            invokeAsync (keysControlNotes ? expandLoopEndToNextNote : expandLoopEndToNextSubSection);
            return true;
        case reduceLoopStartToNextNoteOrSubSection:
            invokeAsync (keysControlNotes ? reduceLoopStartToNextNote : reduceLoopStartToNextSubSection);
            return true;
        case reduceLoopEndToPreviousNoteOrSubSection:
            invokeAsync (keysControlNotes ? reduceLoopEndToPreviousNote : reduceLoopEndToPreviousSubSection);
            return true;
        default:
            break;
    }
    // This test has to come before moveLoopEdge, which uses its own lookup without checking for
    // null.
    if (findEdgeCommand (id) == nullptr)
        return false;
    moveLoopEdge (id);
    return true;
}

// Gives the outer and the inner region the same range and turns looping on. An end before the
// start is raised to it, so 8 and 5 become the empty range 8 to 8, never an inverted one.
void MainComponent::setLoop (double start, double end)
{
    const juce::Range<float> range ((float) start, (float) juce::jmax (start, end));
    transport.SetLoopRegion (range, nullptr);
    transport.SetLoopInnerRegion (range, nullptr);
    transport.SetLooping (true);
    // Playing from the last start now begins at the loop's start.
    transport.lastPlayheadStartTime = start;
}

// Used when a unit has no notes or bar lines to work with. The loop is empty, so once looping is
// switched off, toggleLooping sees no region and can put its default loop there. The last start
// time is left alone.
void MainComponent::loopFallbackAtPlayhead()
{
    const auto t = (float) transport.playheadTime.get();
    transport.SetLoopRegion ({ t, t }, nullptr);
    transport.SetLoopInnerRegion ({ t, t }, nullptr);
    transport.SetLooping (true);
}

void MainComponent::toggleLooping (const InvocationInfo& info)
{
    // Worked out before the regions change, from the looping state as the command found it.
    const bool wanted = ExplicitCommandState::wanted (info, transport.isLooping.get());
    const auto outer = transport.loopRegion.get();
    const auto list = bars.bars();
    // A default loop is made only while looping is off and the outer region is empty. A region
    // with some length is kept and merely switched on or off.
    if (! transport.isLooping.get() && outer.getStart() == outer.getEnd() && list != nullptr && ! list->empty())
    {
        // A default loop of four bars from the bar under the playhead, found
        // by bar number so that a pickup bar does not shift it.
        const auto at = barLineAtOrBefore (*list, transport.playheadTime.get());
        // With the playhead in bar 1 the loop runs from the line of bar 1 to the line of bar 5,
        // which covers bars 1 to 4. If the list stops at bar 3, its last entry is the end.
        const int bar = (*list)[at].bar;
        const auto first = entryOfBar (*list, bar);
        const auto last = entryOfBar (*list, bar + 4);
        const float start = (*list)[first].time;
        const juce::Range<float> range (start, juce::jmax (start, (*list)[last].time));
        transport.SetLoopInnerRegion (range, nullptr);
        transport.SetLoopRegion (range, nullptr);
        // Read back from the region, so that the start time equals what the region itself now
        // returns.
        transport.lastPlayheadStartTime = transport.loopInnerRegion.get().getStart();
    }
    transport.SetLooping (wanted);
}

// Finds the span of one unit around a time. False means there is no such span, and start and end
// then keep the caller's values. The span may still be empty, so the caller tests its length.
bool MainComponent::loopUnitAround (int unit, double time, double& start, double& end) const
{
    switch (unit)
    {
        case barUnit:
        {
            const auto list = bars.bars();
            if (list == nullptr || list->empty())
                return false;
            const auto b = barLineAtOrBefore (*list, time);
            start = (*list)[b].time;
            end = juce::jmax (start, (double) (*list)[nextBarLine (*list, b)].time);
            return true;
        }
        case sectionUnit:
        case subSectionUnit:
        {
            const auto range = unit == sectionUnit ? sections.getSectionRange (sections.getSectionIndexAt (time))
                                                   : sections.getSubSectionRange (sections.getSubSectionIndexAt (time));
            start = range.first;
            end = range.second;
            return true;
        }
        case notesUnit:
        {
            // Without notes the answer is true with the span 0 to 0. toggleLoopUnit looks at the
            // number of notes itself before it uses such a span.
            start = end = 0.0;
            if (notes.getNumNotes() == 0)
                return true;
            const int i = notes.GetNoteIndexAtTime (time);
            // A negative index means the time lies before the first note. With notes at 2, 5 and 9
            // s, index -1 gives 0 to 2, index 1 gives 5 to 9, and index 2 gives 9 to the audio
            // length.
            start = i < 0 ? 0.0 : (double) notes.GetNoteTime (i);
            end = i + 1 < notes.getNumNotes() ? (double) notes.GetNoteTime (i + 1)
                                              : (double) audio.audioLength.get();
            // An audio length still at zero, or shorter than the last note's time, would otherwise
            // put the end before the start.
            end = juce::jmax (start, end);
            return true;
        }
        default:
            return false;
    }
}

// Switches a loop over the unit under the playhead. The command counts as on only if the present
// loop is that very unit, so a loop over bar 3 counts as off while the playhead is in bar 5.
void MainComponent::toggleLoopUnit (const InvocationInfo& info, int unit)
{
    const double t = transport.playheadTime.get();
    double start = 0.0, end = 0.0;
    const bool hasSpan = loopUnitAround (unit, t, start, end);
    const auto inner = transport.loopInnerRegion.get();
    // The loop's times come back from its six-decimal text: the same bar is
    // the same within the bar tolerance, not bit for bit.
    const auto same = [] (float a, double b) { return std::abs ((double) a - b) < barTolerance; };
    const bool matches = hasSpan && transport.isLooping.get() && same (inner.getStart(), start) && same (inner.getEnd(), end);
    const bool wanted = ExplicitCommandState::wanted (info, matches);

    if (wanted)
    {
        // Both fallbacks leave here because they have already turned looping on for their empty
        // loop.
        if (unit == notesUnit && notes.getNumNotes() == 0)
            return loopFallbackAtPlayhead();
        // A bar needs a line at each end, so a list with one entry cannot hold one.
        if (unit == barUnit && (bars.bars() == nullptr || bars.bars()->size() < 2))
            return loopFallbackAtPlayhead();

        // A bar must last more than 0.1 s, while other units need only some length. A span that
        // fails leaves the old region in place, and looping is simply switched on for it below.
        if (unit == barUnit ? end - start > 0.1 : start < end)
            setLoop (start, end);
    }
    transport.SetLooping (wanted);
}

// Works on copies of the inner region's edges and stores them through setLoop only if some length
// remains, so a step that would empty the loop changes nothing. A stored result also replaces the
// outer region and turns looping on. The id must be in the edge table.
void MainComponent::moveLoopEdge (juce::CommandID id)
{
    const auto* command = findEdgeCommand (id);
    const auto inner = transport.loopInnerRegion.get();
    double s = inner.getStart(), e = inner.getEnd();
    const double audioLength = audio.audioLength.get();

    switch (command->unit)
    {
        case sectionUnit:
        case subSectionUnit:
        {
            const bool main = command->unit == sectionUnit;
            // One pair of searches serves both units; main picks between the section and
            // sub-section calls.
            auto previous = [&] (double x) { return (double) (main ? sections.getPreviousSectionStart (x) : sections.getPreviousSubSectionStart (x)); };
            auto next = [&] (double x) { return (double) (main ? sections.getNextSectionStart (x) : sections.getNextSubSectionStart (x)); };
            if (command->startEdge)
                s = command->expand ? previous (s) : next (s);
            else if (command->expand)
            {
                const double n = next (e);
                // A result that is not later than the end means there is no further start, so the
                // loop runs to the end of the audio.
                e = n > e ? n : audioLength;
            }
            else
                e = previous (e);
            if (s < e)
                setLoop (s, e);
            return;
        }
        case notesUnit:
        {
            if (notes.getNumNotes() == 0)
                return loopFallbackAtPlayhead();
            if (command->startEdge && command->expand)
            {
                const double d = notes.GetPreviousNoteTime (false, s);
                // If the search finds nothing before the start, the loop opens to the beginning: a
                // result of 2 s for a start at 2 s gives 0.
                s = s <= d ? 0.0 : d;
            }
            else if (command->startEdge)
                s = notes.GetNextNoteTime (s);
            else if (command->expand)
            {
                const double n = notes.GetNextNoteTime (e);
                e = n > e ? n : audioLength;
            }
            else
                e = notes.GetPreviousNoteTime (false, e);
            if (s < e)
                setLoop (s, e);
            return;
        }
        case barUnit:
        {
            const auto listPtr = bars.bars();
            if (listPtr == nullptr || listPtr->size() < 2)
                return loopFallbackAtPlayhead();
            const auto& list = *listPtr;
            // Each bar step first finds the line at or before the edge and then goes one line on.
            // With lines at 2, 4 and 6 s, a start at 5 s expands to 2, not to 4.
            if (command->startEdge && command->expand)
                s = list[previousBarLine (list, barLineAtOrBefore (list, s))].time;
            else if (command->startEdge)
            {
                s = list[nextBarLine (list, barLineAtOrBefore (list, s))].time;
                // Keeps the range in order. The clamped range has no length, so the test at the
                // end of this case leaves the loop as it was.
                if (s > e)
                    e = s;
            }
            else if (command->expand)
                e = list[nextBarLine (list, barLineAtOrBefore (list, e))].time;
            else
            {
                e = list[previousBarLine (list, barLineAtOrBefore (list, e))].time;
                if (e < s)
                    s = e;
            }
            if (e - s > 0.1)
                setLoop (s, e);
            return;
        }
        case pixelUnit:
        {
            // The step depends on the zoom. It is 0 when the timeline has no width, and the edge
            // then stays where it is.
            const double px = onePixelTime();
            if (command->startEdge)
                s = juce::jmax (0.0, s + (command->expand ? -px : px));
            else
                e += command->expand ? px : -px;
            // Only a known audio length limits the end. A length of 0 would pull the end to 0 and
            // block the step.
            if (audioLength > 0.0)
                e = juce::jmin (e, audioLength);
            if (e > s)
                setLoop (s, e);
            return;
        }
        default:
            return;
    }
}
