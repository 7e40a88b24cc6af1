/*
 * Follows a section analysis from the job to the song's model. Lists of segments are turned into a
 * hierarchy tree, a job on a thread pool delivers such a tree with a status through a callback,
 * and applyResult writes it into the sections model. The job tests pump the message loop until the
 * callback has stored its delivery, then look at tree and status together. A fallback hierarchy
 * stands in when there is no usable result, so the status alone tells an abort from a completed
 * run.
 */
#include "sections/SectionLsdJob.h"
#include "support/TestModelNeighbours.h"

#include "support/SyntheticForm.h"
#include "core/Identifiers.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "music/SectionsDataModel.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
    // Builds a level from start times and cluster numbers. Each new start also closes the segment
    // before it, so the pairs must come in time order; the last segment keeps its default end.
    SectionLevel levelOf (std::initializer_list<std::pair<float, int>> segments)
    {
        SectionLevel level;
        for (const auto& [start, cluster] : segments)
        {
            SectionSegment s;
            s.start = start;
            s.cluster = cluster;
            s.label = std::to_string (cluster);
            if (! level.empty())
                level.back().end = start;
            level.push_back (s);
        }
        return level;
    }

    // Copies the samples into shared storage as doubles, so the job does not depend on the song's
    // lifetime. The cancel test passes a temporary song that is gone once start returns.
    std::shared_ptr<std::vector<double>> monoOf (const SyntheticForm& song)
    {
        return std::make_shared<std::vector<double>> (song.audio.begin(), song.audio.end());
    }

    class SectionLsdJobTest : public MessageLoopTest
    {
    protected:

        // Filled in by the job's callback. An unset status means nothing has arrived yet, which is
        // what the waiting tests poll for.
        struct Delivery
        {
            std::optional<SectionLsdDetectTask::CallbackStatus> status;
            juce::ValueTree tree;
            int calls = 0;
        };

        // The callback keeps a reference to d, and d lives in the test body while the pool belongs
        // to the fixture and outlives it. A test therefore has to wait for the delivery before its
        // body ends.
        std::shared_ptr<ProgressMonitorTask> start (const SyntheticForm& song, Delivery& d, const juce::String& name = {})
        {
            return SectionLsdJob::startJob (pool, monoOf (song), std::make_shared<std::vector<double>> (song.beats), 4, 0.0f, -1.0f,
                                            SectionLsdParams {}, {}, name,
                                            [&d] (juce::ValueTree& tree, SectionLsdDetectTask::CallbackStatus s) {
                                                d.tree = tree;
                                                d.status = s;
                                                ++d.calls;
                                            },
                                            song.tempo, 440.0, 0.0f);
        }

        ProgressMonitoredThreadPool pool;
    };
}

TEST (SectionLsdHierarchy, LevelsThatAreAddedAndTheirTexts)
{
    struct Case
    {
        const char* name;
        std::vector<SectionLevel> levels;
        std::vector<std::string> expected; // "Id;Times;Labels" per level
    };
    // Id is the highest cluster number plus one, not the count of different clusters: clusters 0,
    // 2 and 4 give 5 and the letters A, C and E. A level is added when it has at least two
    // clusters by that count, no fewer clusters than the level before, no fewer segments when the
    // cluster counts match, and is not a repeat.
    const Case cases[] = {
        { "times and letters", { levelOf ({ { 0.0f, 0 }, { 12.345678f, 2 }, { 184.5f, 4 } }) }, { "5;0,12.3457,184.5;A|C|E" } },
        { "one cluster adds nothing", { levelOf ({ { 0.0f, 0 } }), levelOf ({ { 0.0f, 0 }, { 5.0f, 1 } }) }, { "2;0,5;A|B" } },
        { "as many clusters, fewer segments",
          { levelOf ({ { 0.0f, 0 }, { 5.0f, 1 }, { 9.0f, 0 } }), levelOf ({ { 0.0f, 0 }, { 6.0f, 1 } }) },
          { "2;0,5,9;A|B|A" } },
        { "as many clusters, as many segments",
          { levelOf ({ { 0.0f, 0 }, { 5.0f, 1 } }), levelOf ({ { 0.0f, 0 }, { 6.0f, 1 } }) },
          { "2;0,5;A|B", "2;0,6;A|B" } },
        { "equal levels kept once",
          { levelOf ({ { 0.0f, 0 }, { 5.0f, 1 } }), levelOf ({ { 0.0f, 0 }, { 5.0f, 1 } }), levelOf ({ { 0.0f, 0 }, { 5.0f, 1 }, { 7.0f, 2 } }) },
          { "2;0,5;A|B", "3;0,5,7;A|B|C" } },
        // The count of the skipped level still counts: a later level with fewer clusters is skipped too.
        { "skipped levels still count",
          { levelOf ({ { 0.0f, 0 }, { 5.0f, 2 } }), levelOf ({ { 0.0f, 0 }, { 5.0f, 1 }, { 6.0f, 0 } }) }, { "3;0,5;A|C" } },
        { "no level: fallback", {}, { "1;0.0;A" } },
        { "only one-cluster levels: fallback", { levelOf ({ { 0.0f, 0 } }) }, { "1;0.0;A" } },
    };
    for (const auto& c : cases)
    {
        const auto tree = SectionLsdJob::buildHierarchy (c.levels);
        EXPECT_EQ (tree.getType().toString(), "Hierarchy");
        std::vector<std::string> got;
        for (const auto& level : tree)
        {
            EXPECT_EQ (level.getType().toString(), "Level");
            got.push_back ((level["Id"].toString() + ";" + level["Times"].toString() + ";" + level["Labels"].toString()).toStdString());
        }
        EXPECT_EQ (got, c.expected) << c.name;
    }
    EXPECT_EQ (SectionLsdJob::formatTime (0.0f), "0");
    // Times keep six significant digits, not a fixed number of decimals, so large values lose
    // whole seconds. Zero is "0", unlike the "0.0" in the fallback.
    EXPECT_EQ (SectionLsdJob::formatTime (1234567.0f), "1.23457e+06");
}

TEST_F (SectionLsdJobTest, ShortSongGivesTheFallbackWithItsName)
{
    Delivery d;
    const auto song = makeSyntheticForm ("A", 4); // 8 s of beats
    const auto task = start (song, d);
    ASSERT_NE (task, nullptr);
    // An empty name was passed, so the job supplied its own.
    EXPECT_EQ (task->name, "Section 1");
    ASSERT_TRUE (runUntil ([&] { return d.status.has_value(); }, 20000));
    // Too few beats is not a failure: the job completes and hands over the fallback.
    EXPECT_EQ (*d.status, SectionLsdDetectTask::Completed);
    EXPECT_TRUE (d.tree.isEquivalentTo (SectionLsdJob::fallbackHierarchy()));
    EXPECT_EQ (task->progress.load(), 1.0);

    // A fallback is a usable level for the song's sections.
    juce::ValueTree sections (IDs::Sections);
    TestSectionsModel model (sections);
    EXPECT_TRUE (SectionLsdJob::applyResult (model, d.tree, *d.status, nullptr));
    EXPECT_EQ (model.getSectionTimings().getNumChildren(), 1);
    // Leaves time for a second, unwanted callback to show up before the calls are counted.
    runFor (50);
    EXPECT_EQ (d.calls, 1);
}

TEST_F (SectionLsdJobTest, ResultBecomesTheSongsSections)
{
    Delivery d;
    const auto song = makeSyntheticForm ("ABABCB");
    const auto task = start (song, d, "Sections");
    EXPECT_EQ (task->name, "Sections");
    ASSERT_TRUE (runUntil ([&] { return d.status.has_value(); }, 60000));
    ASSERT_EQ (*d.status, SectionLsdDetectTask::Completed);
    ASSERT_GE (d.tree.getNumChildren(), 2);
    for (const auto& level : d.tree)
    {
        const auto times = juce::StringArray::fromTokens (level["Times"].toString(), ",", "");
        const auto labels = juce::StringArray::fromTokens (level["Labels"].toString(), "|", "");
        EXPECT_EQ (times.size(), labels.size());
        // Also rules out the fallback, whose only time is written "0.0".
        EXPECT_EQ (times[0], "0");
        // Labels are single letters below 'A' + Id: a level with Id 3 may use A, B and C.
        for (const auto& l : labels)
            EXPECT_TRUE (l.length() == 1 && l[0] >= 'A' && l[0] < 'A' + (int) level["Id"]);
    }

    juce::ValueTree sections (IDs::Sections);
    TestSectionsModel model (sections);
    juce::UndoManager undo;
    ASSERT_TRUE (SectionLsdJob::applyResult (model, d.tree, *d.status, &undo));
    EXPECT_EQ (model.getMainIndex(), model.getDefaultMainLevel());
    EXPECT_GT (model.getSectionTimings().getNumChildren(), 1);
    EXPECT_GT (model.getSubSectionTimings().getNumChildren(), 0);
    // Every boundary of the form starts a main section.
    for (double b : { 0.0, 16.0, 32.0, 48.0, 64.0, 80.0 })
    {
        // The large start value makes the check fail when there are no markers. Extra sections are
        // allowed; what matters is that each boundary has a marker within half a second.
        double nearest = 1e9;
        for (const auto& marker : model.getSectionTimings())
            nearest = std::min (nearest, std::abs (b - (double) marker[IDs::startTime]));
        EXPECT_LE (nearest, 0.5) << b;
    }
}

TEST_F (SectionLsdJobTest, CancelLeavesTheSongsSectionsAlone)
{
    juce::ValueTree sections (IDs::Sections);
    TestSectionsModel model (sections);
    ASSERT_TRUE (SectionLsdJob::applyResult (model, SectionLsdJob::buildHierarchy ({ levelOf ({ { 0.0f, 0 }, { 5.0f, 1 } }) }),
                                             SectionLsdDetectTask::Completed, nullptr));
    // A deep copy is needed, because copies of a ValueTree share one node and the final comparison
    // would set the tree against itself.
    const auto before = sections.createCopy();

    Delivery d;
    const auto task = start (makeSyntheticForm ("ABAB"), d);
    task->cancel();
    ASSERT_TRUE (runUntil ([&] { return d.status.has_value(); }, 20000));
    EXPECT_EQ (*d.status, SectionLsdDetectTask::Aborted);
    EXPECT_TRUE (d.tree.isEquivalentTo (SectionLsdJob::fallbackHierarchy()));
    // The same fallback tree is accepted with Completed in the short-song test, so applyResult has
    // to decide by the status and not by the tree.
    EXPECT_FALSE (SectionLsdJob::applyResult (model, d.tree, *d.status, nullptr));
    EXPECT_FALSE (SectionLsdJob::applyResult (model, d.tree, SectionLsdDetectTask::Failed, nullptr));
    EXPECT_TRUE (sections.isEquivalentTo (before));
}

TEST (SectionLsdAnalyse, StopAtEachCheckpointIsAnAbort)
{
    const auto song = makeSyntheticForm ("AB", 4);
    const std::vector<double> mono (song.audio.begin(), song.audio.end());
    for (int stopAt : { 10, 30, 60, 75, 95 })
    {
        // Returning true from the progress callback asks for the stop, here at exactly one
        // checkpoint per run.
        const auto r = SectionLsdJob::analyse (mono, song.beats, 4, {}, song.tempo, [stopAt] (int p) { return p == stopAt; });
        EXPECT_EQ (r.status, SectionLsdDetectTask::Aborted) << stopAt;
        EXPECT_TRUE (r.hierarchy.isEquivalentTo (SectionLsdJob::fallbackHierarchy())) << stopAt;
    }
    // Unordered beats and beats that are not numbers are tidied, not trusted.
    auto beats = song.beats;
    std::reverse (beats.begin(), beats.end());
    // NaN has no place in an ordering, so it has to be removed before the beats are sorted;
    // sorting with it in the list is undefined.
    beats.push_back (std::nan (""));
    const auto r = SectionLsdJob::analyse (mono, beats, 4, {}, song.tempo, {});
    const auto tidy = SectionLsdJob::analyse (mono, song.beats, 4, {}, song.tempo, {});
    EXPECT_EQ (r.status, SectionLsdDetectTask::Completed);
    EXPECT_TRUE (r.hierarchy.isEquivalentTo (tidy.hierarchy));
    EXPECT_GT (tidy.hierarchy.getNumChildren(), 0);
}

