/*
 * Runs the analyses of a song as a chain: tuning, beats, chords, key, bars from chord changes and
 * sections, with the results written to the song's models. Two bit sets steer it: `requested`
 * holds the steps not yet finished, `started` those under way. runPendingAlgorithms starts what
 * has become possible, and an accepted result clears its step's bits and calls it again until
 * nothing is left. A fingerprint of the undo history separates the run's own edits from the
 * user's, which decides whether the document may be marked unchanged afterwards.
 */
#include "beats/AlgoController.h"

#include "beats/AnalysisAudioCheck.h"
#include "beats/BarPlacement.h"
#include "harmony/AutoPitch.h"
#include "audio/AudioDataModel.h"
#include "document/AppSettings.h"
#include "document/DspDataModel.h"
#include "document/MarkerLabelSets.h"
#include "document/TrackType.h"
#include "core/DataModelStore.h"
#include "music/BeatsDataModel.h"
#include "music/ChordNames.h"
#include "music/ChordsDataModel.h"
#include "music/KeyFromChords.h"
#include "music/SectionsDataModel.h"
#include "music/TimeSignatureDataModel.h"

#include <iostream>

namespace
{
    // The fallback covers both a host without settings and a settings tree that lacks the key.
    bool settingOn (AnalysisHost& host, const juce::Identifier& key, bool fallback)
    {
        auto* settings = host.settings();
        return settings == nullptr ? fallback : (bool) settings->settingsTree.getProperty (key, fallback);
    }
}

// Bits outside `all` are dropped, as no step would clear them and the run could not finish. The
// undo manager may be null: the edits are then made without undo, and endRun arranges for the
// document to be marked unchanged.
AlgoController::AlgoController (AnalysisCommands& analysisCommands, Document& owner, juce::UndoManager* um,
                                ChordsDataModel& chordsData, SectionsDataModel& sectionsData, BeatsDataModel& bars,
                                AudioDataModel& audio, int requestMask)
    : requested ((juce::uint32) requestMask & all), undoManager (um), chordsModel (chordsData), sectionsModel (sectionsData),
      barsModel (bars), audioModel (audio), analyzers (analysisCommands), document (owner), steps (analyzers.steps())
{
    m_setDocNotDirtyTimer.callback = [this] { markDocumentClean(); };
    undoStateAtStart = undoFingerprint();
}

AlgoController::~AlgoController()
{
    // The timer's callback holds a bare `this`.
    m_setDocNotDirtyTimer.stopTimer();
    // A controller replaced or dropped mid-run gives the commands back.
    if (running && ! aborted)
        analyzers.setCommandsEnabled (true);
}

// Reads the document's own undo manager, which is there even when the run was given none.
// Descriptions alone would miss an edit added to the current transaction, so the number of its
// actions and the size of the stored history are part of the text too.
juce::String AlgoController::undoFingerprint() const
{
    auto* um = &document.documentUndoManager();
    return um->getUndoDescriptions().joinIntoString ("\n") + "|" + juce::String (um->getRedoDescriptions().size()) + "|"
         + juce::String (um->getNumActionsInCurrentTransaction()) + "|"
         + juce::String (um->getNumberOfUnitsTakenUpByStoredCommands());
}

// Clearing the history alters the fingerprint without any edit, so the new state becomes the
// baseline; otherwise it would pass for a change by the user.
void AlgoController::undoHistoryCleared()
{
    undoStateAtStart = undoFingerprint();
}

void AlgoController::AbortProcessing()
{
    std::cout << "AlgoController::AbortProcessing ()" << std::endl;
    requested = 0;
    aborted = true;
    // Clearing `running` makes a second abort, a later endRun and the destructor leave the
    // commands alone. Unlike endRun, an abort does not start the timer that marks the document
    // unchanged.
    if (running)
    {
        running = false;
        analyzers.setCommandsEnabled (true);
    }
}

//==============================================================================
void AlgoController::runPendingAlgorithms()
{
    // The last step to deliver has cleared its bit and come back here, so a run that still holds
    // the commands is closed now.
    if (requested == 0)
    {
        if (running && ! analyzers.areCommandsEnabled())
            endRun();
        return;
    }

    const auto pending = [this] (juce::uint32 bit) { return (requested & bit) != 0; };
    // `pending` means not finished, whether begun or not; `waiting` means not begun. The
    // difference keeps a later pass from starting a step again while its result is still out.
    const auto waiting = [this, &pending] (juce::uint32 bit) { return pending (bit) && (started & bit) == 0; };

    AnalysisSteps::Audio audio;
    // Key and bars from chord changes work from markers and beat times, so a run with just those
    // left does not fetch the audio.
    if (pending (tuning) || pending (beats) || pending (chords) || pending (sections))
        audio = audioModel.GetMonoAudio11k();

    // Silence or noise: every analysis would only make something up.
    if (! audioChecked && audio != nullptr)
    {
        // Set before the check, as this function is entered again after each finished step and the
        // answer is needed once per controller.
        audioChecked = true;
        if (const auto why = AnalysisAudioCheck::whyNothingToAnalyse (*audio); why.isNotEmpty())
        {
            AnalysisAudioCheck::tellUser (why);
            endRun();
            return;
        }
    }

    // The callbacks reach the controller through a weak pointer, so a result that arrives after
    // `self` is gone is dropped.
    std::weak_ptr<AlgoController*> weak = self;

    if (waiting (tuning))
    {
        // Marked before the call: if the step delivered during it, the bit would be cleared there,
        // and setting it afterwards would leave it stuck.
        started |= tuning;
        // A start that returns true ends this pass, so beats and everything later wait for
        // tuningDone.
        if (steps.startTuning
            && steps.startTuning (audio, [weak] (double f, double o, AnalysisSteps::TuningStatus s)
                                  {
                                      if (auto p = weak.lock())
                                          (*p)->tuningDone (f, o, s);
                                  }))
            return;
        // No tuning here: the chain goes on from the standard reference.
        requested &= ~(juce::uint32) tuning;
        started &= ~(juce::uint32) tuning;
    }

    if (waiting (beats))
    {
        started |= beats;
        if (steps.startBeats
            && steps.startBeats (audio, analyzers.host().songTrackJobName (AnalysisHost::SongTrack::bars),
                                 [weak] (juce::ValueTree t, std::shared_ptr<std::vector<double>> b, float,
                                         AnalysisSteps::StepStatus s)
                                 {
                                     if (auto p = weak.lock())
                                         (*p)->beatsDone (t, std::move (b), s);
                                 }))
            return;
        // Without beats nothing later in the chain has anything to stand on.
        endRun();
        return;
    }

    // Chords are given the beat times and the tuning, so they wait for both. The pass goes on
    // after starting them, because the conditions below hold back the steps that depend on chords.
    if (waiting (chords) && ! pending (beats))
    {
        started |= chords;
        auto* um = undoManager;
        if (! (steps.startChords
               && steps.startChords (audio, analyzers.host().songTrackJobName (AnalysisHost::SongTrack::chords), beatTimes,
                                     (float) tuningFrequency, tuningOffset,
                                     [weak, um] (const juce::ValueTree& t, AnalysisSteps::StepStatus s)
                                     {
                                         if (auto p = weak.lock())
                                             (*p)->chordsDone (t, s, um);
                                     })))
        {
            // Chords that cannot start do not end the run: the key can still come from markers the
            // song already has.
            requested &= ~(juce::uint32) chords;
            started &= ~(juce::uint32) chords;
        }
    }

    if (waiting (key) && ! pending (chords))
    {
        // Without chord markers there is nothing to take a key from.
        if (chordsModel.chordsTree.getNumChildren() > 0)
            computeKey (chordsModel.chordsTree.createCopy());
        // computeKey clears these bits itself; they are cleared here as well for a song without
        // chords, where it is not called.
        requested &= ~(juce::uint32) key;
        started &= ~(juce::uint32) key;
    }

    if (waiting (barsFromChords) && ! pending (beats) && ! pending (chords))
        barsFromChordChanges();

    // The sections once the bars are final: they take the song's beats, meter
    // and tempo as a re-analysis and tf_analyse do, and their starts are
    // tidied onto the bar lines the song keeps.
    if (waiting (sections) && ! pending (beats) && ! pending (chords) && ! pending (barsFromChords))
    {
        started |= sections;
        auto* um = undoManager;
        if (! (steps.startSections
               && steps.startSections (audio, analyzers.host().songTrackJobName (AnalysisHost::SongTrack::sections),
                                       SectionAnalysisInput::of (barsModel, chordsModel), 0,
                                       [weak, um] (juce::ValueTree& h, AnalysisSteps::StepStatus s)
                                       {
                                           if (auto p = weak.lock())
                                               (*p)->sectionsDone (h, s, um);
                                       })))
        {
            // No sectionsDone will follow, so the sections the song already has are tidied here.
            // barsFromChordChanges leaves that to this step while sections are requested.
            requested &= ~(juce::uint32) sections;
            started &= ~(juce::uint32) sections;
            tidySectionTracks();
        }
    }

    // Key, bars and steps that failed to start clear their bits within this pass, so no later
    // delivery would come to close the run.
    if (requested == 0 && started == 0 && running)
        endRun();
}

void AlgoController::barsFromChordChanges()
{
    started |= barsFromChords;
    // Works on the chords and beats this run delivered, not on those stored before it; without
    // them the bars stay and just the tidying below is done. Fewer than two beats hold no interval
    // to build bars from.
    const auto* signatures = barsModel.getTimeSignatureModel();
    if (steps.barsFromChordChanges && chordsTree.getNumChildren() > 0 && signatures != nullptr
        && beatTimes != nullptr && beatTimes->size() >= 2)
        steps.barsFromChordChanges (*beatTimes, { 3, 4 }, chordsTree, undoManager);
    requested &= ~(juce::uint32) barsFromChords;
    started &= ~(juce::uint32) barsFromChords;

    // The tidy steps below add to the document's history themselves; edits
    // the user made before them count, the steps' own do not.
    if (undoFingerprint() != undoStateAtStart)
        userEditedDuringRun = true;

    auto& host = analyzers.host();
    host.simplifyChords (false, true);
    if (settingOn (host, IDs::AutoTidyChords, true))
        host.tidyUpTimings (TrackTypes::chordTrack, 7, true);
    undoStateAtStart = undoFingerprint();
    // Sections still to come are tidied when they arrive.
    if ((requested & sections) == 0)
        tidySectionTracks();
}

void AlgoController::tidySectionTracks()
{
    // The check comes before the edits and the new baseline after them: the other way round, a
    // user's edit would be taken for the run's own.
    if (undoFingerprint() != undoStateAtStart)
        userEditedDuringRun = true;
    // The analysis's own sections: starts that meet on one bar line make one
    // section, rather than a sliver the track's tidy would keep apart.
    auto main = sectionsModel.getSectionTimings();
    auto sub = sectionsModel.getSubSectionTimings();
    if (main.isValid())
        SectionsDataModel::snapStartsToBars (main, barsModel, undoManager);
    // Both levels can be the same tree, which is then snapped once.
    if (sub.isValid() && sub != main)
        SectionsDataModel::snapStartsToBars (sub, barsModel, undoManager);
    auto& host = analyzers.host();
    host.tidyUpTimings (TrackTypes::sectionTrack, 2, true);
    host.tidyUpTimings (TrackTypes::subSectionTrack, 2, true);
    undoStateAtStart = undoFingerprint();
}

void AlgoController::computeKey (const juce::ValueTree& tree)
{
    auto name = juce::String (chordIndexToName (estimateKeyFromChords (tree)));
    // The key edit closes the transaction; the run's later edits keep its name.
    const auto runName = undoManager != nullptr ? undoManager->getCurrentTransactionName() : juce::String();
    chordsModel.setKey (name, false, false, undoManager);
    // With no name to put back, the transaction is left as setKey made it.
    if (undoManager != nullptr && runName.isNotEmpty())
        undoManager->setCurrentTransactionName (runName);
    requested &= ~(juce::uint32) key;
    started &= ~(juce::uint32) key;
}

//==============================================================================
void AlgoController::finishStep (juce::uint32 bit)
{
    // Cleared before the next pass, so that the steps held back by this one find it finished.
    requested &= ~bit;
    started &= ~bit;
    runPendingAlgorithms();
}

void AlgoController::tuningDone (double frequency, double offset, AnalysisSteps::TuningStatus status)
{
    using Status = AnalysisSteps::TuningStatus;
    // There are two kinds of abort. If the controller no longer accepts results, there is nothing
    // to close; if the estimate itself was aborted, the run is still open and has to be ended
    // here.
    if (! acceptsResults() || status == Status::aborted)
    {
        std::cout << "AlgoController: TuningEsitmator callback detected an abort..." << std::endl;
        // An aborted estimate (its gauge's Abort) ends the run instead of leaving it open.
        if (acceptsResults())
            endRun();
        return;
    }
    if (status == Status::noEstimate)
    {
        // No estimate (silence, too short): the chain goes on from 440 Hz and
        // the song's stored tuning and pitch shift stay as they are.
        tuningFrequency = 440.0;
        tuningOffset = 0.0f;
        finishStep (tuning);
        return;
    }
    // Any other status is no ending: the bits stay set and the step remains pending.
    if (status != Status::done)
        return;

    tuningFrequency = frequency;
    tuningOffset = (float) offset;
    requested &= ~(juce::uint32) tuning;
    started &= ~(juce::uint32) tuning;
    chordsModel.setEstimatedTuning ((float) frequency, tuningOffset, undoManager);

    if (settingOn (analyzers.host(), SettingsKeys::AutoPitchNewSongs, true))
        if (auto& models = analyzers.host().models(); models.Contains ("Dsp"))
        {
            // Reads back the tuning stored just above, so the model has to be written first.
            const int cents = AutoPitch::correctionCents (chordsModel.estimatedTuning.get());
            models.Get<DspDataModel> ("Dsp").setPitchShift (0, 0, cents);
        }
    runPendingAlgorithms();
}

void AlgoController::beatsDone (const juce::ValueTree& tree, std::shared_ptr<std::vector<double>> delivered,
                                AnalysisSteps::StepStatus status)
{
    using Status = AnalysisSteps::StepStatus;
    if (! acceptsResults())
        return;
    // A result with a null or empty beat list is treated like a failure.
    if (status == Status::aborted || status == Status::failed
        || (status == Status::result && (delivered == nullptr || delivered->empty())))
    {
        // Aborted, failed or nothing found: the song keeps its bars.
        endRun();
        return;
    }
    if (status != Status::result)
        return;

    // A missing meter counts as 4, and the limits turn 0 into 1 and 20 into 16, so placeBars is
    // not given a meter below one.
    const int meter = juce::jlimit (1, 16, (int) tree.getProperty ("beatsPerBar", 4));
    const int phase = (int) tree.getProperty ("firstDownbeat", 0);
    BarPlacement::placeBars (*delivered, meter, phase, barsModel, undoManager);
    // The later steps take the beats from the model after the bars are placed, not the list as
    // delivered, so that they share the song's own grid.
    beatTimes = barsModel.getBeatTimes();
    // An empty list stands in for null; barsFromChordChanges then finds fewer than two beats and
    // makes no bars.
    if (beatTimes == nullptr)
        beatTimes = std::make_shared<std::vector<double>>();
    averageBpm = barsModel.avgBpm.get();
    finishStep (beats);
}

void AlgoController::chordsDone (const juce::ValueTree& tree, AnalysisSteps::StepStatus status, juce::UndoManager* um)
{
    using Status = AnalysisSteps::StepStatus;
    if (! acceptsResults())
        return;
    if (status == Status::aborted || status == Status::failed)
    {
        endRun();
        return;
    }
    if (status != Status::result)
        return;

    // The run keeps its own copy for barsFromChordChanges, and the model gets another, so later
    // edits to the song's chords do not reach this one. Colours are applied before the second copy
    // so that both carry them.
    chordsTree = tree.createCopy();
    if (auto* sets = analyzers.host().labelSets(); sets != nullptr && sets->chordLabelSet != nullptr)
        sets->chordLabelSet->applyColoursToMarkers (chordsTree);
    chordsModel.setChordsTree (chordsTree.createCopy(), um);
    // If the key is still requested, the pass started by finishStep takes it from the stored
    // chords. Otherwise it is worked out here, so new chords bring a new key either way.
    if ((requested & key) == 0)
        computeKey (chordsTree);
    finishStep (chords);
}

void AlgoController::sectionsDone (juce::ValueTree& hierarchy, AnalysisSteps::StepStatus status, juce::UndoManager* um)
{
    using Status = AnalysisSteps::StepStatus;
    if (! acceptsResults())
        return;
    if (status == Status::aborted || status == Status::failed)
    {
        endRun();
        return;
    }
    if (status != Status::result)
        return;

    // An empty hierarchy is no result: the song keeps its sections, and a
    // song without any gets one over the whole song, as tf_analyse writes it
    // (else its section tracks would wait for sections that never come).
    if (hierarchy.getNumChildren() > 0)
    {
        sectionsModel.setHierarchy (hierarchy, um);
        // The default levels are asked of the model after the new hierarchy is in it, so this
        // order matters.
        sectionsModel.setMainLevel (sectionsModel.getDefaultMainLevel(), um);
        sectionsModel.setSubLevel (sectionsModel.getDefaultSubLevel(), um);
    }
    else if (sectionsModel.getSectionTimings().getNumChildren() == 0)
        sectionsModel.clearSections (true, um);
    tidySectionTracks();
    finishStep (sections);
}

//==============================================================================
void AlgoController::endRun()
{
    // Several paths can end a run; the first one counts, and the commands are not enabled a second
    // time.
    if (! running)
        return;
    running = false;
    requested = 0;
    analyzers.setCommandsEnabled (true);
    document.updateAnalyzerControls();
    // With an undo manager the run's edits are in the history and count as changes. Without one,
    // markDocumentClean runs 300 ms later and compares the history as it is then, so an edit the
    // user makes meanwhile still counts.
    if (undoManager == nullptr)
        m_setDocNotDirtyTimer.startTimer (300);
}

void AlgoController::markDocumentClean()
{
    // A JUCE timer repeats until stopped, and one check is wanted.
    m_setDocNotDirtyTimer.stopTimer();
    // An edit noticed at an earlier tidy step or one made since the last baseline is enough to
    // keep the document marked as changed.
    if (userEditedDuringRun || undoFingerprint() != undoStateAtStart)
        return;
    document.markUnchanged();
}
