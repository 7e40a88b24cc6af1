/*
 * Builds the three bottom tabs on the application's shared models and keeps the selected tab in
 * two places: the settings' UI state, read on construction and written on destruction, and the
 * layout tree, updated on tab changes once construction is done.
 */
#include "application/BottomPanelContent.h"
#include "application/TheApp.h"
#include "music/BeatsDataModel.h"
#include "music/MetronomeDataModel.h"
#include "music/PianoBarDataModel.h"
#include "mixer/AudioStemController.h"

#include "document/AppSettings.h"

BottomPanelContent::BottomPanelContent (DspDataModel& dsp, AppSettings* appSettings, juce::ValueTree layout)
    : toolsPanel (TheApp::getInstance()->getContext(), dsp, TheApp::getModels().Get<MetronomeDataModel> ("Metronome"),
                  TheApp::getModels().Get<TransportModel> ("Transport"),
                  TheApp::getModels().Get<PhraseTrainerDataModel> ("PhraseTrainer"),
                  TheApp::getModels().Get<KeyTrainerDataModel> ("KeyTrainer"),
                  TheApp::getModels().Get<ChordsDataModel> ("Chords"), TheApp::getModels().Get<BeatsDataModel> ("Bars"),
                  TheApp::getModels().Get<PianoBarDataModel> ("PianoBar")),
      mixPanel (TheApp::getInstance()->getContext(), TheApp::getInstance()->getStemController(), TheApp::getInstance()->stemsModel,
                appSettings != nullptr ? appSettings->settingsTree : juce::ValueTree(),
                &TheApp::getInstance()->getThreadPool(), TheApp::getModels().Get<MetronomeDataModel> ("Metronome").tree),
      analyzersPanel (TheApp::getInstance()->analyzers),
      settings (appSettings),
      layoutTree (std::move (layout))
{
    setName ("BottomPanelContent");
    setOutline (0);
    auto& bar = getTabbedButtonBar();
    bar.setName ("BottomPanelContentTabs");
    bar.setMinimumTabScaleFactor (0.5);
    setIndent (5);

    // The last argument leaves ownership with this object: the panels are members, so the tab
    // component must not delete them.
    addTab ("Tools", juce::Colours::transparentBlack, &toolsPanel, false);
    addTab ("Mixer/Stems", juce::Colours::transparentBlack, &mixPanel, false);
    addTab ("Analyzers", juce::Colours::transparentBlack, &analyzersPanel, false);

    // With nothing stored the index is 0, Tools; a stored 2 reopens Analyzers.
    if (settings != nullptr)
        setCurrentTabIndex ((int) settings->uiStateTree.getProperty (SettingsKeys::BP_ActiveTab, 0));
    placePianoButton();
    // Has to come after the restore above, which can itself call currentTabChanged.
    keepsChosenTab = true;
}

BottomPanelContent::~BottomPanelContent()
{
    // The settings are still written to here, so they must outlive this panel.
    if (settings != nullptr)
        settings->uiStateTree.setProperty (SettingsKeys::BP_ActiveTab, getCurrentTabIndex(), nullptr);
}

void BottomPanelContent::resized()
{
    TfTabbedComponent::resized();
}

void BottomPanelContent::currentTabChanged (int newIndex, const juce::String&)
{
    getTabbedButtonBar().resized();
    placePianoButton();
    // No undo manager is passed, so switching tabs does not become an undo step.
    if (keepsChosenTab)
        layoutTree.setProperty (IDs::BottomPanelActiveTab, newIndex, nullptr);
}
