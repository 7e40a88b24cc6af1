/*
 * Runs the whole section analysis on synthetic songs whose form is known and checks settings,
 * labels, levels, progress reports and dump files. A helper performs one run and keeps the
 * analyser with the progress values it reported; tests that need the long ABABCB song share a
 * single cached run of it. Row j of the cluster matrix and level j both belong to a split into at
 * most j + 2 clusters, so the range 2 to 13 gives 12 of each. Stopping a run early must leave
 * neither labels nor levels behind.
 */
#include "sections/SongSections_LSD.h"

#include "dsp/ConstQAnalyser.h"

#include "support/SyntheticForm.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
    struct Analysed
    {
        SongSections_LSD analyser;
        bool ok = false;
        std::vector<int> progress;
    };

    // Returns the analyser itself so that tests can look at its state after the run. The default
    // stopAt of -1 matches no reported progress, so such a run goes to its end.
    std::unique_ptr<Analysed> analyse (const SyntheticForm& song, int stopAt = -1, const std::string& folder = {},
                                       bool dumps = false, SectionLsdParams params = {})
    {
        auto a = std::make_unique<Analysed>();
        a->ok = a->analyser.run (song.audio, 11025, &song.beats, 4, 2, 13, &params, song.tempo,
                                 [&a, stopAt] (int p) {
                                     a->progress.push_back (p);
                                     return p == stopAt;
                                 },
                                 folder, dumps);
        return a;
    }

    // Leaves out the first segment, whose start is the song's start and not a boundary: six
    // segments give five boundaries.
    std::vector<float> boundariesOf (const SectionLevel& level)
    {
        std::vector<float> b;
        for (size_t i = 1; i < level.size(); ++i)
            b.push_back (level[i].start);
        return b;
    }

    // Built on first use and kept for the whole process, so tests can run alone or in any order.
    // They share the object and must not change it.
    const SyntheticForm& formSong()
    {
        static const auto song = makeSyntheticForm ("ABABCB");
        return song;
    }

    // The full analysis is costly, so it runs once, without dumps.
    // BlockByBlockGivesWhatTheWholeMatricesGive relies on dumps being off here.
    const Analysed& formAnalysis()
    {
        static const auto a = analyse (formSong());
        return *a;
    }
}

TEST (SongSections_LSD, SettingsArithmetic)
{
    // A bar lasts 4 * 60 / 120 = 2 s. The levels ask for 8, then 4, 2 and 1 bars, each less one
    // beat of 0.5 s: 8 * 2 - 0.5 = 15.5 and 1 * 2 - 0.5 = 1.5. In the next case the beat is 1 s
    // and the bar 3 s, hence 24 - 1 = 23 and 12 - 1 = 11.
    EXPECT_EQ (SongSections_LSD::minSectionDurations (9, 4, 120.0f),
               (std::vector<float> { 15.5f, 7.5f, 7.5f, 7.5f, 3.5f, 3.5f, 3.5f, 1.5f, 1.5f }));
    // Three beats a bar: bars of 180 / tempo.
    EXPECT_EQ (SongSections_LSD::minSectionDurations (2, 3, 60.0f), (std::vector<float> { 23.0f, 11.0f }));
    // A positive last argument is the count itself, as 5 gives 5. The values -1 and -2 derive it
    // from the first argument by slightly different rules, and another negative number such as -7
    // falls to 2.
    EXPECT_EQ (SongSections_LSD::neighbourCount (30, 1, -1), 12);
    EXPECT_EQ (SongSections_LSD::neighbourCount (30, 1, -2), 11);
    EXPECT_EQ (SongSections_LSD::neighbourCount (3, 1, -1), 2);
    EXPECT_EQ (SongSections_LSD::neighbourCount (30, 1, -7), 2);
    EXPECT_EQ (SongSections_LSD::neighbourCount (30, 1, 5), 5);
}

// A very long song's beat grid is taken a few beats at a time, the fewest
// that keep it within the bound, and keeps its first and last boundary; a
// grid within the bound stays as it is.
TEST (SongSections_LSD, AVeryLongSongsBeatGridIsCoarsenedToTheBound)
{
    struct Case
    {
        int intervals, most, expected;
    };
    // The step is intervals / most rounded up. 11 intervals with a bound of 10 take every second
    // beat, which leaves five full steps and a short last one, so 6; 21 take every third beat and
    // give 7. The last case comes out at a step of 6.
    for (const auto& c : { Case { 10, 10, 10 }, Case { 11, 10, 6 }, Case { 20, 10, 10 }, Case { 21, 10, 7 },
                           Case { 21600, SongSections_LSD::maxIntervals, 3600 } })
    {
        std::vector<int32_t> frames;
        std::vector<double> times;
        for (int i = 0; i <= c.intervals; ++i)
        {
            frames.push_back (i * 20);
            times.push_back (i * 0.5);
        }
        // Both lists are thinned in place and have to lose the same entries, or frames and times
        // would no longer belong together.
        SongSections_LSD::coarsenBeatGrid (frames, times, c.most);
        SCOPED_TRACE (c.intervals);
        ASSERT_EQ ((int) frames.size() - 1, c.expected);
        ASSERT_EQ (frames.size(), times.size());
        EXPECT_LE (c.expected, c.most);
        EXPECT_EQ (frames.front(), 0);
        EXPECT_EQ (frames.back(), c.intervals * 20);
        EXPECT_DOUBLE_EQ (times.back(), c.intervals * 0.5);
        // Every kept boundary is one of the beats, in order.
        for (size_t i = 1; i < frames.size(); ++i)
        {
            // Strictly rising also means the last boundary is not added twice when a step already
            // lands on it, as with 20 intervals and a step of 2.
            EXPECT_GT (frames[i], frames[i - 1]);
            EXPECT_EQ (frames[i] % 20, 0);
            EXPECT_DOUBLE_EQ (times[i], frames[i] / 40.0);
        }
    }
}

TEST (SongSections_LSD, ShortOrMissingBeatsGiveNoResult)
{
    const std::vector<float> audio (11025 * 12, 0.0f);
    std::vector<int> calls;
    // Every run here returns false, so the result cannot tell a refusal from a stop. The recorded
    // calls can: refused beats report nothing, accepted ones report 10 first.
    auto progress = [&calls] (int p) {
        calls.push_back (p);
        return true; // stop at the first report
    };
    SongSections_LSD a;
    EXPECT_FALSE (a.run (audio, 11025, nullptr, 4, 2, 13, nullptr, 120.0f, progress, {}, false));
    const std::vector<double> none;
    EXPECT_FALSE (a.run (audio, 11025, &none, 4, 2, 13, nullptr, 120.0f, progress, {}, false));
    // The audio lasts 12 s, so it is the last beat, just under 10 s, that makes the song too
    // short.
    const std::vector<double> short_ { 0.0, 5.0, 9.99 };
    EXPECT_FALSE (a.run (audio, 11025, &short_, 4, 2, 13, nullptr, 120.0f, progress, {}, false));
    EXPECT_TRUE (calls.empty());

    // A last beat at exactly 10 s goes on to the first report.
    const std::vector<double> enough { 0.0, 5.0, 10.0 };
    SongSections_LSD b;
    EXPECT_FALSE (b.run (audio, 11025, &enough, 4, 2, 13, nullptr, 120.0f, progress, {}, false));
    EXPECT_EQ (calls, (std::vector<int> { 10 }));
    EXPECT_EQ (b.clusterLabels, nullptr);
}

TEST (SongSections_LSD, SizeDivisorMakesOddSizes)
{
    const std::vector<float> audio (11025 * 12, 0.0f);
    const std::vector<double> beats { 0.0, 10.0 };
    SectionLsdParams params;
    params.sizeDivisor = 2;
    SongSections_LSD a;
    // The return value does not matter: the run is stopped at its first report, and settings and
    // duration are filled in by then.
    a.run (audio, 11025, &beats, 4, 2, 13, &params, 120.0f, [] (int) { return true; }, {}, false);
    EXPECT_EQ (a.settings.lagFilterSize, 3);
    EXPECT_EQ (a.settings.neighbourWidth, 1);
    EXPECT_EQ (a.settings.eigenSmoothSize, 7);
    EXPECT_EQ (a.duration, 12.0);
}

TEST (SongSections_LSD, FindsTheFormOfASyntheticSong)
{
    const auto& song = formSong();
    const auto& a = formAnalysis();
    ASSERT_TRUE (a.ok);
    ASSERT_NE (a.analyser.clusterLabels, nullptr);
    EXPECT_EQ (a.analyser.clusterLabels->rows, 12);
    // There are as many columns as beats, so the last beat opens an interval of its own, too.
    EXPECT_EQ (a.analyser.clusterLabels->columns, (int) song.beats.size());
    ASSERT_EQ (a.analyser.levels.size(), 12u);
    // Every checkpoint is reported, in order (the constant-Q rendering reports 21 to 29).
    EXPECT_TRUE (std::is_sorted (a.progress.begin(), a.progress.end()));
    // Looked up one by one because the list holds other values in between, which an exact
    // comparison would reject.
    for (int checkpoint : { 10, 20, 30, 50, 60, 70, 75, 95 })
        EXPECT_NE (std::find (a.progress.begin(), a.progress.end(), checkpoint), a.progress.end()) << checkpoint;

    // The first level with three labels holds the form: boundaries within half
    // a second, and the repeats of each section share a label.
    const SectionLevel* form = nullptr;
    for (const auto& level : a.analyser.levels)
    {
        std::set<std::string> labels;
        for (const auto& s : level)
            labels.insert (s.label);
        if (labels.size() == 3)
        {
            form = &level;
            break;
        }
    }
    ASSERT_NE (form, nullptr);
    const auto found = boundariesOf (*form);
    // Has to stop the test on a mismatch, since the segments are indexed up to 5 below.
    ASSERT_EQ (found.size(), song.boundaries.size());
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_NEAR (found[i], song.boundaries[i], 0.5) << i;
    const auto& f = *form;
    // Which label a section gets is left open. Only the pattern of ABABCB counts: segments 0 and 2
    // are A, segments 1, 3 and 5 are B, and segment 4 is C.
    EXPECT_EQ (f[0].label, f[2].label);
    EXPECT_EQ (f[1].label, f[3].label);
    EXPECT_EQ (f[1].label, f[5].label);
    EXPECT_NE (f[0].label, f[1].label);
    EXPECT_NE (f[4].label, f[0].label);
    EXPECT_NE (f[4].label, f[1].label);
}

TEST (SongSections_LSD, PropertiesOfTheLevels)
{
    const auto& a = formAnalysis();
    ASSERT_TRUE (a.ok);
    const auto& levels = a.analyser.levels;
    // Narrowed to float first, because the segment ends are floats and are compared exactly.
    const float songEnd = (float) a.analyser.beatTimes.back();
    for (size_t j = 0; j < levels.size(); ++j)
    {
        ASSERT_FALSE (levels[j].empty());
        EXPECT_EQ (levels[j].front().start, 0.0f);
        EXPECT_EQ (levels[j].back().end, songEnd);
        for (size_t i = 1; i < levels[j].size(); ++i)
            EXPECT_LT (levels[j][i - 1].start, levels[j][i].start);
        for (const auto& s : levels[j])
        {
            EXPECT_GE (s.cluster, 0);
            // Level 0 may use clusters 0 and 1, level 11 clusters 0 to 12.
            EXPECT_LT (s.cluster, (int) j + 2);
        }
        for (int c = 0; c < a.analyser.clusterLabels->columns; ++c)
            EXPECT_LT (a.analyser.clusterLabels->at ((int) j, c), (int) j + 2);
    }

    // The coarsest boundaries (here the two around the C section) reappear on every finer level.
    for (const auto& coarse : levels[0])
        for (size_t j = 1; j < levels.size(); ++j)
        {
            bool found = false;
            // The starts are compared exactly: a finer level has to keep the very same beat time,
            // not one close to it.
            for (const auto& fine : levels[j])
                found = found || fine.start == coarse.start;
            EXPECT_TRUE (found) << coarse.start << " on level " << j;
        }
}

TEST (SongSections_LSD, TwoRunsGiveTheSameLevels)
{
    const auto& first = formAnalysis();
    // A fresh analyser on the same song, compared without tolerance. A clustering step with a
    // varying random start would show up here.
    const auto second = analyse (formSong());
    ASSERT_TRUE (second->ok);
    EXPECT_EQ (second->analyser.clusterLabels->data, first.analyser.clusterLabels->data);
    ASSERT_EQ (second->analyser.levels.size(), first.analyser.levels.size());
    for (size_t j = 0; j < first.analyser.levels.size(); ++j)
    {
        ASSERT_EQ (second->analyser.levels[j].size(), first.analyser.levels[j].size());
        for (size_t i = 0; i < first.analyser.levels[j].size(); ++i)
        {
            EXPECT_EQ (second->analyser.levels[j][i].start, first.analyser.levels[j][i].start);
            EXPECT_EQ (second->analyser.levels[j][i].label, first.analyser.levels[j][i].label);
        }
    }
}

TEST (SongSections_LSD, StopsAtEveryCheckpoint)
{
    const auto song = makeSyntheticForm ("AB", 4);
    // 25 lies inside the constant-Q rendering, so a stop has to work within that stage and not
    // just between stages.
    for (int stopAt : { 10, 20, 25, 30, 50, 60, 70, 75, 95 })
    {
        const auto a = analyse (song, stopAt);
        EXPECT_FALSE (a->ok) << stopAt;
        EXPECT_EQ (a->analyser.clusterLabels, nullptr) << stopAt;
        EXPECT_TRUE (a->analyser.levels.empty()) << stopAt;
        // The value that asked for the stop is the last one reported, so no later stage has
        // started.
        EXPECT_EQ (a->progress.back(), stopAt);
    }
    // The same song succeeds when it is not stopped, so the failures above come from the stop.
    EXPECT_TRUE (analyse (song)->ok);
}

TEST (SongSections_LSD, UnfusedLevelsAndSilence)
{
    SectionLsdParams unfused;
    unfused.fuseLevels = false;
    const auto a = analyse (makeSyntheticForm ("AB", 4), -1, {}, false, unfused);
    ASSERT_TRUE (a->ok);
    // Levels come from the fusing step alone. Without it the run still succeeds and delivers the
    // cluster matrix.
    EXPECT_TRUE (a->analyser.levels.empty());
    EXPECT_EQ (a->analyser.clusterLabels->rows, 12);

    // Digital silence: identical beats everywhere, still a finite result.
    SyntheticForm silence;
    silence.audio.assign (11025 * 20, 0.0f);
    for (int b = 0; b < 40; ++b)
        silence.beats.push_back (b * 0.5);
    const auto s = analyse (silence);
    ASSERT_TRUE (s->ok);
    for (const auto& level : s->analyser.levels)
        for (const auto& seg : level)
            EXPECT_TRUE (std::isfinite (seg.start));
}

TEST (SongSections_LSD, DumpsGoIntoTheirFolderOnlyWhenSwitchedOn)
{
    const auto song = makeSyntheticForm ("AB", 4);
    const auto folder = testenv::makeTempFolder ("lsd-dumps");
    const auto target = folder.getChildFile ("dumps");

    // A folder is named but dumps are off, so not even the folder may appear.
    ASSERT_TRUE (analyse (song, -1, target.getFullPathName().toStdString(), false)->ok);
    EXPECT_FALSE (target.exists());

    ASSERT_TRUE (analyse (song, -1, target.getFullPathName().toStdString(), true)->ok);
    juce::StringArray names;
    // Searches from the parent folder downwards, so a file written beside the target is caught as
    // well.
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true))
    {
        EXPECT_TRUE (f.isAChildOf (target)) << f.getFullPathName();
        names.add (f.getRelativePathFrom (target));
    }
    for (const char* expected : { "power.mat", "origPower.mat", "harmMask.mat", "percMask.mat", "harmMag.mat", "percMag.mat",
                                  "constQ.pspec", "mfcc.mat", "constQ.beatchroma", "mfcc.beatchroma", "ssm.mat",
                                  "recurrances.mat", "time-lag-recurrances.mat", "filtered.mat", "unfiltered.mat",
                                  "combined.mat", "eigenvectors.mat", "eigenvectors_smoothed.mat", "all_clusters.mat",
                                  "beats.vec", "merged/orig_level2.sections", "merged/reindex_level13.sections",
                                  "merged/fused_level7.sections", "merged/alignfused_level13.sections" })
        EXPECT_TRUE (names.contains (expected)) << expected;
    // 20 single files, plus four kinds of level file (orig, reindex, fused, alignfused) for each
    // of the cluster counts 2 to 13.
    EXPECT_EQ (names.size(), 20 + 4 * 12);

    // The cluster matrix holds 32-bit integers: 12 levels by the beat intervals.
    EXPECT_EQ (target.getChildFile ("all_clusters.mat").getSize(), 19 + 4 * 12 * (juce::int64) song.beats.size());
}

// Without dumps the harmonic constant-Q part is made and synchronised to the
// beats a block of frames at a time; a song longer than one block gets the
// same clusters and levels as from the whole matrices the dumps are written from.
TEST (SongSections_LSD, BlockByBlockGivesWhatTheWholeMatricesGive)
{
    const auto& song = formSong();
    // With a song inside one block, the seams between blocks would never be crossed and the
    // comparison would prove nothing.
    ASSERT_GT (song.audio.size(), (size_t) ConstQAnalyser::blockSamples);
    const auto folder = testenv::makeTempFolder ("lsd-whole");
    const auto whole = analyse (song, -1, folder.getChildFile ("dumps").getFullPathName().toStdString(), true);
    const auto& blocks = formAnalysis();
    ASSERT_TRUE (whole->ok && blocks.ok);
    EXPECT_EQ (blocks.analyser.beatTimes, whole->analyser.beatTimes);
    ASSERT_NE (blocks.analyser.clusterLabels, nullptr);
    // Compared exactly: a frame lost or counted twice at a seam could alter a beat's features and
    // with them its label.
    EXPECT_EQ (blocks.analyser.clusterLabels->data, whole->analyser.clusterLabels->data);
    ASSERT_EQ (blocks.analyser.levels.size(), whole->analyser.levels.size());
    for (size_t j = 0; j < whole->analyser.levels.size(); ++j)
    {
        ASSERT_EQ (blocks.analyser.levels[j].size(), whole->analyser.levels[j].size()) << j;
        for (size_t i = 0; i < whole->analyser.levels[j].size(); ++i)
        {
            EXPECT_EQ (blocks.analyser.levels[j][i].start, whole->analyser.levels[j][i].start) << j << " " << i;
            EXPECT_EQ (blocks.analyser.levels[j][i].label, whole->analyser.levels[j][i].label) << j << " " << i;
        }
    }
}
