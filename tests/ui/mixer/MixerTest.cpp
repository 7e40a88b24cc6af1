// The mixer page: fader and pan mapping, strip layout and the cap on strips,
// solo inference, the stem-state display, the generate dialog, the row layout
// and the controller's routing with the real models; each view is rendered
// to a PNG under /tmp/tuneforge-mixer.
#include "core/ProgressMonitoredThreadPool.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioEngine.h"
#include "rt/MetronomeAudioSource.h"
#include "audio/SongAudioPlayer.h"
#include "document/TransportModel.h"
#include "support/TestAudioEngineHost.h"
#include "music/BeatsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "support/TestTransportHost.h"
#include "support/Snapshot.h"
#include "support/TestMixPanelHost.h"
#include "support/TestStemsHost.h"
#include "support/TestModelNeighbours.h"
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "document/AudioThumbnailDataModel.h"
#include "document/DspDataModel.h"
#include "document/MarkerLabelSet.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/PanSlider.h"
#include "look/VolumeFader.h"
#include "look/layOutComponentsInRow.h"
#include "music/MetronomeDataModel.h"
#include "music/PianoBarDataModel.h"
#include "stems/StemsDataModel.h"
#include "mixer/AudioStemController.h"
#include "mixer/GenerateStemsDialog.h"
#include "mixer/MixPanel.h"
#include "mixer/MixerComponent.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
    void writePng (juce::Component& c, const juce::String& name)
    {
        testenv::writeSnapshot (c, testenv::snapshotFile ("tuneforge-mixer").getChildFile (name));
    }

    // Makes one slot per name. With withAudio false the slots and names remain but the sources are
    // null, which gives the solo check below a mixer whose tracks are empty.
    std::shared_ptr<MultiMixer> makeMixer (const juce::StringArray& names, bool withAudio = true)
    {
        std::vector<std::shared_ptr<juce::PositionableAudioSource>> sources;
        for (int i = 0; i < names.size(); ++i)
        {
            auto data = std::make_shared<std::vector<float>> (2000, 0.1f);
            ReferenceCountedBuffer::Ptr b = new ReferenceCountedBuffer ("stem", data, 1000, 44100.0);
            sources.push_back (withAudio ? std::make_shared<ProgressableMemoryAudioSource> (b, 44100.0) : nullptr);
        }
        auto m = std::make_shared<MultiMixer> (44100.0);
        m->setTracks (sources, std::vector<int> ((size_t) names.size(), 2));
        for (int i = 0; i < names.size(); ++i)
            m->trackNames[(size_t) i] = names[i];
        return m;
    }
}

class MixerTest : public MessageLoopTest
{
protected:
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lnf); }
    // The order matters. A dialog left modal, say after a failed ASSERT, is closed with result 0;
    // the message loop then runs so that its asynchronous callbacks finish while lnf is still the
    // default; the default is cleared last, because JUCE must not refer to lnf once the fixture is
    // destroyed.
    void TearDown() override
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState (0);
        runFor (30);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    // Being a base class member, it is destroyed after the members of a derived fixture, so the
    // panel in MixerRouting cannot outlive it.
    AppLookAndFeel lnf;
};

TEST_F (MixerTest, FaderAndPanMapValuesAndText)
{
    VolumeFader fader;
    struct Case { double proportion, value; };
    // The expected values lie on the curve value = 2 * (4^p - 1) / 3: p = 0.5 gives 2 * (2 - 1) /
    // 3 = 0.6667 and p = 0.75 gives 2 * (2.8284 - 1) / 3 = 1.2190. Both conversions are checked
    // because they must stay inverse to one another.
    for (auto c : { Case { 0.0, 0.0 }, Case { 0.25, 0.27614236 }, Case { 0.5, 0.6666667 }, Case { 0.75, 1.2189513 }, Case { 1.0, 2.0 } })
    {
        EXPECT_NEAR (fader.proportionOfLengthToValue (c.proportion), c.value, 1e-6) << c.proportion;
        EXPECT_NEAR (fader.valueToProportionOfLength (c.value), c.proportion, 1e-6) << c.value;
    }
    // Unity gain on the same curve: 4^p = 2.5, so p = ln 2.5 / ln 4 = 0.66096, about two thirds of
    // the way up.
    EXPECT_NEAR (fader.valueToProportionOfLength (1.0), 0.66096407, 1e-6);
    EXPECT_EQ (&VolumeFader::sharedVolumeRange(), &VolumeFader::sharedVolumeRange());

    EXPECT_EQ (fader.getTextFromValue (1.5), "1.50");
    EXPECT_DOUBLE_EQ (fader.getValueFromText ("1.5"), 1.5);
    EXPECT_EQ (fader.getDoubleClickReturnValue(), 1.0);
    fader.setValue (2.5);
    EXPECT_DOUBLE_EQ (fader.getValue(), 2.0);
    fader.setValue (-1.0);
    EXPECT_DOUBLE_EQ (fader.getValue(), 0.0);

    // Short faders and both pan directions draw without leaving their bounds.
    for (int h : { 20, 60, 140 })
    {
        fader.setSize (40, h);
        fader.setValue (2.0);
        EXPECT_FALSE (fader.createComponentSnapshot (fader.getLocalBounds()).isNull());
    }
    PanSlider pan;
    pan.setRange (-1.0, 1.0, 0.01);
    pan.setSize (72, 30);
    for (double v : { -0.5, 0.0, 1.0 })
    {
        pan.setValue (v);
        EXPECT_FALSE (pan.createComponentSnapshot (pan.getLocalBounds()).isNull());
    }
}

// Drives a MixerComponent directly, without a controller. The steps reuse one component, so the
// strip list left by one step is the starting point of the next.
TEST_F (MixerTest, StripLayoutTheCapAndSoloInference)
{
    TestMixPanelHost host;
    MixerComponent mixer { host };
    mixer.setSize (mixer.getWidth(), 220);
    EXPECT_EQ (mixer.getWidth(), 594);   // four stems at start
    // A single track counts as no stems. The width falls from 594 to 246, so the four stems had
    // added 348 pixels.
    mixer.setNumTracks (1);
    EXPECT_EQ (mixer.getWidth(), 246);
    EXPECT_FALSE (mixer.isShowingStems());
    mixer.setNumTracks (2);
    EXPECT_EQ (mixer.getVisibleIndices(), (std::vector<int> { 0, 1 }));
    // The component ID is the zero-based track index, while the default name counts from one:
    // track 1 is called "2".
    EXPECT_EQ (mixer.stemStrip (1).getComponentID(), "1");
    EXPECT_EQ (mixer.stemStrip (1).name, "2");
    mixer.setNumTracks (25);
    EXPECT_EQ (mixer.getNumVisibleStems(), 20);
    EXPECT_FALSE (mixer.mixStrip.soloButton.isVisible());
    // The fixed strips have negative ids in place of a track index: -1 is the mix, -2 the
    // metronome. The controller's callbacks take the same numbers, and the id is built into the
    // fader's control name.
    EXPECT_EQ (mixer.mixStrip.getComponentID(), "-1");
    EXPECT_EQ (mixer.metronomeStrip.fader.controlName, "stemTrack-2Volume");

    // The same list keeps values; another list resets them.
    mixer.setNumTracks (3);
    mixer.stemStrip (0).fader.setValue (0.5, juce::dontSendNotification);
    mixer.setVisibleTracks ({ 0, 1, 2 }, true);
    EXPECT_DOUBLE_EQ (mixer.stemStrip (0).fader.getValue(), 0.5);
    // Strip 0 is in both lists, yet its 0.5 goes back to 1.0: a changed list resets the strips it
    // shares with the old one too.
    mixer.setVisibleTracks ({ 0, 2 }, true);
    EXPECT_DOUBLE_EQ (mixer.stemStrip (0).fader.getValue(), 1.0);

    // Solo is inferred from the mutes: a lamp lights when exactly one of several tracks with audio
    // is unmuted. With 1 and 2 muted, 0 is solo; with just 2 muted, 0 and 1 both sound and no lamp
    // lights.
    struct Case { std::vector<int> muted; bool audio; std::vector<bool> solo; };
    const Case cases[] = {
        { { 1, 2 }, true, { true, false, false } },
        { { 2 }, true, { false, false, false } },
        { {}, true, { false, false, false } },
        { { 1, 2 }, false, { false, false, false } },   // empty slots are not counted
    };
    mixer.setVisibleTracks ({ 0, 1, 2 }, true);
    for (const auto& c : cases)
    {
        auto m = makeMixer ({ "a", "b", "c" }, c.audio);
        for (int t : c.muted)
            m->setTrackMuted (t, true);
        mixer.updateFromMixer (m.get());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (mixer.stemStrip (i).soloButton.getToggleState(), c.solo[(size_t) i]) << i;
    }

    juce::ValueTree setTree ("LabelSet");
    MarkerLabelSet labels (setTree);
    labels.addLabel ("Vocals", "ff0000ff", false);
    mixer.stemStrip (0).setStripName ("Vocals");
    mixer.stemStrip (1).setStripName ("7");
    // The strips are named first, because labels are matched by name. "Vocals" gets its label's
    // blue with the alpha lowered from 0xff to 0xcc, 80 percent; "7" has no label and falls back
    // to lime green at 0x66, 40 percent.
    mixer.setStripColours (&labels);
    EXPECT_EQ (mixer.stemStrip (0).headerColour, juce::Colour (0xcc0000ff));
    EXPECT_EQ (mixer.stemStrip (1).headerColour, juce::Colour (0x6632cd32));
}

TEST_F (MixerTest, RowLayoutCentresASingleItem)
{
    juce::Component a, b;
    a.setVisible (true);
    b.setVisible (true);
    layOutComponentsInRow ({ 0, 0, 600, 100 }, { &a }, { 160 }, 30, 1.0f);
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (220, 0, 160, 100));
    layOutComponentsInRow ({ 0, 0, 600, 100 }, { &a, &b }, { 160, 100 }, 30, 1.0f);
    // The row is 160 + 30 + 100 = 290 wide, so it starts at (600 - 290) / 2 = 155, and b follows
    // at 155 + 160 + 30 = 345.
    EXPECT_EQ (a.getX(), 155);
    EXPECT_EQ (b.getX(), 345);
    b.setVisible (false);
    layOutComponentsInRow ({ 0, 0, 100, 100 }, { &a, &b }, { 160, 100 }, 30, 1.0f);
    // 160 does not fit into 100. Centring would give x = -30, but the start stays at 0 and the
    // item keeps its width, running over the right edge.
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (0, 0, 160, 100));
}

TEST_F (MixerTest, PanelShowsTheStemStateAndTheDialogHandsBackTheTicks)
{
    TestMixPanelHost host;
    TestStemsHost stemsHost;
    StemsDataModel stems { stemsHost, nullptr, nullptr };
    juce::ValueTree settings (IDs::AppSettings);
    // The test host fills two roles, panel host and listener, so a generate request ends up in
    // host.requestedStems.
    MixPanel panel { host, host, stems, settings };
    panel.setSize (900, 230);
    // state, canSave and files are inputs, the rest is expected output. A colour of 0 means the
    // label must have no colour of its own. One panel runs through the rows, so the second row
    // also checks that the green set by the first is removed.
    struct Case { int state; bool canSave, files; const char* text; juce::uint32 colour; const char* caption; bool gen, save, show; };
    const Case cases[] = {
        { 3, true, false, "External Stems Loaded", 0xff90ee90, "Generate Stems", false, false, false },
        { 0, false, false, "No stems", 0, "Generate Stems", true, false, false },
        { 0, false, true, "Stems saved", 0xff90ee90, "Re-Generate Stems", true, false, true },
        { 2, true, false, "Stems loaded", 0xff90ee90, "Re-Generate Stems", true, true, false },
        { 1, false, false, "Stems loaded", 0xff90ee90, "Generate Stems", true, false, false },
    };
    for (const auto& c : cases)
    {
        panel.setStemsState (c.state, c.canSave, c.files);
        EXPECT_EQ (panel.statusText.getText(), c.text);
        if (c.colour != 0)
            EXPECT_EQ (panel.statusText.findColour (juce::Label::textColourId), juce::Colour (c.colour));
        else
            EXPECT_FALSE (panel.statusText.isColourSpecified (juce::Label::textColourId));
        EXPECT_EQ (panel.generateButton.getButtonText(), c.caption);
        EXPECT_EQ (panel.generateButton.isEnabled(), c.gen);
        EXPECT_EQ (panel.saveButton.isEnabled(), c.save);
        EXPECT_EQ (panel.showButton.isEnabled(), c.show);

        // The whole status is drawn, on as many lines as its place takes, unsqueezed.
        auto& status = panel.statusText;
        // Fits the text inside the label's border, on as many lines as whole font heights allow
        // but at least one. The minimum horizontal scale of 1.0 forbids squeezing, so text that is
        // too long is cut short and shows up as missing characters. Spaces are not compared, since
        // wrapping can drop them.
        const auto area = status.getBorderSize().subtractedFrom (status.getLocalBounds());
        const auto font = status.getFont();
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font, status.getText(), 0.0f, 0.0f, (float) area.getWidth(), (float) area.getHeight(),
                              status.getJustificationType(), juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                              1.0f);
        juce::String drawn;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            drawn << juce::String::charToString (glyphs.getGlyph (i).getCharacter());
        EXPECT_EQ (drawn.removeCharacters (" "), juce::String (c.text).removeCharacters (" ")) << c.text;
        EXPECT_GE (font.getHeight(), 10.0f);
    }
    panel.setStemsState (3, true, false);
    writePng (panel, "mix-panel-external-stems.png");

    // The dialog: first opening ticks all four; unticking one hands back the rest.
    GenerateStemsDialog dialog (panel.fourStemNames, panel.fourStemNames, { "Vocals", "Bass", "Drums", "the rest" }, 0, 4);
    EXPECT_EQ (dialog.getWidth(), 200);
    EXPECT_EQ (dialog.getHeight(), 190);
    // The toggles follow the order of fourStemNames, not that of the ticked list, where "Vocals"
    // comes first. Toggle 3 is therefore "Vocals" and toggle 2, unticked next, is "the rest".
    EXPECT_EQ (dialog.toggles[3]->getTooltip(), "Generate a track for Vocals");
    dialog.toggles[2]->setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (dialog.getChosenStems(), (std::vector<std::string> { "Drums", "Bass", "Vocals" }));
    EXPECT_EQ (dialog.getQuality(), 0);
    DialogPanelWithOkClose wrapped (new GenerateStemsDialog (panel.fourStemNames, {}, {}, 1, 4), 10,
                                    lnf.themeColour (1), true, true);
    writePng (wrapped, "generate-dialog.png");

    // Through the panel: OK stores the choice and asks the listener.
    if (! testenv::displayAvailable())
        return;
    // From here on a real dialog window is opened, which needs a display; without one the test has
    // already ended with the checks above.
    panel.ShowGenerateStemsDialog();
    ASSERT_TRUE (runUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Generate Stems");
    window->exitModalState (0);   // Cancel: nothing changes
    // The modal callback arrives through the message loop. Without this wait the checks below
    // could pass before a wrong request had been made.
    runFor (30);
    EXPECT_TRUE (host.requestedStems.empty());
    EXPECT_FALSE (settings.hasProperty ("LastGeneratedStems"));
    panel.ShowGenerateStemsDialog();
    ASSERT_TRUE (runUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    // Result 1 stands for OK. The cancelled dialog stored nothing, so this one opens with all four
    // ticked again and OK requests four stems.
    dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent())->exitModalState (1);
    ASSERT_TRUE (runUntil ([&] { return ! host.requestedStems.empty(); }));
    EXPECT_EQ (host.requestedStems.size(), 4u);
    EXPECT_EQ (settings.getProperty ("LastGeneratedStems").toString(), "Drums\nBass\nthe rest\nVocals");
    EXPECT_EQ ((int) settings.getProperty ("StemModelId"), 4);
}

// Connects the controller and the panel to real models, an engine and a player. Members are
// constructed in the order written and destroyed in reverse, and later ones are built from earlier
// ones, so a new member has to come after those it uses.
class MixerRouting : public MixerTest
{
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        // audio is built from stems, and stems from stemsHost, so the host can be given its
        // pointer back to audio only once all three exist.
        stemsHost.audio = &audio;
        panel.setSize (900, 230);
    }
    AudioThumbnailDataModel thumbnails { juce::ValueTree (IDs::AudioThumbnails) };
    ProgressMonitoredThreadPool audioLoadPool;
    TestStemsHost stemsHost;
    StemsDataModel stems { stemsHost, nullptr, nullptr };
    AudioDataModel audio { thumbnails, audioLoadPool, stems };
    DspDataModel dsp { juce::ValueTree (IDs::DspData) };
    TimeSignatureDataModel timeSignatures;
    BeatsDataModel bars { timeSignatures };
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, bars, noLoopGrids(), noLoopGrids() };
    MetronomeDataModel metronome { juce::ValueTree(), transport, bars, timeSignatures };
    TestPianoBarModel pianoBar;
    AudioEngine engine { nothingSavedEngineHost() };
    MetronomeAudioSource clicks;
    SongAudioPlayer player { engine, audio, transport, dsp, clicks };
    TestMixPanelHost panelHost { &player };
    AudioStemController controller { metronome, pianoBar, dsp, stems };
    MixPanel panel { panelHost, controller, stems, {}, nullptr, metronome.tree };
};

TEST_F (MixerRouting, StripChangesReachTheirModelsAndTheStemMixer)
{
    auto& mixer = panel.mixer;

    // No stem mixer yet: stem strip 0 is the song, the others do nothing.
    controller.trackGainChanged (0, 0.4f);
    EXPECT_FLOAT_EQ (dsp.songVolume.get(), 0.4f);
    controller.trackMuteChanged (1, true);
    controller.trackSoloChanged (0, true);

    // -1 is the mix strip. Values are limited before they are stored: a gain of 2.7 becomes 2.0,
    // -0.5 becomes 0.0, and a pan of 1.4 becomes 1.0.
    controller.trackGainChanged (-1, 2.7f);
    EXPECT_FLOAT_EQ (dsp.songVolume.get(), 2.0f);
    controller.trackGainChanged (-1, -0.5f);
    EXPECT_FLOAT_EQ (dsp.songVolume.get(), 0.0f);
    controller.trackPanChanged (-1, 1.4);
    EXPECT_FLOAT_EQ (dsp.pan.get(), 1.0f);
    controller.trackGainChanged (-2, 1.75f);
    EXPECT_FLOAT_EQ (metronome.volume.get(), 1.75f);
    EXPECT_DOUBLE_EQ (mixer.metronomeStrip.fader.getValue(), 1.75);   // bound to the property
    // For the metronome, muting clears autoOnPlay and unmuting sets it.
    controller.trackMuteChanged (-2, true);
    EXPECT_FALSE (metronome.autoOnPlay.get());
    controller.trackMuteChanged (-2, false);
    EXPECT_TRUE (metronome.autoOnPlay.get());
    controller.trackGainChanged (-3, 5.0f);
    EXPECT_FLOAT_EQ (pianoBar.volume.get(), 2.0f);
    controller.trackMuteChanged (-3, true);
    EXPECT_TRUE (pianoBar.mute.get());
    EXPECT_TRUE (pianoBar.muted.load());

    // Stems arrive: strips follow, changes reach the mixer.
    auto m = makeMixer ({ "Drums", "Bass", "the rest", "Vocals" });
    // Setting the source is enough: the controller takes up the mixer and the strips are rebuilt
    // before the call returns, as the checks below run without the message loop.
    audio.SetStemsSource (m);
    EXPECT_EQ (controller.getHeldMixer(), m);
    EXPECT_EQ (mixer.getVisibleIndices(), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (mixer.stemStrip (3).name, "Vocals");
    EXPECT_EQ (panel.statusText.getText(), "Stems loaded");

    controller.trackGainChanged (1, 2.5f);
    // The limited gain, 2.0 and not 2.5, goes to the mixer and to the stem's node in the tree, so
    // the two agree.
    EXPECT_FLOAT_EQ (m->getTrackGain (1), 2.0f);
    EXPECT_EQ ((double) stems.tree.getChild (1).getProperty (IDs::StemVolume), 2.0);
    controller.trackPanChanged (1, 1.4);
    // Unlike the mix pan above, a stem's pan is stored in the tree as given: 1.4 stays 1.4.
    EXPECT_NEAR ((double) stems.tree.getChild (1).getProperty (IDs::StemPan), 1.4, 1e-6);
    controller.trackMuteChanged (0, true);
    EXPECT_TRUE (m->isTrackMuted (0));
    EXPECT_TRUE (mixer.stemStrip (0).muteButton.getToggleState());
    controller.trackSoloChanged (3, true);
    // The model keeps the solo as one stem index; the mixer receives it as mutes on the other
    // tracks.
    EXPECT_EQ (stems.getSoloStemIndex(), 3);
    EXPECT_TRUE (m->isTrackMuted (1));
    EXPECT_FALSE (m->isTrackMuted (3));
    EXPECT_TRUE (mixer.stemStrip (3).soloButton.getToggleState());
    controller.trackSoloChanged (3, false);
    // Track 0 was muted by hand before the solo. Ending the solo leaves it unmuted, so the earlier
    // mute is not brought back.
    EXPECT_FALSE (m->isTrackMuted (0));

    // Model changes come back to the strips.
    metronome.volume = 0.3f;
    dsp.songMuted = true;
    // The message loop runs before the check, so that a strip update delivered asynchronously has
    // arrived.
    runFor (30);
    EXPECT_TRUE (mixer.mixStrip.muteButton.getToggleState());

    // An ignored stem gets no strip and its changes touch nothing.
    stems.tree.getChild (2).setProperty (IDs::StemIgnore, true, nullptr);
    controller.rebuildStrips();
    // The indices remain track indices and are not renumbered: without 2 the list is 0, 1, 3, so
    // strip changes still address the right track.
    EXPECT_EQ (mixer.getVisibleIndices(), (std::vector<int> { 0, 1, 3 }));
    const float before = m->getTrackGain (2);
    controller.stemVolumeChanged (2, 0.1f);
    EXPECT_FLOAT_EQ (m->getTrackGain (2), before);

    panel.setVisible (true);
    panel.resized();
    writePng (panel, "mix-panel-four-stems.png");

    // The stems go: their strips go too, none points at the old mixer.
    audio.SetAudioSource ({}, nullptr, false, AudioDataModel::Cleared);
    // The test's own pointer m keeps the old mixer alive, so its gain can still be read below: 2.0
    // and not 0.5 shows that the change no longer reaches it.
    EXPECT_EQ (controller.getHeldMixer(), nullptr);
    EXPECT_FALSE (mixer.isShowingStems());
    controller.trackGainChanged (1, 0.5f);
    EXPECT_FLOAT_EQ (m->getTrackGain (1), 2.0f);
}

// The M lamp depends on two flags: it is lit when enabled and autoOnPlay are both false, and unlit
// as soon as one is true. The steps reach these combinations through the model, the transport and
// the controller.
TEST_F (MixerRouting, TheMetronomeMuteIsLitOnlyWhenPlaybackWillHaveNoClicks)
{
    auto& mute = panel.mixer.metronomeStrip.muteButton;
    transport.audioDeviceAvailable = true;
    // Off and not coming on with playback: lit from the start.
    EXPECT_TRUE (mute.getToggleState());

    // "On Play": unlit while playing, and still unlit after the stop that
    // switched the clicks off until the next play.
    metronome.setAutoOnPlay (true);
    EXPECT_FALSE (mute.getToggleState());
    for (auto state : { PlayState::playing, PlayState::paused, PlayState::playing, PlayState::paused })
    {
        transport.SetPlayState (state);
        // With autoOnPlay set the clicks follow playback. On pause enabled is false but autoOnPlay
        // still true, so the lamp stays dark. The second round checks that a new play brings the
        // clicks back.
        EXPECT_EQ (metronome.enabled.get(), state == PlayState::playing);
        EXPECT_FALSE (mute.getToggleState()) << (int) state;
    }

    // One click on the M silences it, one more brings the clicks back.
    controller.trackMuteChanged (-2, true);
    EXPECT_FALSE (metronome.autoOnPlay.get());
    EXPECT_TRUE (mute.getToggleState());
    transport.SetPlayState (PlayState::playing);
    EXPECT_FALSE (metronome.enabled.get());
    controller.trackMuteChanged (-2, false);
    // Unmuting during playback must start the clicks at once, not at the next play.
    EXPECT_TRUE (metronome.enabled.get());
    EXPECT_FALSE (mute.getToggleState());
    // Pausing with autoOnPlay set switches the clicks off, so the next part starts with enabled
    // false.
    transport.SetPlayState (PlayState::paused);

    // Switched on by hand: unlit; muted, it stops clicking.
    metronome.setAutoOnPlay (false);
    EXPECT_TRUE (mute.getToggleState());
    metronome.setMetronomeEnabled (true);
    EXPECT_FALSE (mute.getToggleState());
    controller.trackMuteChanged (-2, true);
    // Here the mute has to clear enabled itself: autoOnPlay is already false, and clearing it
    // alone would leave the clicks running.
    EXPECT_FALSE (metronome.enabled.get());
    EXPECT_TRUE (mute.getToggleState());
}
