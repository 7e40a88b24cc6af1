/*
 * Keeps playback and loop state in a ValueTree and reports its changes to listeners. Setters and
 * loop moves write through cached values; the tree then calls valueTreePropertyChanged, which
 * refreshes the cache and tells the listeners within the same call. Beside the tree, the saved
 * regions hold the loop as it was before a move snapped or cut it, and MoveLoopRegionTo takes
 * length and margins from them. The first LoadFromSong that finds a device reporter also registers
 * for device changes, which from then on act on the play state.
 */
#include "document/TransportModel.h"
#include "core/Identifiers.h"

// The zero-length test comes first, so without audio even a negative time passes unchanged. With a
// length of 180, -3 gives 0 and 200 gives 180.
double clampTimeToAudioLength (double time, double audioLength)
{
    if (audioLength == 0.0)
        return time;
    if (time < 0.0)
        return 0.0;
    return juce::jmin (time, audioLength);
}

TransportModel::TransportModel (Host& h, juce::ValueTree transportTree, juce::ValueTree settings, BarGrid& bars,
                                NoteGrid& notes, SectionGrid& sections)
    : tree (transportTree),
      alive (std::make_shared<AliveToken>()),
      host (h),
      settingsTree (settings),
      barsModel (bars),
      notesModel (notes),
      sectionsModel (sections)
{
    spacebarPlaysFromLast = settingsTree.isValid() && (int) settingsTree.getProperty (IDs::SpacebarPlaysFromLast, 0) != 0;
    alive->model = this;

    playheadTime.referTo (tree, IDs::playheadTime, nullptr, 0.0);
    playheadJumpedToTime.referTo (tree, IDs::playheadJumpedToTime, nullptr, 0.0);
    lastPlayheadStartTime.referTo (tree, IDs::lastPlayheadStartTime, nullptr, 0.0);
    selectedRange.referTo (tree, IDs::selectedRange, nullptr, {});
    playState.referTo (tree, IDs::playState, nullptr, PlayState::stopped);
    loopRegion.referTo (tree, IDs::loopRegion, nullptr, {});
    loopInnerRegion.referTo (tree, IDs::loopInnerRegion, nullptr, {});
    isLooping.referTo (tree, IDs::isLooping, nullptr, false);
    looperCurrentLoop.referTo (tree, IDs::LooperCurrentLoop, nullptr, 1);
    looperNumRepeats.referTo (tree, IDs::LooperNumRepeats, nullptr, 0);
    loopMode.referTo (tree, IDs::loopMode, nullptr, LoopMode::dontMove);
    looperBeatsToMove.referTo (tree, IDs::LooperBeatsToMove, nullptr, 8);
    looperPercentOfLoop.referTo (tree, IDs::LooperPercentOfLoop, nullptr, 100);

    tree.addListener (this);
}

TransportModel::~TransportModel()
{
    // A device report still queued for the message thread holds only a weak reference to the
    // token. With the pointer cleared, or the token gone, it does nothing.
    alive->model = nullptr;
    if (registeredWithAudioEngine)
        if (auto* engine = AudioDeviceReporter::getInstance())
            engine->removeListener (this);
    tree.removeListener (this);
    listeners.clear();
}

// Loop regions are limited by this length from the bar grid, while the playhead is limited by the
// host's audio length.
float TransportModel::getBeatGridLength() const
{
    return (float) barsModel.getAudioLength();
}

double TransportModel::getAudioLength() const
{
    return host.audioLength();
}

double TransportModel::clampToAudioLength (double time) const
{
    return clampTimeToAudioLength (time, getAudioLength());
}

float TransportModel::snap (float time) const
{
    return barsModel.snapTimeBySetting ((double) time);
}

void TransportModel::storePlayState (PlayState state)
{
    // setValue skips the write when the cached value is already equal, so the tree is checked
    // afterwards as well. A missing property reads as -1 there and gets written.
    playState.setValue (state, nullptr);
    // The cache may already hold the state while the tree does not.
    if ((int) tree.getProperty (IDs::playState, -1) != (int) state)
        tree.setProperty (IDs::playState, (int) state, nullptr);
}

// Pausing without a device stores noAudioDevice instead of paused, so a pause never covers up a
// lost device.
void TransportModel::pauseStep()
{
    jumpPreview = false;
    storePlayState (audioDeviceAvailable ? PlayState::paused : PlayState::noAudioDevice);
}

void TransportModel::SetPlayheadTime (bool setStartTime, double time)
{
    // While a loop plays, a jump past its end is dropped entirely. A jump to exactly the end still
    // goes through.
    if (isLooping.get() && playState.get() == PlayState::playing && time > (double) loopRegion.get().getEnd())
        return;

    const double t = juce::jmax (time, 0.0);
    // Only playheadTime is cut at the end of the audio: 200 in a song of 180 gives a playheadTime
    // of 180, while the jump time takes 200.
    playheadTime = clampToAudioLength (t);
    playheadJumpedToTime = t;
    // Writing an equal value sends no change, so the message is sent explicitly and a second jump
    // to the same time still reaches playheadJumped. A jump to a new time is therefore reported
    // twice.
    tree.sendPropertyChangeMessage (IDs::playheadJumpedToTime);

    if (setStartTime)
        lastPlayheadStartTime = t;
}

// Without a device every request ends as noAudioDevice, whatever state was asked for.
void TransportModel::SetPlayState (PlayState state)
{
    jumpPreview = false;
    if (! audioDeviceAvailable)
        state = PlayState::noAudioDevice;
    playState = state;
}

void TransportModel::SetLooping (bool on)
{
    isLooping = on;
    // Looping over an empty inner region has nothing to repeat, so switching it on during playback
    // pauses.
    const auto inner = loopInnerRegion.get();
    if (on && inner.getStart() == inner.getEnd() && playState.get() == PlayState::playing)
        pauseStep();
}

namespace
{
    // With a grid of 100, -5..120 becomes 0..100. A region that starts past the grid shrinks to an
    // empty one at its start, 110..120 to 110..110, and a grid of length 0 leaves every region
    // empty.
    juce::Range<float> limitToGrid (juce::Range<float> region, float gridLength)
    {
        const float start = juce::jmax (region.getStart(), 0.0f);
        const float end = juce::jmax (start, juce::jmin (gridLength, region.getEnd()));
        return { start, end };
    }
}

void TransportModel::SetLoopInnerRegion (juce::Range<float> region, juce::UndoManager* undoManager)
{
    loopInnerRegion.setValue (limitToGrid (region, getBeatGridLength()), undoManager);
    // Read back after limiting, so that a later MoveLoopRegionTo measures from what was really
    // stored.
    savedLoopInnerRegion = loopInnerRegion.get();

    if (region.isEmpty() && playState.get() == PlayState::playing && isLooping.get())
        pauseStep();
}

void TransportModel::SetLoopRegion (juce::Range<float> region, juce::UndoManager* undoManager)
{
    loopRegion.setValue (limitToGrid (region, getBeatGridLength()), undoManager);
    savedLoopRegion = loopRegion.get();
}

void TransportModel::SetSpacebarPlaysFromLast (bool on)
{
    spacebarPlaysFromLast = on;
    if (settingsTree.isValid())
        settingsTree.setProperty (IDs::SpacebarPlaysFromLast, on, nullptr);
}

// Each branch refreshes its cached value first, so it does not matter whether the CachedValue,
// which listens to the same tree, has heard of the change yet. During LoadFromSong nothing is
// passed on; the load replays the properties afterwards.
void TransportModel::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (loadingFromSong)
        return;

    if (property == IDs::playheadTime)
    {
        playheadTime.forceUpdateOfCachedValue();
        const double v = playheadTime.get();
        listeners.call ([v] (Listener& l) { l.playheadTimeChanged (v); });
    }
    else if (property == IDs::playheadJumpedToTime)
    {
        playheadJumpedToTime.forceUpdateOfCachedValue();
        const double v = playheadJumpedToTime.get();
        const bool preview = jumpPreview;
        listeners.call ([v, preview] (Listener& l) { l.playheadJumped (v, preview); });
    }
    else if (property == IDs::lastPlayheadStartTime)
    {
        lastPlayheadStartTime.forceUpdateOfCachedValue();
        const double v = lastPlayheadStartTime.get();
        listeners.call ([v] (Listener& l) { l.lastPlayheadStartTimeChanged (v); });
    }
    else if (property == IDs::playState)
    {
        playState.forceUpdateOfCachedValue();
        const auto v = playState.get();
        listeners.call ([v] (Listener& l) { l.playStateChanged (v); });
    }
    else if (property == IDs::isLooping)
    {
        isLooping.forceUpdateOfCachedValue();
        const bool v = isLooping.get();
        listeners.call ([v] (Listener& l) { l.loopingChanged (v); });
    }
    else if (property == IDs::LooperCurrentLoop)
    {
        looperCurrentLoop.forceUpdateOfCachedValue();
        const int v = looperCurrentLoop.get();
        listeners.call ([v] (Listener& l) { l.looperCurrentLoopChanged (v); });
    }
    else if (property == IDs::LooperNumRepeats)
    {
        looperNumRepeats.forceUpdateOfCachedValue();
        const int v = looperNumRepeats.get();
        listeners.call ([v] (Listener& l) { l.looperNumRepeatsChanged (v); });
    }
    else if (property == IDs::loopRegion)
    {
        loopRegion.forceUpdateOfCachedValue();
        // Listeners get a reference to this local copy. One that changes it affects the listeners
        // called after it, not the tree.
        auto v = loopRegion.get();
        listeners.call ([&v] (Listener& l) { l.loopRegionChanged (v); });
    }
    else if (property == IDs::loopInnerRegion)
    {
        loopInnerRegion.forceUpdateOfCachedValue();
        auto v = loopInnerRegion.get();
        listeners.call ([&v] (Listener& l) { l.loopInnerRegionChanged (v); });
    }
    else if (property == IDs::loopMode)
    {
        loopMode.forceUpdateOfCachedValue();
        const auto v = loopMode.get();
        listeners.call ([v] (Listener& l) { l.loopModeChanged (v); });
    }
    else if (property == IDs::selectedRange)
    {
        selectedRange.forceUpdateOfCachedValue();
        auto v = selectedRange.get();
        listeners.call ([&v] (Listener& l) { l.selectedRangeChanged (v); });
    }
    else if (property == IDs::LooperBeatsToMove)
    {
        // No listener callback belongs to this property or the next; only the cache is kept
        // current.
        looperBeatsToMove.forceUpdateOfCachedValue();
    }
    else if (property == IDs::LooperPercentOfLoop)
    {
        looperPercentOfLoop.forceUpdateOfCachedValue();
    }
}

void TransportModel::OnAudioDeviceChanged (juce::AudioIODevice* device)
{
    const bool haveDevice = device != nullptr;
    audioDeviceAvailable = haveDevice;
    // Direct reports count up too, so they also overtake a posted one: if report 4 is waiting when
    // report 5 arrives, 4 finds generation 5 and does nothing.
    const unsigned generation = ++alive->generation;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        handleDeviceChange (haveDevice);
        return;
    }

    // From the device's thread: only the flag above is touched here; the
    // reaction runs later on the message thread unless a newer report or the
    // model's destruction has overtaken it.
    std::weak_ptr<AliveToken> token = alive;
    juce::MessageManager::callAsync ([token, generation, haveDevice]
    {
        if (auto t = token.lock())
            if (auto* model = t->model.load())
                if (t->generation.load() == generation)
                    model->handleDeviceChange (haveDevice);
    });
}

// Carries playback across a device loss. A loss while playing gives noAudioDevice with the flag
// set; when a device returns and the player is prepared, the state becomes playing again, or
// paused if the flag is not set.
void TransportModel::handleDeviceChange (bool haveDevice)
{
    const auto noted = playState.get();

    if (! haveDevice)
    {
        // A repeated loss report finds noAudioDevice already in place and must not overwrite the
        // flag, or playback would not resume.
        if (noted != PlayState::noAudioDevice)
            wasPlayingWhenDeviceLost = noted == PlayState::playing;
        playState = PlayState::noAudioDevice;
        return;
    }

    if (host.playerPrepared())
    {
        if (noted == PlayState::noAudioDevice)
        {
            jumpPreview = false;
            storePlayState (wasPlayingWhenDeviceLost ? PlayState::playing : PlayState::paused);
        }
    }
    else
    {
        // Without a prepared player nothing can resume, so the state becomes stopped even if
        // playback ran before the loss.
        jumpPreview = false;
        playState = PlayState::stopped;
    }
    wasPlayingWhenDeviceLost = false;
}

// Copies the song's values into the model's tree in silence, then replays the tree's properties to
// the listeners. A ValueTree passed by value shares its data, so the playState write below also
// changes the caller's tree.
void TransportModel::LoadFromSong (juce::ValueTree song)
{
    // Has to come before playState is read further down, so that a song saved while playing loads
    // as stopped.
    song.setProperty (IDs::playState, (int) PlayState::stopped, nullptr);

    {
        const juce::ScopedValueSetter<bool> loading (loadingFromSong, true);

        auto rangeOf = [&song] (const juce::Identifier& id)
        {
            return juce::VariantConverter<juce::Range<float>>::fromVar (song.getProperty (id, juce::String()));
        };

        playheadTime = (double) song.getProperty (IDs::playheadTime, 0.0);
        lastPlayheadStartTime = (double) song.getProperty (IDs::lastPlayheadStartTime, 0.0);
        isLooping = (bool) song.getProperty (IDs::isLooping, false);
        playState = juce::VariantConverter<PlayState>::fromVar (song.getProperty (IDs::playState, 0));
        loopMode = juce::VariantConverter<LoopMode>::fromVar (song.getProperty (IDs::loopMode, 0));
        loopRegion = rangeOf (IDs::loopRegion);
        loopInnerRegion = rangeOf (IDs::loopInnerRegion);
        selectedRange = rangeOf (IDs::selectedRange);
        looperNumRepeats = (int) song.getProperty (IDs::LooperNumRepeats, 0);
        looperBeatsToMove = (int) song.getProperty (IDs::LooperBeatsToMove, 8);
        looperPercentOfLoop = (int) song.getProperty (IDs::LooperPercentOfLoop, 100);
        looperCurrentLoop = (int) song.getProperty (IDs::LooperCurrentLoop, 1);

        const juce::Range<float> none;
        // An empty region at 0 counts as not set. Each region that is not set takes the other one,
        // so 4..8 in either of them gives 4..8 in both.
        if (loopRegion.get() == none)
            loopRegion = loopInnerRegion.get();

        jumpPreview = false;
        playheadJumpedToTime = (double) (float) playheadTime.get();

        if (loopInnerRegion.get() == none)
            loopInnerRegion = loopRegion.get();
    }

    // Taken after the fallbacks above, so that the first loop move starts from the regions now in
    // force.
    savedLoopInnerRegion = loopInnerRegion.get();
    savedLoopRegion = loopRegion.get();

    listeners.call ([&song] (Listener& l) { l.transportTreeChanged (song); });

    // Has to wait until the loading flag is down again; inside the block above, the handler would
    // return at once and the listeners would hear nothing.
    for (int i = 0; i < tree.getNumProperties(); ++i)
        valueTreePropertyChanged (tree, tree.getPropertyName (i));

    // Comes last, so that the device reaction works on the loaded state. The flag is set only when
    // a reporter exists, so a later load tries again, and the current device is handled at once
    // instead of at the next change.
    if (! registeredWithAudioEngine)
    {
        if (auto* engine = AudioDeviceReporter::getInstance())
        {
            registeredWithAudioEngine = true;
            engine->addListener (this);   // a listener list ignores a second add
            OnAudioDeviceChanged (engine->getCurrentDevice());
        }
    }
}

namespace
{
    constexpr double closeTime = 1e-5;

    // The bar line at or before a time (an entry only counts as later when it
    // lies more than 1e-5 s after it), else the first bar line; -1 for an
    // empty list.
    int barLineAtOrBefore (const BeatTimings& list, double time)
    {
        int found = -1, first = -1;
        for (int i = 0; i < (int) list.size(); ++i)
        {
            if (list[(size_t) i].beat != 1)
                continue;
            if (first < 0)
                first = i;
            // The break relies on the list being in time order. With bar lines at 0, 2 and 4, a
            // time of 3.999995 already finds 4, so a small rounding error does not throw a loop
            // start back into the previous bar.
            if ((double) list[(size_t) i].time - time > closeTime)
                break;
            found = i;
        }
        if (found >= 0)
            return found;
        if (first >= 0)
            return first;
        // A list that has entries but no beat 1 falls back to its first entry.
        return list.empty() ? -1 : 0;
    }

    // The first later entry of another bar; -1 when there is none.
    int nextBarStart (const BeatTimings& list, int index)
    {
        for (int i = index + 1; i < (int) list.size(); ++i)
            if (list[(size_t) i].bar != list[(size_t) index].bar)
                return i;
        return -1;
    }
}

// Moves the inner loop, then rebuilds the outer one around it with the old margins. With a grid of
// 100, saved inner 10..14 and saved outer 9..15, a move to 20 with end -1 and no snapping gives
// inner 20..24 and outer 19..25.
void TransportModel::MoveLoopRegionTo (bool snapToGrid, float a, float b)
{
    const float L = getBeatGridLength();
    const auto oldOuter = savedLoopRegion;
    const auto oldInner = savedLoopInnerRegion;
    const float so0 = oldOuter.getStart(), so1 = oldOuter.getEnd();
    const float si0 = oldInner.getStart(), si1 = oldInner.getEnd();

    const double p = playheadTime.get();
    // Notes whether the playhead was in the old outer region, before that region changes. Less
    // than 1e-5 s from its end counts as outside.
    const bool inside = so0 <= (float) p && so1 > (float) p && (double) so1 - p >= closeTime;

    if (b == -1.0f)
        b = a - si0 + si1;

    // The saved region takes the requested values before snapping and cutting, so a later move
    // with end -1 gets the full length back. An end before the start leaves an empty loop at that
    // end.
    savedLoopInnerRegion = b < a ? juce::Range<float> (b, b) : juce::Range<float> (a, b);
    float u = savedLoopInnerRegion.getStart(), w = savedLoopInnerRegion.getEnd();

    if (u < 0.0f)
    {
        // A loop pushed below 0 is shifted and keeps its length: -2..3 becomes 0..5.
        w = juce::jmax (w - u, 0.0f);
        u = 0.0f;
    }
    else if (snapToGrid)
    {
        const float snapped = snap (u);
        // The end first follows the snapped start, so 20.3..24.3 with a start snapped to 20
        // becomes 20..24. The end itself is snapped further down.
        w = juce::jmax (snapped, snapped + w - u);
        u = snapped;
    }

    // The loop never starts less than 0.2 s before the end of the grid.
    if (u > L - 0.2f)
    {
        const float moved = L - 0.2f;
        w = juce::jmax (moved, moved - u + w);
        u = moved;
    }

    if (w > L)
    {
        // The loop is cut here, not shifted: with a grid of 100, 98..104 becomes 98..100, while
        // the saved region keeps 98..104.
        w = L;
        if (u > L)
            u = L;
    }
    else if (snapToGrid)
    {
        w = snap (w);
        if (w < u)
            u = w;
    }

    loopInnerRegion = juce::Range<float> (u, juce::jmax (u, w));

    // Signed distances from the inner edges to the outer ones. When the outer region encloses the
    // inner, pre is zero or negative and post is zero or positive.
    const float pre = so0 - si0;
    const float post = so1 - si1;
    const float savedStart = savedLoopInnerRegion.getStart() + pre;
    savedLoopRegion = { savedStart, juce::jmax (savedStart, savedLoopInnerRegion.getEnd() + juce::jmax (pre, post)) };

    const auto inner = loopInnerRegion.get();
    float D = inner.getStart() + pre;
    if (D < 0.0f)
        D = 0.0f;
    else if (snapToGrid)
        D = snap (D);

    // The end margin comes from the saved regions, which are not snapped, so rounding does not
    // wear it down move by move.
    float E = inner.getEnd() + savedLoopRegion.getEnd() - savedLoopInnerRegion.getEnd();
    if (D > E)
        D = E;

    if (E > L)
    {
        E = L;
        if (D > L)
            D = L;
    }
    else if (snapToGrid)
    {
        E = snap (E);
        if (D > E)
            D = E;
    }

    // The outer region never starts after the inner one.
    if (D > inner.getStart())
    {
        D = inner.getStart();
        if (E < D)
            E = D;
    }

    loopRegion = juce::Range<float> (D, juce::jmax (D, E));

    // loopRegion must be written by now, because SetPlayheadTime drops a jump past the loop's end
    // while the loop plays. A playhead that was inside stays put unless the new region ends before
    // it.
    if (! inside || p > (double) savedLoopRegion.getEnd())
        SetPlayheadTime (false, (double) loopRegion.get().getStart());

    // Set even when the playhead stays, so the stored start time follows the loop.
    lastPlayheadStartTime = (double) loopRegion.get().getStart();
}

// Works out a new inner start s and end e for the unit. If both come out unchanged there is
// nothing to move; otherwise MoveLoopRegionTo applies the limits and the margins.
bool TransportModel::ShiftLoop (bool forward, LoopMode unit)
{
    const auto inner = loopInnerRegion.get();
    const float i0 = inner.getStart(), i1 = inner.getEnd();
    const float sign = forward ? 1.0f : -1.0f;
    float s = i0, e = i1;
    bool snapToGrid = false;

    const auto bars = barsModel.bars();
    // Stands in when there are no bars, so that the bar searches below return -1.
    const BeatTimings noBars;
    const auto& list = bars != nullptr ? *bars : noBars;

    switch (unit)
    {
        case LoopMode::dontMove:
        case LoopMode::byPercent:
        {
            // A loop of 10..14 moved forward by 50 percent becomes 12..16. dontMove shares this
            // path, so it shifts the loop as well. No other unit asks for snapping.
            const float d = (i1 - i0) * 0.01f;
            const float k = sign * (float) looperPercentOfLoop.get();
            s = i0 + d * k;
            e = juce::jmax (s, i1 + d * k);
            snapToGrid = true;
            break;
        }

        case LoopMode::byBeats:
        {
            // The beat is measured from the bar at the loop's start: a bar from 4 to 6 with 4
            // beats gives 0.5 s, so 8 beats move the loop by 4 s. The last bar has no following
            // bar to measure to, which leaves the length at 0.
            const int bar = barLineAtOrBefore (list, i0);
            const int next = bar < 0 ? -1 : nextBarStart (list, bar);
            float beatLength = 0.0f;
            if (next >= 0)
            {
                const float start = list[(size_t) bar].time;
                const float length = list[(size_t) next].time - start;
                // The signature is asked for at the middle of the bar, well away from a change at
                // either bar line.
                const int beatsPerBar = barsModel.signatureBeatsPerBarAt (start + length * 0.5);
                if (beatsPerBar > 0)
                    beatLength = length / (float) beatsPerBar;
            }
            if (beatLength == 0.0f)
            {
                // Without a beat length the loop stays where it is and the transport is paused.
                pauseStep();
                return false;
            }
            const float k = sign * (float) looperBeatsToMove.get();
            s = i0 + beatLength * k;
            e = juce::jmax (s, i1 + beatLength * k);
            break;
        }

        case LoopMode::toNextNote:
        {
            if (notesModel.getNumNotes() == 0)
                break;
            // The new loop runs from one note to the next, so its length can change. With notes at
            // 2, 5 and 9 in a song of 12, a loop starting at 2 becomes 5..9 and then 9..12.
            const float n = forward ? notesModel.GetNextNoteTime (i0) : notesModel.GetPreviousNoteTime (true, i0);
            float f = notesModel.GetNextNoteTime (n);
            if (f == n || f == 0.0f)
                f = (float) getAudioLength();
            s = juce::jmin (n, f);
            e = f;
            break;
        }

        case LoopMode::toNextSection:
        {
            if (! sectionsModel.hasSections())
                break;
            const float n = forward ? sectionsModel.getNextSectionStart (i0) : sectionsModel.getPreviousSectionStart (i0);
            // -1 means there is no section to go to; s and e stay as they were, and the result is
            // false.
            if (n == -1.0f)
                break;
            float f = sectionsModel.getNextSectionStart (n);
            if (f == n)
                f = (float) getAudioLength();
            s = juce::jmin (n, f);
            e = f;
            break;
        }

        case LoopMode::byBar:
        {
            if (forward)
            {
                // With bar lines at 2, 4 and 6, a start at 0.5 goes to 2 and a start at 4.3 goes
                // to 6. From the last bar it goes to the last entry of the list.
                const int bar = barLineAtOrBefore (list, i0);
                if (bar < 0)
                    s = 0.0f;
                else if ((double) list[(size_t) bar].time - i0 > closeTime)
                    s = list[(size_t) bar].time;
                else
                {
                    const int next = nextBarStart (list, bar);
                    s = next >= 0 ? list[(size_t) next].time : list.back().time;
                }
            }
            else
            {
                s = barsModel.previousBarLineIn (list, i0);
            }
            e = juce::jmax (s, s + i1 - i0);
            break;
        }

        default:
            break;
    }

    if (s == i0 && e == i1)
        return false;

    MoveLoopRegionTo (snapToGrid, s, e);

    // MoveLoopRegionTo leaves a playhead that was inside where it is, even when the loop has moved
    // ahead of it. This check brings it to the new loop's start.
    const double p = playheadTime.get();
    const auto saved = savedLoopRegion;
    if ((double) saved.getStart() > p || (double) saved.getEnd() <= p || (double) saved.getEnd() - p < closeTime)
        SetPlayheadTime (false, (double) loopRegion.get().getStart());

    return true;
}
