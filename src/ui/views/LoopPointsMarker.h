// The loop handles over the bar track: edges of the inner and outer loop
// regions, the inner fill that moves the loop and shows the trainers'
// progress, and the outer fills. Every edit goes through the transport.
#pragma once

#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "music/BeatsDataModel.h"
#include "music/KeyTrainerDataModel.h"
#include "music/PhraseTrainerDataModel.h"
#include "views/LoopCenterMarker.h"
#include "views/LoopPointMarker.h"

#include <JuceHeader.h>

class LoopPointsMarker : public juce::Component,
                         public TransportModel::Listener,
                         public ViewAreaDataModel::Listener,
                         public KeyTrainerDataModel::Listener,
                         public PhraseTrainerDataModel::Listener
{
public:
    LoopPointsMarker (TransportModel& transport, BeatsDataModel& beats, juce::Colour innerColour, juce::Colour outerColour,
                      ViewAreaDataModel& viewArea, PhraseTrainerDataModel& phraseTrainer, KeyTrainerDataModel& keyTrainer,
                      juce::UndoManager* undoManager, juce::ApplicationCommandManager* commands);
    ~LoopPointsMarker() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void visibilityChanged() override;

    void loopInnerRegionChanged (juce::Range<float>& range) override;
    void loopRegionChanged (juce::Range<float>& range) override;
    void loopingChanged (bool) override;
    void looperNumRepeatsChanged (int) override;
    void looperCurrentLoopChanged (int) override;
    void visibleRangeChanged (juce::Range<double>&) override;
    void keyTrainerEnabledChanged (bool) override;
    void keyTrainerPropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void phraseTrainerEnabledChanged (bool) override;
    void phraseTrainerPropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void phraseTrainerProgressed() override;

    void positionInnerMarkers (juce::Range<float> region);
    void positionOuterMarkers (juce::Range<float> region);
    void updateLoopInfoText();
    // The label text for the current trainer and loop-counter state.
    juce::String makeLoopInfoText() const;

    void onMarkerMouseDown (BaseMarker& marker, const juce::MouseEvent& e);
    void onMarkerDrag (BaseMarker& marker, const juce::MouseEvent& e, bool snapRequest);

    // Song time under a mouse event, and the pixel mappings of the drag rules.
    double timeAt (const juce::MouseEvent& e) const;
    float pixelOf (double t) const;
    int wholePixelOf (double t) const;
    double timeOfWholePixel (int q) const;

    LoopPointMarker innerStartMarker;
    LoopCenterMarker innerCenterMarker;
    LoopPointMarker innerEndMarker;
    LoopPointMarker outerStartMarker;
    LoopCenterMarker outerLeftMarker;
    LoopCenterMarker outerRightMarker;
    LoopPointMarker outerEndMarker;

    juce::Range<float> savedInnerRegion, savedOuterRegion;
    double mouseDownTime = 0.0;
    bool edgesCoincided = false;

private:
    void positionEdge (LoopPointMarker& marker, float time);
    void applyEdgeDrops();
    void positionBoth();

    TransportModel& transport;
    BeatsDataModel& beats;
    ViewAreaDataModel& viewArea;
    PhraseTrainerDataModel& phraseTrainer;
    KeyTrainerDataModel& keyTrainer;
    juce::UndoManager* undoManager;   // null: loop drags are not undoable (the bar track's are not)

    JUCE_DECLARE_NON_COPYABLE (LoopPointsMarker)
};
