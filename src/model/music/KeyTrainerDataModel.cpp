/*
 * Steps the playback pitch through a sequence of keys while a loop repeats. The song key comes
 * from the chords model through keyChanged, the sequence is kept as text and parsed into semitone
 * offsets, and stepPass moves through those offsets and writes the current one to dsp.
 * planNextPass runs the same step as a trial, so dsp can be told of the coming pitch ahead of
 * time. Settings live in tree, whose changes are passed on to listeners, while the position and
 * the counters are kept outside it.
 */
#include "music/KeyTrainerDataModel.h"
#include "document/DspDataModel.h"
#include "core/Identifiers.h"
#include "document/TransportModel.h"
#include "music/ChordNames.h"

#include <array>
#include <cmath>

namespace
{
    using OffsetRow = std::array<int, 12>;

    const OffsetRow byFifths { 0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5 };
    const OffsetRow byFourths { 0, 5, 10, 3, 8, 1, 6, 11, 4, 9, 2, 7 };
    const OffsetRow chromaticUp { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    const OffsetRow chromaticDown { 0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 };
    // Six whole steps lead back to the start, so the row then takes the other six keys, beginning
    // 1 semitone up.
    const OffsetRow wholeStepsUp { 0, 2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 11 };
    const OffsetRow wholeStepsDown { 0, 10, 8, 6, 4, 2, 11, 9, 7, 5, 3, 1 };

    const OffsetRow& offsetsForType (int type)
    {
        switch (type)
        {
            case 2: return byFourths;
            case 3: return chromaticUp;
            case 4: return chromaticDown;
            case 5: return wholeStepsUp;
            case 6: return wholeStepsDown;
            // Type 1 and values without a case of their own go round by fifths.
            default: return byFifths;
        }
    }

    juce::StringArray keyNames (const juce::String& text)
    {
        juce::StringArray names;
        names.addTokens (text, " ", "");
        names.removeEmptyStrings();
        return names;
    }

    // Song-file numbers: not a number or below the lower limit gives the lower limit.
    int readLimited (const juce::ValueTree& t, const juce::Identifier& id, int fallback, int low, int high)
    {
        if (! t.isValid() || ! t.hasProperty (id))
            return juce::jlimit (low, high, fallback);
        const double v = t.getProperty (id).toString().trim().getDoubleValue();
        if (std::isnan (v) || v < (double) low)
            return low;
        // The upper limit is applied while the value is still a double, so a huge number cannot
        // overflow the int; fractions are cut off, 2.9 giving 2.
        return (int) std::min (v, (double) high);
    }
}

KeyTrainerDataModel::KeyTrainerDataModel (DspDataModel& dspModel, TransportModel& transportModel, ChordsDataModel& chordsModel)
    : tree (IDs::Trainers), dsp (dspModel), transport (transportModel), chords (chordsModel)
{
    repeatKey.referTo (tree, IDs::KeyTrainerRepeatKey, nullptr, 1);
    repeatSequence.referTo (tree, IDs::KeyTrainerRepeatSequence, nullptr, 1);
    preSemitones.referTo (tree, IDs::KeyTrainerPreSemitones, nullptr, 0);
    predefinedSeq.referTo (tree, IDs::KeyTrainerPredefinedSeq, nullptr, 1);
    enabled.referTo (tree, IDs::KeyTrainerEnabled, nullptr, false);
    keySequence.referTo (tree, IDs::KeyTrainerSequence, nullptr, {});
    tree.addListener (this);
    // From here on keyChanged can arrive at any time; the destructor takes both registrations
    // back, so the chords model must outlive this object.
    chords.listeners.add (this);
}

KeyTrainerDataModel::~KeyTrainerDataModel()
{
    chords.listeners.remove (this);
    tree.removeListener (this);
    listeners.clear();
}

int KeyTrainerDataModel::keyRoot (const juce::String& keyName)
{
    if (keyName.isEmpty() || keyName == "-")
        return -1;
    // A minor name ("F#m") has the pitch class of its root. A name that does
    // not start with a note letter is unreadable, not C or B.
    const int r = chordRootToPitchClass (keyName.toRawUTF8(), false, true);
    return r >= 0 && r <= 11 ? r : -1;
}

juce::String KeyTrainerDataModel::buildKeySequence (int type, juce::String key) const
{
    if (key.isEmpty())
        key = songKey;
    const int root = keyRoot (key);
    if (root < 0)
        return {};
    // The row is chosen by root alone, so a minor key uses the names of the major key on the same
    // root. For root 2 by fifths the pitch classes run 2, 9, 4 and so on.
    const auto& names = noteSpellings[(size_t) root];
    juce::String result;
    for (int offset : offsetsForType (type))
        result << names[(size_t) ((root + offset) % 12)] << " ";
    return result;
}

std::vector<int> KeyTrainerDataModel::parseKeySequence (const char* sequence, const char* key)
{
    const int root = keyRoot (juce::String::fromUTF8 (key));
    std::vector<int> offsets;
    for (const auto& name : keyNames (juce::String::fromUTF8 (sequence)))
    {
        const int p = chordRootToPitchClass (name.toRawUTF8(), true, false);
        // Gives each key's distance above the song key, 0 to 11: F (5) in a song in G (7) gives
        // -2, wrapped to 10.
        offsets.push_back (((p - root) % 12 + 12) % 12);
    }
    return offsets;
}

void KeyTrainerDataModel::rebuildSequence()
{
    if (songKey.isEmpty())
        return;
    currentKeyIndex = 0;
    if (keyRoot (songKey) < 0)
    {
        // No readable key to shift from: no offsets, and the stored sequence stays.
        keyOffsets.clear();
        return;
    }
    // A predefined type replaces the stored text with one built for the current song key; 0 leaves
    // the user's own sequence in place.
    if (predefinedSeq.get() > 0)
        keySequence.setValue (buildKeySequence (predefinedSeq.get(), songKey), nullptr);
    keyOffsets = parseKeySequence (keySequence.get().toRawUTF8(), songKey.toRawUTF8());
    // Takes the shorter way to each key, -5 to 6 semitones: a fifth up (7) becomes a fourth down
    // (-5).
    for (int& o : keyOffsets)
        if (o > 6)
            o -= 12;
}

juce::String KeyTrainerDataModel::validateKeySequence (const char* text, juce::String) const
{
    // An empty result means the text is valid; otherwise it is the message to show or the first
    // name that cannot be read.
    const auto names = keyNames (juce::String::fromUTF8 (text));
    if (names.isEmpty())
        return "Must enter at least ONE Key";
    for (const auto& name : names)
        if (chordRootToPitchClass (name.toRawUTF8(), true, true) == -1)
            return name;
    return {};
}

void KeyTrainerDataModel::setKeySequence (const juce::String& text)
{
    if (text == keySequence.get())
        return;
    if (validateKeySequence (text.toRawUTF8(), songKey).isNotEmpty())
        return;
    // With no song key there is nothing to measure offsets from, so only the text is stored;
    // rebuildSequence parses it once a key is known.
    if (songKey.isNotEmpty())
    {
        currentKeyIndex = 0;
        keyOffsets = parseKeySequence (text.toRawUTF8(), songKey.toRawUTF8());
    }
    keySequence.setValue (text, nullptr);
}

void KeyTrainerDataModel::applyCurrentKey()
{
    if (! enabled.get() || lookingAhead)
        return;
    // An index outside the offsets gives 0, the song's own key, so an empty sequence plays
    // unshifted.
    const int o = currentKeyIndex >= 0 && currentKeyIndex < (int) keyOffsets.size() ? keyOffsets[(size_t) currentKeyIndex] : 0;
    dsp.semitones.setValue (o, nullptr);
}

void KeyTrainerDataModel::setEnabled (bool on)
{
    if (on == enabled.get())
        return;
    if (on)
    {
        // Saved before any step can overwrite the semitones, since switching off returns the pitch
        // to this value. enabled is set last, so listeners find the counters and the sequence
        // ready.
        preSemitones.setValue (dsp.semitones.get(), nullptr);
        finished = false;
        keyRepeatCount = 1;
        sequenceCount = 1;
        currentKeyIndex = 0;
        rebuildSequence();
        enabled.setValue (true, nullptr);
    }
    else
    {
        dsp.setPitchShift (dsp.octaves.get(), preSemitones.get(), dsp.cents.get());
        enabled.setValue (false, nullptr);
    }
}

void KeyTrainerDataModel::keyChanged (const juce::String& key, int, const juce::String& newRealKey)
{
    realKey = newRealKey;
    // The chords model passes the real key first, and that stays the same when only the
    // transposition moves. Without this return, each pitch step that leads to a key notification
    // would restart the sequence at its first key.
    if (key == songKey)
        return;
    if (key == "-")
        songKey.clear();
    else
    {
        songKey = key;
        if (predefinedSeq.get() > 0 && keyRoot (songKey) >= 0)
            keySequence.setValue (buildKeySequence (predefinedSeq.get(), songKey), nullptr);
    }
    listeners.call ([this] (Listener& l) { l.songKeyChanged (songKey); });
    if (enabled.get())
        rebuildSequence();
}

// A request of 0 is an ordinary pass, a negative one goes back a key and a positive one goes
// forward without waiting for the repeats. With repeatKey at 3 a key stays for three passes, as
// keyRepeatCount climbs from 1 to 3 before the next pass moves on.
KeyTrainerDataModel::StepResult KeyTrainerDataModel::stepPass (int request)
{
    const int perKey = repeatKey.get();
    const int n = (int) keyOffsets.size();
    // A repeat count of 0 holds the key for good; only a request moves it.
    if (perKey == 0 && request == 0)
        return StepResult::unchanged;

    bool endOfPractice = false;
    if (request < 0)
    {
        keyRepeatCount = 1;
        currentKeyIndex = n > 0 ? juce::jlimit (0, n - 1, currentKeyIndex - 1) : 0;
        applyCurrentKey();
    }
    else if (request == 0 && keyRepeatCount < perKey)
    {
        ++keyRepeatCount;
    }
    else if (currentKeyIndex + 1 >= n)
    {
        // The cycle just completed is compared, not the next: with repeatSequence at 2, the first
        // end has c = 1 and goes on, the second has c = 2 and finishes. 0 repeats without end.
        // Either way the first key is applied again.
        const int c = sequenceCount;
        sequenceCount = c + 1;
        if (repeatSequence.get() != 0 && c >= repeatSequence.get())
            finished = endOfPractice = true;
        keyRepeatCount = 1;
        currentKeyIndex = 0;
        applyCurrentKey();
    }
    else
    {
        keyRepeatCount = 1;
        currentKeyIndex = std::min (currentKeyIndex + 1, n - 1);
        applyCurrentKey();
    }

    // The transport counts keys from 1. A trial step must not show there.
    if (! lookingAhead)
        transport.looperCurrentLoop.setValue (currentKeyIndex + 1, nullptr);
    return endOfPractice ? StepResult::finished : StepResult::progressed;
}

std::optional<float> KeyTrainerDataModel::nextPassPitchScale()
{
    if (! enabled.get() || finished)
        return {};
    // The next ordinary pass, stepped on the run's state and undone.
    const int index = currentKeyIndex, repeat = keyRepeatCount, cycle = sequenceCount;
    const bool wasFinished = finished;
    // The flag stops stepPass from writing to dsp and the transport, and the saved fields are put
    // back afterwards. A field that stepPass newly changes has to be saved here too, or looking
    // ahead would move the real run.
    lookingAhead = true;
    const auto result = stepPass (0);
    lookingAhead = false;
    const int next = currentKeyIndex;
    currentKeyIndex = index;
    keyRepeatCount = repeat;
    sequenceCount = cycle;
    finished = wasFinished;
    // No value when practice ends or the key stays the same; planNextPass hands that on as 0.
    if (result != StepResult::progressed || next == index || next < 0 || next >= (int) keyOffsets.size())
        return {};
    return DspDataModel::pitchScaleFor (dsp.octaves.get(), keyOffsets[(size_t) next], dsp.cents.get());
}

void KeyTrainerDataModel::planNextPass()
{
    const bool looping = transport.isLooping.get();
    const auto ratio = looping ? nextPassPitchScale() : std::optional<float>();
    dsp.setNextPassPitchScale (ratio.value_or (0.0f));
}

void KeyTrainerDataModel::LoadFromSong (const juce::ValueTree& song)
{
    keyOffsets.clear();
    currentKeyIndex = 0;
    realKey.clear();
    keyRepeatCount = 1;
    sequenceCount = 1;
    finished = false;
    // Switched off first, so that nothing applied during loading changes the pitch.
    enabled.setValue (false, nullptr);

    const bool on = song.isValid() && (bool) song.getProperty (IDs::KeyTrainerEnabled, false);
    repeatKey.setValue (readLimited (song, IDs::KeyTrainerRepeatKey, 1, 0, 1000), nullptr);
    repeatSequence.setValue (readLimited (song, IDs::KeyTrainerRepeatSequence, 1, 0, 1000), nullptr);
    preSemitones.setValue (readLimited (song, IDs::KeyTrainerPreSemitones, 0, -12, 12), nullptr);
    predefinedSeq.setValue (readLimited (song, IDs::KeyTrainerPredefinedSeq, 1, 0, 7), nullptr);

    juce::String sequence;
    if (keyRoot (songKey) >= 0)
    {
        sequence = song.isValid() ? song.getProperty (IDs::KeyTrainerSequence).toString() : juce::String();
        // A missing or unreadable stored sequence is replaced by a predefined one; with type 0
        // that is the row of fifths.
        if (sequence.isEmpty() || validateKeySequence (sequence.toRawUTF8(), songKey).isNotEmpty())
            sequence = buildKeySequence (predefinedSeq.get(), songKey);
    }
    setKeySequence (sequence);
    // Set directly and not through setEnabled, which would overwrite the preSemitones just loaded
    // with the current pitch.
    enabled.setValue (on, nullptr);
    replay();
}

void KeyTrainerDataModel::replay()
{
    // Setting a property to the value it already has sends no notification, so each one is
    // announced by hand for listeners to catch up with the loaded song.
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        valueTreePropertyChanged (tree, name);
    }
}

void KeyTrainerDataModel::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (property == IDs::KeyTrainerEnabled)
    {
        // Refreshed by force, because this callback may run before the cached value's own.
        enabled.forceUpdateOfCachedValue();
        const bool on = enabled.get();
        listeners.call ([on] (Listener& l) { l.keyTrainerEnabledChanged (on); });
    }
    listeners.call ([&] (Listener& l) { l.keyTrainerPropertyChanged (changed, property); });
}
