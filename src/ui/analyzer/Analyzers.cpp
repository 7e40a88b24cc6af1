/*
 * Turns analysis commands into jobs and stores their results in the song's models or in a separate
 * reference track. getCommandInfo works out from the transport, the running flags and the models
 * whether a command is available, and perform passes it to a compute method, a model edit or the
 * host. A compute method raises its running flag, may create a reference track, and starts a step
 * with a completion that does nothing once this object is gone. The completion stores a result, or
 * drops the new track on abort or failure, then lowers the flag and refreshes the command states.
 * File imports skip the steps and build a reference track from parsed text.
 */
#include "analyzer/Analyzers.h"

#include "beats/AnalysisAudioCheck.h"
#include "beats/BarPlacement.h"
#include "beats/BarReferenceMarkerTrack.h"
#include "beats/ChordReferenceMarkerTrack.h"
#include "beats/ExtraSectionMarkerTrack.h"
#include "beats/LabelFileImport.h"
#include "audio/AudioDataModel.h"
#include "document/AppSettings.h"
#include "document/MarkerLabelSets.h"
#include "document/TrackType.h"
#include "document/TransportModel.h"
#include "core/BoundedFileReader.h"
#include "core/CommandIDs.h"
#include "core/DataModelStore.h"
#include "core/ExplicitCommandState.h"
#include "core/UserPrompt.h"
#include "music/BeatsDataModel.h"
#include "music/ChordNames.h"
#include "music/ChordsDataModel.h"
#include "music/KeyFromChords.h"
#include "music/MetronomeDataModel.h"
#include "music/SectionsDataModel.h"
#include "music/TimeSignatureDataModel.h"
#include "stems/StemsDataModel.h"

#include <cstring>

namespace
{
    using StepStatus = AnalysisSteps::StepStatus;

    // A completion with a status no step sends changes nothing.
    bool knownStatus (StepStatus status)
    {
        // On false the completions return at once, before they touch a model, a track or a running
        // flag.
        return status == StepStatus::result || status == StepStatus::aborted || status == StepStatus::failed;
    }

    // The key of the chords, into the current undo transaction.
    void storeKey (ChordsDataModel& chords, const juce::ValueTree& chordsTree, juce::UndoManager* um)
    {
        auto name = juce::String (chordIndexToName (estimateKeyFromChords (chordsTree)));
        // The transpose is reset before the key is set because the key edit closes the undo step;
        // in the other order the reset would fall outside it.
        chords.setPitchTranspose (0, um);
        chords.setKey (name, false, false, um);
    }


    // A job is named after the track it fills: the reference track's name,
    // or the song's own track's.
    juce::String jobName (const std::shared_ptr<ExtraMarkerTrack>& track, AnalysisHost& host, AnalysisHost::SongTrack songTrack)
    {
        if (track == nullptr)
            return host.songTrackJobName (songTrack);
        // The compute methods ask for the job name after the host has made and added the track,
        // since a track without a component gives an empty name.
        auto* component = track->getTrackComponent();
        return component != nullptr ? component->getName() : juce::String();
    }

    // The fixed texts of one command, handed unchanged to setInfo.
    struct CommandRow
    {
        juce::CommandID id;
        const char* name;
        const char* description;
        const char* category;
    };

    // Besides giving the texts, the table decides which commands belong here: getCommandInfo and
    // perform both return false for an id without a row. A new command therefore needs a row as
    // well as a case in both switches. The rows are static, so the returned pointer stays valid.
    const CommandRow* findRow (juce::CommandID id)
    {
        using namespace CommandIDs;
        static const CommandRow rows[] = {
            { reAnalyzeSections, "Re-Analyze Sections", "", "Analyzers" },
            { reAnalyzeBeats, "Re-Analyze beats", "", "Analyzers" },
            { reAnalyzeChords, "Re-Analyze Chords", "", "Analyzers" },
            { reAnalyzeKey, "Re-Analyze Key", "", "Analyzers" },
            { reRunAllAlgorithms, "Re-run all algorithms", "", "Analyzers" },
            { toggleStemActivation, "Toggle Stem activation", "", "Tools" },
            { generateStems, "Generate Stems", "", "Analyzers" },
            { saveStems, "Save Stems", "", "Analyzers" },
            { openStemsFolder, "Open Folder Containing Stems", "", "Analyzers" },
            { halveBpm, "Halve BPM", "Cut in half the current bpm rate", "Analyzers" },
            { doubleBpm, "Double BPM", "Double the current bpm rate", "Analyzers" },
            { shiftBeatsLeft, "Shift Beats Left", "Bump the calculated beats one beat to the left (earlier in time)", "Analyzers" },
            { shiftBeatsRight, "Shift Beats Right", "Bump the calculated beats one beat to the right (later in time)", "Analyzers" },
            { editBarTimes, "Edit bar times", "Enter bar edit mode where individual bar lines may be repositioned", "Analyzers" },
            { editAsFixedBpm, "Edit as fixed bpm", "Enter mode where all bars can be interactively modified to a designated length", "Analyzers" },
            { modifyBarsInLoop, "Modify bars in loop region", "Display the dialog to change the number of bars in a loop region", "Analyzers" },
        };
        for (const auto& row : rows)
            if (row.id == id)
                return &row;
        return nullptr;
    }

    // Whether bar line 0 may move by one beat in the given direction.
    bool canShiftBeats (const BeatsDataModel& bars, int direction)
    {
        const auto list = bars.bars();
        // The model's checks read the list; fewer than two bar lines never move.
        if (list == nullptr || list->size() < 2)
            return false;
        // The target is one beat away from bar 0: with bar 0 at 1.5 s and a beat of 0.5 s, a left
        // shift asks for 1.0 s and a right shift for 2.0 s. If the list does not begin with bar 0,
        // the sum starts from -1 instead.
        const double t0 = (*list)[0].bar == 0 ? (double) (*list)[0].time : -1.0;
        const double d = bars.getFirstBeatLength();
        return bars.canMoveBarTo (0, (float) (t0 + direction * d));
    }

    int numTimeSignatureMarkers (BeatsDataModel& bars)
    {
        // A missing model or an invalid tree gives -1, which differs from a valid tree with no
        // markers (0). Halve BPM wants exactly 1, so both cases turn it off.
        auto* signatures = bars.getTimeSignatureModel();
        return signatures != nullptr && signatures->getTree().isValid() ? signatures->getTree().getNumChildren() : -1;
    }

}

// Steps may be left empty. A command whose start step is empty is shown as inactive, and its
// compute method returns without starting anything.
Analyzers::Analyzers (AnalysisHost& host, AnalysisSteps analysisSteps) : m_host (host), m_steps (std::move (analysisSteps)) {}

void Analyzers::resetFlags()
{
    // This only resets the flags. A job under way is not cancelled, so its completion can still
    // store a result, and the command states are not refreshed here.
    analysesIdle = true;
    sectionsRunning = chordsRunning = beatsRunning = keyRunning = false;
}

void Analyzers::setCommandsEnabled (bool enabled)
{
    // The idle flag gates the analyses and the bar edits; the stem commands do not look at it. The
    // refresh has to follow the assignment so that getCommandInfo reads the new value.
    analysesIdle = enabled;
    commandStatusChanged();
}

//==============================================================================
template <typename T>
T* Analyzers::findModel (const char* name)
{
    // Get is reached only for a name the store contains; otherwise the caller receives null and
    // has to test for it. T must be the type that is kept under that name.
    auto& models = m_host.models();
    return models.Contains (name) ? &models.Get<T> (name) : nullptr;
}

void Analyzers::commandStatusChanged()
{
    m_host.commandManager().commandStatusChanged();
}

bool Analyzers::settingFlag (const juce::Identifier& key, bool fallback)
{
    // The fallback serves two cases: no settings at all, and settings in which this property was
    // never written.
    auto* settings = m_host.settings();
    return settings == nullptr ? fallback : (bool) settings->settingsTree.getProperty (key, fallback);
}

int Analyzers::settingInt (const juce::Identifier& key, int fallback)
{
    auto* settings = m_host.settings();
    return settings == nullptr ? fallback : (int) settings->settingsTree.getProperty (key, fallback);
}

void Analyzers::addReferenceTrack (std::shared_ptr<ExtraMarkerTrack> track, const juce::String& title)
{
    m_host.addTrack (std::move (track), title);
}

void Analyzers::removeReferenceTrack (const std::shared_ptr<ExtraMarkerTrack>& track)
{
    // Null stands for a job that fills the song's own track, so completions can call this on abort
    // or failure without asking which mode they ran in.
    if (track != nullptr)
        m_host.removeTrack (track.get());
}

void Analyzers::enableTracksAfterAnalysis (const std::shared_ptr<ExtraMarkerTrack>& track)
{
    // Completions also call this after removing the track. Their own shared pointer still holds it
    // then, so the component lookup does not touch a deleted track. With no reference track only
    // the controls are updated.
    if (auto* component = track != nullptr ? track->getTrackComponent() : nullptr)
        component->setEnabled (true);
    m_host.updateAnalyzerControls();
}

// A reference track's own model ends its markers where the song ends.
double Analyzers::ReferenceNeighbours::songLength()
{
    // Without an audio model the song length is 0, not an error.
    auto* audio = owner.findModel<AudioDataModel> ("Audio");
    return audio != nullptr ? (double) audio->audioLength.get() : 0.0;
}

void Analyzers::ReferenceNeighbours::applyLabelColours (juce::ValueTree& markerList)
{
    if (auto* sets = owner.m_host.labelSets(); sets != nullptr && sets->sectionLabelSet != nullptr)
        sets->sectionLabelSet->applyColoursToMarkers (markerList);
}

void Analyzers::runBarTrackEdit (const char* name, const std::function<void (juce::UndoManager*)>& edit)
{
    // Without an undo manager the edit still runs, it just leaves no history. With one, the
    // transaction is opened first so that the edit does not join whatever the user did before.
    auto* um = m_host.currentUndoManager();
    if (um != nullptr)
        um->beginNewTransaction (name);
    edit (um);
    // The model's actions name a step of their own; the command's name
    // wins, and later edits do not join the step.
    if (um != nullptr)
    {
        um->setCurrentTransactionName (name);
        um->beginNewTransaction();
    }
}

// Bars for the song from a beat re-analysis: the song's meter, the phase
// from its chord changes when that step exists, else from the job.
void Analyzers::placeSongBars (const std::vector<double>& beats, const juce::ValueTree& result, BeatsDataModel& bars,
                    juce::UndoManager* um)
{
    auto* signatures = bars.getTimeSignatureModel();
    const auto all = signatures != nullptr ? signatures->getAllTimeSignatures() : std::vector<TimeSignature>();
    // Only the first time signature counts here, and 4 is used when there is none. The lower limit
    // of 1 also keeps the modulo below from dividing by zero.
    const int meter = all.empty() ? 4 : juce::jmax (1, all.front().numerator);
    auto* chords = findModel<ChordsDataModel> ("Chords");
    // A false return from this step means it did not place the bars, and the job's own downbeat is
    // used instead.
    if (auto& fromChords = m_steps.barsFromChordChanges;
        fromChords && chords != nullptr && fromChords (beats, { meter }, chords->chordsTree, um))
        return;
    const int jobMeter = (int) result.getProperty ("beatsPerBar", 4);
    // The job's downbeat means something only if both meters agree. With meter 4 on both sides and
    // a first downbeat of 6, the phase is 6 % 4 = 2; with a song in 3 and a job that counted 4, it
    // is 0.
    const int phase = jobMeter == meter ? (int) result.getProperty ("firstDownbeat", 0) % meter : 0;
    BarPlacement::placeBars (beats, meter, phase, bars, um);
}

// The chroma detector's markers: starts on the song's bar lines, coloured,
// into the reference track's sections or the song's.
void Analyzers::applySectionMarkers (juce::ValueTree markers, ExtraSectionMarkerTrack* extra, SectionsDataModel& model,
                          juce::UndoManager* undo)
{
    // A ValueTree passed by value still shares its data with the caller's tree, so without this
    // copy the edits below would change the step's result.
    markers = markers.createCopy();
    // Snapping has to come before the end times are written, because each end is copied from the
    // next start. If starts of 0, 10.2 and 20.1 snap to 0, 10 and 20, the first two sections end
    // at 10 and 20. The last section has no successor and keeps the end it came with.
    if (auto* bars = findModel<BeatsDataModel> ("Bars"))
        SectionsDataModel::snapStartsToBars (markers, *bars, nullptr);
    // Each section ends where the next begins.
    for (int i = 0; i + 1 < markers.getNumChildren(); ++i)
        markers.getChild (i).setProperty (IDs::endTime, markers.getChild (i + 1).getProperty (IDs::startTime), nullptr);
    if (auto* sets = m_host.labelSets(); sets != nullptr && sets->sectionLabelSet != nullptr)
        sets->sectionLabelSet->applyColoursToMarkers (markers);
    // A reference track keeps no history of its own (it may be removed).
    if (extra != nullptr)
    {
        extra->sections.setSectionTimings (markers, nullptr);
        return;
    }
    if (undo != nullptr)
        undo->beginNewTransaction ("Analyze Sections");
    model.setSectionTimings (markers, undo);
}

//==============================================================================
bool Analyzers::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    using namespace CommandIDs;
    // Returning false leaves info untouched for ids that are not in the table.
    const auto* row = findRow (id);
    if (row == nullptr)
        return false;
    info.setInfo (row->name, row->description, row->category, 0);

    auto* transport = findModel<TransportModel> ("Transport");
    auto* bars = findModel<BeatsDataModel> ("Bars");
    auto* stems = findModel<StemsDataModel> ("Stems");
    auto* metronome = findModel<MetronomeDataModel> ("Metronome");
    // A stopped transport and a missing one count the same, and every command in the table is
    // inactive in that state. When this is false the transport pointer is known to be valid, which
    // the loop command relies on.
    const bool noAudio = transport == nullptr || transport->playState.get() == PlayState::stopped;
    const bool anyRunning = sectionsRunning || chordsRunning || beatsRunning || keyRunning;
    // The cases below dereference bars only after testing this flag, so the null check has to stay
    // part of it.
    const bool barEditsBlocked = ! analysesIdle || beatsRunning || noAudio || bars == nullptr;
    const auto barTrack = m_host.barTrackState();
    auto& s = m_steps;

    bool active = false;
    switch (id)
    {
        // Each analysis checks its own running flag, so one kind can start while another is still
        // at work. Running them all needs every flag to be down.
        case reAnalyzeSections: active = ! noAudio && analysesIdle && ! sectionsRunning && (bool) s.startSections; break;
        case reAnalyzeBeats:    active = ! noAudio && analysesIdle && ! beatsRunning && (bool) s.startBeats; break;
        case reAnalyzeChords:   active = ! noAudio && analysesIdle && ! chordsRunning && (bool) s.startChords; break;
        case reAnalyzeKey:      active = ! noAudio && analysesIdle && ! keyRunning; break;
        case reRunAllAlgorithms: active = ! noAudio && analysesIdle && ! anyRunning; break;
        case toggleStemActivation: active = ! noAudio; break;
        case generateStems:
            active = ! noAudio && stems != nullptr && stems->getStemState() == 1 && ! stems->isGeneratingStems()
                     && ! stems->isSavingStems();
            break;
        case saveStems: active = ! noAudio && stems != nullptr && ! stems->isGeneratingStems() && ! stems->areStemsSaved(); break;
        case openStemsFolder:
            active = ! noAudio && stems != nullptr && stems->getStemState() == 1 && stems->getStemMixer() != nullptr;
            break;
        case halveBpm:
            // The limit is inclusive: at 40 bpm halving is still offered and leads to 20, at 39 it
            // is not. A song with several time signature markers cannot be halved.
            active = ! barEditsBlocked && bars->bpm.get() >= 40.0f && numTimeSignatureMarkers (*bars) == 1;
            break;
        // The limit is exclusive: 199 bpm may be doubled to 398, while 200 may not.
        case doubleBpm: active = ! barEditsBlocked && bars->bpm.get() < 200.0f; break;
        case shiftBeatsLeft: active = ! barEditsBlocked && canShiftBeats (*bars, -1); break;
        case shiftBeatsRight: active = ! barEditsBlocked && canShiftBeats (*bars, 1); break;
        case editBarTimes:
            // The tick shows the mode and is set apart from the active state, so a mode that is on
            // stays ticked while bar edits are blocked.
            active = ! barEditsBlocked && barTrack.exists;
            info.setTicked (barTrack.exists && barTrack.barEditMode);
            break;
        case editAsFixedBpm:
            active = ! barEditsBlocked;
            info.setTicked (barTrack.exists && barTrack.fixedBpmMode);
            break;
        case modifyBarsInLoop: active = ! barEditsBlocked && transport->isLooping.get(); break;
        default: break;
    }
    // The count-in overrides whatever the switch decided, so this has to stay after it. Ticks are
    // not affected.
    if (metronome != nullptr && metronome->countInRunning)
        active = false;
    info.setActive (active);
    return true;
}

bool Analyzers::perform (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    using namespace CommandIDs;
    // False means only that the id is not in the table. A known command returns true even when a
    // guard or a missing model kept it from doing anything.
    if (findRow (info.commandID) == nullptr)
        return false;

    auto* bars = findModel<BeatsDataModel> ("Bars");
    switch (info.commandID)
    {
        case reAnalyzeSections:
            if (! sectionsRunning)
            {
                auto* sections = findModel<SectionsDataModel> ("Sections");
                // The flag goes up here, before computeSections has checked its inputs, so that
                // method has to lower it again on its early return too. The beat and chord methods
                // raise their flags themselves.
                sectionsRunning = true;
                commandStatusChanged();
                computeSections (sections != nullptr && sections->analyzeIntoNewTrack);
            }
            break;
        case reAnalyzeBeats:
            computeBeats (beatAlgorithm, bars != nullptr && bars->analyzeIntoNewTrack);
            break;
        case reAnalyzeChords:
        {
            auto* chords = findModel<ChordsDataModel> ("Chords");
            computeChords (chordAlgorithm, chords != nullptr && chords->analyzeIntoNewTrack);
            break;
        }
        case reAnalyzeKey:
            if (! keyRunning)
            {
                keyRunning = true;
                // The key is worked out within this call, with no job, so the flag is up only for
                // its duration. With fewer than two chord markers the present key stays.
                if (auto* chords = findModel<ChordsDataModel> ("Chords");
                    chords != nullptr && chords->chordsTree.isValid() && chords->chordsTree.getNumChildren() >= 2)
                    analyzeKey (chords->chordsTree);
                keyRunning = false;
                commandStatusChanged();
            }
            break;
        case reRunAllAlgorithms:
            if (! sectionsRunning)
                m_host.runAllAlgorithms();
            break;
        case toggleStemActivation:
            if (auto* stems = findModel<StemsDataModel> ("Stems"))
            {
                // The invocation and the present state together decide the wanted state, which is
                // then set outright instead of being flipped in the model.
                const bool wanted = ExplicitCommandState::wanted (info, stems->stemsEnabled.get());
                stems->setStemsEnabled (wanted, false, true);
            }
            break;
        case generateStems:
            m_host.showGenerateStemsDialog();
            break;
        case saveStems:
            if (auto* stems = findModel<StemsDataModel> ("Stems"))
                stems->SaveStems();
            break;
        case openStemsFolder:
            m_host.revealStemFolder();
            break;
        case halveBpm:
            if (bars != nullptr)
                runBarTrackEdit ("Halve BPM", [bars] (juce::UndoManager* um) { bars->halveBpm (um); });
            break;
        case doubleBpm:
            if (bars != nullptr)
                runBarTrackEdit ("Double BPM", [bars] (juce::UndoManager* um) { bars->doubleBpm (um); });
            break;
        case shiftBeatsLeft:
        case shiftBeatsRight:
            if (bars != nullptr)
            {
                // These are the same values that getCommandInfo passes to canShiftBeats, so what
                // was checked is what gets applied.
                const int direction = info.commandID == shiftBeatsLeft ? -1 : 1;
                runBarTrackEdit (direction < 0 ? "Shift Beats Left" : "Shift Beats Right",
                                 [bars, direction] (juce::UndoManager* um) { bars->shiftBeats (direction, um); });
            }
            break;
        case editBarTimes:
            m_host.toggleEditBarTimes();
            break;
        case editAsFixedBpm:
            m_host.toggleEditFixedBpm();
            break;
        case modifyBarsInLoop:
            m_host.editBarsInLoopRegion ("Modify Bars");
            break;
        default: break;
    }
    return true;
}

//==============================================================================
bool Analyzers::saidNothingToAnalyse (AudioDataModel& audioModel)
{
    // True means that the user has already been told why and the caller should just return.
    // Missing mono audio gives no reason and therefore false.
    const auto audio = audioModel.GetMonoAudio11k();
    const auto why = audio != nullptr ? AnalysisAudioCheck::whyNothingToAnalyse (*audio) : juce::String();
    if (why.isEmpty())
        return false;
    AnalysisAudioCheck::tellUser (why);
    return true;
}

void Analyzers::computeBeats (int, bool toNewTrack)
{
    auto& s = m_steps;
    auto* audioModel = findModel<AudioDataModel> ("Audio");
    // The audio check comes last because it needs the model and may show a message, which should
    // not appear when the step could not run anyway. Nothing has been changed yet, so there is
    // nothing to undo.
    if (! s.startBeats || audioModel == nullptr || saidNothingToAnalyse (*audioModel))
        return;
    // Raised before the step starts because the completion lowers it; raised afterwards, it would
    // stay up if the completion ran inside the start call.
    beatsRunning = true;
    commandStatusChanged();

    auto audio = audioModel->GetMonoAudio11k();
    // The completion writes to the undo manager that was current when the job began, even if the
    // host has switched to another one since.
    auto* um = m_host.currentUndoManager();
    std::shared_ptr<BarReferenceMarkerTrack> extra;
    if (toNewTrack)
    {
        extra = std::make_shared<BarReferenceMarkerTrack>();
        extra->bars.setSampleRate (44100.0f);
        extra->bars.audioLength = audioModel->audioLength.get();
        m_host.makeBarTrack (*extra);
        addReferenceTrack (extra, "bars");
    }

    // The completion holds this object weakly but the new track strongly: the track lives until
    // the completion is released, while the job does not keep this object alive.
    const std::weak_ptr<Analyzers*> weak = self;
    const bool started = s.startBeats (audio, jobName (extra, m_host, AnalysisHost::SongTrack::bars),
                                       [weak, extra, um] (juce::ValueTree result, std::shared_ptr<std::vector<double>> beats,
                                                          float, AnalysisSteps::StepStatus status)
    {
        const auto alive = weak.lock();
        if (alive == nullptr || ! knownStatus (status))
            return;
        auto& a = **alive;
        auto* bars = a.findModel<BeatsDataModel> ("Bars");
        // A result without beats leaves the bars as they are and does not remove a new track; only
        // an abort or a failure does that.
        if (status == StepStatus::result && beats != nullptr && ! beats->empty() && bars != nullptr)
        {
            if (extra != nullptr)
            {
                // The reference track takes the result; the song's bars stay.
                const int meter = juce::jlimit (1, 16, (int) result.getProperty ("beatsPerBar", 4));
                // A reference track takes the meter the job found, not the song's as placeSongBars
                // does. It is held within 1 to 16, so 0 becomes 1 and 24 becomes 16; a result
                // without these properties gives bars of 4 from the first beat.
                BarPlacement::placeBars (*beats, meter, (int) result.getProperty ("firstDownbeat", 0), extra->bars, nullptr);
            }
            else
            {
                if (um != nullptr)
                    um->beginNewTransaction ("Analyze Beats");
                // This runs before placeSongBars, which reads the time signatures afresh, so the
                // meter comes from those that remain.
                a.m_host.deleteSelectedTimeSignatures();
                a.placeSongBars (*beats, result, *bars, um);
            }
        }
        else if (status != StepStatus::result)
        {
            a.removeReferenceTrack (extra);
        }
        a.enableTracksAfterAnalysis (extra);
        // The flag has to be down before the refresh, or the command would still be reported as
        // running.
        a.beatsRunning = false;
        a.commandStatusChanged();
    });
    // A step that does not start is cleaned up here directly, whereas chords and sections pass a
    // failed status to their own completion.
    if (! started)
    {
        removeReferenceTrack (extra);
        beatsRunning = false;
        commandStatusChanged();
    }
}

void Analyzers::computeChords (int, bool toNewTrack)
{
    auto& s = m_steps;
    auto* audioModel = findModel<AudioDataModel> ("Audio");
    auto* bars = findModel<BeatsDataModel> ("Bars");
    auto* chords = findModel<ChordsDataModel> ("Chords");
    // Unlike the beats job, this one needs the song's bars and chords models even when it fills a
    // new track, because beat times and tuning are taken from them.
    if (! s.startChords || audioModel == nullptr || bars == nullptr || chords == nullptr || saidNothingToAnalyse (*audioModel))
        return;
    chordsRunning = true;
    commandStatusChanged();

    auto* um = m_host.currentUndoManager();
    std::shared_ptr<ChordReferenceMarkerTrack> extra;
    if (toNewTrack)
    {
        extra = std::make_shared<ChordReferenceMarkerTrack> (referenceNeighbours);
        m_host.makeChordTrack (*extra);
        addReferenceTrack (extra, "chords");
    }

    const std::weak_ptr<Analyzers*> weak = self;
    // This serves both as the step's completion and as the cleanup when the step does not start,
    // so the flag and the new track are handled in one place.
    const auto finish = [weak, extra] (const juce::ValueTree& tree, StepStatus status, juce::UndoManager* undo)
    {
        const auto alive = weak.lock();
        if (alive == nullptr || ! knownStatus (status))
            return;
        auto& a = **alive;
        auto* model = a.findModel<ChordsDataModel> ("Chords");
        if (status == StepStatus::result && model != nullptr)
        {
            if (undo != nullptr)
                undo->beginNewTransaction ("Analyze Chords");
            // Colours go onto a copy because the step's own tree is read again below: the key is
            // estimated from the chords as detected, before any simplifying or tidying.
            auto coloured = tree.createCopy();
            if (auto* sets = a.m_host.labelSets(); sets != nullptr && sets->chordLabelSet != nullptr)
                sets->chordLabelSet->applyColoursToMarkers (coloured);
            if (extra != nullptr)
            {
                extra->chords.setChordsTree (coloured, undo);
            }
            else
            {
                model->setChordsTree (coloured, undo);
                // Without a stored setting the value 2 applies and the chords are simplified; 3 or
                // more skips it. Both follow-ups run only for the song's own track and take no
                // tree, so the new chords have to be in the model first.
                if (a.settingInt (IDs::SimplifyChords, 2) <= 2)
                    a.m_host.simplifyChords (false, true);
                if (a.settingFlag (IDs::AutoTidyChords, true))
                    a.m_host.tidyUpTimings (TrackTypes::chordTrack, 7, false);
            }
            // The key follows the new chords in both modes, in the same undo
            // step: the key edit closes the step, so it comes last.
            storeKey (*model, tree, undo);
        }
        else if (status != StepStatus::result)
        {
            a.removeReferenceTrack (extra);
        }
        a.enableTracksAfterAnalysis (extra);
        a.chordsRunning = false;
        a.commandStatusChanged();
    };

    const bool started = s.startChords (audioModel->GetMonoAudio11k(), jobName (extra, m_host, AnalysisHost::SongTrack::chords),
                                        bars->getBeatTimes(),
                                        chords->estimatedTuning.get(),
                                        chords->estimatedCentsOff.get(),
                                        [finish, um] (const juce::ValueTree& tree, StepStatus status) { finish (tree, status, um); });
    // With an empty tree and a failed status, the completion removes the new track and lowers the
    // flag without touching the chords or the key.
    if (! started)
        finish ({}, StepStatus::failed, um);
}

void Analyzers::computeSections (bool toNewTrack)
{
    auto& s = m_steps;
    auto* audioModel = findModel<AudioDataModel> ("Audio");
    auto* bars = findModel<BeatsDataModel> ("Bars");
    auto* chords = findModel<ChordsDataModel> ("Chords");
    if (! s.startSections || audioModel == nullptr || bars == nullptr || chords == nullptr || saidNothingToAnalyse (*audioModel))
    {
        // perform has already raised the flag, so leaving it up here would keep the section
        // analysis and the run of all algorithms unavailable.
        sectionsRunning = false;
        commandStatusChanged();
        return;
    }
    // Repeated for callers that do not come through perform.
    sectionsRunning = true;

    auto* um = m_host.currentUndoManager();
    std::shared_ptr<ExtraSectionMarkerTrack> extra;
    if (toNewTrack)
    {
        extra = std::make_shared<ExtraSectionMarkerTrack> (bars, referenceNeighbours);
        m_host.makeSectionTrack (*extra);
        addReferenceTrack (extra, "sections");
    }

    const std::weak_ptr<Analyzers*> weak = self;
    const auto finish = [weak, extra] (juce::ValueTree& hierarchy, StepStatus status, juce::UndoManager* undo)
    {
        const auto alive = weak.lock();
        if (alive == nullptr || ! knownStatus (status))
            return;
        auto& a = **alive;
        auto* model = a.findModel<SectionsDataModel> ("Sections");
        // An empty hierarchy or marker list is no result: nothing is replaced.
        if (status == StepStatus::result && hierarchy.hasType (IDs::SectionTimings))
        {
            if (hierarchy.getNumChildren() > 0 && model != nullptr)
                a.applySectionMarkers (hierarchy, extra.get(), *model, undo);
        }
        else if (status == StepStatus::result && hierarchy.getNumChildren() > 0 && model != nullptr)
        {
            auto* target = extra != nullptr ? &extra->sections : model;
            if (undo != nullptr && extra == nullptr)
                undo->beginNewTransaction ("Analyze Sections");
            auto* targetUndo = extra != nullptr ? nullptr : undo;
            // The hierarchy goes in first, because the default levels are then asked of the model
            // that already holds it.
            target->setHierarchy (hierarchy, targetUndo);
            target->setMainLevel (target->getDefaultMainLevel(), targetUndo);
            target->setSubLevel (target->getDefaultSubLevel(), targetUndo);
        }
        else if (status != StepStatus::result)
        {
            a.removeReferenceTrack (extra);
        }
        a.enableTracksAfterAnalysis (extra);
        a.sectionsRunning = false;
        a.commandStatusChanged();
    };

    const bool started = s.startSections (audioModel->GetMonoAudio11k(), jobName (extra, m_host, AnalysisHost::SongTrack::sections),
                                          SectionAnalysisInput::of (*bars, *chords),
                                          sectionAlgorithm,
                                          [finish, um] (juce::ValueTree& h, StepStatus status) { finish (h, status, um); });
    if (! started)
    {
        // The completion takes its tree by non-const reference, so it needs a named variable and
        // not a temporary. An invalid tree is enough, since a failed status never reads it.
        juce::ValueTree none;
        finish (none, StepStatus::failed, um);
    }
}

void Analyzers::analyzeKey (const juce::ValueTree& chordsTree)
{
    auto* chords = findModel<ChordsDataModel> ("Chords");
    if (chords == nullptr)
        return;
    auto* um = m_host.currentUndoManager();
    // A key analysis on its own gets its own undo step. The chord completion calls storeKey
    // directly instead, so that chords and key are undone together.
    if (um != nullptr)
        um->beginNewTransaction ("Analyze Key");
    storeKey (*chords, chordsTree, um);
}

//==============================================================================
namespace
{
    // Where an imported tree came from.
    const juce::Identifier labFilenameId ("LabFilename");
    const juce::Identifier beatsFilenameId ("BeatsFilename");

    void refuseImport (const juce::String& title, const juce::File& file, const juce::String& why)
    {
        UserPrompt::get().showMessage (title, "\"" + file.getFullPathName() + "\" " + why, UserPrompt::Icon::warning);
    }

    bool readImportText (const juce::String& title, const juce::File& file, juce::String& text)
    {
        // False from this method means the user has already seen the reason, so the importers
        // simply return. The text is assigned only on success.
        const auto read = BoundedFileReader::read (file, LabelFileImport::maxFileBytes);
        if (! read.ok())
        {
            refuseImport (title, file, "cannot be read: " + read.error + ".");
            return false;
        }
        // Text only: a NUL byte means a binary file under a text name.
        if (! read.data.isEmpty() && std::memchr (read.data.getData(), 0, read.data.getSize()) != nullptr)
        {
            refuseImport (title, file, "is not a text file.");
            return false;
        }
        text = juce::String::createStringFromData (read.data.getData(), (int) read.data.getSize());
        return true;
    }
}

bool Analyzers::importLabFile (const juce::File& file)
{
    const juce::String title ("Import Labels");
    juce::String text;
    if (! readImportText (title, file, text))
        return false;
    // The kind of file decides both how the labels are parsed and which type of reference track is
    // built.
    const bool sectionFile = LabelFileImport::isSectionFile (file);
    auto labels = LabelFileImport::readLabels (text, sectionFile);
    // One bad line refuses the whole file. The check comes before the transaction and the track,
    // so a refused import leaves nothing behind.
    if (labels.badLine > 0)
    {
        refuseImport (title, file, "was not imported: line " + juce::String (labels.badLine)
                                       + " does not start with a start and an end time.");
        return false;
    }

    auto tree = labels.tree;
    // The file path travels with the marker tree. The loop variable below is a handle to shared
    // data, so setting the colour through it changes the tree itself.
    tree.setProperty (labFilenameId, file.getFullPathName(), nullptr);
    for (auto marker : tree)
        marker.setProperty (IDs::markerColor, LabelFileImport::importColour, nullptr);

    auto* um = m_host.currentUndoManager();
    // The import is one step of its own in the song's history.
    if (um != nullptr)
        um->beginNewTransaction (title);
    if (sectionFile)
    {
        auto track = std::make_shared<ExtraSectionMarkerTrack> (findModel<BeatsDataModel> ("Bars"), referenceNeighbours);
        track->sections.setSectionTimings (tree, um);
        m_host.makeSectionTrack (*track);
        addReferenceTrack (track, "sections");
    }
    else
    {
        auto track = std::make_shared<ChordReferenceMarkerTrack> (referenceNeighbours);
        track->chords.setChordsTree (tree, um);
        m_host.makeChordTrack (*track);
        addReferenceTrack (track, "chords");
    }
    // Closes the import's step, so the user's next edit does not become part of it.
    if (um != nullptr)
        um->beginNewTransaction();
    return true;
}

bool Analyzers::importBeatsFile (const juce::File& file)
{
    const juce::String title ("Import Beats");
    juce::String text;
    if (! readImportText (title, file, text))
        return false;
    const auto beats = LabelFileImport::readBeats (text);
    if (beats.badLine > 0)
    {
        refuseImport (title, file, "was not imported: line " + juce::String (beats.badLine)
                                       + " is not a beat time with an optional beat number.");
        return false;
    }
    // A file can parse without a bad line and still contain no beats, so this needs its own
    // message.
    if (beats.times.empty())
    {
        refuseImport (title, file, "holds no beat times.");
        return false;
    }

    // Beat numbers in the file come first, then the song's time signatures, then a default one, so
    // the list is never empty from here on.
    std::vector<TimeSignature> signatures;
    if (beats.hasNumbers())
        signatures = LabelFileImport::timeSignaturesFromNumbers (beats);
    else if (auto* songSignatures = findModel<TimeSignatureDataModel> ("TimeSignatures"))
        signatures = songSignatures->getAllTimeSignatures();
    if (signatures.empty())
        signatures.push_back (TimeSignature {});

    auto track = std::make_shared<BarReferenceMarkerTrack>();
    juce::ValueTree timeSigs (IDs::TimeSigs);
    for (const auto& ts : signatures)
        timeSigs.appendChild (TimeSignatureDataModel::createTimeSignatureMarker (ts), nullptr);
    // The signatures must be in the track before the bar lines are computed, since those are laid
    // out on the list read back from this model.
    track->timeSignatures.restoreTree (timeSigs, nullptr);

    // For bar lines at 0 s and 2 s, the bar 0 added below lies at 2 * 0 - 2 = -2 s; with a first
    // line at 1 s nothing is added. The length of that bar comes from the first two lines, so a
    // list with a single line is left alone.
    auto list = std::make_shared<BeatTimings> (LabelFileImport::barLines (beats, track->timeSignatures.getAllTimeSignatures()));
    // The bars model puts a bar 0 before a first bar line that lies after 0 s;
    // one at 0 s or before would itself become bar 0. The file's first bar is
    // bar 1 wherever it starts, so it gets its bar 0 here, a bar earlier.
    if (list->size() > 1 && ! (list->front().time > 0.0f))
        list->insert (list->begin(), BarBeat { 2.0f * list->front().time - (*list)[1].time, 0, 1, 0 });
    track->bars.setSampleRate (44100.0f);
    if (auto* audio = findModel<AudioDataModel> ("Audio"))
        track->bars.audioLength = audio->audioLength.get();
    track->bars.setBarTimings (list, false, nullptr, true);
    // Written after the bar timings, so filling the model cannot drop the file name again.
    track->bars.beatsTree.setProperty (beatsFilenameId, file.getFullPathName(), nullptr);

    // The track is complete before the host builds its view and adds it.
    m_host.makeBarTrack (*track);
    addReferenceTrack (track, "bars");
    return true;
}
