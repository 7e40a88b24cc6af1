/*
 * Drops a chain's requests as soon as it is run and then sets one process-wide flag that lets the
 * analysis commands run. Describing and performing a command both look its id up in the same name
 * table, so the two accept and refuse the same ids. The file imports write a log line and report
 * failure.
 */
#include "analysis/beats/AlgoController.h"

#include "document/core/CommandIDs.h"

#include <atomic>

namespace
{
    // Atomic, so it can be set and read from different threads; true from the start, before any
    // chain has run.
    std::atomic<bool> commandsEnabled { true };
}

// Starts nothing: the mask waits in requests until runPendingAlgorithms. The models are not kept,
// and the undo manager is held as a plain pointer that is not deleted here.
AlgoController::AlgoController (juce::UndoManager* um, ChordsDataModel&, SectionsDataModel&, BeatsDataModel&,
                                AudioDataModel&, int requestMask)
    : requests (requestMask), undoManager (um)
{
}

AlgoController::~AlgoController()
{
    m_setDocNotDirtyTimer.stopTimer();
}

void AlgoController::runPendingAlgorithms()
{
    // Clears the whole mask at once: beats and chords, 2 + 4 = 6, become 0.
    requests = 0;
    running = false;
    Analyzers::setCommandsEnabled (true);
}

void Analyzers::setCommandsEnabled (bool enabled) { commandsEnabled = enabled; }
bool Analyzers::areCommandsEnabled() { return commandsEnabled; }

bool Analyzers::importLabFile (const juce::File& file)
{
    juce::Logger::writeToLog ("Label file import is not available yet: " + file.getFullPathName());
    return false;
}

bool Analyzers::importBeatsFile (const juce::File& file)
{
    juce::Logger::writeToLog ("Beat file import is not available yet: " + file.getFullPathName());
    return false;
}

namespace
{
    // The null result for a foreign id is what both command functions test.
    const char* analysisCommandName (juce::CommandID id)
    {
        switch (id)
        {
            case CommandIDs::reAnalyzeSections:    return "Re-Analyze Sections";
            case CommandIDs::reAnalyzeBeats:       return "Re-Analyze beats";
            case CommandIDs::reAnalyzeChords:      return "Re-Analyze Chords";
            case CommandIDs::reAnalyzeKey:         return "Re-Analyze Key";
            case CommandIDs::reRunAllAlgorithms:   return "Re-run all algorithms";
            case CommandIDs::toggleStemActivation: return "Toggle Stem activation";
            case CommandIDs::generateStems:        return "Generate Stems";
            case CommandIDs::saveStems:            return "Save Stems";
            case CommandIDs::openStemsFolder:      return "Open Folder Containing Stems";
            case CommandIDs::halveBpm:             return "Halve BPM";
            case CommandIDs::doubleBpm:            return "Double BPM";
            case CommandIDs::shiftBeatsLeft:       return "Shift Beats Left";
            case CommandIDs::shiftBeatsRight:      return "Shift Beats Right";
            case CommandIDs::editBarTimes:         return "Edit bar times";
            case CommandIDs::editAsFixedBpm:       return "Edit as fixed bpm";
            case CommandIDs::modifyBarsInLoop:     return "Modify bars in loop region";
            default:                               return nullptr;
        }
    }
}

bool Analyzers::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    const auto* name = analysisCommandName (id);
    if (name == nullptr)
        return false;
    info.setInfo (name, name, "Analyzers", 0);
    // Has to follow setInfo, which overwrites the flags and with them the greyed state.
    info.setActive (false);
    return true;
}

bool Analyzers::perform (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    return analysisCommandName (info.commandID) != nullptr;
}
