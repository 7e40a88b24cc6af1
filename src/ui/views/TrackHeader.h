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

    // The context menu: build fills it, chosen gets the header and the item
    // picked (0 when the menu was dismissed). A header made with an empty
    // build has no menu (the headers of reference tracks).
    struct Menu
    {
        std::function<void (juce::PopupMenu&)> build;
        std::function<void (TrackHeader&, int)> chosen;
    };

    // track: the track the header stands beside, null for the audio header
    // (the waveform view is no track); presetFolder: the sub-folder of
    // label-colour presets the scheme editor offers (empty: the preset folder
    // itself).
    TrackHeader (WaveformViewHost& host, const juce::String& title, juce::Component* track, const juce::String& presetFolder,
                 Menu menu);
    ~TrackHeader() override;

    bool hasMenu() const { return menu.build != nullptr; }
    // The menu's items as the header shows them, and what picking one does.
    void fillMenu (juce::PopupMenu& items) const;
    void menuItemChosen (int result);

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
    juce::Component* const track;
    ContextMenuButton menuButton;
    juce::String presetFolder;

private:
    Menu menu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackHeader)
};
