#include "analysis/beats/AlgoController.h"

#include <atomic>

namespace
{
    std::atomic<bool> commandsEnabled { true };
}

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
