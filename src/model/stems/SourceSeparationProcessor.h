// What the stems model hands to a separation: the application's backend and
// the names of the stems that came out of the last run.
#pragma once

#include <string>
#include <vector>

class SourceSeparation_Backend;

struct SourceSeparationProcessor
{
    SourceSeparation_Backend* backend = nullptr;
    std::vector<std::string> stemNames;
};
