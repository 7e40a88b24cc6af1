/*
 * Carries strip and panel gestures into the data models, and the models' callbacks back to the
 * strips and, for stem gain, pan and mute, to the stem mixer. Gestures name a track: -1 is the
 * song, -2 the metronome, -3 the piano bar, 0 upwards a stem. panelMade sets the panel, mixer and
 * player pointers and panelGoing clears them, so callbacks test them first. On a source change
 * sourceAboutToChange drops the held stem mixer and disables the panel, and sourceChanged enables
 * it again if there is a source.
 */
#include "mixer/AudioStemController.h"

#include "rt/MultiMixer.h"
#include "core/Identifiers.h"
#include "mixer/MixerComponent.h"

#include <cmath>

namespace
{
    // Below the range or not a number gives the low end.
    float limited (float v, float lo, float hi)
    {
        // A NaN fails both comparisons and would come out unchanged, so it needs its own test.
        // With the range 0 to 2, 2.5 gives 2 and NaN gives 0.
        if (std::isnan (v) || v < lo)
            return lo;
        return v > hi ? hi : v;
    }

    template <typename T>
    void store (juce::CachedValue<T>& cached, T value)
    {
        // A CachedValue reads as its default while the property is missing, so comparing values
        // alone would never write a value equal to that default. The second test makes such a
        // value land in the tree, while repeating a stored value writes nothing.
        if (cached.get() != value || ! cached.getValueTree().hasProperty (cached.getPropertyID()))
            cached = value;
    }
}

AudioStemController::AudioStemController (MetronomeDataModel& metronome, PianoBarDataModel& pianoBar, DspDataModel& dsp,
                                          StemsDataModel& stems)
    : m_metronome (metronome), m_pianoBar (pianoBar), m_dsp (dsp), m_stems (stems)
{
    m_stems.addListener (this);
    m_dsp.listeners.add (this);
    m_metronome.addListener (this);
    m_pianoBar.addListener (this);
}

// Unregisters from models held by reference, so they must outlive this object. The player is still
// set here if panelGoing has not run for the current panel.
AudioStemController::~AudioStemController()
{
    m_pianoBar.removeListener (this);
    m_metronome.removeListener (this);
    m_dsp.listeners.remove (this);
    m_stems.removeListener (this);
    if (player != nullptr)
        player->removeListener (this);
    stemMixer.reset();
}

void AudioStemController::panelGoing (MixPanel& panel)
{
    // A new panel may be made before the old one goes. If B has replaced A, the late call for A
    // must not clear B's pointers.
    if (mixPanel != &panel)
        return;
    if (player != nullptr)
        player->removeListener (this);
    player = nullptr;
    mixPanel = nullptr;
    mixer = nullptr;
}

void AudioStemController::panelMade (MixPanel& panel, SongAudioPlayer* songPlayer)
{
    // One panel can replace another without panelGoing in between, so the old player is let go
    // here first.
    if (player != nullptr)
        player->removeListener (this);
    mixPanel = &panel;
    mixer = nullptr;
    player = songPlayer;
    if (player != nullptr)
        player->addListener (this);
    showState();
    mixer = &panel.mixer;
    mixer->setEnabled (true);
    if (stemMixer != nullptr)
        mixer->updateFromMixer (stemMixer.get());
    showMetronomeMute();
}

// Gives 0 when the model has no stem mixer, 2 while the player uses stems, and 1 otherwise, also
// when there is no player. Code 3 does not come from here: sourceAboutToChange and
// stemMixerChanged pass it directly.
int AudioStemController::stemsStateCode() const
{
    if (m_stems.getStemMixer() == nullptr)
        return 0;
    return player != nullptr && player->isUsingStems() ? 2 : 1;
}

void AudioStemController::showState()
{
    if (mixPanel != nullptr)
        mixPanel->setStemsState (stemsStateCode(), ! m_stems.areStemsSaved(), m_stems.countGeneratedStemFiles() > 0);
}

void AudioStemController::layOutPanel()
{
    if (mixPanel != nullptr)
        mixPanel->resized();
}

// An index outside the model counts as not ignored, so a false result is no bounds check: callers
// still test the index before calling stemStrip.
bool AudioStemController::isIgnored (int index) const
{
    if (index < 0 || index >= m_stems.getNumStemTracks())
        return false;
    return (bool) m_stems.tree.getChild (index).getProperty (IDs::StemIgnore, false);
}

//==============================================================================
void AudioStemController::trackGainChanged (int track, float gain)
{
    if (track == -1)
        store (m_dsp.songVolume, limited (gain, 0.0f, 2.0f));
    else if (track == -2)
        store (m_metronome.volume, gain);
    else if (track == -3)
        store (m_pianoBar.volume, limited (gain, 0.0f, 2.0f));
    else if (track >= 0)
    {
        // With a stem mixer the index must fit both the mixer and the model, and a gain of 2.5 is
        // stored as 2; stemVolumeChanged passes it on to the mixer. Without one, track 0 stands
        // for the whole song, so its fader sets the song volume just as -1 does.
        if (stemMixer != nullptr)
        {
            if (track < stemMixer->getNumTracks() && track < m_stems.getNumStemTracks())
                m_stems.setStemVolume (track, limited (gain, 0.0f, 2.0f));
        }
        else if (track == 0)
            store (m_dsp.songVolume, limited (gain, 0.0f, 2.0f));
    }
}

void AudioStemController::trackPanChanged (int track, double pan)
{
    if (track == -1)
        store (m_dsp.pan, limited ((float) pan, -1.0f, 1.0f));
    else if (track == -2)
        store (m_metronome.pan, pan);
    else if (track == -3)
        store (m_pianoBar.pan, limited ((float) pan, -1.0f, 1.0f));
    else if (track >= 0)
    {
        if (stemMixer != nullptr)
        {
            if (track < stemMixer->getNumTracks() && track < m_stems.getNumStemTracks())
                m_stems.setStemPan (track, (float) pan);
        }
        else if (track == 0)
            store (m_dsp.pan, limited ((float) pan, -1.0f, 1.0f));
    }
}

void AudioStemController::trackMuteChanged (int track, bool muted)
{
    if (track == -1)
        store (m_dsp.songMuted, muted);
    else if (track == -2)
    {
        // Mute is kept as the opposite of "on play": muting means the metronome does not come on
        // with playback, and unmuting sets it to do so.
        m_metronome.setAutoOnPlay (! muted);
        // A metronome switched on by hand would go on clicking under a lit M.
        if (muted && m_metronome.enabled.get())
            m_metronome.setMetronomeEnabled (false);
        showMetronomeMute();
    }
    else if (track == -3)
    {
        store (m_pianoBar.mute, muted);
        m_pianoBar.muted.store (muted);
    }
    else if (track >= 0 && stemMixer != nullptr && track < stemMixer->getNumTracks())
        m_stems.setStemMute (track, muted, true);
}

void AudioStemController::trackSoloChanged (int track, bool soloed)
{
    // soloStem takes one stem, so turning solo off on a strip passes -1 rather than that strip's
    // index.
    if (track >= 0 && stemMixer != nullptr && track < stemMixer->getNumTracks())
        m_stems.soloStem (soloed ? track : -1);
}

//==============================================================================
void AudioStemController::generateStemsRequested (const std::vector<std::string>& stems, int model)
{
    m_stems.GenerateStems (stems, model);
}

void AudioStemController::saveStemsRequested()
{
    m_stems.SaveStems();
    showState();
}

//==============================================================================
void AudioStemController::sourceAboutToChange (std::shared_ptr<juce::PositionableAudioSource> source, bool isStems)
{
    if (mixPanel == nullptr)
        return;
    // Drops this controller's share of the old stem mixer before the switch, so stem gains and
    // pans changed meanwhile no longer go to it.
    stemMixer.reset();
    if (! isStems && source != nullptr && mixer != nullptr)
    {
        // Going back to a plain source sizes the mixer by the generated stem files, with at least
        // one strip: 0 files give 1, 4 files give 4.
        int n = m_stems.countGeneratedStemFiles();
        if (n <= 1)
            n = 1;
        mixer->setNumTracks (n);
        layOutPanel();
    }
    m_stems.setStemsEnabled (false, false, false);
    mixPanel->setEnabled (false);
    mixPanel->setStemsState (isStems ? 3 : 0, ! m_stems.areStemsSaved(), m_stems.countGeneratedStemFiles() > 0);
}

void AudioStemController::sourceChanged (std::shared_ptr<juce::PositionableAudioSource> source, bool isStems)
{
    // Runs even without a panel, because the model has to learn whether stems play; a null source
    // counts as no stems.
    m_stems.setStemsEnabled (source != nullptr && isStems, false, true);
    if (mixPanel != nullptr)
        mixPanel->setEnabled (source != nullptr);
}

//==============================================================================
void AudioStemController::stemMixerChanged (std::shared_ptr<MultiMixer> newMixer, bool generated)
{
    if (mixPanel == nullptr)
        return;
    stemMixer = newMixer;
    if (stemMixer != nullptr)
    {
        rebuildStrips();
        // stemMixer is tested again because a callback run from within rebuildStrips could have
        // reset it.
        if (stemMixer != nullptr)
            mixPanel->setStemsState (generated ? 1 : 3, ! m_stems.areStemsSaved(), m_stems.countGeneratedStemFiles() > 0);
    }
    else if (mixer != nullptr)
    {
        mixer->setNumTracks (1);
        layOutPanel();
    }
}

void AudioStemController::stemsAvailabilityChanged (bool, bool)
{
    if (mixer != nullptr)
        mixer->setEnabled (true);
}

void AudioStemController::stemGenerationChanged (bool generating)
{
    if (mixPanel == nullptr)
        return;
    layOutPanel();
    mixPanel->repaint();
    if (generating)
    {
        if (mixer != nullptr)
            mixer->setEnabled (true);
    }
    else
        showState();
}

void AudioStemController::stemsSavedChanged (bool)
{
    showState();
}

void AudioStemController::stemDisplayNameChanged (int index, const juce::String&, const juce::String& displayName)
{
    if (mixer == nullptr || index < 0 || index >= MixerComponent::maxStemStrips || isIgnored (index))
        return;
    mixer->stemStrip (index).setStripName (displayName);
}

// Stem index and mixer track are separate numberings: the mixer goes by mixerTrackForStem, the
// strips by the stem index. The mixer is set first because the strip is then refreshed from it.
void AudioStemController::stemVolumeChanged (int index, float volume)
{
    if (isIgnored (index))
        return;
    // One atomic store, read by the audio thread on its next block.
    if (stemMixer != nullptr)
        stemMixer->setTrackGain (m_stems.mixerTrackForStem (index), volume);
    if (mixer != nullptr && ! isIgnored (index))
        mixer->setStripFromMixer (index, stemMixer.get());
}

void AudioStemController::stemPanChanged (int index, float pan)
{
    if (isIgnored (index))
        return;
    if (stemMixer != nullptr)
        stemMixer->setTrackPan (m_stems.mixerTrackForStem (index), pan);
    if (mixer != nullptr && ! isIgnored (index))
        mixer->setStripFromMixer (index, stemMixer.get());
}

void AudioStemController::stemMuteChanged (int index, bool muted)
{
    if (isIgnored (index))
        return;
    if (stemMixer != nullptr)
        stemMixer->setTrackMuted (m_stems.mixerTrackForStem (index), muted);
    // dontSendNotification keeps the toggle from coming back through trackMuteChanged as if the
    // user had clicked.
    if (mixer != nullptr && index >= 0 && index < MixerComponent::maxStemStrips)
        mixer->stemStrip (index).muteButton.setToggleState (muted, juce::dontSendNotification);
}

void AudioStemController::stemSoloChanged (int index, bool soloed)
{
    if (isIgnored (index))
        return;
    // Only the button is set: unlike mute, solo sends nothing to the stem mixer from here.
    if (mixer != nullptr && index >= 0 && index < MixerComponent::maxStemStrips)
        mixer->stemStrip (index).soloButton.setToggleState (soloed, juce::dontSendNotification);
}

void AudioStemController::stemOrderChanged()
{
    if (mixer != nullptr)
        mixer->setStripColours (m_stems.getAudioLabelSet().get());
}

void AudioStemController::stemIgnoreChanged (int, bool)
{
    rebuildStrips();
}

// Refills the strips from the model. A strip keeps its stem's index, so hiding one leaves a gap
// rather than renumbering: with four stems and stem 1 ignored, strips 0, 2 and 3 are shown, as far
// as maxStemStrips allows.
void AudioStemController::rebuildStrips()
{
    if (mixPanel == nullptr || mixer == nullptr)
        return;
    if (stemMixer == nullptr)
    {
        mixer->setNumTracks (1);
        layOutPanel();
        return;
    }
    std::vector<int> shown;
    for (int i = 0; i < m_stems.getNumStemTracks(); ++i)
        if (! isIgnored (i))
            shown.push_back (i);
    if (shown.empty())
    {
        mixer->setNumTracks (1);
        layOutPanel();
        return;
    }
    std::vector<int> kept;
    for (int i : shown)
        if (i < MixerComponent::maxStemStrips)
            kept.push_back (i);
    mixer->setVisibleTracks (kept, ! kept.empty());
    layOutPanel();

    for (int i : shown)
    {
        if (i >= MixerComponent::maxStemStrips)
            continue;
        const auto c = m_stems.tree.getChild (i);
        auto& s = mixer->stemStrip (i);
        s.setStripName (c.getProperty (IDs::StemDisplayName).toString());
        // Fader and pan notifications arrive later, not within this loop, and a missing property
        // shows as 0.
        s.fader.setValue ((float) (double) c.getProperty (IDs::StemVolume, 0.0), juce::sendNotificationAsync);
        s.panSlider.setValue ((float) (double) c.getProperty (IDs::StemPan, 0.0), juce::sendNotificationAsync);
        s.muteButton.setToggleState ((bool) c.getProperty (IDs::StemMute, false), juce::dontSendNotification);
    }
    mixer->updateFromMixer (stemMixer.get());
    mixer->setStripColours (m_stems.getAudioLabelSet().get());
}

//==============================================================================
void AudioStemController::metronomeVolumeChanged (float volume)
{
    // The async notification may return through trackGainChanged; with the same value, store then
    // writes nothing, which ends the round.
    if (mixer != nullptr && mixPanel != nullptr)
        mixer->metronomeStrip.fader.setValue (volume, juce::sendNotificationAsync);
}

void AudioStemController::metronomePanChanged (double pan)
{
    if (mixer != nullptr && mixPanel != nullptr)
        mixer->metronomeStrip.panSlider.setValue (pan, juce::sendNotificationAsync);
}

void AudioStemController::metronomeEnabledChanged (bool)
{
    showMetronomeMute();
}

void AudioStemController::metronomeAutoOnPlayChanged (bool)
{
    showMetronomeMute();
}

void AudioStemController::showMetronomeMute()
{
    // The M is lit when playback will be heard without clicks: the metronome
    // is off and does not come on with playback. A stop switches an "On Play"
    // metronome off, which leaves the clicks of the next play to come.
    if (mixer != nullptr && mixPanel != nullptr)
        mixer->metronomeStrip.muteButton.setToggleState (! (m_metronome.enabled.get() || m_metronome.autoOnPlay.get()),
                                                         juce::dontSendNotification);
}

void AudioStemController::pianoBarVolumeChanged (float volume)
{
    if (mixer != nullptr)
        mixer->keyboardStrip.fader.setValue (volume, juce::sendNotificationAsync);
}

void AudioStemController::pianoBarPanChanged (float pan)
{
    if (mixer != nullptr)
        mixer->keyboardStrip.panSlider.setValue (pan, juce::sendNotificationAsync);
}

void AudioStemController::pianoBarMuteChanged (bool mute)
{
    if (mixer != nullptr)
        mixer->keyboardStrip.muteButton.setToggleState (mute, juce::dontSendNotification);
}

void AudioStemController::dspDataChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (mixer == nullptr)
        return;
    if (property == IDs::songVolume)
        mixer->mixStrip.fader.setValue ((double) tree.getProperty (property), juce::sendNotificationAsync);
    else if (property == IDs::songMuted)
        mixer->mixStrip.muteButton.setToggleState ((bool) tree.getProperty (property), juce::dontSendNotification);
    else if (property == IDs::isoPan)
        mixer->mixStrip.panSlider.setValue ((double) tree.getProperty (property), juce::sendNotificationAsync);
}
