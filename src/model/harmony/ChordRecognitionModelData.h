// What a chord model file holds once read: the parameter header, the model sets
// (one Gaussian-mixture list per set) and the transition model of the search.
#pragma once

#include "harmony/ChordRecognitionParams.h"
#include "harmony/ChordTransitionModel.h"
#include "harmony/GaussianMixtureDiagonal.h"

#include <string>
#include <vector>

class ChordRecognitionModelData
{
public:
    // Default header; the frequency range runs from C1 to C9.
    ChordRecognitionModelData();

    ChordRecognitionParams header;
    std::string outputDir;
    std::vector<GmmModelList> modelSets;
    ChordTransitionModel transitions;
};
