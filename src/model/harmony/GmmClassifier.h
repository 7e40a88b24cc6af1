// Scores every frame of a chroma sequence against every chord class of one
// model set: "N" plus twelve roots per chord-quality model.
#pragma once

#include "harmony/FeatureMatrix.h"
#include "harmony/ClassifierSettings.h"
#include "harmony/GaussianMixtureDiagonal.h"

#include <map>
#include <string>
#include <vector>

class GmmClassifier
{
public:
    GmmClassifier (const ClassifierSettings& settings, const std::string& modelFilePath);
    virtual ~GmmClassifier() = default;

    // Replaces the models and rebuilds the class vocabulary.
    virtual void setModels (GmmModelList list);
    // Reads a ".gmmtext" set (from modelFilePath when path is empty).
    virtual bool loadModels (const std::string& path);
    virtual bool classify (const FeatureMatrix& features, double framePeriod);
    virtual bool classify (const FeatureMatrix& features, const std::vector<double>& frameTimes);

    // The timing of classify without its scores, for a caller that takes the
    // rows one frame at a time instead of keeping all of them.
    void setTiming (double framePeriod);
    void setTiming (const std::vector<double>& frameTimes);
    // Row t of the scores classify would keep: the same values.
    void scoreFrame (const FeatureMatrix& features, int t, std::vector<double>& row) const;
    int getNumClasses() const { return (int) labels.size(); }

    const std::vector<std::string>& getLabels() const { return labels; }
    const std::vector<std::vector<double>>& getScores() const { return scores; }
    double getFramePeriod() const { return framePeriod; }
    const std::vector<double>& getFrameTimes() const { return frameTimes; }
    int getLabelIndex (const std::string& label) const;

    static constexpr double silenceScore = 0.99;

private:
    void computeScores (const FeatureMatrix& features);
    void scoreRow (const FeatureMatrix& features, int t, std::vector<double>& row, std::vector<double>& plain) const;

    // A chord model laid out for scoring all twelve roots of a frame at once:
    // per component the inverse variances, the means times them and the
    // constant term of the expanded square.
    struct PackedModel
    {
        const GaussianMixtureDiagonal* model = nullptr;
        int base = 0;
        std::vector<double> inverseVariance, scaledMean, constant, coefficient;
    };
    std::vector<PackedModel> packed;

    std::vector<std::string> labels;
    std::map<std::string, const GaussianMixtureDiagonal*> modelsByName;
    GmmModelList models;
    ClassifierSettings settings;
    std::string modelFilePath;
    std::map<std::string, int> labelIndex;
    std::map<std::string, int> modelBaseIndex;
    double framePeriod = 0.0;
    std::vector<double> frameTimes;
    std::vector<std::vector<double>> scores;
};
