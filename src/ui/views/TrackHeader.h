// The panel at the left of every work-area track: its title and a button that
// opens the track's context menu, whose items the work area supplies.
#pragma once

#include "views/ContextMenuButton.h"

#include <JuceHeader.h>
#include <functional>

class WaveformViewHost;

class TrackHeader : public juce::Component
{
public:
    static constexpr int surface2ColourId = 0x2340002;  // theme "Surface 2"
    static constexpr int onSurfaceColourId = 0x2340003; // theme "On Surface"

    // presetFolder: the sub-folder of label-colour presets the scheme editor
    // offers (empty: the preset folder itself).
    TrackHeader (WaveformViewHost& host, const juce::String& title, juce::Component* track, const juce::String& presetFolder);
    ~TrackHeader() override;

    // Fills the context menu; without it the header has no menu. The work area
    // that makes each header sets both.
    std::function<void (juce::PopupMenu&)> onBuildMenu;
    // The chosen item, 0 when the menu was dismissed.
    std::function<void (int)> onMenuResult;

    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Colours the track's markers from its label-colour set.
    virtual void refreshTrackColours();
    // Opens the label-colour scheme editor for the track.
    virtual void editLabelSet();

    void showContextMenu();

    juce::Component* getTrack() const noexcept { return track; }
    const juce::String& getPresetFolder() const noexcept { return presetFolder; }

    // Whether a right-click may open the menu although the header has no track.
    virtual bool opensMenuWithoutTrack() const { return false; }

    juce::Label titleLabel;

protected:
    bool trackIsEnabled() const;

    WaveformViewHost& host;
    juce::Component* track = nullptr;
    ContextMenuButton menuButton;
    juce::String presetFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackHeader)
};
