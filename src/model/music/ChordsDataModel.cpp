/*
 * Binds one song's tonal ValueTree to cached values and tells listeners when its key,
 * transposition, tuning or chords change. A playback shift arrives from m_dsp through
 * dspDataChanged, becomes a whole-semitone transposition and leads to a new shown key, derived
 * from the real key. Key and transposition edits made through the tree, undo and redo included,
 * come back through the ValueTree callbacks, which refresh the cached values before listeners hear
 * of them. attachToSong swaps the tree and, the first time, registers with m_dsp, so no shift is
 * followed before a song is attached.
 */
#include "music/ChordsDataModel.h"
#include "music/ChordNames.h"
#include "core/Identifiers.h"

#include <cmath>

namespace
{
    bool isNoKey (const juce::String& k)
    {
        // An empty name and "-" both mean no key; "-" is the default that bindKeyAndTransposition
        // gives a tree with no stored key.
        return k.isEmpty() || k == "-";
    }

    bool isMinorKey (const juce::String& k)
    {
        return k.endsWithChar ('m');
    }

    int rootOf (const juce::String& k)
    {
        return chordRootToPitchClass (k.toRawUTF8());
    }

    // The name of a pitch class as the given key spells it; empty when the
    // key cannot be read.
    juce::String spellInKeyRow (const juce::String& keyName, int pitchClass)
    {
        const auto index = ChordsDataModel::keyNameToIndex (keyName);
        if (index < 0)
            return {};
        const NoteSpellingRow* row = &noteSpellings[(size_t) index];
        // A major key may have a row of its own in keySpellingTable, found by its exact text,
        // which then replaces the row chosen by index. Minor keys (12 and up) keep the indexed
        // row.
        if (index < 12)
            if (auto it = keySpellingTable.find (keyName.toStdString()); it != keySpellingTable.end())
                row = it->second;
        // Callers pass sums such as root + 9, so the value is wrapped into 0 to 11 here; the inner
        // + 12 keeps a negative one from becoming a negative index.
        return (*row)[(size_t) ((pitchClass % 12 + 12) % 12)];
    }

    // Nearest integer, halves to the even neighbour.
    int roundHalfEven (float x)
    {
        const float r = std::round (x);
        // std::round takes halves away from zero, so an exact half is halved, rounded and doubled
        // instead: 2.5 gives 2 * round (1.25) = 2, and 1.5 gives 2 * round (0.75) = 2.
        if (std::abs (x - std::trunc (x)) == 0.5f)
            return (int) (2.0f * std::round (x * 0.5f));
        return (int) r;
    }
}

// Runs again for every attached tree. The null undo manager means that plain assignment to these
// values cannot be undone; setters that support undo pass their manager to setValue. The defaults
// show only where the tree lacks the property.
void ChordsDataModel::bindKeyAndTransposition()
{
    estimatedTuning.referTo (tonalTree, IDs::EstimatedTuning, nullptr, 440.0f);
    estimatedCentsOff.referTo (tonalTree, IDs::EstimatedCentsOff, nullptr, 0.0f);
    key.referTo (tonalTree, IDs::Key, nullptr, "-");
    realKey.referTo (tonalTree, IDs::RealKey, nullptr, "-");
    pitchTranspose.referTo (tonalTree, IDs::PitchTranspose, nullptr, 0);
    userTranspose.referTo (tonalTree, IDs::UserTranspose, nullptr, 0);
    octaveTranspose.referTo (tonalTree, IDs::OctaveTranspose, nullptr, 0);
    pitchChangesTranspose.referTo (tonalTree, IDs::PitchChangesTranspose, nullptr, true);
}

ChordsDataModel::ChordsDataModel (Neighbours& neighbours, DspDataModel* dsp, juce::ValueTree tonal)
    : tonalTree (tonal), m_neighbours (neighbours), m_dsp (dsp)
{
    bindKeyAndTransposition();
    beatSync.referTo (tonalTree, IDs::BeatSync, nullptr, true);
    analyzeBassRoot.referTo (tonalTree, IDs::AnalyzeBassRoot, nullptr, false);
    chordNotationFormat.referTo (tonalTree, IDs::ChordNotationFormat, nullptr, 0);
    simplifyTo.referTo (tonalTree, IDs::SimplifyTo, nullptr, 3);

    chordsTree = tonalTree.getChildWithName (IDs::Chords);
    if (! chordsTree.isValid())
    {
        chordsTree = juce::ValueTree (IDs::Chords);
        tonalTree.appendChild (chordsTree, nullptr);
    }
    // Registered last, so that adding the missing "Chords" child above does not call back into a
    // half-built model.
    tonalTree.addListener (this);
}

ChordsDataModel::~ChordsDataModel()
{
    tonalTree.removeListener (this);
    // needsDspRegistration turns false only when attachToSong has added this object to m_dsp, so a
    // model that never had a song has nothing to remove.
    if (! needsDspRegistration && m_dsp != nullptr)
        m_dsp->listeners.remove (this);
}

double ChordsDataModel::songLength() const
{
    return m_neighbours.songLength();
}

int ChordsDataModel::getTranspose() const
{
    // A playback shift of 2 with a user transposition of -1 gives 1; when chords do not follow the
    // pitch, the same values give -1.
    return pitchChangesTranspose.get() ? pitchTranspose.get() + userTranspose.get() : userTranspose.get();
}

int ChordsDataModel::transposeOfShift (int semitones, int cents)
{
    // 1 semitone and 50 cents give 1.5 and so 2; 2 semitones and 50 cents give 2.5 and also 2.
    return roundHalfEven ((float) semitones + (float) cents * 0.01f);
}

int ChordsDataModel::keyNameToIndex (const juce::String& keyName)
{
    if (isNoKey (keyName))
        return -1;
    const auto pc = rootOf (keyName);
    if (pc < 0)
        return -1;  // not a note name: no key rather than a made-up one
    // Major keys take 0 to 11 and minor keys 12 to 23: "C" gives 0, "Am" gives 9 + 12 = 21.
    return isMinorKey (keyName) ? pc + 12 : pc;
}

void ChordsDataModel::setKey (juce::String& k, bool keyIsShown, bool changePitch, juce::UndoManager* undoManager)
{
    // Without changePitch the transposition stays put and the missing one of the two names is
    // worked out from the other: shown to real with the negated transposition, real to shown with
    // the plain one.
    if (! changePitch)
    {
        juce::String real, shown;
        if (keyIsShown)
        {
            real = transposeKeyName (k.toStdString(), -getTranspose());
            shown = k;
            k = real;
        }
        else
        {
            real = k;
            shown = transposeKeyName (k.toStdString(), getTranspose());
        }
        realKey.setValue (real, undoManager);
        key.setValue (shown, undoManager);
    }
    else
    {
        // The real key keeps its root; a change between major and minor
        // moves it to its relative key first.
        const juce::String current = realKey.get();
        if (! isNoKey (k) && ! isNoKey (current) && isMinorKey (k) != isMinorKey (current))
        {
            const auto root = rootOf (current);
            // The relative minor lies 9 semitones above a major root, the relative major 3 above a
            // minor one: from C (0) to 9, "Am"; from Am (9) to 12, which wraps to 0, "C".
            const auto relative = spellInKeyRow (current, isMinorKey (k) ? root + 9 : root + 3);
            if (root >= 0 && relative.isNotEmpty())
                realKey.setValue (isMinorKey (k) ? relative + "m" : relative, undoManager);
        }

        int d = 0;
        const juce::String real = realKey.get();
        if (! isNoKey (k) && ! isNoKey (real) && rootOf (k) >= 0 && rootOf (real) >= 0)
        {
            // A minor root counts 3 higher, as its relative major, so both keys are compared on
            // one scale. The result is folded to the shorter way, -6 to 5: from C to D gives 2,
            // from C to A gives 9 and so -3, and a distance of 6 becomes -6.
            d = ((rootOf (k) + (isMinorKey (k) ? 3 : 0)) - (rootOf (real) + (isMinorKey (real) ? 3 : 0)) + 24) % 12;
            if (d > 5)
                d -= 12;
        }
        // The shown key is written first, inside the transaction: it must
        // follow a real key that became its relative even when the
        // transposition stays, and undo must restore it with the rest.
        const int newTranspose = pitchChangesTranspose.get() ? d + userTranspose.get() : userTranspose.get();
        key.setValue (juce::String (transposeKeyName (real.toStdString(), newTranspose)), undoManager);
        setPitchTranspose (d, undoManager);
    }

    if (undoManager != nullptr)
    {
        // Named once the edits exist: before that, the undo manager reports
        // the previous transaction's name, not the one about to start.
        if (undoManager->getNumActionsInCurrentTransaction() > 0 && undoManager->getCurrentTransactionName().isEmpty())
            undoManager->setCurrentTransactionName ("Change Key");
        // Closes the transaction, so the next undoable edit is not merged with this key change.
        undoManager->beginNewTransaction();
    }
}

// Call it after any change to the values getTranspose reads, or the shown key keeps the old
// transposition. The real key is written back unchanged, which stores it in the tree even where
// only the default was in use.
void ChordsDataModel::rederiveShownKey (juce::UndoManager* undoManager)
{
    juce::String real = realKey.get();
    const auto shown = juce::String (transposeKeyName (real.toStdString(), getTranspose()));
    realKey.setValue (real, undoManager);
    key.setValue (shown, undoManager);
}

void ChordsDataModel::sendTransposeChanged()
{
    listeners.call ([this] (Listener& l)
                    { l.transposeChanged (pitchTranspose.get(), userTranspose.get(), octaveTranspose.get(),
                                          pitchChangesTranspose.get()); });
}

void ChordsDataModel::setPitchTranspose (int semitones, juce::UndoManager* undoManager)
{
    // An unchanged value ends here, with no new shown key and no notification, so setKey cannot
    // leave the writing of the shown key to this method.
    if (semitones == pitchTranspose.get())
        return;
    pitchTranspose.setValue (semitones, undoManager);
    rederiveShownKey (nullptr);
    sendTransposeChanged();
}

void ChordsDataModel::setOctaveTranspose (int octaves)
{
    if (octaves == octaveTranspose.get())
        return;
    octaveTranspose = octaves;
    sendTransposeChanged();
}

void ChordsDataModel::setUserTranspose (int semitones)
{
    // Unlike the pitch and octave setters, this one has no early return: listeners are told even
    // when the value stays the same.
    userTranspose = semitones;
    rederiveShownKey (nullptr);
    sendTransposeChanged();
}

void ChordsDataModel::setPitchChangesTranspose (bool follows)
{
    pitchChangesTranspose = follows;
    rederiveShownKey (nullptr);
    sendTransposeChanged();
}

void ChordsDataModel::updateTransposeFromDsp()
{
    auto* dsp = m_dsp;
    if (dsp == nullptr)
        return;
    // Semitones and cents merge into one whole-semitone value; octaves stay separate and never
    // enter getTranspose, since they leave key and chord names alone.
    setPitchTranspose (transposeOfShift (dsp->semitones.get(), dsp->cents.get()), nullptr);
    setOctaveTranspose (dsp->octaves.get());
}

void ChordsDataModel::dspDataChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == IDs::pitch_scale)
        updateTransposeFromDsp();
    else if (property == IDs::tuning_octaves && m_dsp != nullptr)
        setOctaveTranspose (m_dsp->octaves.get());
}

void ChordsDataModel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears of changes in child trees, such as a chord marker's times;
    // only the tonal tree's own properties matter here.
    if (tree != tonalTree)
        return;
    if (property == IDs::Key || property == IDs::RealKey)
    {
        // The CachedValues are listeners of the same tree and may not have been called yet, so
        // they are refreshed by force; otherwise listeners could be handed the value from before
        // the change or the undo.
        key.forceUpdateOfCachedValue();
        realKey.forceUpdateOfCachedValue();
        const juce::String real = realKey.get(), shown = key.get();
        const int transpose = getTranspose();
        listeners.call ([&] (Listener& l) { l.keyChanged (real, transpose, shown); });
    }
    else if (property == IDs::PitchTranspose || property == IDs::OctaveTranspose)
    {
        if (property == IDs::PitchTranspose)
            pitchTranspose.forceUpdateOfCachedValue();
        else
            octaveTranspose.forceUpdateOfCachedValue();
        sendTransposeChanged();
    }
}

void ChordsDataModel::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // An undo or redo that puts an older chords tree back.
    if (parent == tonalTree && child.hasType (IDs::Chords) && child != chordsTree)
        setChordsTree (child, nullptr);
}

void ChordsDataModel::extendChordsToSongBounds (juce::ValueTree& chords, double length)
{
    if (! chords.isValid())
        chords = juce::ValueTree (IDs::Chords);
    const auto n = chords.getNumChildren();
    if (n == 0)
        return;
    // With a single marker both lines hit the same child, which then spans the whole song. The
    // null undo manager keeps this stretching out of the undo history.
    chords.getChild (0).setProperty (IDs::startTime, 0.0, nullptr);
    chords.getChild (n - 1).setProperty (IDs::endTime, length > 0.0 ? length : 1.0, nullptr);
}

void ChordsDataModel::setChordsTree (juce::ValueTree newChords, juce::UndoManager* undoManager)
{
    extendChordsToSongBounds (newChords, songLength());
    const auto index = tonalTree.indexOf (chordsTree);
    // Removal and appending share the undo manager, so one undo takes the new tree out and puts
    // the old one back; valueTreeChildAdded then makes the old one current. An index of -1 means
    // the current tree was never a child, and nothing is removed.
    if (index >= 0)
        tonalTree.removeChild (index, undoManager);
    // Set before appending, so the child-added notification knows it.
    chordsTree = newChords;
    tonalTree.appendChild (chordsTree, undoManager);
    listeners.call ([this, undoManager] (Listener& l) { l.chordsChanged (chordsTree, undoManager); });
}

void ChordsDataModel::clearChords (juce::UndoManager* undoManager)
{
    const auto length = songLength();
    juce::ValueTree chords (IDs::Chords);
    juce::ValueTree marker (IDs::Marker);
    marker.setProperty (IDs::startTime, 0.0, nullptr);
    marker.setProperty (IDs::endTime, length > 0.0 ? length : 1.0, nullptr);
    marker.setProperty (IDs::markerText, "N", nullptr);
    chords.appendChild (marker, nullptr);
    setChordsTree (chords, undoManager);
}

void ChordsDataModel::setChordNotationFormat (int format)
{
    chordNotationFormat = format;
    listeners.call ([format] (Listener& l) { l.chordNotationFormatChanged (format); });
}

void ChordsDataModel::setEstimatedTuning (double tuningHz, double centsOff, juce::UndoManager* undoManager)
{
    // The values are narrowed to float on storing, and listeners get the stored floats, not the
    // doubles passed in.
    estimatedTuning.setValue ((float) tuningHz, undoManager);
    estimatedCentsOff.setValue ((float) centsOff, undoManager);
    const auto hz = estimatedTuning.get(), cents = estimatedCentsOff.get();
    listeners.call ([hz, cents] (Listener& l) { l.tuningChanged (hz, cents); });
}

void ChordsDataModel::attachToSong (juce::ValueTree tonal, juce::UndoManager* undoManager)
{
    if (needsDspRegistration && m_dsp != nullptr)
    {
        m_dsp->listeners.add (this);
        needsDspRegistration = false;
    }

    // The listener is tied to this ValueTree object, so it is taken off before the reassignment
    // and put on the new tree after it; edits to the previous song no longer reach the model.
    tonalTree.removeListener (this);
    tonalTree = tonal;
    tonalTree.addListener (this);

    chordsTree = tonalTree.getChildWithName (IDs::Chords);
    lastRecognizer.reset();

    bindKeyAndTransposition();
    // "BeatSync" and "AnalyzeBassRoot" stay with the first tree: they hold for the run.

    chordNotationFormat.referTo (tonalTree, IDs::ChordNotationFormat, nullptr,
                                 m_neighbours.chordNotationFormatSetting());

    // A song that already has chords keeps showing them all; others start from the setting.
    int simplifyDefault = 3;
    // One marker or none counts as a song without chords, because clearChords leaves a single "N"
    // marker. The default matters only when the tree stores no SimplifyTo of its own.
    if (chordsTree.getNumChildren() <= 1)
        simplifyDefault = juce::jlimit (0, 3, m_neighbours.simplifyChordsSetting());
    simplifyTo.referTo (tonalTree, IDs::SimplifyTo, nullptr, simplifyDefault);

    // A song with no "Chords" child gets a new empty tree here that is not yet part of tonalTree;
    // setChordsTree adds the first real one.
    extendChordsToSongBounds (chordsTree, songLength());

    // The stored shown key wins: the real key is worked out again from it and the song's
    // transposition, so the two agree before they are announced.
    juce::String shown = key.get();
    setKey (shown, true, false, nullptr);

    // The new tree's values replaced the old ones without a notification:
    // the key display, the key trainer and the chord spelling learn this
    // song's key and transposition here, before its chords arrive.
    announceKeyAndTransposition();
    const auto hz = estimatedTuning.get(), cents = estimatedCentsOff.get();
    listeners.call ([hz, cents] (Listener& l) { l.tuningChanged (hz, cents); });
    listeners.call ([this, undoManager] (Listener& l) { l.chordsChanged (chordsTree, undoManager); });
}

void ChordsDataModel::announceKeyAndTransposition()
{
    sendTransposeChanged();
    const juce::String real = realKey.get(), shown = key.get();
    const int transpose = getTranspose();
    listeners.call ([&] (Listener& l) { l.keyChanged (real, transpose, shown); });
}
