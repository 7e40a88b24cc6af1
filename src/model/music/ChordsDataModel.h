// The harmony of the current song: chord markers, the key as recorded and as
// shown, the tuning estimate and the transposition chords and key are shown in.
#pragma once

#include <JuceHeader.h>
#include <array>
#include <memory>

#include "document/DspDataModel.h"

class ChordRecognizer;

class ChordsDataModel : public juce::ValueTree::Listener,
                        public DspDataModel::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void chordsChanged (juce::ValueTree& /*chords*/, juce::UndoManager*) {}
        virtual void keyChanged (const juce::String& /*realKey*/, int /*transpose*/, const juce::String& /*shownKey*/) {}
        virtual void tuningChanged (float /*tuningHz*/, float /*centsOff*/) {}
        virtual void transposeChanged (int /*pitchTranspose*/, int /*userTranspose*/, int /*octaveTranspose*/,
                                       bool /*pitchChangesTranspose*/) {}
        virtual void chordNotationFormatChanged (int /*format*/) {}
    };

    // What the model reads from its neighbours: the view's song length and two
    // settings. The application implements it from the "ViewArea" model and
    // its settings; a reference track's model gets the analysis commands' one.
    class Neighbours
    {
    public:
        virtual ~Neighbours() = default;
        virtual double songLength() = 0;                // end of the view's total range
        virtual int chordNotationFormatSetting() = 0;   // settings "ChordNotationFormat" (0 when unset)
        virtual int simplifyChordsSetting() = 0;        // settings "SimplifyChords" (2 when unset)
    };

    // dsp: the playback parameters whose pitch shift the chords follow once a
    // song is attached; null for a reference track's model, which follows none.
    ChordsDataModel (Neighbours& neighbours, DspDataModel* dsp, juce::ValueTree tonal = juce::ValueTree ("Tonal"));
    ~ChordsDataModel() override;

    // Song activation: binds the model to the song's "Tonal" tree. The undo
    // manager is the document's, handed on to chordsChanged.
    void attachToSong (juce::ValueTree tonal, juce::UndoManager* undoManager = nullptr);

    int getTranspose() const;
    static int keyNameToIndex (const juce::String& keyName);
    // The whole-semitone transposition of a playback shift: semitones plus
    // cents, rounded with halves to the even neighbour.
    static int transposeOfShift (int semitones, int cents);

    // With keyIsShown the key is the one the user sees and the caller's text
    // is replaced by the real key; with changePitch the pitch transposition
    // moves so that the shown key becomes this key.
    void setKey (juce::String& key, bool keyIsShown, bool changePitch, juce::UndoManager* undoManager);
    void setPitchTranspose (int semitones, juce::UndoManager* undoManager);
    void setOctaveTranspose (int octaves);
    void setUserTranspose (int semitones);
    void setPitchChangesTranspose (bool follows);
    void updateTransposeFromDsp();

    void setEstimatedTuning (double tuningHz, double centsOff, juce::UndoManager* undoManager);
    void setChordsTree (juce::ValueTree newChords, juce::UndoManager* undoManager);
    // First marker from 0, last to the song's end (1 s when the length is 0);
    // an invalid tree becomes a new empty "Chords" tree.
    static void extendChordsToSongBounds (juce::ValueTree& chords, double songLength);
    // Leaves one "N" (no chord) marker over the whole song.
    void clearChords (juce::UndoManager* undoManager);
    void setChordNotationFormat (int format);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void dspDataChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    bool needsDspRegistration = true;
    juce::ValueTree tonalTree;
    juce::ValueTree chordsTree;
    juce::CachedValue<float> estimatedTuning;
    juce::CachedValue<float> estimatedCentsOff;
    juce::CachedValue<juce::String> key;
    juce::CachedValue<juce::String> realKey;
    juce::CachedValue<int> pitchTranspose;
    juce::CachedValue<int> userTranspose;
    juce::CachedValue<int> octaveTranspose;
    juce::CachedValue<bool> pitchChangesTranspose;
    juce::CachedValue<bool> beatSync;
    juce::CachedValue<bool> analyzeBassRoot;
    juce::CachedValue<int> chordNotationFormat;
    juce::CachedValue<int> simplifyTo;
    // Analysis tuning, kept in memory only.
    std::array<double, 6> chordAnalysisParameters { 1.0, 1.0, 1.0, 1.0, 1.0, 0.96 };
    bool analyzeIntoNewTrack = false;
    std::shared_ptr<ChordRecognizer> lastRecognizer;
    juce::ListenerList<Listener> listeners;

private:
    // Binds the key, tuning and transposition values to the current tonal tree.
    void bindKeyAndTransposition();
    double songLength() const;
    void announceKeyAndTransposition();
    void rederiveShownKey (juce::UndoManager* undoManager);
    void sendTransposeChanged();

    Neighbours& m_neighbours;
    DspDataModel* m_dsp;

    JUCE_DECLARE_NON_COPYABLE (ChordsDataModel)
};
