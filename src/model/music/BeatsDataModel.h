// The song's timing authority: the bar list with its pickup, the beats and
// tempo derived from it, the snapping setting and grid switch, lookups and
// the edits of the bar list, bound to the song's "Beats" tree.
#pragma once

#include "document/TransportModel.h"
#include "core/BeatTimings.h"
#include "core/TimeSignature.h"
#include "music/SnappingInterface.h"
#include "music/TimeSignatureDataModel.h"

#include <JuceHeader.h>
#include <memory>
#include <vector>

class BeatsDataModel : public SnappingInterface,
                       public juce::ValueTree::Listener,
                       public TimeSignatureDataModel::Listener,
                       public TransportModel::BarGrid
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void barTimingsChanged (BeatTimingsPtr /*bars*/, bool /*suppressed*/, bool /*interim*/) {}
        virtual void bpmChanged (float) {}
        virtual void snappingChanged (SnappingValue) {}
        virtual void avgBpmChanged (float) {}
        virtual void showGridChanged (bool) {}
    };

    struct BeatFractionSnap
    {
        float time = 0.0f;
        int bar = 0;
        int step = 0;
    };

    using BarIterator = BeatTimings::const_iterator;

    // signatures: the time signatures the bars are counted in; they learn
    // their bars from this model.
    explicit BeatsDataModel (TimeSignatureDataModel& signatures, juce::ValueTree beatsTree = juce::ValueTree ("Beats"));
    ~BeatsDataModel() override;

    // SnappingInterface
    SnappingValue getSnapping() const override;
    SnappingValue resolveSnapping (SnappingValue requested) const override;
    float snapTime (double time, SnappingValue requested, double closeDistance = 0.0) const override;
    void setSnapping (SnappingValue value, juce::UndoManager* um) override;
    int getSnapDivisionsPerBar (int numerator, SnappingValue autoValue) const override;
    float getSnapInterval (double time, SnappingValue requested) const override;
    double snapToBarIfClose (double time, double closeDistance) const override;
    bool getShowGrid() const override;
    void setShowGrid (bool show) override;
    float getAvgBpm() const override;

    void timeSignaturesChanged (juce::ValueTree& tree, juce::UndoManager* um) override;
    void timeSignatureModelDeleted (TimeSignatureDataModel& model) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;

    // Binding
    TimeSignatureDataModel* getTimeSignatureModel() const { return timeSignatures; }
    void setSampleRate (float rate) { sampleRate = rate; }
    float getSampleRate() const { return sampleRate; }
    void attachToSong (juce::ValueTree newBeatsTree);
    // The active song's undo manager: a "BeatTimings" child coming back while
    // it undoes or redoes is announced to the listeners.
    void setDocumentUndoManager (juce::UndoManager* um) { documentUndoManager = um; }

    // Tree
    void loadBarTimingsTree (juce::ValueTree beatTimings, bool byBarNumber);
    void writeBarTimingsToTree();
    static void writeBarListToTree (const BeatTimings& list, juce::ValueTree& beatTimings);

    // Queries
    BeatTimingsPtr bars() const override { return m_bars; }
    // The song length in seconds; 0 while unknown (also for garbage values).
    double getAudioLength() const override;

    // What the transport's snapping and loop moves ask of the bars.
    float snapTimeBySetting (double time) const override { return snapTime (time, SnappingValue::FromSetting); }
    int signatureBeatsPerBarAt (double time) const override;
    float previousBarLineIn (const BeatTimings& list, double time) const override
    {
        return findPreviousBarLine (list.begin(), list.end(), time);
    }
    std::shared_ptr<const std::vector<double>> getBeatTimes();
    void invalidateBeatTimes() { beatTimesCache.reset(); }
    static void expandBarsToBeats (const BeatTimings& list,
                                   std::vector<TimeSignature>::const_iterator tsFirst,
                                   std::vector<TimeSignature>::const_iterator tsLast,
                                   std::vector<double>& beats, std::vector<int>& segmentStarts,
                                   std::vector<int>* beatNumbers);
    TimeSignature getTimeSignatureAt (double time) const;
    void getBarBeatAt (double time, int& bar, int& beat, float& localBpm) const;
    float getFirstBeatLength() const;
    float getBarTime (int bar) const;
    static BarIterator findNearestBarLine (BarIterator first, BarIterator last, double time);
    static float findPreviousBarLine (BarIterator first, BarIterator last, double time);
    double computeBpmFromBeats (const double* first, const double* last) const;
    BeatFractionSnap snapToBeatFraction (double time, double beats) const;

    // Listeners
    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }
    void sendBarTimingsChanged();

    // Edits
    void setBarTimings (std::shared_ptr<BeatTimings> list, bool byBarNumber, juce::UndoManager* um, bool notify);
    void replaceBarTimings (BeatTimingsPtr list, bool byBarNumber, juce::UndoManager* um, bool notify);
    void fitBarsToAudioLength (BeatTimings& list) const;
    void replaceBarsInRange (juce::UndoManager* um, const float* firstTime, const float* lastTime, bool notify,
                             double start, double end);
    void setConstantBpmInRange (juce::UndoManager* um, bool notify, double start, double end, float bpm);
    void setEqualBarsInRange (int numBars, juce::UndoManager* um, bool notify, double start, double end);
    void setBpmWithPrompt (juce::UndoManager* um, int firstBar, int lastBar, bool ask, float bpm);
    void insertBarLineAt (bool notify, float time);
    void removeBarLineAt (int index);
    void shiftBeats (int direction, juce::UndoManager* um);
    void halveBpm (juce::UndoManager* um);
    void doubleBpm (juce::UndoManager* um);
    void repositionSelectedBeats (int selection[2], juce::UndoManager* um, bool notify, float time);
    void snapMarkersToGrid (juce::ValueTree markers, SnappingValue requested, juce::UndoManager* um, double spacing);
    bool canMoveBarTo (int barIndex, float time) const;

    juce::ValueTree beatsTree;
    juce::ValueTree beatTimingsTree;
    juce::CachedValue<float> bpm;
    juce::CachedValue<float> avgBpm;
    juce::CachedValue<double> audioLength;
    juce::CachedValue<SnappingValue> snapping;
    juce::CachedValue<bool> showGrid;
    const float minBpm = 30.0f;
    const float maxBpm = 250.0f;
    // Set by the analyzer panel: a beat re-analysis goes onto a reference track.
    bool analyzeIntoNewTrack = false;
    int anchorBarIndex = 0;
    int lastBarIndex = 0;

    // The longest bar list a song may hold.
    static constexpr int maxBarEntries = 100000;

private:
    friend class HalveOrDoubleBpmAction;
    friend class RepositionSelectedBeatsAction;
    friend class TimeSignaturesChangeAction;

    struct BarSpan
    {
        std::size_t start, following;
    };
    // The bar that holds a time: its bar line and the following bar line.
    static BarSpan lookupBar (const BarBeat* list, std::size_t size, double time);
    static BarSpan lookupBar (const BeatTimings& list, double time) { return lookupBar (list.data(), list.size(), time); }
    int beatsPerBarAt (double time) const;
    float computeTempo();
    void installTempo();
    void swapBeatTimingsTree (const BeatTimings& list, juce::UndoManager* um);
    void announceNewBars();
    int samplePositionOf (float time) const;
    void computeSamplePositions (BeatTimings& list) const;
    void halveOrDouble (bool halve, juce::UndoManager* um);
    void halveNow();
    void doubleNow();
    void repositionNow (int selection[2], bool notify, float time);

    // The signatures made with this model; null only once they are destroyed first.
    TimeSignatureDataModel* timeSignatures = nullptr;
    juce::UndoManager* documentUndoManager = nullptr;
    float sampleRate = 0.0f;
    BeatTimingsPtr m_bars;
    std::shared_ptr<const std::vector<double>> beatTimesCache;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (BeatsDataModel)
};
