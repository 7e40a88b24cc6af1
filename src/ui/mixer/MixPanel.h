// The "Mixer/Stems" page of the bottom panel: the mixer strips and the stem
// status with generate, save and show-folder buttons; covered by the
// separation gauge while stems are generated.
#pragma once

#include "look/ProgressMonitorSite.h"
#include "mixer/MixerComponent.h"

#include <JuceHeader.h>
#include <functional>
#include <string>
#include <vector>

class SongAudioPlayer;
class StemsDataModel;

class MixPanel : public juce::Component,
                 public ProgressMonitorSite
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void generateStemsRequested (const std::vector<std::string>& stems, int model) = 0;
        virtual void saveStemsRequested() = 0;
    };

    // What runs the panel: takes its requests and its strips' reports, and
    // shows the models' changes on it while it exists. The panel tells it
    // when it is made (with its host's player) and when it goes.
    class Controller : public Listener,
                       public TrackMixComponent::Listener
    {
    public:
        virtual void panelMade (MixPanel& panel, SongAudioPlayer* player) = 0;
        virtual void panelGoing (MixPanel& panel) = 0;
    };

    // A dark veil over the panel while stems are separated.
    class BlankingWindow : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0x66000000)); }
    };

    // What the panel needs of the application: the command manager on which
    // its "Generate Stems..." button runs that command, and the main panel's
    // stems view, which the panel brings up when it becomes visible.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual juce::ApplicationCommandManager& commandManager() = 0;
        // Invokes "Show Stems" asynchronously when the main panel shows and
        // is not in its stems view; true when it did.
        virtual bool showStemsView() = 0;
        // The player whose switches between the song and its stems the panel
        // shows; null where the host has none (the panel then never shows
        // stems as playing).
        virtual SongAudioPlayer* player() = 0;
    };

    // controller: takes the generate and save requests and the mixer strips'
    // reports; stems: whose folder "Show in Finder" opens; settingsTree: keeps
    // "LastGeneratedStems", "StemQuality" and "StemModelId" when valid; pool:
    // where the separation runs whose gauge covers the panel (none: no gauge).
    MixPanel (Host& host, Controller& controller, StemsDataModel& stems, juce::ValueTree settingsTree,
              ProgressMonitoredThreadPool* pool = nullptr, juce::ValueTree metronomeTree = {});
    ~MixPanel() override;

    // state 0 no stems, 1 or 2 stems loaded, 3 external stems loaded.
    void setStemsState (int state, bool canSave, bool hasStemFiles);
    void ShowGenerateStemsDialog();

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void jobAdded (std::shared_ptr<ProgressMonitorTask> task) override;
    void jobFinished (std::shared_ptr<ProgressMonitorTask> task) override;
    void showGauge (std::shared_ptr<GuiAttachment> newGauge) override;
    void removeGauge (std::shared_ptr<GuiAttachment> gaugeToRemove) override;

    // Optional: opens a folder in the file manager; the desktop's opener
    // with an argument list unless a test replaces it.
    std::function<void (const juce::File&)> revealFolder;
    std::vector<std::string> fourStemNames, otherStemNames;

    juce::Viewport viewport;
    juce::Component viewed;
    MixerComponent mixer;
    juce::GroupComponent group { "StemTracks", "Stem Tracks" };
    juce::Label statusTitle { {}, "Status:" }, statusText;
    juce::TextButton generateButton { "Generate Stems..." }, saveButton { "Save stems" }, showButton { "Show in Finder" };
    BlankingWindow blankingWindow;
    float scale = 1.0f;

private:
    void fitStatusText();
    Host& host;
    Controller& controller;
    StemsDataModel& stems;
    juce::ValueTree settingsTree;
    void layOutGauge();
};
