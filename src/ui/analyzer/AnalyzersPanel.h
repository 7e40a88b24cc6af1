// The bottom panel's "Analyzer" page: one row with "Re-run All Algorithms" and
// the Beats, Sections, Chords and Key groups whose buttons invoke the analysis
// and marker commands, the section level fields and the auto-tidy option; in
// developer mode also the algorithm choices, "new Track" options and the chord
// parameter knobs.
#pragma once

#include "music/SectionsDataModel.h"

#include <JuceHeader.h>
#include <array>
#include <memory>

class Analyzers;
class ChordsDataModel;

class AnalyzersPanel : public juce::Component,
                       public juce::Button::Listener,
                       public juce::ComboBox::Listener,
                       public juce::Slider::Listener,
                       public SectionsDataModel::Listener
{
public:
    // The "Analyze Sections" button: the level fields follow its enabled state.
    class SectionButton : public juce::TextButton
    {
    public:
        SectionButton (AnalyzersPanel& owner, const juce::String& buttonText) : juce::TextButton (buttonText), panel (owner) {}
        void enablementChanged() override;

    private:
        AnalyzersPanel& panel;
    };

    // The panel's buttons run these commands and its choices go to them.
    explicit AnalyzersPanel (Analyzers& analyzers);
    ~AnalyzersPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void sectionsChanged (juce::ValueTree& sections, juce::UndoManager*) override;
    void subSectionsChanged (juce::ValueTree& subSections, juce::UndoManager*) override;
    void hierarchyChanged (juce::ValueTree& hierarchy, juce::UndoManager*) override;
    void sliderValueChanged (juce::Slider* slider) override;

    // Places the visible components left to right at their widths; the gap is
    // 5 when the row does not fit, else the spare width shared out (at most
    // largestGap), and the row is centred.
    static void layOutComponentsInRow (juce::Rectangle<int> area, const juce::Array<juce::Component*>& components,
                                       const juce::Array<int>& widths, int largestGap, float scale);

    float scale = 1.0f;
    bool developerMode = false;

    juce::Viewport viewport;
    juce::Component content;
    juce::TextButton reRunAll { "Re-run All Algorithms" };
    juce::GroupComponent chordsGroup { "grp", "Chords" }, sectionsGroup { "grp", "Sections" }, beatsGroup { "grp", "Beats" };
    juce::TextButton analyzeBeats { "Analyze Beats" }, shiftLeft { "Shift left" }, shiftRight { "Shift right" },
        halveBpm { "Halve Bpm" }, doubleBpm { "Double Bpm" };
    SectionButton analyzeSections { *this, "Analyze Sections" };
    std::unique_ptr<juce::ComboBox> sectionAlgorithm;
    std::unique_ptr<juce::Label> sectionAlgorithmLabel;
    std::unique_ptr<juce::ToggleButton> sectionsNewTrack;
    juce::TextButton tidySections { "Tidy Markers" }, deleteSections { "Delete All" };
    juce::Label sectionLevelLabel { "label", "Section Level:" };
    juce::Slider mainLevel;
    juce::Label subLevelLabel { "label", "Sub Level:" };
    juce::Slider subLevel;
    juce::TextButton analyzeChords { "Analyze Chords" }, simplifyChords { "Simplify Chords..." }, tidyChords { "Tidy Chords" },
        deleteChords { "Delete All" };
    std::unique_ptr<juce::ToggleButton> autoTidy;
    std::unique_ptr<juce::ToggleButton> chordsNewTrack, restrictToBeats;
    juce::GroupComponent keyGroup { "grp", "Key" };
    std::unique_ptr<juce::ComboBox> keyAlgorithm;
    juce::TextButton analyzeKey { "Analyze Key" };
    std::unique_ptr<juce::Label> keyAlgorithmLabel;
    std::unique_ptr<juce::Slider> wideKnob;
    std::array<std::unique_ptr<juce::Slider>, 5> smallKnobs;

private:
    void setUpLevelField (juce::Slider& field, const juce::String& name, int value);
    void setLevelRange();
    void levelFieldChanged (bool main);

    Analyzers& analyzers;
    SectionsDataModel& sections;   // the song's "Sections": the level fields and the new-track option
    ChordsDataModel& chords;       // the song's "Chords": the beat-sync and new-track options and the knobs
};
