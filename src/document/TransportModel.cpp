/*
 * Holds the transport state in a value tree and turns changes of that tree into listener calls.
 * The setters for playhead, play state and loops write the tree, whose change message returns
 * through valueTreePropertyChanged, where the matching cache is refreshed before listeners hear of
 * it. LoadFromSong copies a song's values with that path muted, then replays the properties.
 * Device reports may come from another thread and reach the model through a shared token that the
 * destructor clears.
 */
#include "document/TransportModel.h"
#include "document/Identifiers.h"
#include "models/BeatsDataModel.h"

double clampTimeToAudioLength (double time, double audioLength)
{
    // A length of zero stands for unknown, so the time passes through unchanged. With a length of
    // 10, -1 becomes 0 and 12 becomes 10.
    if (audioLength == 0.0)
        return time;
    if (time < 0.0)
        return 0.0;
    return juce::jmin (time, audioLength);
}

TransportModel::TransportModel (juce::ValueTree transportTree)
    : tree (transportTree),
      alive (std::make_shared<AliveToken>())
{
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
    // Cleared first, so a queued device reaction that runs later finds no model and does nothing.
    alive->model = nullptr;
    if (registeredWithAudioEngine)
        if (auto* engine = AudioEngine::getInstance())
            engine->removeListener (this);
    tree.removeListener (this);
    listeners.clear();
}

float TransportModel::getBeatGridLength() const
{
    return barsModel != nullptr ? (float) barsModel->getAudioLength() : 0.0f;
}

double TransportModel::clampToAudioLength (double time) const
{
    return clampTimeToAudioLength (time, services.audioLength ? services.audioLength() : 0.0);
}

void TransportModel::storePlayState (PlayState state)
{
    playState.setValue (state, nullptr);
    // The cache may already hold the state while the tree does not.
    if ((int) tree.getProperty (IDs::playState, -1) != (int) state)
        tree.setProperty (IDs::playState, (int) state, nullptr);
}

// Reached when a playing loop turns out to be empty. Without a device the state becomes
// noAudioDevice, so a pause never hides the missing device.
void TransportModel::pauseStep()
{
    jumpPreview = false;
    storePlayState (audioDeviceAvailable ? PlayState::paused : PlayState::noAudioDevice);
}

void TransportModel::SetPlayheadTime (bool setStartTime, double time)
{
    // While a loop plays, a jump past its end is refused as a whole: nothing is written and no
    // listener is told. With a loop from 4 to 8, a jump to 9 is dropped, but 8 or 2 goes through.
    if (isLooping.get() && playState.get() == PlayState::playing && time > (double) loopRegion.get().getEnd())
        return;

    const double t = juce::jmax (time, 0.0);
    // Only playheadTime is held within the audio. For 10 seconds of audio and a time of 12 it
    // becomes 10, while the jump time, and the start time if requested, keep 12.
    playheadTime = clampToAudioLength (t);
    playheadJumpedToTime = t;
    // Setting a property to its present value is silent, so this message makes a repeated jump to
    // the same time reach the listeners too.
    tree.sendPropertyChangeMessage (IDs::playheadJumpedToTime);

    if (setStartTime)
        lastPlayheadStartTime = t;
}

void TransportModel::SetPlayState (PlayState state)
{
    jumpPreview = false;
    // Without a device, whatever state was requested is replaced, so playback cannot appear to
    // start.
    if (! audioDeviceAvailable)
        state = PlayState::noAudioDevice;
    playState = state;
}

void TransportModel::SetLooping (bool on)
{
    isLooping = on;
    const auto inner = loopInnerRegion.get();
    if (on && inner.getStart() == inner.getEnd() && playState.get() == PlayState::playing)
        pauseStep();
}

namespace
{
    // Both ends are limited, and the end never falls below the start. On a grid of 16, -2 to 20
    // becomes 0 to 16, and 18 to 20 becomes the empty range 18 to 18. Without a bars model the
    // grid length is 0, so each region comes out empty.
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
    // Read back after the write, so the saved copy holds the limited region and not the requested
    // one.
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
    // The settings tree is optional; the member keeps the choice even when there is nowhere to
    // store it.
    if (services.settingsTree.isValid())
        services.settingsTree.setProperty (IDs::SpacebarPlaysFromLast, on, nullptr);
}

void TransportModel::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // Loading changes many properties in turn, and listeners would otherwise see a half-loaded mix
    // of old and new values.
    if (loadingFromSong)
        return;

    if (property == IDs::playheadTime)
    {
        // This callback may run before the cached value's own tree listener, so each branch forces
        // a refresh before reading. The value is then copied, so a listener that writes the
        // property again does not change what the remaining listeners receive.
        playheadTime.forceUpdateOfCachedValue();
        const double v = playheadTime.get();
        listeners.call ([v] (Listener& l) { l.playheadTimeChanged (v); });
    }
    else if (property == IDs::playheadJumpedToTime)
    {
        playheadJumpedToTime.forceUpdateOfCachedValue();
        const double v = playheadJumpedToTime.get();
        // Copied before the calls, since a listener may reset jumpPreview, for example through
        // SetPlayState.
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
        // This value and the loop percentage have no listener call; only their caches are kept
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
    // Each report takes the next number, and a queued reaction runs only while its number is the
    // latest. If a loss takes 5 and a return takes 6 before either runs, only 6 acts.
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

void TransportModel::handleDeviceChange (bool haveDevice)
{
    const auto noted = playState.get();

    if (! haveDevice)
    {
        // A repeated loss report finds noAudioDevice already stored and must not overwrite what
        // was remembered at the first one.
        if (noted != PlayState::noAudioDevice)
            wasPlayingWhenDeviceLost = noted == PlayState::playing;
        playState = PlayState::noAudioDevice;
        return;
    }

    if (services.playerPrepared && services.playerPrepared())
    {
        // Only a state set by a missing device is changed here: a transport that was playing
        // resumes, and one that was paused or stopped comes back paused. Any other state is left
        // alone.
        if (noted == PlayState::noAudioDevice)
        {
            jumpPreview = false;
            storePlayState (wasPlayingWhenDeviceLost ? PlayState::playing : PlayState::paused);
        }
    }
    else
    {
        jumpPreview = false;
        playState = PlayState::stopped;
    }
    // Used up or out of date by now; left set, it could restart playback after a later device
    // change.
    wasPlayingWhenDeviceLost = false;
}

void TransportModel::LoadFromSong (juce::ValueTree song)
{
    // A song saved while playing must load stopped; the value is read back from the song below.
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
        // A song that has only one of the two regions gets the other copied from it. Only 0 to 0
        // counts as missing; an empty range at 4 to 4 is kept.
        if (loopRegion.get() == none)
            loopRegion = loopInnerRegion.get();

        jumpPreview = false;
        // The pass through float can shift the value slightly: 0.1 becomes about 0.1000000015, so
        // do not expect it to equal playheadTime.
        playheadJumpedToTime = (double) (float) playheadTime.get();

        if (loopInnerRegion.get() == none)
            loopInnerRegion = loopRegion.get();
    }

    savedLoopInnerRegion = loopInnerRegion.get();
    savedLoopRegion = loopRegion.get();

    listeners.call ([&song] (Listener& l) { l.transportTreeChanged (song); });

    // The guard has ended with its scope, so this replay tells listeners about the properties that
    // were muted during the load.
    for (int i = 0; i < tree.getNumProperties(); ++i)
        valueTreePropertyChanged (tree, tree.getPropertyName (i));

    if (! registeredWithAudioEngine)
    {
        // If no engine exists yet, the flag stays false and the next load tries again.
        if (auto* engine = AudioEngine::getInstance())
        {
            registeredWithAudioEngine = true;
            engine->addListener (this);   // a listener list ignores a second add
            // Changes made before registration went unseen, so the current device is reported once
            // by hand.
            OnAudioDeviceChanged (engine->getCurrentDevice());
        }
    }
}
