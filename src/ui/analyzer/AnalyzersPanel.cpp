/*
 * Lays out one horizontally scrolling row of analysis controls and links it to the song's section
 * and chord models. A click on a command button goes through the application's command manager,
 * while the listener callbacks store the chosen options in the analysis object, the models or the
 * settings. In the other direction, the section model calls back when its data changes, and the
 * level fields are refreshed without notification so that the update is not written back. The
 * developer-only controls stay null in normal mode, so a callback must test them or only compare
 * their addresses.
 */
#include "analyzer/AnalyzersPanel.h"

#include "analyzer/Analyzers.h"
#include "document/AppSettings.h"
#include "document/TrackType.h"
#include "core/CommandIDs.h"
#include "core/DataModelStore.h"
#include "look/AppLookAndFeel.h"
#include "music/ChordsDataModel.h"

namespace
{
    constexpr int surfaceColourId = 0x2340000;

    // The caller owns the button. A JUCE parent holds only a plain pointer to a child, and a
    // component removes itself from its parent when it is destroyed.
    std::unique_ptr<juce::ToggleButton> createToggleButton (const juce::String& text, juce::Component& parent)
    {
        auto button = std::make_unique<juce::ToggleButton> (text);
        button->setName ("tgl");
        button->setWantsKeyboardFocus (false);
        parent.addAndMakeVisible (*button);
        return button;
    }

    // After this the command manager invokes the command on a click and also sets the button's
    // enabled state from the command's info. The final true makes JUCE build the tooltip from the
    // command's description. Passing "btn" as the name also stops the button taking keyboard
    // focus, so that name affects behaviour.
    void attach (Analyzers& analyzers, juce::Button& button, juce::CommandID id, const juce::String& name,
                 juce::Component& parent)
    {
        button.setName (name);
        if (name == "btn")
            button.setWantsKeyboardFocus (false);
        button.setCommandToTrigger (&analyzers.host().commandManager(), id, true);
        parent.addAndMakeVisible (button);
    }

    std::unique_ptr<juce::ComboBox> algorithmBox (std::initializer_list<const char*> items, int index, juce::Component& parent,
                                                  juce::ComboBox::Listener* listener)
    {
        auto box = std::make_unique<juce::ComboBox> ("new combo box");
        box->setEditableText (false);
        box->setJustificationType (juce::Justification::centredLeft);
        box->setTextWhenNothingSelected ({});
        box->setTextWhenNoChoicesAvailable ("(no choices)");
        box->setWantsKeyboardFocus (false);
        // Ids start at 1 because a ComboBox uses 0 for "nothing selected". A zero-based index of 2
        // therefore selects id 3, and buttonClicked subtracts 1 to get 2 back.
        int id = 1;
        for (auto* item : items)
            box->addItem (item, id++);
        box->setSelectedId (index + 1, juce::sendNotificationAsync);
        box->addListener (listener);
        parent.addAndMakeVisible (*box);
        return box;
    }

    std::unique_ptr<juce::Slider> knob (juce::Component& parent, juce::Slider::Listener* listener)
    {
        auto k = std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        k->setRange (0.0, 1.0, 0.01);
        k->setPopupDisplayEnabled (true, true, nullptr, 2000);
        k->setDoubleClickReturnValue (true, 1.0);
        // The start value is set silently and before the listener is added, so building a knob
        // writes nothing to the chord parameters. They change only when the knob is moved, and a
        // double click sets 1, not the start value.
        k->setValue (0.0, juce::dontSendNotification);
        k->addListener (listener);
        parent.addAndMakeVisible (*k);
        return k;
    }

    int settingInt (Analyzers& analyzers, const juce::Identifier& key, int fallback)
    {
        // The fallback covers two cases: a host that has no settings, and a settings tree that
        // lacks the key.
        auto* settings = analyzers.host().settings();
        return settings == nullptr ? fallback : (int) settings->settingsTree.getProperty (key, fallback);
    }
}

//==============================================================================
void AnalyzersPanel::SectionButton::enablementChanged()
{
    // JUCE also calls this when a parent is enabled or disabled. As the command manager switches
    // this button, the level fields are locked together with the section analysis command.
    juce::TextButton::enablementChanged();
    const bool enabled = isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
    panel.mainLevel.setEnabled (enabled);
    panel.subLevel.setEnabled (enabled);
}

// The two arrays run in parallel, so a hidden or null component still needs its entry in widths.
// With widths 110, 225, 225, 225 and 185 the total is 970 and there are 4 gaps. An area 1000 wide
// gives a gap of min (25, 30 / 4) = 7 and a start at (1000 - 970 - 28) / 2 = 1. An area 800 wide
// is less than 970 + 20, so the row starts at the left edge with gaps of 5 and runs on to 990.
void AnalyzersPanel::layOutComponentsInRow (juce::Rectangle<int> area, const juce::Array<juce::Component*>& components,
                                            const juce::Array<int>& widths, int largestGap, float scale)
{
    int total = 0, visible = 0;
    for (int i = 0; i < components.size(); ++i)
        if (components[i] != nullptr && components[i]->isVisible())
        {
            total += juce::roundToInt ((float) widths[i] * scale);
            ++visible;
        }
    // At least 1, so that a row with one visible component, or none, does not divide by zero
    // below. The centring uses visible - 1 instead, which gives a single component no gap.
    const int gaps = juce::jmax (1, visible - 1);
    int gap = 5;
    int x = area.getX();
    if (total + gaps * 5 <= area.getWidth())
    {
        gap = juce::jmin (juce::roundToInt ((float) largestGap * scale), (area.getWidth() - total) / gaps);
        x += (area.getWidth() - total - gap * (visible - 1)) / 2;
    }
    for (int i = 0; i < components.size(); ++i)
    {
        auto* c = components[i];
        if (c == nullptr || ! c->isVisible())
            continue;
        const int w = juce::roundToInt ((float) widths[i] * scale);
        c->setBounds (x, area.getY(), w, area.getHeight());
        x += w + gap;
    }
}

//==============================================================================
AnalyzersPanel::AnalyzersPanel (Analyzers& analysisCommands)
    : analyzers (analysisCommands), sections (analyzers.host().models().Get<SectionsDataModel> ("Sections")),
      chords (analyzers.host().models().Get<ChordsDataModel> ("Chords"))
{
    setName ("AnalyzersPanel");
    // Read once, before the controls are built, so a later change of the setting does not alter an
    // existing panel.
    developerMode = settingInt (analyzers, IDs::DevMode, 0) != 0;

    addAndMakeVisible (viewport);
    // The false keeps ownership here: content is a member, and the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (false, true);
    viewport.setScrollBarThickness (7);

    using namespace CommandIDs;
    attach (analyzers, reRunAll, reRunAllAlgorithms, "btn", content);
    for (auto* group : { &beatsGroup, &sectionsGroup, &chordsGroup, &keyGroup })
        content.addAndMakeVisible (*group);

    attach (analyzers, analyzeBeats, reAnalyzeBeats, "btn", beatsGroup);
    attach (analyzers, shiftLeft, shiftBeatsLeft, "Text", beatsGroup);
    attach (analyzers, shiftRight, shiftBeatsRight, "Text", beatsGroup);
    // The command needs its namespace because the plain name finds the member button first, in
    // spite of the using directive.
    attach (analyzers, halveBpm, CommandIDs::halveBpm, "Text", beatsGroup);
    attach (analyzers, doubleBpm, CommandIDs::doubleBpm, "Text", beatsGroup);
    analyzeBeats.setBounds (15, 40, 195, 24);
    shiftLeft.setBounds (0, 80, 100, 24);
    shiftRight.setBounds (112, 80, 100, 24);
    halveBpm.setBounds (0, 110, 100, 24);
    doubleBpm.setBounds (112, 110, 100, 24);

    attach (analyzers, analyzeSections, reAnalyzeSections, "btn", sectionsGroup);
    // This button has a command and a listener. The command is invoked asynchronously, while
    // buttonClicked runs within the click, so the chosen algorithm is stored before the command is
    // performed.
    analyzeSections.addListener (this);
    attach (analyzers, tidySections, tidySectionMarkers, "Text", sectionsGroup);
    attach (analyzers, deleteSections, deleteAllSectionMarkers, "Text", sectionsGroup);
    analyzeSections.setBounds (15, 40, 195, 24);
    tidySections.setBounds (15, 80, 90, 24);
    deleteSections.setBounds (tidySections.getRight() + 15, 80, 90, 24);
    for (auto* label : { &sectionLevelLabel, &subLevelLabel })
    {
        setupAttachedLabel (*label, nullptr, true);
        sectionsGroup.addAndMakeVisible (*label);
    }
    sectionLevelLabel.setBounds (25, 120, 100, 24);
    subLevelLabel.setBounds (25, 150, 100, 24);
    setUpLevelField (mainLevel, "Main Level", sections.getMainIndex());
    mainLevel.setTooltip ("Determines the main structural level to show");
    setUpLevelField (subLevel, "SubLevel", sections.getSubIndex());
    mainLevel.setBounds (115, 121, 80, 22);
    subLevel.setBounds (115, 151, 80, 22);
    setLevelRange();

    attach (analyzers, analyzeChords, reAnalyzeChords, "btn", chordsGroup);
    attach (analyzers, simplifyChords, simplifyChordsDialog, "", chordsGroup);
    attach (analyzers, tidyChords, tidyChordMarkers, "Text", chordsGroup);
    attach (analyzers, deleteChords, deleteAllChordMarkers, "Text", chordsGroup);
    analyzeChords.setBounds (8, 40, 209, 24);
    simplifyChords.setBounds (8, 80, 209, 24);
    tidyChords.setBounds (8, 110, 100, 24);
    deleteChords.setBounds (116, 110, 100, 24);
    autoTidy = createToggleButton ("Auto Tidy When Computed", chordsGroup);
    autoTidy->setTooltip ("Automatically tidy up chord times after they are computed");
    autoTidy->setToggleState (settingInt (analyzers, IDs::AutoTidyChords, 1) != 0, juce::dontSendNotification);
    autoTidy->addListener (this);
    autoTidy->setBounds (15, developerMode ? 232 : 150, 165, 20);

    attach (analyzers, analyzeKey, reAnalyzeKey, "btn", keyGroup);
    analyzeKey.addListener (this);
    analyzeKey.setBounds (15, 40, 155, 24);

    if (developerMode)
    {
        // The box starts from the value held by the analysis object, so a newly built panel shows
        // the choice last stored there.
        sectionAlgorithm = algorithmBox ({ "Fusion", "Reindex", "Tune Forge orig" }, analyzers.sectionAlgorithm, sectionsGroup, this);
        sectionAlgorithm->setBounds (80, 180, 155, 24);
        sectionAlgorithmLabel = std::make_unique<juce::Label> ("label", "Algorithm:");
        // Attaching also adds the label to the box's parent and keeps it at the box's left, which
        // is why it has neither bounds nor a parent set here.
        sectionAlgorithmLabel->attachToComponent (sectionAlgorithm.get(), true);
        sectionsNewTrack = createToggleButton ("new Track", sectionsGroup);
        sectionsNewTrack->setBounds (20, 210, 150, 24);
        sectionsNewTrack->addListener (this);

        wideKnob = knob (chordsGroup, this);
        wideKnob->setBounds (20, 124, 150, 40);
        for (std::size_t i = 0; i < smallKnobs.size(); ++i)
        {
            smallKnobs[i] = knob (chordsGroup, this);
            smallKnobs[i]->setBounds (10 + 40 * (int) i, 154, 40, 40);
        }
        restrictToBeats = createToggleButton ("Restrict chords to beats", chordsGroup);
        restrictToBeats->setBounds (20, 184, 150, 24);
        restrictToBeats->setToggleState (chords.beatSync.get(), juce::dontSendNotification);
        restrictToBeats->addListener (this);
        chordsNewTrack = createToggleButton ("new Track", chordsGroup);
        chordsNewTrack->setBounds (20, 208, 150, 24);
        chordsNewTrack->addListener (this);

        keyAlgorithm = algorithmBox ({ "Tune Forge", "Algo 2" }, analyzers.keyAlgorithm, keyGroup, this);
        keyAlgorithm->setBounds (80, 82, 155, 24);
        keyAlgorithmLabel = std::make_unique<juce::Label> ("label", "Algorithm:");
        keyAlgorithmLabel->attachToComponent (keyAlgorithm.get(), true);
    }

    sections.addListener (this);
    // Setting the size calls resized(), so it has to follow the addAndMakeVisible calls: the row
    // layout skips components that are not yet visible.
    setSize (800, 400);
}

AnalyzersPanel::~AnalyzersPanel()
{
    viewport.setViewedComponent (nullptr, false);
    // The song's model is only referenced here, so it would go on calling a destroyed panel if
    // this registration stayed.
    sections.removeListener (this);
}

void AnalyzersPanel::setUpLevelField (juce::Slider& field, const juce::String& name, int value)
{
    field.setName (name);
    field.setSliderStyle (juce::Slider::LinearBarVertical);
    field.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 22);
    field.setRange (0.0, 1.0, 1.0);
    // A negative index means that no level is chosen: the field then shows 0 and is disabled.
    field.setValue (juce::jmax (0, value), juce::sendNotificationAsync);
    field.setEnabled (value >= 0);
    // The captured reference stays valid because both fields are members of the panel. Comparing
    // addresses tells the shared handler which of them changed.
    field.onValueChange = [this, &field] { levelFieldChanged (&field == &mainLevel); };
    sectionsGroup.addAndMakeVisible (field);
}

void AnalyzersPanel::setLevelRange()
{
    const int levels = sections.getHierarchy().getNumChildren();
    // Levels count from 0, so 5 hierarchy entries give a top of 4. Fewer than 3 give 1, which
    // keeps the range from being empty when there is one entry or none.
    const int top = levels < 3 ? 1 : levels - 1;
    mainLevel.setRange (0.0, top, 1.0);
    subLevel.setRange (0.0, top, 1.0);
}

void AnalyzersPanel::levelFieldChanged (bool main)
{
    // Changes are dropped while section analysis is unavailable or the field is disabled, so the
    // model keeps its level.
    if (! analyzeSections.isEnabled() || ! (main ? mainLevel : subLevel).isEnabled())
        return;
    const int level = juce::roundToInt ((main ? mainLevel : subLevel).getValue());
    // The null undo manager keeps a change of level out of the undo history.
    if (main)
        sections.setMainLevel (level, nullptr);
    else
        sections.setSubLevel (level, nullptr);

    // Choosing a level shows its track.
    auto& host = analyzers.host();
    const int trackType = main ? TrackTypes::sectionTrack : TrackTypes::subSectionTrack;
    // The command is a toggle, so it is sent only for a hidden track; sending it for a visible one
    // would hide the track.
    if (! host.isTrackVisible (trackType))
        host.commandManager().invoke (juce::ApplicationCommandTarget::InvocationInfo (
                                         main ? CommandIDs::toggleSectionTrack : CommandIDs::toggleSubSectionTrack),
                                     true);
}

//==============================================================================
void AnalyzersPanel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (surfaceColourId));
}

void AnalyzersPanel::resized()
{
    viewport.setBounds (0, 0, getWidth(), 220);
    juce::Array<juce::Component*> row { &reRunAll, &beatsGroup, &sectionsGroup, &chordsGroup, &keyGroup };
    layOutComponentsInRow ({ 0, 0, getWidth(), 220 }, row, { 110, 225, 225, 225, 185 }, 25, 1.0f);
    // The layout gives each component the full row height of 220, so the button is cut down to 50
    // afterwards.
    reRunAll.setSize (reRunAll.getWidth(), 50);
    int right = 0;
    for (auto* c : row)
        right = juce::jmax (right, c->getRight());
    // The content is as wide as the row really became, not as wide as the panel. At a panel width
    // of 800 the row ends at 990 and the content is 992 wide, so the viewport scrolls sideways.
    content.setSize (right + 2, getHeight());
}

void AnalyzersPanel::buttonClicked (juce::Button* button)
{
    // Without developer mode the box is null and the stored algorithm is left as it is. The later
    // comparisons with null toggles then simply match nothing.
    if (button == &analyzeSections && sectionAlgorithm != nullptr)
        analyzers.sectionAlgorithm = sectionAlgorithm->getSelectedId() - 1;
    else if (button == &analyzeKey && keyAlgorithm != nullptr)
        analyzers.keyAlgorithm = keyAlgorithm->getSelectedId() - 1;
    else if (button == autoTidy.get())
    {
        if (auto* settings = analyzers.host().settings())
            settings->settingsTree.setProperty (IDs::AutoTidyChords, autoTidy->getToggleState(), nullptr);
    }
    else if (button == restrictToBeats.get())
        chords.beatSync.setValue (restrictToBeats->getToggleState(), chords.beatSync.getUndoManager());
    else if (button == chordsNewTrack.get())
        chords.analyzeIntoNewTrack = chordsNewTrack->getToggleState();
    else if (button == sectionsNewTrack.get())
        sections.analyzeIntoNewTrack = sectionsNewTrack->getToggleState();
}

void AnalyzersPanel::comboBoxChanged (juce::ComboBox*)
{
    // A choice counts only when its Analyze button is clicked.
}

void AnalyzersPanel::sectionsChanged (juce::ValueTree&, juce::UndoManager*)
{
    // Setting the field silently keeps this from reaching levelFieldChanged, which would set the
    // level again and could show a track. A valid index does not enable the field here; that is
    // left to SectionButton::enablementChanged.
    const int index = sections.getMainIndex();
    mainLevel.setValue (juce::jmax (0, index), juce::dontSendNotification);
    if (index < 0)
        mainLevel.setEnabled (false);
}

void AnalyzersPanel::subSectionsChanged (juce::ValueTree&, juce::UndoManager*)
{
    const int index = sections.getSubIndex();
    subLevel.setValue (juce::jmax (0, index), juce::dontSendNotification);
    if (index < 0)
        subLevel.setEnabled (false);
}

void AnalyzersPanel::hierarchyChanged (juce::ValueTree&, juce::UndoManager*)
{
    setLevelRange();
}

void AnalyzersPanel::sliderValueChanged (juce::Slider* slider)
{
    // The small knobs fill parameters 0 to 4 in order and the wide one fills parameter 5. The
    // level fields are not handled here, as they use onValueChange.
    if (slider == wideKnob.get())
        chords.chordAnalysisParameters[5] = slider->getValue();
    for (std::size_t i = 0; i < smallKnobs.size(); ++i)
        if (slider == smallKnobs[i].get())
            chords.chordAnalysisParameters[i] = slider->getValue();
}
