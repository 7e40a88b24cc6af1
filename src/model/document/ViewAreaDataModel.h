// The time window of the song that the waveform views show, and how that
// window follows the playhead (auto-scroll, jump zone, playhead constant).
#pragma once

#include "core/TreeValueConversions.h"

#include <optional>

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

    // The view settings a song opens with, kept by the settings store, which
    // implements this. The auto-scroll type also follows later changes of
    // "AutoScroll" in the tree viewSettingsTree returns.
    class Settings
    {
    public:
        virtual ~Settings() = default;
        virtual int GetAutoScroll() const = 0;
        virtual int GetZoomRefPt() const = 0;
        virtual int GetMouseWheelAction() const = 0;
        // The stored "playheadConstant" (none when absent or not a number).
        virtual std::optional<double> storedPlayheadConstant() const = 0;
        // The stored "jumpScrollZone" text (empty when absent).
        virtual juce::String storedJumpScrollZone() const = 0;
        virtual juce::ValueTree viewSettingsTree() const = 0;
    };

    // The transport is the one page scrolling and the scroll commands consult.
    ViewAreaDataModel (juce::ValueTree waveViewTree, TransportModel& transport, Settings& settings);
    ~ViewAreaDataModel() override;

    void SetVisibleStart (double start);
    void SetVisibleRange (juce::Range<double> range, juce::UndoManager* undoManager);
    void GetAutoScrollRange (double playheadTime);
    void ScrollLeft();
    void ScrollRight();
    void LoadFromSong (juce::ValueTree songWaveView);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    TransportModel& getTransport() const noexcept { return transport; }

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

private:
    void writeVisibleRange (juce::Range<double> r, juce::UndoManager* undoManager);
    void scrollByFraction (double fraction);

    TransportModel& transport;
    Settings& settings;
    juce::ValueTree settingsTree;

    JUCE_DECLARE_NON_COPYABLE (ViewAreaDataModel)
};
