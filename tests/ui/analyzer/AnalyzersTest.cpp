/*
 * Drives the Analyzers command target with fake analysis steps and checks which commands are
 * enabled, where results land and how edits group into undo steps. A test performs a command,
 * picks up the completion callback from beatsDone, sectionsDone or chordsDone, and calls it with a
 * result and a status, so the test decides when and how an analysis ends. Until then the analysis
 * counts as running. Models, undo history and a host with replaceable callbacks come from the
 * fixture and are shared with the analyzers object. The chord-change test takes the application's
 * real step instead, and the import test reads files from a temporary folder.
 */
#include "analyzer/Analyzers.h"
#include "beats/BarReferenceMarkerTrack.h"
#include "beats/ChordReferenceMarkerTrack.h"
#include "beats/ExtraSectionMarkerTrack.h"
#include "support/ScriptedPrompt.h"
#include "core/CommandIDs.h"
#include "core/ProgressMonitoredThreadPool.h"

#include "model/beats/AnalysisFixture.h"

// The base class is built first, then analyzers with its fake steps, and the constructor body runs
// last. The bars and the time signature are therefore set on models that analyzers is already
// connected to through the host.
class AnalyzersTest : public AnalysisFixture
{
public:
    AnalyzersTest()
    {
        // Paused rather than stopped, because a stopped transport disables the commands and would
        // hide the conditions the tests are after.
        transport.playState = PlayState::paused;
        bars.audioLength = 60.0;
        auto list = std::make_shared<BeatTimings>();
        // Eight bar lines, two seconds apart and off zero: 1, 3, 5 and so on up to 15 s. The
        // section tests depend on these exact times when they work out where a start should snap
        // to.
        for (int i = 0; i < 8; ++i)
            list->push_back ({ 1.0f + 2.0f * (float) i, i, 1, 0 });
        bars.setBarTimings (list, false, nullptr, true);
        // One default signature is put straight into the tree and then announced by hand. It stays
        // at index 0 for the whole test, and the enablement table removes what lies after it.
        timeSigs.getTree().appendChild (TimeSignatureDataModel::createTimeSignatureMarker ({}), nullptr);
        timeSigs.sendTimeSignaturesChanged();
    }

    // Reads the enabled state from the flags a command target fills in. A fresh info has no flags
    // set, so an unknown command would look enabled; the expectation on the return value makes
    // that case fail.
    bool active (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        EXPECT_TRUE (analyzers.getCommandInfo (id, info));
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    // Calls the target's perform directly, without a command manager in between, so a command runs
    // here even if its info is marked disabled. Method 0 is JUCE's direct invocation.
    bool perform (juce::CommandID id, int method = 0, bool keyDown = false)
    {
        juce::ApplicationCommandTarget::InvocationInfo info (id);
        info.invocationMethod = (juce::ApplicationCommandTarget::InvocationInfo::InvocationMethod) method;
        info.isKeyDown = keyDown;
        return analyzers.perform (info);
    }

    // The sixteen commands that must go dead together in the test without audio. A command added
    // to Analyzers has to be added here too, or that test will not cover it.
    static const std::vector<juce::CommandID>& allCommands()
    {
        using namespace CommandIDs;
        static const std::vector<juce::CommandID> ids { reAnalyzeSections, reAnalyzeBeats, reAnalyzeChords, reAnalyzeKey,
                                                        reRunAllAlgorithms, toggleStemActivation, generateStems, saveStems,
                                                        openStemsFolder, halveBpm, doubleBpm, shiftBeatsLeft, shiftBeatsRight,
                                                        editBarTimes, editAsFixedBpm, modifyBarsInLoop };
        return ids;
    }

    Analyzers analyzers { host, fakeSteps() };
};

TEST_F (AnalyzersTest, DescribesOnlyItsOwnCommands)
{
    juce::ApplicationCommandInfo info (CommandIDs::halveBpm);
    ASSERT_TRUE (analyzers.getCommandInfo (CommandIDs::halveBpm, info));
    EXPECT_EQ (info.shortName, "Halve BPM");
    EXPECT_EQ (info.description, "Cut in half the current bpm rate");
    EXPECT_EQ (info.categoryName, "Analyzers");
    ASSERT_TRUE (analyzers.getCommandInfo (CommandIDs::toggleStemActivation, info));
    EXPECT_EQ (info.categoryName, "Tools");
    // Ids that belong to other targets. Both calls must return false, since a true from perform
    // would tell JUCE that the command had been dealt with here.
    for (juce::CommandID id : { 0x301009, 0x30101F, 0x301027, 0x300000 })
    {
        EXPECT_FALSE (analyzers.getCommandInfo (id, info)) << std::hex << id;
        EXPECT_FALSE (perform (id)) << std::hex << id;
    }
}

TEST_F (AnalyzersTest, EnablementTable)
{
    using namespace CommandIDs;
    // One row of the table. The preparation takes the fixture as a parameter, so the lambdas need
    // no capture, and an empty function means that the constructor's state is tested as it is.
    struct Case
    {
        const char* what;
        std::function<void (AnalyzersTest&)> setUp;
        juce::CommandID id;
        bool expected;
    };
    // The tempo rows sit on both sides of each limit. Halving is allowed from 40 upwards, so 40
    // may become 20 but 39.99 is refused. Doubling is allowed below 200, so 199.99 passes and 200
    // itself does not.
    const Case cases[] = {
        { "beats", {}, reAnalyzeBeats, true },
        { "key", {}, reAnalyzeKey, true },
        { "re-run", {}, reRunAllAlgorithms, true },
        { "beats while a beat analysis runs",
          [] (AnalyzersTest& t) { t.perform (reAnalyzeBeats); }, reAnalyzeBeats, false },
        { "re-run while a beat analysis runs",
          [] (AnalyzersTest& t) { t.perform (reAnalyzeBeats); }, reRunAllAlgorithms, false },
        { "bar edits while a beat analysis runs",
          [] (AnalyzersTest& t) { t.perform (reAnalyzeBeats); }, shiftBeatsRight, false },
        { "chords while the chain runs", [] (AnalyzersTest& t) { t.analyzers.setCommandsEnabled (false); }, reAnalyzeChords, false },
        { "stem toggle while the chain runs", [] (AnalyzersTest& t) { t.analyzers.setCommandsEnabled (false); },
          toggleStemActivation, true },
        { "halve at 40", [] (AnalyzersTest& t) { t.bars.bpm = 40.0f; }, halveBpm, true },
        { "halve at 39.99", [] (AnalyzersTest& t) { t.bars.bpm = 39.99f; }, halveBpm, false },
        { "halve with two time signatures", [] (AnalyzersTest& t)
          {
              // A second signature, in three from 5 s on, is enough to switch halving off.
              TimeSignature second;
              second.startTime = 5.0;
              second.numerator = 3;
              t.timeSigs.getTree().appendChild (TimeSignatureDataModel::createTimeSignatureMarker (second), nullptr);
          }, halveBpm, false },
        { "double at 199.99", [] (AnalyzersTest& t) { t.bars.bpm = 199.99f; }, doubleBpm, true },
        { "double at 200", [] (AnalyzersTest& t) { t.bars.bpm = 200.0f; }, doubleBpm, false },
        { "loop bars without looping", [] (AnalyzersTest& t) { t.transport.isLooping = false; }, modifyBarsInLoop, false },
        { "loop bars while looping", [] (AnalyzersTest& t) { t.transport.isLooping = true; }, modifyBarsInLoop, true },
        { "bar edit mode without a bar track", {}, editBarTimes, false },
        { "bar edit mode with a bar track", [] (AnalyzersTest& t)
          { t.host.onBarTrackState = [] { return AnalysisHost::BarTrackState { true, false, false }; }; },
          editBarTimes, true },
        { "shift left past the song's start", {}, shiftBeatsLeft, true },
        { "sections without a section analysis in this build",
          [] (AnalyzersTest& t) { t.analyzers.steps().startSections = {}; }, reAnalyzeSections, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Flags and steps go back to their defaults before the preparation runs, because some rows
        // switch commands off, start an analysis or remove a step. Done afterwards, this would
        // wipe out the very state under test.
        analyzers.resetFlags();
        analyzers.steps() = fakeSteps();
        if (c.setUp)
            c.setUp (*this);
        EXPECT_EQ (active (c.id), c.expected);
        // Resets what the case changed.
        bars.bpm = 120.0f;
        // Removing index 1 until one child is left keeps the fixture's own signature and works
        // however many a row has added.
        while (timeSigs.getTree().getNumChildren() > 1)
            timeSigs.getTree().removeChild (1, nullptr);
        // Looping is not put back here, which is why both loop rows set it themselves.
        host.onBarTrackState = {};
        // A row that performed reAnalyzeBeats left an analysis open. Ending it as aborted closes
        // it without applying the beats passed along, and clearing beatsDone stops the next row's
        // cleanup from calling the same callback again.
        if (beatsDone)
            beatsDone (beatResult (4, 0), beatList (0), 0.0f, AnalysisSteps::StepStatus::aborted);
        beatsDone = {};
    }
}

TEST_F (AnalyzersTest, NoAudioOrACountInDisablesEveryCommand)
{
    // Each lambda has a type of its own, so both are wrapped in std::function to give the braced
    // list a single element type.
    for (auto setUp : { std::function<void()> ([this] { transport.playState = PlayState::stopped; }),
                        std::function<void()> ([this] { metronome.countInRunning = true; }) })
    {
        setUp();
        for (auto id : allCommands())
            EXPECT_FALSE (active (id)) << std::hex << id;
        // Both causes are undone after each pass, so the second pass has a paused transport and
        // proves that a running count-in is sufficient alone.
        transport.playState = PlayState::paused;
        metronome.countInRunning = false;
    }
}

TEST_F (AnalyzersTest, TempoEditsAreUndoStepsOfTheirOwn)
{
    bars.bpm = 120.0f;
    // The later inequality compares pointers, not contents: an edit has to install a new list.
    // After the undo the sizes are compared instead, so the same list object need not come back.
    const auto before = bars.bars();
    EXPECT_TRUE (perform (CommandIDs::halveBpm));
    EXPECT_EQ (undo.getUndoDescription(), "Halve BPM");
    EXPECT_NE (bars.bars(), before);

    // A later edit does not join the step.
    chords.tonalTree.setProperty ("later", 1, &undo);
    EXPECT_EQ (undo.getUndoDescriptions().size(), 2);
    undo.undo();
    EXPECT_EQ (undo.getUndoDescription(), "Halve BPM");
    undo.undo();
    EXPECT_EQ (bars.bars()->size(), before->size());
}

TEST_F (AnalyzersTest, ReAnalyzeKeyNeedsTwoChords)
{
    // With a single chord the command still reports that it was handled, but the key stays as it
    // was. The running flag must be released on this early way out, or the command would remain
    // disabled.
    chords.setChordsTree (chordTree ({ { 0.0, "E:maj" } }), nullptr);
    const auto keyBefore = chords.key.get();
    EXPECT_TRUE (perform (CommandIDs::reAnalyzeKey));
    EXPECT_EQ (chords.key.get(), keyBefore);
    EXPECT_FALSE (analyzers.isKeyAnalysisRunning());
    EXPECT_TRUE (active (CommandIDs::reAnalyzeKey));

    // G, D, E minor and C all belong to G major, which gives the analysis a clear answer.
    chords.setChordsTree (chordTree ({ { 0.0, "G:maj" }, { 2.0, "D:maj" }, { 4.0, "E:min" }, { 6.0, "C:maj" } }), nullptr);
    EXPECT_TRUE (perform (CommandIDs::reAnalyzeKey));
    EXPECT_EQ (chords.realKey.get(), "G");
    EXPECT_EQ (undo.getUndoDescription(), "Analyze Key");
}

TEST_F (AnalyzersTest, BeatReAnalysis)
{
    std::vector<std::shared_ptr<ExtraMarkerTrack>> added;
    host.onAddTrack = [&added] (std::shared_ptr<ExtraMarkerTrack> t, const juce::String& title)
    {
        EXPECT_EQ (title, "bars");
        added.push_back (t);
    };
    // The host is given a raw pointer, so the matching shared pointer is looked up by address.
    // Erasing it gives up the test's share of the track.
    host.onRemoveTrack = [&added] (ExtraMarkerTrack* t)
    {
        std::erase_if (added, [t] (auto& a) { return a.get() == t; });
    };
    // The component's name matters here: it is what the analysis job is expected to be called when
    // the result goes to a new track.
    host.onMakeBarTrack = [] (BarReferenceMarkerTrack& t) { t.trackComponent = std::make_unique<juce::Component> ("Bars 2"); };
    int controlsUpdated = 0;
    host.onUpdateAnalyzerControls = [&controlsUpdated] { ++controlsUpdated; };
    host.songBarsJob = "Bars 1";
    const auto songBars = bars.bars();

    // On a new track: the job is named after it (its gauge shows there), the
    // reference track takes the result, the song's bars stay.
    bars.analyzeIntoNewTrack = true;
    EXPECT_TRUE (perform (CommandIDs::reAnalyzeBeats));
    ASSERT_EQ (added.size(), 1u);
    EXPECT_EQ (jobNames.joinIntoString ("|"), "Bars 2");
    auto reference = std::dynamic_pointer_cast<BarReferenceMarkerTrack> (added[0]);
    ASSERT_NE (reference, nullptr);
    EXPECT_EQ (reference->timeSignatures.getAllTimeSignatures().size(), 1u);
    EXPECT_TRUE (analyzers.isBeatAnalysisRunning());
    // Stands in for the progress gauge, which leaves the track disabled. Without this line the
    // later check for an enabled track would pass even if nothing had enabled it again.
    reference->getTrackComponent()->setEnabled (false);   // as its gauge leaves it
    // The callback is copied into the delivery, and beatsDone is read again after each perform so
    // that the one called belongs to the analysis just started.
    auto done = beatsDone;
    deliver ([done] { done (beatResult (4, 0), beatList (17), 0.0f, AnalysisSteps::StepStatus::result); });
    EXPECT_EQ (bars.bars(), songBars);
    ASSERT_NE (reference->bars.bars(), nullptr);
    EXPECT_GE (reference->bars.bars()->size(), 5u);
    EXPECT_FALSE (analyzers.isBeatAnalysisRunning());
    // The gauge has gone: the track and the song's own tracks are enabled again.
    EXPECT_TRUE (reference->getTrackComponent()->isEnabled());
    // The count starts at zero before the analysis, so one call in total means that the controls
    // are refreshed at the end and not at the start as well.
    EXPECT_EQ (controlsUpdated, 1);

    // Cancelled: the new track goes again.
    EXPECT_TRUE (perform (CommandIDs::reAnalyzeBeats));
    EXPECT_EQ (added.size(), 2u);
    done = beatsDone;
    // The delivery carries beats in spite of its status, so the status alone has to keep them out
    // and have the track removed.
    deliver ([done] { done (beatResult (4, 0), beatList (0), 0.0f, AnalysisSteps::StepStatus::aborted); });
    EXPECT_EQ (added.size(), 1u);
    EXPECT_EQ (bars.bars(), songBars);

    // Into the song: the job named after the song's bar track, one undo
    // step, bars on the song's meter.
    bars.analyzeIntoNewTrack = false;
    EXPECT_TRUE (perform (CommandIDs::reAnalyzeBeats));
    // The names pile up over the three runs, two on new tracks and one into the song, so this line
    // checks the order as well as the last name.
    EXPECT_EQ (jobNames.joinIntoString ("|"), "Bars 2|Bars 2|Bars 1");
    done = beatsDone;
    // With this step empty, chord changes cannot choose the bars, and the times checked below must
    // come from the delivered beats.
    analyzers.steps().barsFromChordChanges = {};
    deliver ([done] { done (beatResult (4, 1), beatList (17), 0.0f, AnalysisSteps::StepStatus::result); });
    ASSERT_NE (bars.bars(), songBars);
    EXPECT_EQ (undo.getUndoDescription(), "Analyze Beats");
    EXPECT_FLOAT_EQ ((*bars.bars())[1].time, 1.0f);
    undo.undo();
    EXPECT_EQ (bars.bars()->size(), songBars->size());
}

namespace
{
    // Builds a marker list from start times and labels, with each section ending where the next
    // one starts. Starts 0 and 4.3 with an end of 55 give 0 to 4.3 and 4.3 to 55.
    juce::ValueTree sectionMarkers (std::initializer_list<std::pair<double, const char*>> starts, double end)
    {
        juce::ValueTree list (IDs::SectionTimings);
        for (auto [start, label] : starts)
        {
            juce::ValueTree m (IDs::Marker);
            m.setProperty (IDs::startTime, start, nullptr);
            m.setProperty (IDs::markerText, label, nullptr);
            list.appendChild (m, nullptr);
        }
        // A second pass is needed because a marker's end is the start of its successor, which does
        // not exist yet while the first pass appends. The last marker takes the given end.
        for (int i = 0; i < list.getNumChildren(); ++i)
            list.getChild (i).setProperty (IDs::endTime, i + 1 < list.getNumChildren()
                                                             ? list.getChild (i + 1)[IDs::startTime] : juce::var (end), nullptr);
        return list;
    }

    // Turns a list into one line of text such as "0.00-5.00 Intro, 5.00-9.00 Verse", so a single
    // comparison covers starts, ends, labels, order and count.
    juce::String startsOf (const juce::ValueTree& list)
    {
        juce::StringArray texts;
        for (const auto& m : list)
            texts.add (juce::String ((double) m[IDs::startTime], 2) + "-" + juce::String ((double) m[IDs::endTime], 2) + " "
                       + m[IDs::markerText].toString());
        return texts.joinIntoString (", ");
    }
}

TEST_F (AnalyzersTest, ChromaSectionsLandOnBarLinesAsOneUndoStep)
{
    // The song's length supplies the end of the last section. The analysis delivers 55 s below,
    // yet the stored section must run to 60.
    sections.neighbours.length = 60.0;
    sections.setSectionTimings (sectionMarkers ({ { 0.0, "A" } }, 60.0), nullptr);
    const auto before = startsOf (sections.getSectionTimings());
    analyzers.sectionAlgorithm = 2;

    // Bar lines lie at 1, 3, 5, ... 15 s: starts move to the nearest, two on one
    // bar line make one section (no sliver between them), and every section
    // ends where the next begins.
    EXPECT_TRUE (perform (CommandIDs::reAnalyzeSections));
    // The algorithm chosen on the analyzers object has to reach the step unchanged.
    EXPECT_EQ (sectionAlgorithm, 2);
    auto done = sectionsDone;
    deliver ([done]
    {
        auto t = sectionMarkers ({ { 0.0, "Intro" }, { 4.3, "Verse" }, { 9.2, "A" }, { 9.6, "B" }, { 12.8, "Outro" } }, 55.0);
        done (t, AnalysisSteps::StepStatus::result);
    });
    // Traced: 4.3 is 0.7 from 5 and 1.3 from 3, so it goes to 5. Both 9.2 and 9.6 go to 9, where
    // the later label B wins over A. 12.8 goes to 13. The first section keeps its start at 0,
    // although the first bar line is at 1.
    EXPECT_EQ (startsOf (sections.getSectionTimings()),
               "0.00-5.00 Intro, 5.00-9.00 Verse, 9.00-13.00 B, 13.00-60.00 Outro");
    EXPECT_FALSE (analyzers.isSectionAnalysisRunning());
    EXPECT_EQ (undo.getUndoDescription(), "Analyze Sections");
    undo.undo();
    EXPECT_EQ (startsOf (sections.getSectionTimings()), before);

    // No markers (a song too short), aborted or failed: the song's sections stay.
    using Step = AnalysisSteps::StepStatus;
    for (Step status : { Step::result, Step::aborted, Step::failed })
    {
        SCOPED_TRACE ((int) status);
        EXPECT_TRUE (perform (CommandIDs::reAnalyzeSections));
        done = sectionsDone;
        deliver ([done, status]
        {
            // A successful run gets an empty list, while the aborted and failed runs get usable
            // markers. Each pass thus has just one reason to leave the song alone: no markers in
            // the first, the status in the other two.
            auto t = status == Step::result ? juce::ValueTree (IDs::SectionTimings) : sectionMarkers ({ { 0.0, "X" }, { 5.0, "Y" } }, 60.0);
            done (t, status);
        });
        EXPECT_EQ (startsOf (sections.getSectionTimings()), before);
        EXPECT_FALSE (analyzers.isSectionAnalysisRunning());
    }

    // On a new track: the reference track takes them (ending with the
    // song's audio), the song's stay.
    audio.audioLength = 60.0;
    std::vector<std::shared_ptr<ExtraMarkerTrack>> added;
    host.onAddTrack = [&added] (std::shared_ptr<ExtraMarkerTrack> t, const juce::String&) { added.push_back (t); };
    host.onMakeSectionTrack = [] (ExtraSectionMarkerTrack& t) { t.trackComponent = std::make_unique<juce::Component>(); };
    sections.analyzeIntoNewTrack = true;
    EXPECT_TRUE (perform (CommandIDs::reAnalyzeSections));
    ASSERT_EQ (added.size(), 1u);
    done = sectionsDone;
    deliver ([done]
    {
        auto t = sectionMarkers ({ { 0.0, "A" }, { 7.2, "B" } }, 60.0);
        done (t, AnalysisSteps::StepStatus::result);
    });
    auto reference = std::dynamic_pointer_cast<ExtraSectionMarkerTrack> (added[0]);
    ASSERT_NE (reference, nullptr);
    // 7.2 snaps to the bar line at 7, so a reference track follows the same snapping as the song's
    // own sections.
    EXPECT_EQ (startsOf (reference->sections.getSectionTimings()), "0.00-7.00 A, 7.00-60.00 B");
    EXPECT_EQ (startsOf (sections.getSectionTimings()), before);
}

TEST_F (AnalyzersTest, ChordReAnalysisWithItsKeyIsOneUndoStep)
{
    // Chords and key are both set to G first, so the undo at the end has a known pair to return
    // to.
    chords.setChordsTree (chordTree ({ { 0.0, "G:maj" }, { 2.0, "D:maj" }, { 4.0, "E:min" }, { 6.0, "C:maj" } }), nullptr);
    juce::String g ("G");
    chords.setKey (g, false, false, nullptr);
    // The preparation may have left steps behind. Clearing them lets the later count of one step
    // speak for the analysis alone.
    undo.clearUndoHistory();

    EXPECT_TRUE (perform (CommandIDs::reAnalyzeChords));
    EXPECT_TRUE (analyzers.isChordAnalysisRunning());
    auto done = chordsDone;
    deliver ([done]
             { done (chordTree ({ { 0.0, "F:maj" }, { 2.0, "C:maj" }, { 4.0, "D:min" }, { 6.0, "B:maj" } }), AnalysisSteps::StepStatus::result); });
    EXPECT_FALSE (analyzers.isChordAnalysisRunning());
    EXPECT_EQ (chords.chordsTree.getChild (0)[IDs::markerText].toString(), "F:maj");
    EXPECT_EQ (chords.realKey.get(), "F");
    EXPECT_EQ (undo.getUndoDescription(), "Analyze Chords");
    EXPECT_EQ (undo.getUndoDescriptions().size(), 1);

    // A single undo must bring back the chords and the key together. If the key were written in a
    // step of its own, the old chords would be left under the new key.
    undo.undo();
    EXPECT_EQ (chords.chordsTree.getChild (0)[IDs::markerText].toString(), "G:maj");
    EXPECT_EQ (chords.realKey.get(), "G");
}

TEST_F (AnalyzersTest, BarsFollowChordChangesOnlyWhereThereAreSome)
{
    // Declared before the step that is built with it, so the pool is destroyed after the step.
    ProgressMonitoredThreadPool pool;
    const auto fromChords = AnalysisSteps::application (pool, models).barsFromChordChanges;
    ASSERT_TRUE (fromChords);
    // Twenty-four beats, half a second apart from 0.5 s, so beat index 1 lies at 1.0 s.
    std::vector<double> beats;
    for (int i = 0; i < 24; ++i)
        beats.push_back (0.5 + 0.5 * i);
    const auto songBars = bars.bars();

    // One held chord, or chords that all start before the first beat, weigh
    // nothing: every meter would tie and the song's bars stay.
    for (const auto& held : { chordTree ({ { 0.0, "A:maj" } }), chordTree ({ { 0.0, "A:maj" }, { 0.1, "D:maj" } }),
                              juce::ValueTree (IDs::Chords) })
    {
        EXPECT_FALSE (fromChords (beats, { 3, 4 }, held, &undo));
        EXPECT_EQ (bars.bars(), songBars);
    }

    // Changes every three beats from beat 1: 3/4 with bars from beat 1.
    const auto waltz = chordTree ({ { 1.0, "C:maj" }, { 2.5, "F:maj" }, { 4.0, "G:maj" }, { 5.5, "C:maj" }, { 7.0, "F:maj" } });
    EXPECT_TRUE (fromChords (beats, { 3, 4 }, waltz, &undo));
    ASSERT_NE (bars.bars(), songBars);
    EXPECT_EQ (timeSigs.getAllTimeSignatures().front().numerator, 3);
    EXPECT_FLOAT_EQ ((*bars.bars())[1].time, 1.0f);
}

TEST_F (AnalyzersTest, ImportsCheckTheWholeFileAndAddOneReferenceTrack)
{
    // The prompt records the messages that would otherwise be shown. It is declared before the
    // scope that installs it, so it outlives that scope.
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped (prompt);
    std::vector<std::pair<std::shared_ptr<ExtraMarkerTrack>, juce::String>> added;
    host.onAddTrack = [&added] (std::shared_ptr<ExtraMarkerTrack> t, const juce::String& title) { added.push_back ({ t, title }); };
    // JUCE only picks an unused name here, so the directory has to be created before files can be
    // written into it.
    const auto folder = juce::File::createTempFile ("imports");
    folder.createDirectory();
    const auto write = [&folder] (const char* name, const char* text)
    {
        auto f = folder.getChildFile (name);
        f.replaceWithText (text);
        return f;
    };

    // A bad line anywhere refuses the file, naming the line; nothing is added.
    EXPECT_FALSE (analyzers.importLabFile (write ("bad.lab", "0 1 C\n1 2 G\nthree 4 D\n")));
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_TRUE (prompt.asked[0].message.contains ("line 3")) << prompt.asked[0].message;
    EXPECT_FALSE (analyzers.importBeatsFile (write ("bad.beats", "0.5 1\n1.0 2\n1.5 x\n")));
    EXPECT_TRUE (prompt.asked.back().message.contains ("line 3"));
    // Blank lines alone and a file that does not exist are refused as well, though the wording of
    // those messages is not checked.
    EXPECT_FALSE (analyzers.importBeatsFile (write ("empty.txt", "\n\n")));
    EXPECT_FALSE (analyzers.importLabFile (folder.getChildFile ("missing.lab")));
    EXPECT_TRUE (added.empty());

    // A good chord file: one step in the song's history, beige markers, the file's path.
    chords.tonalTree.setProperty ("earlier", 1, &undo);
    EXPECT_TRUE (analyzers.importLabFile (write ("song.lab", "0 1 C\n1 2 C\n2 3 G:maj\n")));
    ASSERT_EQ (added.size(), 1u);
    EXPECT_EQ (added[0].second, "chords");
    auto chordTrack = std::dynamic_pointer_cast<ChordReferenceMarkerTrack> (added[0].first);
    ASSERT_NE (chordTrack, nullptr);
    const auto imported = chordTrack->chords.chordsTree;
    // Three lines become two markers, because the neighbouring C lines, 0 to 1 and 1 to 2, merge
    // into one chord. The two Verse lines further down stay separate: sections with equal labels
    // are not merged.
    ASSERT_EQ (imported.getNumChildren(), 2);
    EXPECT_EQ (imported.getChild (0).getProperty (IDs::markerColor).toString(), "fff5f5dc");
    EXPECT_EQ (imported.getProperty ("LabFilename").toString(), folder.getChildFile ("song.lab").getFullPathName());
    EXPECT_EQ (undo.getUndoDescription(), "Import Labels");
    EXPECT_EQ (chords.chordsTree.getNumChildren(), 0) << "the song's own chords stay";
    // A step of its own: undoing it leaves the edit before it alone.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ ((int) chords.tonalTree["earlier"], 1);
    // The tree is fetched from the model again. A ValueTree is a handle on shared data, so the
    // imported variable goes on referring to the list the import delivered.
    EXPECT_EQ (chordTrack->chords.chordsTree.getNumChildren(), 0);
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (chordTrack->chords.chordsTree.getNumChildren(), 2);

    // A section file goes to a section track.
    EXPECT_TRUE (analyzers.importLabFile (write ("song.sections", "0 10 Verse\n10 20 Verse\n")));
    ASSERT_EQ (added.size(), 2u);
    EXPECT_EQ (added[1].second, "sections");
    auto sectionTrack = std::dynamic_pointer_cast<ExtraSectionMarkerTrack> (added[1].first);
    ASSERT_NE (sectionTrack, nullptr);
    EXPECT_EQ (sectionTrack->sections.getSectionTimings().getNumChildren(), 2);

    // A numbered beat file: its own meter on the reference bars, the song's bars untouched.
    const auto songBars = bars.bars();
    // The second column is the beat's number within its bar. It runs up to 3, which gives the
    // meter, and the file opens on a third beat, so the numbered downbeats lie at 1.5, 3 and 4.5
    // s.
    EXPECT_TRUE (analyzers.importBeatsFile (write ("song.beats", "1 3\n1.5 1\n2 2\n2.5 3\n3 1\n3.5 2\n4 3\n4.5 1\n")));
    ASSERT_EQ (added.size(), 3u);
    EXPECT_EQ (added[2].second, "bars");
    auto barTrack = std::dynamic_pointer_cast<BarReferenceMarkerTrack> (added[2].first);
    ASSERT_NE (barTrack, nullptr);
    EXPECT_EQ (barTrack->timeSignatures.getTimeSignatureAt (2.0).numerator, 3);
    ASSERT_NE (barTrack->bars.bars(), nullptr);
    EXPECT_EQ (barTrack->bars.beatsTree.getProperty ("BeatsFilename").toString(),
               folder.getChildFile ("song.beats").getFullPathName());
    EXPECT_EQ (bars.bars(), songBars);
    folder.deleteRecursively();
}
