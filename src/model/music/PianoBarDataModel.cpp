/*
 * Runs a sampled piano that sounds chord markers, and optionally an external MIDI controller,
 * through its own audio device callback. A chord label becomes MIDI notes in voiceChord, which
 * playChord queues in the synth's collector; the player then renders them and the callback applies
 * mute and pan. Settings and song values arrive through two ValueTrees, whose change callback
 * updates the synth, the gains read by the audio thread and the listeners. createSynth has to come
 * before loadSoundSet, which does nothing without a synth and a current device. The active flag
 * records whether the callback is attached, and the start and stop paths depend on it.
 */
#include "music/PianoBarDataModel.h"
#include "rt/TfSynth.h"
#include "rt/TovoSamplerSound.h"
#include "core/Identifiers.h"
#include "music/ChordNames.h"

#include <BinaryData.h>
#include <cmath>

namespace
{
    constexpr float quarterPi = 0.7853982f;

    // Splits a chord quality into its base quality and the extended form it
    // contains: the last-listed extended form found anywhere in the quality
    // wins and cuts the quality before it; then the last-listed base quality
    // found in what is left.
    void splitQuality (const std::string& quality, std::string& base, std::string& extended)
    {
        // Order matters because the scan runs from the back: "maj7" must come after "7", and "69"
        // after "6". So "min7b5" splits into "min" and "7b5", and "maj7" leaves nothing before it,
        // which gives the base "maj".
        static const char* const extendedForms[] = { "7", "9", "11", "13", "maj7", "maj9", "maj11", "maj13", "6", "69", "7b5", "alt7" };
        static const char* const baseQualities[] = { "maj", "min", "dim", "aug", "sus2", "sus4", "5", "1" };
        base.clear();
        extended.clear();
        std::string copy = quality;
        if (! copy.empty())
            for (int i = (int) std::size (extendedForms); --i >= 0;)
            {
                const auto at = copy.rfind (extendedForms[i]);
                if (at != std::string::npos)
                {
                    extended = extendedForms[i];
                    copy = copy.substr (0, at);
                    break;
                }
            }
        if (! copy.empty())
            for (int i = (int) std::size (baseQualities); --i >= 0;)
                if (copy.find (baseQualities[i]) != std::string::npos)
                {
                    base = baseQualities[i];
                    return;
                }
        // A bare "m" is not in the list, since searching for it would also match "maj" and "dim".
        // Text that fits nothing leaves the base empty.
        if (copy == "m")
            base = "min";
        else if (copy.empty())
            base = "maj";
    }

    // Accidentals and the first number of a degree text ("b9", "add#11", "*5").
    // False when the number is missing or outside 1..14.
    bool readDegree (const std::string& text, int& accidentals, int& degree)
    {
        accidentals = 0;
        size_t i = 0;
        for (; i < text.size() && ! std::isdigit ((unsigned char) text[i]); ++i)
        {
            // Other letters are skipped, so "add#11" reads as one sharp and degree 11.
            if (text[i] == 'b')
                --accidentals;
            else if (text[i] == '#')
                ++accidentals;
        }
        degree = 0;
        bool any = false;
        // Stops as soon as the value passes 14, so a long run of digits cannot overflow: "9999"
        // ends at 99 and is refused.
        for (; i < text.size() && std::isdigit ((unsigned char) text[i]) && degree <= 14; ++i)
        {
            degree = degree * 10 + (text[i] - '0');
            any = true;
        }
        return any && degree >= 1 && degree <= 14;
    }

    // The degree must be 1 to 14, as readDegree ensures, because it indexes the table. A sum below
    // zero moves up an octave, so -1 becomes 11.
    int degreeOffset (int degree, int accidentals)
    {
        int s = degreeSemitones[(size_t) degree - 1] + accidentals;
        return s < 0 ? s + 12 : s;
    }

    // At a hard pan the cosine or sine misses zero by a rounding error and can even be slightly
    // negative; this makes that side fully silent.
    float panGain (float value) { return value < 0.0001f ? 0.0f : value; }

    // Decoded once per run, however often the set is loaded; message thread only.
    std::map<juce::String, juce::SynthesiserSound::Ptr>& sampleCache()
    {
        static std::map<juce::String, juce::SynthesiserSound::Ptr> cache;
        return cache;
    }
}

// --- the built-in piano --------------------------------------------------------------

const std::vector<PianoBarDataModel::SampleZone>& PianoBarDataModel::pianoZones()
{
    // The note ranges join without gap or overlap from 21 to 121. A gap would leave keys silent,
    // and an overlap would start two sounds for one key.
    static const std::vector<SampleZone> zones {
        { "F#5", BinaryData::piano_Fs5_wav, BinaryData::piano_Fs5_wavSize, 78, 67, 121, 0.0f, 0.08f },
        { "F#4", BinaryData::piano_Fs4_wav, BinaryData::piano_Fs4_wavSize, 66, 55, 66, 0.0f, 0.08f },
        { "F#3", BinaryData::piano_Fs3_wav, BinaryData::piano_Fs3_wavSize, 54, 43, 54, 0.0f, 0.08f },
        { "F#2", BinaryData::piano_Fs2_wav, BinaryData::piano_Fs2_wavSize, 42, 21, 42, 0.0f, 0.08f },
    };
    return zones;
}

void PianoBarDataModel::loadPianoSounds()
{
    // The name marks the set as loaded, so showing the piano again does not rebuild its sounds.
    if (synth == nullptr || synth->soundSetName == "piano")
        return;
    synth->soundSetName = "piano";
    synth->synth.clearSounds();

    auto& cache = sampleCache();
    for (const auto& zone : pianoZones())
    {
        // The address of embedded data is unique and stays the same for the whole run, so it can
        // serve as the cache key.
        const juce::String key = "bin_" + juce::String ((juce::int64) reinterpret_cast<std::uintptr_t> (zone.data));
        juce::SynthesiserSound::Ptr sound;
        if (auto found = cache.find (key); found != cache.end())
            sound = found->second;
        else
        {
            std::unique_ptr<juce::AudioFormatReader> reader;
            // The last argument tells the stream not to copy the data, which is possible because
            // embedded data lives as long as the program.
            if (synth->formatManager != nullptr)
                reader.reset (synth->formatManager->createReaderFor (
                    std::make_unique<juce::MemoryInputStream> (zone.data, (size_t) zone.size, false)));
            if (reader == nullptr)
            {
                juce::Logger::writeToLog ("ERROR: Failed to load audio sample: bin_resource");
                continue;
            }
            juce::BigInteger notes;
            // setRange takes a first bit and a count, hence the + 1: notes 55 to 66 are 12 bits.
            notes.setRange (zone.lowestNote, zone.highestNote - zone.lowestNote + 1, true);
            auto* piano = new TovoSamplerSound (zone.name, *reader, notes, zone.rootNote, zone.attack, zone.release, 10.0);
            // No decay and full sustain keep the envelope level until the release, so the fading
            // of a held note comes from the recording.
            piano->params.decay = 0.0f;
            piano->params.sustain = 1.0f;
            sound = piano;
            cache[key] = sound;
        }
        synth->synth.addSound (sound);
    }
}

// Sounds still held by a synth have a second reference and stay; once dropped here, a sample is
// decoded again on its next load.
void PianoBarDataModel::purgeUnusedSamples()
{
    auto& cache = sampleCache();
    for (auto it = cache.begin(); it != cache.end();)
    {
        // The cache's own pointer is the last one: nothing plays this sound.
        if (it->second->getReferenceCount() == 1)
            it = cache.erase (it);
        else
            ++it;
    }
}

int PianoBarDataModel::cachedSampleCount()
{
    return (int) sampleCache().size();
}

// --- life cycle ----------------------------------------------------------------------

PianoBarDataModel::PianoBarDataModel (ChordSource& chordSource, juce::ValueTree settings, TransportModel& transportModel,
                                      DspDataModel& dspModel, PitchDataModel& pitchModel)
    : settingsTree (settings.isValid() ? settings : juce::ValueTree (IDs::PianoBar)),
      songTree (IDs::Keyboard),
      chords (chordSource),
      transport (transportModel),
      dsp (dspModel),
      pitch (pitchModel)
{
    bindSettings();
    volume.referTo (songTree, IDs::PB_Volume, nullptr, 1.0f);
    pan.referTo (songTree, IDs::PB_Pan, nullptr, 0.0f);
    mute.referTo (songTree, IDs::PB_Mute, nullptr, false);
    // The volume fader reads the tree: the default before a song sets it.
    volume = volume.getDefault();
    // Listening starts after the bindings and the default volume are set, so none of that calls
    // back into a model still being built.
    settingsTree.addListener (this);
    songTree.addListener (this);
    transport.listeners.add (this);
    dsp.listeners.add (this);
    pitch.addListener (this);
}

PianoBarDataModel::~PianoBarDataModel()
{
    // The callback goes first: the audio thread must no longer enter the player or read the gains
    // while the rest is taken down.
    if (active && deviceManager != nullptr)
        deviceManager->removeAudioCallback (&callback);
    player.setSource (nullptr);
    transport.listeners.remove (this);
    dsp.listeners.remove (this);
    pitch.removeListener (this);
    settingsTree.removeListener (this);
    songTree.removeListener (this);
}

void PianoBarDataModel::bindSettings()
{
    shown.referTo (settingsTree, IDs::PB_Shown, nullptr, false);
    useExtController.referTo (settingsTree, IDs::PB_UseExtController, nullptr, true);
    tone.referTo (settingsTree, IDs::PB_Tone, nullptr, 1.0f);
    soundSet.referTo (settingsTree, IDs::PB_SoundSet, nullptr, "Piano");
    midiDeviceName.referTo (settingsTree, IDs::midiConnDeviceName, nullptr, {});
    midiDeviceIdentifier.referTo (settingsTree, IDs::midiConnDeviceIdentifier, nullptr, {});
    // Kept apart from the cached value because that may already hold the new state when setShown
    // is called for a change in the tree.
    shownState = shown.get();
}

void PianoBarDataModel::createSynth (juce::AudioFormatManager* formats)
{
    // The player keeps a plain pointer to its source, so it must let go before the assignment
    // below destroys the old synth.
    player.setSource (nullptr);
    synth = std::make_unique<TfSynth> (&keyboardState, formats, 24);
    player.setSource (synth.get());
    // Volume changes reach a synth only while it exists, so a new one has to be given the current
    // value.
    synth->volume = volume.get();
}

void PianoBarDataModel::releaseSynth()
{
    // Must run while the synth still exists, since stopAudio skips its work without one and would
    // leave the callback attached.
    stopAudio();
    player.setSource (nullptr);
    if (synth != nullptr)
        synth->releaseResources();
    synth.reset();
}

// A value missing from the song falls back to its default instead of keeping the previous song's.
// Changed values pass through valueTreePropertyChanged, which updates the synth and the gains.
void PianoBarDataModel::LoadFromSong (const juce::ValueTree& song)
{
    volume.setValue (song.getProperty (IDs::PB_Volume, 1.0f), nullptr);
    pan.setValue (song.getProperty (IDs::PB_Pan, 0.0f), nullptr);
    mute.setValue (song.getProperty (IDs::PB_Mute, false), nullptr);
}

// --- audio on and off ----------------------------------------------------------------

void PianoBarDataModel::loadSoundSet()
{
    // Leaves quietly when something is missing, so a later call, for instance the next setShown
    // (true), can try again.
    if (synth == nullptr || active || deviceManager == nullptr || deviceManager->getCurrentAudioDevice() == nullptr)
        return;
    loadPianoSounds();
    startAudio();
}

// Expects a device manager; loadSoundSet has checked it.
void PianoBarDataModel::startAudio()
{
    deviceManager->addAudioCallback (&callback);
    if (useExtController.get())
        connectMidiInput (true);
    active = true;
}

// Both callers have checked the synth and the device manager. The flag is cleared last because
// connectMidiInput reads it.
void PianoBarDataModel::stopNotesAndDetach (bool allowTail)
{
    keyboardState.reset();
    // Resetting the keyboard state sends no note-offs, so the voices are stopped separately.
    // Channel 0 addresses all channels.
    synth->synth.allNotesOff (0, allowTail);
    connectMidiInput (false);
    deviceManager->removeAudioCallback (&callback);
    active = false;
}

void PianoBarDataModel::stopAudio()
{
    if (synth != nullptr && active && deviceManager != nullptr)
        stopNotesAndDetach (false);
}

void PianoBarDataModel::connectMidiInput (bool connect)
{
    if (deviceManager == nullptr)
        return;
    const juce::String id = midiDeviceIdentifier.get();
    if (connect)
    {
        if (id.isNotEmpty())
            deviceManager->setMidiInputDeviceEnabled (id, true);
        if (synth == nullptr)
            return;
        // Removing first keeps a repeated connect from registering the collector twice, which
        // would deliver each note twice.
        deviceManager->removeMidiInputDeviceCallback (id, &synth->midiCollector);
        // With no identifier, JUCE passes on the messages of all enabled inputs; with one, the
        // device must have been enabled above.
        if (id.isEmpty() || deviceManager->isMidiInputDeviceEnabled (id))
            deviceManager->addMidiInputDeviceCallback (id, &synth->midiCollector);
    }
    else
    {
        if (active && synth != nullptr)
        {
            // Once the input is cut off, the note-offs of keys still held down never arrive, so
            // the notes are ended here, with their release.
            keyboardState.reset();
            synth->synth.allNotesOff (0, true);
        }
        if (synth != nullptr)
            deviceManager->removeMidiInputDeviceCallback (id, &synth->midiCollector);
    }
}

void PianoBarDataModel::setShown (bool show)
{
    // Also ends the recursion: the setValue below calls valueTreePropertyChanged, which calls back
    // here and finds the state already set.
    if (show == shownState)
        return;
    shownState = show;
    shown.setValue (show, nullptr);
    if (show)
    {
        if (! active)
            loadSoundSet();
    }
    else if (active && ! useExtController.get() && synth != nullptr && deviceManager != nullptr)
    {
        // With an external controller the piano keeps sounding while hidden.
        stopNotesAndDetach (false);
    }
    listeners.call ([show] (Listener& l) { l.pianoBarShownChanged (show); });
}

// --- chords --------------------------------------------------------------------------

std::vector<int> PianoBarDataModel::voiceChord (const juce::String& label)
{
    // No notes for these labels, so playChord just releases the previous chord. Other labels give
    // the bass first and then the chord tones upwards, an order playChord relies on.
    if (label.isEmpty() || label == "N" || label == "%")
        return {};

    std::string root, quality, modifier, bass;
    std::vector<std::string> extensions;
    parseChordLabel (label.toStdString(), root, quality, modifier, bass, &extensions);

    // Modifier items: "add9", "omit5", "*5", "b13"; the first unreadable one ends the list.
    for (const auto& item : juce::StringArray::fromTokens (juce::String (modifier), ",", ""))
    {
        auto text = item.toStdString();
        bool removing = false;
        // rfind with position 0 tests for a prefix without searching the rest of the text.
        if (text.rfind ("add", 0) == 0)
            text = text.substr (3);
        else if (text.rfind ("omit", 0) == 0)
            removing = true, text = text.substr (4);
        else if (text.rfind ("*", 0) == 0)
            removing = true, text = text.substr (1);
        int accidentals = 0, degree = 0;
        if (! readDegree (text, accidentals, degree))
            break;
        // Rewrites the item in the form the loop over the extensions reads: "omit5" becomes "*5"
        // and "add#11" becomes "#11".
        extensions.push_back ((removing ? "*" : "") + std::string (accidentals < 0 ? (size_t) -accidentals : 0, 'b')
                              + std::string (accidentals > 0 ? (size_t) accidentals : 0, '#') + std::to_string (degree));
    }

    std::string base, extended;
    splitQuality (quality, base, extended);
    // One slot per semitone above the root, over two octaves; the triad and the extension are
    // merged into it.
    std::array<bool, 24> slots {};
    if (auto t = triadToneSets.find (base); t != triadToneSets.end())
        for (size_t i = 0; i < 24; ++i)
            slots[i] = slots[i] || t->second[i];
    if (auto e = extensionToneSets.find (extended == "alt7" ? "7alt" : extended); e != extensionToneSets.end())
        for (size_t i = 0; i < 24; ++i)
            slots[i] = slots[i] || e->second[i];
    slots[0] = true;

    for (const auto& entry : extensions)
    {
        const bool removing = ! entry.empty() && entry[0] == '*';
        int accidentals = 0, degree = 0;
        // Entries apply in order, so a later one overrides an earlier one on the same slot. The
        // remainder keeps a sharpened high degree inside the array.
        if (readDegree (entry, accidentals, degree))
            slots[(size_t) (degreeOffset (degree, accidentals) % 24)] = ! removing;
    }

    int rootNote = noteNameToMidiNumber (root + "3");
    if (rootNote < 0)
        return {};
    // Keeps the chord out of the low register: a root at 50 moves up to 62, while one at 55 stays.
    if (rootNote < 52)
        rootNote += 12;

    int bassNote = rootNote - 12;
    int accidentals = 0, degree = 0;
    // The bass is a degree counted from the root, such as "5" or "b7". For "1" or an unreadable
    // text the bass stays an octave below the root.
    if (! bass.empty() && bass != "1" && readDegree (bass, accidentals, degree))
    {
        const int offset = degreeOffset (degree, accidentals) % 12;
        const int pc = chordRootToPitchClass (root.c_str());
        // The offset is spelled as a note name in the root's own key, because noteNameToMidiNumber
        // works from names.
        const char* key = pc >= 0 && pc < 12 ? noteSpellings[(size_t) pc][(size_t) pc] : "N";
        const std::string name = spellNoteInKey (key, offset, ! isMajorQuality (quality.c_str()));
        const int b = noteNameToMidiNumber (name + "3");
        // Keeps the bass more than 8 semitones below the root. With a root of 60, a bass at 51
        // stays, while one at 55 drops to 43.
        if (b >= 0)
            bassNote = b < rootNote - 8 ? b : b - 12;
    }

    // An altered fifth replaces the perfect one, which would clash with it a semitone away. Slot
    // 18, the same pitch an octave up, does not count.
    if (slots[7] && (slots[6] || slots[8]))
        slots[7] = false;
    // Forces the major third and the flat fifth. Coming after the extension loop, this also brings
    // them back if a modifier removed them.
    if (extended == "alt7")
        slots[6] = slots[4] = true;

    // With slots 0, 4 and 7 on a root of 60 and no bass of its own, the result is 48, 60, 64, 67.
    std::vector<int> notes { bassNote };
    for (int i = 0; i < 24; ++i)
        if (slots[(size_t) i])
            notes.push_back (rootNote + i);
    return notes;
}

void PianoBarDataModel::queueNote (bool on, int note, juce::uint8 velocity)
{
    // A transposition may push a note off the keyboard: it is left out.
    if (synth == nullptr || note < 0 || note > 127)
        return;
    auto message = on ? juce::MidiMessage::noteOn (1, note, velocity) : juce::MidiMessage::noteOff (1, note, (juce::uint8) 0);
    // The collector places messages by their time in seconds on this same clock, so an unstamped
    // message would not be timed correctly.
    message.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
    synth->midiCollector.addMessageToQueue (message);
}

// An empty label means stop: the held notes are released and nothing new starts.
void PianoBarDataModel::playChord (const juce::String& label, int transpose, bool onlyIfActive)
{
    if (onlyIfActive && ! active)
        return;
    // heldNotes are stored untransposed, so they are released with the shift they were started
    // with, before it is replaced. A 60 started at +2 sounds as 62 and has to end as 62.
    for (int h : heldNotes)
        queueNote (false, h + chordTransposition, 0);
    heldNotes.clear();
    chordTransposition = transpose;
    if (label.isEmpty())
        return;

    heldNotes = voiceChord (label);
    // The first note is the bass and is played a little softer than the chord above it.
    for (size_t i = 0; i < heldNotes.size(); ++i)
        queueNote (true, heldNotes[i] + transpose, (juce::uint8) (i == 0 ? 81 : 102));
}

// Expects the markers in ascending start time. With markers at 0, 2 and 4, a time of 2.5 stops at
// the third and picks index 1; a time before the first gives -1.
void PianoBarDataModel::playChordAt (double t)
{
    const auto markers = chords.chordMarkers();
    const int count = (int) markers.size();

    int start = 0;
    // Normal playback resumes the search at the current chord; after a jump back, that chord
    // starts later than t and the search begins again at the first marker.
    if (currentChordIndex >= 0 && currentChordIndex < count && markers[(size_t) currentChordIndex].startTime <= t)
        start = currentChordIndex;
    // Holds when no later marker is met, and becomes -1 for an empty list.
    int found = count - 1;
    for (int i = start; i < count; ++i)
    {
        const double s = markers[(size_t) i].startTime;
        // A playhead that falls short of a marker by a rounding error, such as 1.999995 for 2.0,
        // already counts as having reached it.
        if (std::abs (s - t) < 0.00001)
        {
            found = i;
            break;
        }
        if (s > t)
        {
            found = i - 1;
            break;
        }
    }

    // The playhead reports many times within one chord; without this the chord would be struck
    // again at each report.
    if (found == currentChordIndex)
        return;
    currentChordIndex = found;
    if (found >= 0)
        playChord (markers[(size_t) found].label, chords.chordTrackTransposition(), false);
}

// --- callbacks -----------------------------------------------------------------------

void PianoBarDataModel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Serves both the settings tree and the song tree; the property name alone tells them apart.
    if (property == IDs::PB_Shown)
    {
        setShown ((bool) tree.getProperty (property));
    }
    else if (property == IDs::PB_Volume)
    {
        // The cached value may not have seen this change yet, so it is refreshed before being
        // read. The other branches do the same.
        volume.forceUpdateOfCachedValue();
        if (synth != nullptr)
            synth->volume = volume.get();
        const float v = volume.get();
        listeners.call ([v] (Listener& l) { l.pianoBarVolumeChanged (v); });
    }
    else if (property == IDs::PB_Pan)
    {
        pan.forceUpdateOfCachedValue();
        const float p = pan.get();
        // Maps pan -1 to 1 onto a quarter circle, so the squares of the two gains add up to 1 and
        // the loudness stays even. The centre gives about 0.707 on both sides, and -1 gives 1 and
        // 0.
        const float angle = p * quarterPi + quarterPi;
        leftGain = panGain (std::cos (angle));
        rightGain = panGain (std::sin (angle));
        listeners.call ([p] (Listener& l) { l.pianoBarPanChanged (p); });
    }
    else if (property == IDs::PB_Mute)
    {
        mute.forceUpdateOfCachedValue();
        const bool m = mute.get();
        // A copy for the audio callback, which reads this and not the cached value.
        muted = m;
        listeners.call ([m] (Listener& l) { l.pianoBarMuteChanged (m); });
    }
    else if (property == IDs::PB_UseExtController)
    {
        useExtController.forceUpdateOfCachedValue();
        if (useExtController.get())
        {
            // A running piano just needs the input; otherwise the sounds and the callback have to
            // be set up too, which connects the input as well.
            if (active)
                connectMidiInput (true);
            else
                loadSoundSet();
        }
        else
        {
            connectMidiInput (false);
            // Hidden and without a controller, the piano has no reason to stay attached to the
            // device.
            if (! shown.get() && active)
                stopAudio();
        }
    }
}

void PianoBarDataModel::playheadTimeChanged (double time)
{
    // Moving the playhead while stopped therefore sounds no chords.
    if (transport.playState.get() == PlayState::playing && chords.autoPlayChords())
        playChordAt (time);
}

void PianoBarDataModel::playStateChanged (PlayState state)
{
    // Releases the held chord with its own transposition; when the piano is not attached there is
    // nothing to release.
    if (state != PlayState::playing)
        playChord ({}, chordTransposition, true);
}

void PianoBarDataModel::dspDataChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == IDs::masterVolume)
    {
        if (synth != nullptr)
            synth->masterGain = (float) tree.getProperty (property);
    }
    else if (property == IDs::tuning_semitones || property == IDs::tuning_octaves)
    {
        // The sounding chord is released, not shifted; playback strikes a chord again when it
        // reaches another marker.
        playChord ({}, chordTransposition, true);
    }
}

void PianoBarDataModel::pitchModelReset()
{
    keyboardState.reset();
    highlightGroups.clear();
    keyColours.fill (juce::Colours::transparentBlack);
}

void PianoBarDataModel::pitchGroupChanged (const juce::String& name, int kind, bool added)
{
    if (kind != 2)
        return;
    if (added)
    {
        // Creates an empty group for a new name and leaves an existing one as it is.
        highlightGroups[name];
        return;
    }
    if (auto group = highlightGroups.find (name); group != highlightGroups.end())
    {
        // A group may hold notes beyond the colour table, so each is checked before its key is
        // cleared. The colours go before the group, which is the record of the keys involved.
        for (int note : group->second)
            if (note >= 0 && note < (int) keyColours.size())
                keyColours[(size_t) note] = juce::Colours::transparentBlack;
        highlightGroups.erase (group);
    }
}

// --- device callback -------------------------------------------------------------------

void PianoBarDataModel::Callback::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                                    float* const* outputs, int numOutputs, int numSamples,
                                                                    const juce::AudioIODeviceCallbackContext& context)
{
    // Rendering comes first because the gains work on the finished samples.
    player.audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);
    if (numOutputs < 1)
        return;
    // Checked after rendering, so queued notes are still consumed and voices still advance while
    // muted; unmuting then does not release a backlog.
    if (model.muted.load())
    {
        for (int ch = 0; ch < numOutputs; ++ch)
            if (outputs[ch] != nullptr)
                juce::FloatVectorOperations::clear (outputs[ch], numSamples);
        return;
    }
    // JUCE may pass null for an unused channel. With a single output just the left gain applies,
    // and channels past the second keep the player's level.
    if (outputs[0] != nullptr)
        juce::FloatVectorOperations::multiply (outputs[0], model.leftGain.load(), numSamples);
    if (numOutputs > 1 && outputs[1] != nullptr)
        juce::FloatVectorOperations::multiply (outputs[1], model.rightGain.load(), numSamples);
}

void PianoBarDataModel::Callback::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // Lets the player prepare the synth for the device's sample rate and block size before the
    // first block.
    player.audioDeviceAboutToStart (device);
}

void PianoBarDataModel::Callback::audioDeviceStopped()
{
    player.audioDeviceStopped();
}
