/*
 * Holds the metronome's state and tells its listeners about changes. Values that belong to a song
 * live in the model's own tree, and a write to the tempo, volume, pan or auto-on-play comes back
 * through valueTreePropertyChanged, which informs the listeners. Values of the application are
 * plain fields, saved through writeSetting. The transport drives the rest: playhead moves update
 * the tempo, and play state changes switch the click. lastPlayState tells setMetronomeEnabled
 * whether the click runs on its own or along with playback.
 */
#include "music/MetronomeDataModel.h"
#include "core/Identifiers.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"

#include <cmath>

namespace
{
    const juce::Identifier countInKey { "CountIn" };
    const juce::String defaultSounds { "0,1,2,5" };

    // A setting number; text that is no number reads as 0.
    int settingNumber (const juce::String& text, int low, int high)
    {
        // The limits are applied as a double, before the cast, because converting a value outside
        // the int range is undefined: "1e20" gives high, and "3.7" gives 3. What is not a number
        // would slip through the limits, so it is caught first.
        const double v = text.trim().getDoubleValue();
        if (std::isnan (v))
            return low;
        return (int) juce::jlimit ((double) low, (double) high, v);
    }
}

MetronomeDataModel::MetronomeDataModel (juce::ValueTree appSettings, TransportModel& transportModel,
                                        BeatsDataModel& barsModel, TimeSignatureDataModel& timeSignatureModel)
    : tree (IDs::Metronome),
      transport (transportModel),
      bars (barsModel),
      timeSignatures (timeSignatureModel),
      settings (appSettings)
{
    // The null undo manager keeps these values out of the undo history.
    enabled.referTo (tree, IDs::MetronomeEnabled, nullptr, false);
    autoOnPlay.referTo (tree, IDs::MetronomeAutoOnPlay, nullptr, false);
    volume.referTo (tree, IDs::MetronomeVolume, nullptr, 1.0f);
    pan.referTo (tree, IDs::MetronomePan, nullptr, 0.0);
    tempo.referTo (tree, IDs::MetronomeBPM, nullptr, 110.0f);
    // The volume fader reads the tree: the default before a song sets it.
    volume = volume.getDefault();
    tree.addListener (this);
    loadSettings();
    transport.listeners.add (this);
}

MetronomeDataModel::~MetronomeDataModel()
{
    transport.listeners.remove (this);
    tree.removeListener (this);
    listeners.clear();
}

void MetronomeDataModel::loadSettings()
{
    countInEnabled = settings.getProperty (countInKey, false);
    countInBars = settings.getProperty (IDs::CountInNumBars, 1);
    subdivisions = settingNumber (settings.getProperty (IDs::MetroSubdivisions, 1).toString(), 1, 8);
    const auto parsed = parseSounds (settings.getProperty (IDs::MetroSnds, defaultSounds).toString());
    sounds.assign (parsed.begin(), parsed.end());
}

// The result has numSounds entries whatever the text holds: missing ones stay 0, surplus ones are
// ignored. "\r\n" is reduced first because each delimiter ends a token, so "3\r\n4" would
// otherwise yield an empty entry between the two. The comma that soundsToText leaves at the end
// adds only a token the loop does not reach.
std::array<int, MetronomeDataModel::numSounds> MetronomeDataModel::parseSounds (const juce::String& text)
{
    std::array<int, numSounds> result {};
    juce::StringArray tokens;
    tokens.addTokens (text.replace ("\r\n", "\n"), ",\r\n", "");
    for (int i = 0; i < numSounds && i < tokens.size(); ++i)
        result[(size_t) i] = settingNumber (tokens[i], 0, maxSound);
    return result;
}

juce::String MetronomeDataModel::soundsToText (const std::vector<int>& list)
{
    juce::String text;
    for (int s : list)
        text << s << ",";
    return text;
}

// Reading from an invalid tree returns the given defaults, but writing to one is an error in JUCE.
// With this check the model also works without a settings tree; its changes are then not kept.
void MetronomeDataModel::writeSetting (const juce::Identifier& key, const juce::var& value)
{
    if (settings.isValid())
        settings.setProperty (key, value, nullptr);
}

void MetronomeDataModel::setMetronomeEnabled (bool enable)
{
    if (enable == enabled.get())
        return;
    enabled.setValue (enable, nullptr);
    enabled.forceUpdateOfCachedValue();
    const bool on = enabled.get();
    listeners.call ([on] (Listener& l) { l.metronomeEnabledChanged (on); });

    if (lastPlayState != PlayState::playing)
    {
        const double at = transport.playheadTime.get();
        TimeSignature signature;
        // A signature with a zero or negative part is replaced by a default-constructed one, so a
        // bar without beats does not reach the listeners.
        signature = timeSignatures.getTimeSignatureAt (at);
        if (signature.numerator <= 0 || signature.denominator <= 0)
            signature = {};
        setBeatsPerBar (signature.numerator);
        beatUnit = signature.denominator;
    }
    const bool freeRunning = lastPlayState != PlayState::playing;
    listeners.call ([on, freeRunning] (Listener& l) { l.metronomeStateChanged (on, freeRunning); });
}

void MetronomeDataModel::setBeatsPerBar (int newBeatsPerBar)
{
    if (newBeatsPerBar == beatsPerBar)
        return;
    beatsPerBar = newBeatsPerBar;
    const int bpb = beatsPerBar, unit = beatUnit;
    listeners.call ([bpb, unit] (Listener& l) { l.metronomeTimeSigChanged (bpb, unit); });
}

// During playback the choice takes effect at once, in both directions; otherwise it waits for the
// next start.
void MetronomeDataModel::setAutoOnPlay (bool on)
{
    autoOnPlay.setValue (on, nullptr);
    if (transport.playState.get() == PlayState::playing)
        setMetronomeEnabled (on);
}

void MetronomeDataModel::setBeatSound (int index, int sound)
{
    // Only the four entries exist, and only the source's sound numbers.
    if (index < 0 || index >= numSounds || sound < 0 || sound > maxSound)
        return;
    sounds[(size_t) index] = sound;
    writeSetting (IDs::MetroSnds, soundsToText (sounds));
    listeners.call ([index, sound] (Listener& l) { l.metronomeSoundChanged (index, sound); });
}

void MetronomeDataModel::setSubdivisions (int n)
{
    subdivisions = n;
    listeners.call ([n] (Listener& l) { l.metronomeSubdivisionsChanged (n); });
    writeSetting (IDs::MetroSubdivisions, n);
}

void MetronomeDataModel::setCountInEnabled (bool on)
{
    countInEnabled = on;
    writeSetting (countInKey, on);
    listeners.call ([on] (Listener& l) { l.countInEnabledChanged (on); });
}

void MetronomeDataModel::setCountInBars (int n)
{
    countInBars = n;
    writeSetting (IDs::CountInNumBars, n);
}

void MetronomeDataModel::setShowBpm (bool show)
{
    showBpm = show;
    listeners.call ([show] (Listener& l) { l.metronomeShowBpmChanged (show); });
    updateLocalBpm (transport.playheadTime.get());
}

// The speed is not part of the tree, so no property change would report it and the listeners are
// called directly. The stored tempo stays free of the speed.
void MetronomeDataModel::setSpeed (float newSpeed)
{
    speed = newSpeed;
    const float bpm = tempo.get();
    listeners.call ([bpm, newSpeed] (Listener& l) { l.metronomeTempoChanged (bpm, newSpeed); });
}

void MetronomeDataModel::updateLocalBpm (double time)
{
    if (bars.bars() == nullptr || bars.bars()->empty())
        return;
    // The clicks keep the tempo of the bar under the playhead, whichever
    // tempo the control bar shows: the song's average would drift off the
    // beats wherever the song is faster or slower than it.
    int bar = 0, beat = 1;
    float bpm = 0.0f;
    bars.getBarBeatAt (time, bar, beat, bpm);
    // No bars, no tempo: keep the last one rather than store a bad number.
    if (! std::isfinite (bpm) || bpm <= 0.0f)
        return;
    // The cached value writes to the tree only when the number differs. The playhead may call this
    // often within a bar, but listeners hear of a tempo once, when the bar under it has another
    // one.
    tempo.setValue (bpm, nullptr);
}

void MetronomeDataModel::playStateChanged (PlayState state)
{
    if (state == PlayState::playing)
    {
        updateLocalBpm (transport.playheadTime.get());
        if (autoOnPlay.get())
            setMetronomeEnabled (true);
        // lastPlayState still holds the state before this change, so a metronome switched on just
        // above was announced as free running. This call ties it to the playback, and does the
        // same for one that was clicking before the start.
        if (enabled.get())
            listeners.call ([] (Listener& l) { l.metronomeStateChanged (true, false); });
    }
    else if (state == PlayState::paused)
    {
        // Returns without a word when the metronome is already off, so the state is reported once
        // more below to reach the listeners in that case too.
        setMetronomeEnabled (false);
        listeners.call ([] (Listener& l) { l.metronomeStateChanged (false, false); });
    }
    // Stored last because setMetronomeEnabled, called above, judges by the previous state.
    lastPlayState = state;
}

void MetronomeDataModel::playheadTimeChanged (double time)
{
    updateLocalBpm (time);
}

// Properties the song lacks fall back to their defaults, so nothing is carried over from the song
// before.
void MetronomeDataModel::LoadFromSong (const juce::ValueTree& song)
{
    enabled.setValue (song.getProperty (IDs::MetronomeEnabled, false), nullptr);
    autoOnPlay.setValue (song.getProperty (IDs::MetronomeAutoOnPlay, false), nullptr);
    volume.setValue (song.getProperty (IDs::MetronomeVolume, 1.0), nullptr);
    pan.setValue (song.getProperty (IDs::MetronomePan, 0.0), nullptr);
    tempo.setValue (song.getProperty (IDs::MetronomeBPM, 110.0), nullptr);
    countInRunning = false;
    replay();
}

// The tree reports only real changes. Calling the handler by hand lets listeners hear values that
// happen to equal the previous song's as well.
void MetronomeDataModel::replay()
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        valueTreePropertyChanged (tree, name);
    }
}

// A cached value is itself a listener of the tree and may be told after this method, so it is
// refreshed before it is read. The copy taken for the call gives each listener the same number,
// even if an earlier one changes the value.
void MetronomeDataModel::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == IDs::MetronomeAutoOnPlay)
    {
        autoOnPlay.forceUpdateOfCachedValue();
        const bool on = autoOnPlay.get();
        listeners.call ([on] (Listener& l) { l.metronomeAutoOnPlayChanged (on); });
    }
    else if (property == IDs::MetronomeBPM)
    {
        tempo.forceUpdateOfCachedValue();
        const float bpm = tempo.get(), s = speed;
        listeners.call ([bpm, s] (Listener& l) { l.metronomeTempoChanged (bpm, s); });
    }
    else if (property == IDs::MetronomeVolume)
    {
        volume.forceUpdateOfCachedValue();
        const float v = volume.get();
        listeners.call ([v] (Listener& l) { l.metronomeVolumeChanged (v); });
    }
    else if (property == IDs::MetronomePan)
    {
        pan.forceUpdateOfCachedValue();
        const double p = pan.get();
        listeners.call ([p] (Listener& l) { l.metronomePanChanged (p); });
    }
}
