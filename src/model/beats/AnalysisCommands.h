// What the automatic analysis chain needs of the analysis commands above it:
// how analyses are started, and the commands' enabled flag, which the chain
// holds off while it runs. The analyzer layer's commands implement it.
#pragma once

#include "beats/AnalysisHost.h"
#include "beats/AnalysisSteps.h"

class AnalysisCommands
{
public:
    virtual ~AnalysisCommands() = default;

    virtual AnalysisHost& host() noexcept = 0;
    virtual AnalysisSteps& steps() noexcept = 0;

    // The analysis-idle flag: false while the automatic chain runs.
    virtual void setCommandsEnabled (bool enabled) = 0;
    virtual bool areCommandsEnabled() const = 0;
};
