// The main component's transport commands with the play command and its
// count-in (planned by music/CountInPlan), and the playhead navigation commands.
#include "music/BarLineSearch.h"
#include "application/MainComponent.h"
#include "application/TheApp.h"

#include "audio/AudioEngine.h"
#include "rt/DspProcessor.h"
#include "rt/MetronomeAudioSource.h"
#include "audio/SongAudioPlayer.h"
#include "song/SongDocument.h"
#include "practice/CountInComponent.h"

#include <cmath>

using namespace CommandIDs;

namespace
{
    using namespace BarLineSearch;
}

//==============================================================================
bool MainComponent::performTransport (const InvocationInfo& info)
{
    // Read once for the whole switch. setLastPlayFrom reads the state afresh after it has stored
    // the mark.
    const auto state = transport.playState.get();
    switch (info.commandID)
    {
        // Works as a toggle: paused starts, playing pauses. In the noAudioDevice state it tries to
        // reconnect, but if a device is open by now it only goes back to paused, and the next
        // press plays. A stopped transport is left alone.
        case playResume:
            if (state == PlayState::paused)
                commandPlay();
            else if (state == PlayState::noAudioDevice && ! hasOpenAudioDevice())
                noAudioDevice();   // the device went away: Play tries to reconnect it
            else if (state == PlayState::playing || state == PlayState::noAudioDevice)
                transport.SetPlayState (PlayState::paused);
            return true;
        case startPlaying:
            commandPlay();
            return true;
        case playFromLast:
            playFromLastStart();
            return true;
        case setLastPlayFrom:
            // The mark has to be set before playFromLastStart, which jumps to it. While playing,
            // only the mark changes and the sound goes on.
            transport.lastPlayheadStartTime = transport.playheadTime.get();
            if (transport.playState.get() == PlayState::paused)
                playFromLastStart();
            return true;
        case pausePlaying:
            if (state == PlayState::playing)
                transport.SetPlayState (PlayState::paused);
            return true;
        case spacebarAction:
            // Flips the mode that commandPlay reads to decide whether the playhead goes to the
            // mark or the mark to the playhead.
            transport.SetSpacebarPlaysFromLast (! transport.spacebarPlaysFromLast);
            return true;
        default:
            return false;
    }
}

// Jumps in any state but starts only from paused, so while playing it is just a move back to the
// mark.
void MainComponent::playFromLastStart()
{
    transport.SetPlayheadTime (false, transport.lastPlayheadStartTime.get());
    if (transport.playState.get() == PlayState::paused)
        commandPlay();
}

bool MainComponent::hasOpenAudioDevice()
{
    // A device whose server went away is still held, closed: it is no device.
    auto* engine = AudioEngine::getInstance();
    return engine != nullptr && engine->hasOpenDevice();
}

void MainComponent::noAudioDevice()
{
    juce::Logger::writeToLog ("Command play: No audio device");
    auto* engine = AudioEngine::getInstance();
    // Restoring is tried first, and the settings open only if it fails. Playback does not start
    // from here after a restore: Play has to be pressed again.
    if (engine != nullptr && engine->RestoreAudioDevice())
        return;
    if (auto* app = TheApp::getInstance())
        app->showAudioSettings ("Audio device was lost - Please reconnect");
}

// Plans for the playhead's present place, speed and metronome settings, so the playhead must
// already be where playback is to begin.
CountInPlan MainComponent::planCountIn() const
{
    return CountInPlan::at (bars, transport.playheadTime.get(), dsp.speed.get(), metronome.subdivisions, metronome.countInBars);
}

// Starts only from paused. It checks the device and the source, settles the playhead, and then
// either plays at once or hands over to a count-in overlay.
void MainComponent::commandPlay()
{
    if (transport.playState.get() != PlayState::paused)
        return;

    if (! hasOpenAudioDevice())
    {
        noAudioDevice();
        return;
    }

    if (player == nullptr)
        return;
    const auto source = player->getSource();
    // A source that has been read to its end has nothing left to play.
    if (source == nullptr || source->getNextReadPosition() == source->getTotalLength())
        return;

    // Playhead and mark are brought together here. With the playhead at 12 s and the mark at 4 s,
    // play starts at 4 in this mode; otherwise the mark becomes 12. The property test matters when
    // no mark was ever stored: its default could equal the playhead, and the mark would then not
    // be written.
    if (transport.spacebarPlaysFromLast)
        transport.SetPlayheadTime (false, transport.lastPlayheadStartTime.get());
    else if (! transport.tree.hasProperty (IDs::lastPlayheadStartTime)
             || transport.lastPlayheadStartTime.get() != transport.playheadTime.get())
        transport.lastPlayheadStartTime = transport.playheadTime.get();

    // The state was paused on entry, so stopped can only have come about since, and the command
    // ends.
    if (transport.playState.get() == PlayState::stopped)
        return;

    const auto list = bars.bars();
    const bool analysisRequested = currentSong != nullptr && currentSong->IsAnyAnalysisRequested();
    // Must follow the playhead move above, because the plan is made for the playhead's time.
    const auto plan = planCountIn();
    // Without a click source no count-in click would ever arrive to end the count.
    auto* clicks = player->getProcessor().getMetronome();
    // Any one of these means playing without a count: count-in off, an analysis requested, too few
    // bar lines, no valid plan or no click source.
    if (! metronome.countInEnabled || analysisRequested || list == nullptr || list->size() < 2 || ! plan.valid
        || clicks == nullptr)
    {
        transport.SetPlayState (PlayState::playing);
        return;
    }

    // Has to be read before the next line turns the metronome off, or the overlay would have
    // nothing to restore.
    const bool metronomeWasOn = metronome.enabled.get();
    metronome.setMetronomeEnabled (false);
    // Places the playhead 5 ms ahead of the beat, so a beat at 10 s gives 9.995 and still lies in
    // front of it.
    transport.SetPlayheadTime (false, plan.beatStart - 0.005);

    // Removes an earlier overlay before a new one is built, so two never exist together.
    countInOverlay.reset();
    auto overlay = std::make_unique<CountInComponent> (transport, metronome);
    overlay->restoreMetronome = metronomeWasOn || metronome.autoOnPlay.get();
    metronome.countInRunning = true;

    // The centre is in this component's coordinates. A work area that is showing gives its own
    // centre, converted to them.
    juce::Point<int> centre = getLocalBounds().getCentre();
    if (auto* workArea = getWorkArea(); workArea != nullptr && workArea->isShowing())
        centre = getLocalPoint (workArea, workArea->getLocalBounds().getCentre());

    CountInComponent::Params params;
    params.bars = metronome.countInBars;
    params.beatsPerBar = plan.beatsPerBar;
    params.beatPeriod = plan.beatPeriod;
    params.tempo = plan.tempo;
    params.tickPeriod = plan.tickPeriod;
    params.totalTicks = plan.totalTicks;
    params.ticksPerBeat = plan.ticksPerBeat;

    // Taken before the move, which leaves overlay empty. The member owns the component by the time
    // the count starts, and this path does not set the playing state itself.
    auto* raw = overlay.get();
    countInOverlay = std::move (overlay);
    raw->StartCountIn (*this, centre, params, clicks);
}

//==============================================================================
void MainComponent::movePlayhead (double time)
{
    // The navigation commands pass search results straight in, so a search without a hit must not
    // move the playhead. Only exactly -1 is filtered; other negative times go on.
    if (time == -1.0)
        return; // a model's "none"
    transport.SetPlayheadTime (true, time);
}

// Seconds per pixel at the present zoom: 30 s shown over 1500 pixels gives 0.02. Without a work
// area or width the answer is 0, which avoids a division by zero and makes the steps of its
// callers empty.
double MainComponent::onePixelTime() const
{
    auto* workArea = getWorkArea();
    const int width = workArea != nullptr ? workArea->getTimelineViewWidth() : 0;
    if (width < 1)
        return 0.0;
    return viewArea.visibleRange.get().getLength() / width;
}

bool MainComponent::performNavigation (juce::CommandID id)
{
    // Sorts out foreign ids first, so that the values below are gathered only for navigation
    // commands.
    switch (id)
    {
        case gotoStart: case gotoEnd: case gotoNextBar: case gotoPreviousBar: case gotoNextBeat: case gotoPreviousBeat:
        case gotoNextSection: case gotoPreviousSection: case gotoNextSubSection: case gotoPreviousSubSection:
        case gotoNextNote: case gotoPreviousNote: case gotoNextNoteOrSubSection: case gotoPreviousNoteOrSubSection:
        case nudgePlayheadForward: case nudgePlayheadBackward:
            break;
        default:
            return false;
    }

    const double t = transport.playheadTime.get();
    const bool playing = transport.playState.get() == PlayState::playing;
    // While playing, backward searches start 0.4 s earlier. If a section began at 10 s and the
    // playhead has run on to 10.2, a search from there would keep landing on 10; from 9.8 it finds
    // the section before.
    const double r = playing ? t - 0.4 : t;
    const auto listPtr = bars.bars();
    const bool noBars = listPtr == nullptr || listPtr->empty();
    const bool noSections = sections.getSectionTimings().getNumChildren() == 0;
    const bool noSubSections = sections.getSubSectionTimings().getNumChildren() == 0;
    const bool noNotes = notes.getNumNotes() == 0;

    switch (id)
    {
        case gotoStart:
        {
            const double loopStart = transport.loopRegion.get().getStart();
            // While looping, the first press goes to the loop's start and a second one, made from
            // there, to 0.
            movePlayhead (transport.isLooping.get() && t != loopStart ? loopStart : 0.0);
            break;
        }
        case gotoEnd:
            movePlayhead (audio.audioLength.get());
            break;
        case gotoNextBar:
        {
            if (noBars)
                break;
            const auto& list = *listPtr;
            // Before the first bar line no line lies behind the playhead, so the first line itself
            // is the target. Within the tolerance the playhead counts as on it and moves on to the
            // next.
            if (t < (double) list.front().time && std::abs (t - list.front().time) >= barTolerance)
                movePlayhead (list.front().time);
            else
                movePlayhead (list[nextBarLine (list, barLineAtOrBefore (list, t))].time);
            break;
        }
        case gotoPreviousBar:
            if (! noBars)
                movePlayhead (BeatsDataModel::findPreviousBarLine (listPtr->begin(), listPtr->end(), r));
            break;
        case gotoNextBeat:
        case gotoPreviousBeat:
        {
            if (noBars)
                break;
            const auto& list = *listPtr;
            auto b = barLineAtOrBefore (list, r);
            // An entry that is not on beat 1 does not open a full bar, so the beat length is taken
            // from the next one if there is one.
            if (list[b].beat != 1 && b + 1 < list.size())
                b = nextBarLine (list, b);
            const auto f = nextBarLine (list, b);
            double beatLength = 0.0;
            // Without a following line the beat length stays 0, and the time is only snapped.
            if (f != b)
            {
                // The signature is asked for in the middle of the bar, where rounding at a bar
                // line cannot pick the neighbour. A bar from 10 to 12 s asks at 11, and four beats
                // give 0.5 s each.
                const double mid = list[b].time + (list[f].time - list[b].time) * 0.5;
                auto* ts = bars.getTimeSignatureModel();
                // At least 1, since the bar is divided by it; 4 stands in without a time signature
                // model.
                const int num = juce::jmax (1, ts != nullptr ? ts->getBeatsPerBarAt (mid) : 4);
                beatLength = (list[f].time - list[b].time) / num;
            }
            const auto snapped = bars.snapToBeatFraction (id == gotoNextBeat ? r + beatLength : r - beatLength, 1.0);
            if (snapped.time != -1.0f)
                movePlayhead (snapped.time);
            break;
        }
        // In these rows the next searches start from t and the previous ones from r, the time set
        // back while playing.
        case gotoNextSection:       if (! noSections) movePlayhead (sections.getNextSectionStart (t)); break;
        case gotoPreviousSection:   if (! noSections) movePlayhead (sections.getPreviousSectionStart (r)); break;
        case gotoNextSubSection:    if (! noSubSections) movePlayhead (sections.getNextSubSectionStart (t)); break;
        case gotoPreviousSubSection: if (! noSubSections) movePlayhead (sections.getPreviousSubSectionStart (r)); break;
        case gotoNextNote:          if (! noNotes) movePlayhead (notes.GetNextNoteTime (t)); break;
        case gotoPreviousNote:      if (! noNotes) movePlayhead (notes.GetPreviousNoteTime (false, r)); break;
        case gotoNextNoteOrSubSection:
            invokeAsync (keysControlNotes ? gotoNextNote : gotoNextSubSection);
            break;
        case gotoPreviousNoteOrSubSection:
            invokeAsync (keysControlNotes ? gotoPreviousNote : gotoPreviousSubSection);
            break;
        case nudgePlayheadForward:
            if (! noBars)
                movePlayhead (t + onePixelTime());
            break;
        case nudgePlayheadBackward:
            // The step back is doubled while playing, when the playhead itself keeps moving
            // forward.
            if (! noBars)
                movePlayhead (t - onePixelTime() * (playing ? 2.0 : 1.0));
            break;
        default:
            break;
    }
    // Also true if there was nothing to move to: the command was handled here all the same.
    return true;
}
