// The time window of the song that the waveform views show, and how that
// window follows the playhead (auto-scroll, jump zone, playhead constant).
#pragma once

#include "core/TreeValueConversions.h"

class AppSettings;
class TransportModel;

class ViewAreaDataModel : public juce::ValueTree::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void totalRangeChanged (juce::Range<double>&) {}
        virtual void visibleRangeChanged (juce::Range<double>&) {}
        virtual void visibleLengthChanged (double) {}
        virtual void autoScrollTypeChanged (AutoScrollType) {}
        virtual void mouseWheelActionChanged (MouseWheelAction) {}
        virtual void zoomRefPointChanged (ZoomRefPoint) {}
        virtual void jumpScrollZoneChanged (juce::Range<double>&) {}
        virtual void playheadConstantChanged (float) {}
    };

    explicit ViewAreaDataModel (juce::ValueTree waveViewTree);
    ~ViewAreaDataModel() override;

    void SetVisibleStart (double start);
    void SetVisibleRange (juce::Range<double> range, juce::UndoManager* undoManager);
    void GetAutoScrollRange (double playheadTime);
    void ScrollLeft();
    void ScrollRight();
    void LoadFromSong (juce::ValueTree songWaveView);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // Keeps a range inside 0 .. the end of the total range without shortening it.
    juce::Range<double> clampRange (juce::Range<double> r) const;

    double visibleLength = 0.0001;
    juce::ValueTree tree;
    juce::CachedValue<juce::Range<double>> totalRange;
    juce::CachedValue<juce::Range<double>> visibleRange;
    juce::CachedValue<AutoScrollType> autoScrollType;
    juce::CachedValue<ZoomRefPoint> zoomRefPoint;
    juce::CachedValue<juce::Range<double>> jumpScrollZone;
    juce::CachedValue<float> playheadConstant;
    juce::CachedValue<MouseWheelAction> mouseWheelAction;
    juce::ListenerList<Listener> listeners;
    bool loadingFromSong = false;
    int mouseDownCount = 0;

    // Wired by the application object: the transport ("Transport") that
    // page scrolling and the scroll commands consult, and the settings store
    // that song activation reads the view settings from.
    TransportModel* transport = nullptr;
    AppSettings* settings = nullptr;

private:
    void writeVisibleRange (juce::Range<double> r, juce::UndoManager* undoManager);
    void scrollByFraction (double fraction);

    JUCE_DECLARE_NON_COPYABLE (ViewAreaDataModel)
};
