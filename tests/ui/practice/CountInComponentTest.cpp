// The count-in overlay driven by simulated metronome clicks: the beats it
// shows, the partial bar, the start of playback, keys, and the metronome
// state it leaves behind; and the count-in bars option.
#include "PracticeFixture.h"
#include "PracticeGui.h"

#include "music/MetronomeDataModel.h"
#include "practice/CountInComponent.h"
#include "practice/CountInOptionsPopup.h"

namespace
{
    // Plays the metronome's part by hand: the tests call onClick() themselves and use runUntil()
    // for the steps the overlay takes later, such as starting playback. SetUp() builds the overlay
    // on the fixture's transport and metronome, start() brings it to the counting state, and
    // click() feeds it indices and collects the beats shown. Clicks belong after start(), since
    // the counting state is what they advance. The last test leaves the overlay alone and checks
    // the options popup against a metronome model with a settings tree of its own.
    struct CountIn : practicegui::Gui, practicefixture::Models
    {
        void SetUp() override
        {
            practicegui::Gui::SetUp();
            // A skip in the base SetUp() returns from that function only, so it has to be checked
            // here before components are built.
            if (IsSkipped())
                return;
            parent.setSize (400, 300);
            overlay = std::make_unique<CountInComponent> (transport, metronome);
            metronome.countInRunning = true;   // as the play command sets it
        }

        // The periods come from clickPeriod alone and are not tied to the tempo of 100: with two
        // subdivisions the beat period is 0.06 * 2 = 0.12, which keeps the tests quick.
        void start (int numBars, int beatsPerBar, int totalClicks, int subdivisions, float clickPeriod = 0.06f)
        {
            CountInComponent::Params p;
            p.bars = numBars;
            p.beatsPerBar = beatsPerBar;
            p.tempo = 100.0f;
            p.beatPeriod = clickPeriod * (float) subdivisions;
            p.tickPeriod = clickPeriod;
            p.totalTicks = totalClicks;
            p.ticksPerBeat = subdivisions;
            overlay->StartCountIn (parent, { 200, 150 }, p, nullptr);
            ASSERT_TRUE (runUntil ([&] { return overlay->getState() == CountInComponent::counting; }, 2000));
        }

        // Clicks with their indices in the metronome's bar; what the box shows after each.
        std::vector<int> click (std::initializer_list<int> indices, std::vector<bool>* lime = nullptr)
        {
            std::vector<int> shown;
            for (int i : indices)
            {
                // The beat is read straight after the click with no message loop in between, so
                // onClick() has to update it before it returns.
                overlay->onClick (i);
                shown.push_back (overlay->getShownBeat());
                if (lime != nullptr)
                    lime->push_back (overlay->isInPartialBar());
            }
            return shown;
        }

        juce::Component parent;
        std::unique_ptr<CountInComponent> overlay;
    };
}

TEST_F (CountIn, TwoBarsFromTheDownbeatThenPlay)
{
    // Off beforehand, so that the end of the test can tell a restored state from one the count-in
    // left behind.
    metronome.setMetronomeEnabled (false);
    start (2, 4, 8, 1);
    EXPECT_EQ (overlay->getParentComponent(), &parent);
    EXPECT_EQ (overlay->getBounds(), parent.getLocalBounds());
    // The 200 by 120 box is centred on the point given to StartCountIn(): 200 - 100 = 100 and 150
    // - 60 = 90.
    EXPECT_EQ (overlay->getBox(), juce::Rectangle<float> (100, 90, 200, 120));
    EXPECT_TRUE (metronome.enabled.get());   // clicking, free-running
    EXPECT_FLOAT_EQ (metronome.tempo.get(), 100.0f);
    practicegui::Gui::writePng (parent, "count-in");

    std::vector<bool> lime;
    EXPECT_EQ (click ({ 0, 1, 2, 3, 0, 1, 2 }, &lime), (std::vector<int> { 1, 2, 3, 4, 1, 2, 3 }));
    // Two bars of four make eight clicks; after seven, playback must not have begun.
    EXPECT_NE (transport.playState.get(), PlayState::playing);
    EXPECT_EQ (click ({ 3 }, &lime), std::vector<int> { 4 });
    // Both click() calls append to the same vector, hence 7 + 1 entries.
    EXPECT_EQ (lime, std::vector<bool> (8, false));
    EXPECT_EQ (overlay->getState(), CountInComponent::lastClickHeard);
    click ({ 0 });   // a late click changes nothing
    EXPECT_EQ (overlay->getShownBeat(), 4);

    // The last click only moves the state to lastClickHeard; playback follows while the message
    // loop runs.
    ASSERT_TRUE (runUntil ([&] { return overlay->getState() == CountInComponent::finished; }, 2000));
    EXPECT_EQ (transport.playState.get(), PlayState::playing);
    EXPECT_FALSE (metronome.countInRunning);
    EXPECT_FALSE (metronome.enabled.get());   // it was off before
    EXPECT_EQ (overlay->getParentComponent(), nullptr);
}

TEST_F (CountIn, PlayheadOnBeatThreeAddsAPartialBarInLime)
{
    // One bar of four plus the two beats before beat three gives 4 + 2 = 6 clicks; the two left
    // over form the partial bar, which comes last.
    start (1, 4, 6, 1);
    std::vector<bool> lime;
    EXPECT_EQ (click ({ 0, 1, 2, 3, 0, 1 }, &lime), (std::vector<int> { 1, 2, 3, 4, 1, 2 }));
    EXPECT_EQ (lime, (std::vector<bool> { false, false, false, false, true, true }));
    practicegui::Gui::writePng (parent, "count-in-partial");
}

TEST_F (CountIn, SubdivisionsAdvanceTheBeatOnWholeBeatsOnly)
{
    // 3 beats * 2 subdivisions = 6 clicks. The beat shown is index / 2 + 1 in whole numbers, so
    // index 3 still shows beat 2 and index 4 moves on to 3.
    start (1, 3, 6, 2);
    EXPECT_EQ (click ({ 0, 1, 2, 3, 4, 5 }), (std::vector<int> { 1, 1, 2, 2, 3, 3 }));
    EXPECT_EQ (overlay->getState(), CountInComponent::lastClickHeard);
}

TEST_F (CountIn, SpaceOrEscapeStartsAtOnceOtherKeysAreSwallowed)
{
    for (int keyCode : { (int) juce::KeyPress::spaceKey, (int) juce::KeyPress::escapeKey })
    {
        SCOPED_TRACE (keyCode);
        // The first pass leaves the transport playing; without this the wait for the second key
        // would succeed at once.
        transport.SetPlayState (PlayState::paused);
        overlay = std::make_unique<CountInComponent> (transport, metronome);
        start (4, 4, 16, 1, 0.5f);
        // Returning true marks the key as used, so JUCE does not offer it to parent components.
        EXPECT_TRUE (overlay->keyPressed (juce::KeyPress ('a')));
        EXPECT_EQ (overlay->getState(), CountInComponent::counting);
        EXPECT_TRUE (overlay->keyPressed (juce::KeyPress (keyCode)));
        ASSERT_TRUE (runUntil ([&] { return transport.playState.get() == PlayState::playing; }, 300));
        EXPECT_EQ (overlay->getState(), CountInComponent::finished);
    }
}

TEST_F (CountIn, TheMetronomeComesBackWhenItWasOn)
{
    // Set by hand on the overlay, and it has to survive StartCountIn() for the metronome to be on
    // at the end.
    overlay->restoreMetronome = true;
    start (1, 2, 2, 1);
    click ({ 0, 1 });
    ASSERT_TRUE (runUntil ([&] { return overlay->getState() == CountInComponent::finished; }, 2000));
    EXPECT_TRUE (metronome.enabled.get());
    EXPECT_FALSE (metronome.countInRunning);
}

TEST_F (CountIn, OptionsTakeWholeBarsFromOneToEight)
{
    juce::ValueTree settings ("AppSettings");
    MetronomeDataModel stored { settings, transport, bars, timeSignatures };
    CountInOptionsPopup options (stored);
    options.setSize (225, 60);
    int w = 0, h = 0;
    options.getIdealSize (w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (225, 60));

    // Input is limited to 1..8 and rounded to the nearest whole bar: 12 becomes 8, 0 becomes 1,
    // 2.6 becomes 3.
    const std::pair<const char*, int> typed[] = { { "3", 3 }, { "12", 8 }, { "0", 1 }, { "2.6", 3 } };
    for (const auto& [text, expected] : typed)
    {
        SCOPED_TRACE (text);
        typeInto (options.numBars, text);
        EXPECT_EQ (stored.countInBars, expected);
        EXPECT_EQ ((int) settings.getProperty (IDs::CountInNumBars), expected);
    }
    practicegui::Gui::writePng (options, "count-in-options");
}
