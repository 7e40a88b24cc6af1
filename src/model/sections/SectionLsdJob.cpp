/*
 * Runs the section analysis of one song on a pool thread and turns its levels into the ValueTree
 * that the model stores. startJob queues the job and runJob calls analyse, which cleans the beats,
 * runs SongSections_LSD and passes the levels to buildHierarchy. The callback then receives tree
 * and status on the message thread, where applyResult can install them. The tree is valid after a
 * stop or a caught exception too, so receivers must go by the status.
 */
#include "sections/SectionLsdJob.h"

#include "sections/LevelFusion.h"
#include "sections/SongSections_LSD.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "music/SectionsDataModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <locale>
#include <sstream>

namespace
{
    const juce::Identifier hierarchyType ("Hierarchy"), levelType ("Level"), idProperty ("Id"), timesProperty ("Times"),
        labelsProperty ("Labels");
}

std::shared_ptr<ProgressMonitorTask> SectionLsdJob::startJob (ProgressMonitoredThreadPool& pool,
                                                              std::shared_ptr<std::vector<double>> mono11k,
                                                              std::shared_ptr<std::vector<double>> beatTimes,
                                                              int beatsPerBar, float, float, const SectionLsdParams& params,
                                                              const std::string& debugFolder, const juce::String& trackName,
                                                              Callback callback, float tempo, double, float)
{
    const auto name = trackName.isEmpty() ? juce::String ("Section 1") : trackName;
    return pool.addJob (new SectionLsdJob (name, std::move (mono11k), std::move (beatTimes), beatsPerBar, params,
                                            debugFolder, tempo, std::move (callback)));
}

SectionLsdJob::SectionLsdJob (const juce::String& name, std::shared_ptr<std::vector<double>> mono11k,
                              std::shared_ptr<std::vector<double>> beatTimes, int bpb, const SectionLsdParams& p,
                              const std::string& folder, float t, Callback cb)
    : JobWithTaskMonitoring (name), mono (std::move (mono11k)), beats (std::move (beatTimes)), beatsPerBar (bpb),
      tempo (t), params (p), debugFolder (folder), callback (std::move (cb))
{
}

bool SectionLsdJob::applyResult (SectionsDataModel& model, juce::ValueTree hierarchy,
                                 SectionLsdDetectTask::CallbackStatus status, juce::UndoManager* undoManager)
{
    // The fallback tree of a stopped or failed run is valid and has one child, so the status test
    // is what keeps it from replacing the song's sections.
    if (status != SectionLsdDetectTask::Completed || ! hierarchy.isValid() || hierarchy.getNumChildren() == 0)
        return false;
    // The hierarchy goes in first, so that the default levels are asked of a model that already
    // holds the new tree.
    model.setHierarchy (hierarchy, undoManager);
    model.setMainLevel (model.getDefaultMainLevel(), undoManager);
    model.setSubLevel (model.getDefaultSubLevel(), undoManager);
    return true;
}

juce::String SectionLsdJob::formatTime (float seconds)
{
    std::ostringstream out;
    // buildHierarchy joins the times with commas, so a locale with a decimal comma would make the
    // list ambiguous.
    out.imbue (std::locale::classic());
    out << seconds;
    return out.str();
}

juce::ValueTree SectionLsdJob::fallbackHierarchy()
{
    juce::ValueTree tree (hierarchyType);
    juce::ValueTree level (levelType);
    level.setProperty (idProperty, 1, nullptr);
    level.setProperty (timesProperty, "0.0", nullptr);
    level.setProperty (labelsProperty, "A", nullptr);
    tree.appendChild (level, nullptr);
    return tree;
}

juce::ValueTree SectionLsdJob::buildHierarchy (const std::vector<SectionLevel>& levels)
{
    juce::ValueTree tree (hierarchyType);
    int previousClusters = -1, previousSegments = -1;
    for (const auto& level : levels)
    {
        // k becomes the highest cluster number and stays -1 for an empty level; the test k > 0
        // below therefore drops levels with fewer than two clusters.
        int k = -1;
        for (const auto& s : level)
            k = std::max (k, s.cluster);
        const int n = (int) level.size();
        // Example: clusters 0, 1, 0 give k = 1 and n = 3, and the level is added with Id 2 and
        // labels "A|B|A". A following level with clusters 0, 1 has as many clusters but only 2
        // segments, so it is left out.
        const bool add = k > 0 && (k + 1 > previousClusters || (k + 1 == previousClusters && n >= previousSegments));
        // The counts move on even when the level is left out: the next one is compared with its
        // direct predecessor, not with the last level added.
        previousClusters = k + 1;
        previousSegments = n;
        if (! add)
            continue;

        juce::StringArray times, labels;
        for (const auto& s : level)
        {
            times.add (formatTime (s.start));
            // Cluster 0 becomes A and 25 or above becomes Z, so a label is one letter.
            labels.add (juce::String::charToString ((juce::juce_wchar) ('A' + std::clamp (s.cluster, 0, 25))));
        }
        juce::ValueTree child (levelType);
        child.setProperty (idProperty, k + 1, nullptr);
        child.setProperty (timesProperty, times.joinIntoString (","), nullptr);
        child.setProperty (labelsProperty, labels.joinIntoString ("|"), nullptr);
        tree.appendChild (child, nullptr);
    }
    // Walks backwards so that a removal does not shift the children still to be compared.
    for (int i = tree.getNumChildren() - 1; i >= 1; --i)
        if (tree.getChild (i - 1).isEquivalentTo (tree.getChild (i)))
            tree.removeChild (i, nullptr);
    if (tree.getNumChildren() == 0)
        return fallbackHierarchy();
    return tree;
}

SectionLsdJob::Result SectionLsdJob::analyse (const std::vector<double>& mono11k, std::vector<double> beatTimes,
                                              int beatsPerBar, const SectionLsdParams& params, float tempo,
                                              const std::function<bool (int)>& progress, const std::string& debugFolder,
                                              bool dumps)
{
    Result result;
    bool stopped = false;
    // run returns false both for a stop and for input that it cannot analyse. Keeping the answer
    // here tells the two apart: the first is Aborted, the second Completed with the fallback tree.
    auto watch = [&] (int percent) {
        stopped = progress && progress (percent);
        return stopped;
    };

    // Beat lists come from files too: keep the times that are numbers, in order.
    beatTimes.erase (std::remove_if (beatTimes.begin(), beatTimes.end(), [] (double t) { return ! std::isfinite (t) || t < 0.0; }),
                     beatTimes.end());
    // run takes the last entry as the latest beat. The list was passed by value, so the caller's
    // beats keep their order.
    std::sort (beatTimes.begin(), beatTimes.end());

    std::vector<SectionLevel> levels;
    {
        SongSections_LSD analyser;
        const bool ok = analyser.run (mono11k, 11025, &beatTimes, beatsPerBar, minClusters, maxClusters, &params, tempo,
                                      watch, debugFolder, dumps);
        if (ok && ! stopped)
        {
            if (params.fuseLevels)
                levels = analyser.levels;
            else
            {
                // Without fusion each clustering row becomes a level of its own: row 0 holds the
                // result for minClusters, the last row that for maxClusters.
                levels.resize ((size_t) analyser.clusterLabels->rows);
                for (int j = 0; j < analyser.clusterLabels->rows; ++j)
                    segmentsFromClusterRow (j, *analyser.clusterLabels, analyser.beatTimes, levels[(size_t) j]);
            }
        }
    }
    result.hierarchy = buildHierarchy (levels);
    result.status = stopped ? SectionLsdDetectTask::Aborted : SectionLsdDetectTask::Completed;
    return result;
}

juce::ThreadPoolJob::JobStatus SectionLsdJob::runJob()
{
    juce::Logger::writeToLog ("Analyzing Sections...");
    if (task != nullptr)
        task->beginTiming();

    Result result;
    try
    {
        // Named empty lists, so the song's audio is read in place and not copied.
        static const std::vector<double> none;
        result = analyse (mono != nullptr ? *mono : none,
                          beats != nullptr ? *beats : none, beatsPerBar, params, tempo,
                          [this] (int percent) {
                              // Percentages become fractions, 70 to 0.7; the cap leaves 1.0 to the
                              // end of the job.
                              if (task != nullptr)
                                  task->setProgress (std::min (percent * 0.01, 0.99));
                              return shouldStopWork();
                          },
                          debugFolder, dumpSwitch);
    }
    catch (const std::exception& e)
    {
        // Out of memory on a very long song must not end the program from a pool thread.
        juce::Logger::writeToLog ("Section analysis failed: " + juce::String (e.what()));
        result.hierarchy = fallbackHierarchy();
        result.status = SectionLsdDetectTask::Failed;
    }
    // A cancellation that arrives after the last progress call still counts, so a finished tree is
    // then delivered as Aborted.
    if (shouldStopWork())
        result.status = SectionLsdDetectTask::Aborted;
    if (task != nullptr)
        task->setProgress (1.0);

    // The lambda owns copies of the callback, the tree handle and the status and does not capture
    // this, because it may run after the job is gone.
    juce::MessageManager::callAsync ([cb = callback, tree = result.hierarchy, status = result.status]() mutable {
        if (cb)
            cb (tree, status);
    });
    return jobHasFinished;
}
