// The analysis commands as the analysis chain sees them, for tests below the
// analyzer layer: the test's host and steps, and the enabled flag alone.
#pragma once

#include "beats/AnalysisCommands.h"

struct TestAnalysisCommands : AnalysisCommands
{
    TestAnalysisCommands (AnalysisHost& h, AnalysisSteps s) : analysisHost (h), analysisSteps (std::move (s)) {}

    AnalysisHost& host() noexcept override { return analysisHost; }
    AnalysisSteps& steps() noexcept override { return analysisSteps; }
    void setCommandsEnabled (bool enabled) override { idle = enabled; }
    bool areCommandsEnabled() const override { return idle; }

    AnalysisHost& analysisHost;
    AnalysisSteps analysisSteps;
    bool idle = true;
};
