// Turns the chroma sequences of one song into chord segments: every model set
// scores the frames, the scores are combined by a weighted geometric mean and
// a Viterbi search over the chord classes picks one class per frame.
#pragma once

#include "harmony/FeatureMatrix.h"
#include "harmony/ChordRecognitionModelData.h"
#include "harmony/ClassifierSettings.h"
#include "harmony/GmmClassifier.h"
#include "harmony/ScoreMatrix.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ChordClassifier
{
public:
    struct LabeledSegment
    {
        double startTime = 0.0;
        double endTime = 0.0;
        std::string label;
    };

    ChordClassifier (const ClassifierSettings& settings, const std::string& modelFilePath,
                     const ChordRecognitionParams& parameters);
    virtual ~ChordClassifier();

    // Builds one GMM classifier per model set and the transition model; false
    // when the data holds no model set or a set is missing.
    virtual bool setModelData (std::shared_ptr<ChordRecognitionModelData> data);
    // progress gets percentages and answers true to stop; a stopped run leaves
    // the frame path empty. Throws std::out_of_range for an empty feature list.
    virtual void classify (const std::vector<std::unique_ptr<FeatureMatrix>>& features, const std::string& name,
                           std::function<bool (int)> progress);
    // The same over matrices owned elsewhere (the front end keeps its own).
    void classify (const std::vector<const FeatureMatrix*>& features, const std::string& name,
                   const std::function<bool (int)>& progress);
    // Developer path: model sets from modelFilePath, optional transition matrix.
    virtual bool loadModels();

    void getLabeledSegments (std::vector<LabeledSegment>& out) const;

    bool hasModelData() const { return modelData != nullptr && ! gmmClassifiers.empty(); }
    const std::vector<int>& getFramePath() const { return framePath; }
    const ScoreMatrix& getCombinedScores() const { return combinedScores; }
    const std::vector<std::unique_ptr<GmmClassifier>>& getGmmClassifiers() const { return gmmClassifiers; }
    const std::vector<double>& getSetWeights() const { return setWeights; }

    // The long ".lab" spelling of a vocabulary label ("C:m7" -> "C:min7").
    static std::string labSpelling (const std::string& label);

    // The search on its own: one class per row of scores (empty when stopped).
    static std::vector<int> viterbi (const ScoreMatrix& scores, const ChordTransitionModel& transitions,
                                     const std::function<bool (int)>& progress);

private:
    double timeOf (const GmmClassifier& source, int frame) const;

    std::shared_ptr<ChordRecognitionModelData> modelData;
    ClassifierSettings settings;
    std::string modelFilePath;
    ChordRecognitionParams parameters;
    std::vector<std::unique_ptr<GmmClassifier>> gmmClassifiers;
    std::vector<double> setWeights;
    ScoreMatrix combinedScores;
    std::vector<int> framePath;
};
