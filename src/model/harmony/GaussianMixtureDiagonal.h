// A Gaussian mixture with diagonal covariances: the model of one chord quality
// over rotated chroma vectors. The derived values are computed once after loading.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct GaussianComponent
{
    int dimension = 0;
    std::vector<double> mean, variance, inverseVariance;
    double normaliser = 1.0; // 1 / sqrt (product of the variances)
};

class GaussianMixtureDiagonal
{
public:
    // The density keeps its exponents in a fixed buffer of this size; readers
    // refuse models with more components.
    static constexpr int maxComponents = 200;

    std::string name;
    int componentCount = 0;
    std::vector<double> weights;
    std::vector<GaussianComponent> components;
    std::vector<double> coefficients;

    // Derives inverse variances, normalisers and coefficients from the weights,
    // means and variances; an empty name becomes "N".
    void finalise();

    // The mixture density at x (x holds at least the components' dimension).
    double likelihood (const double* x) const;

    // exp(x) from a table of 2048 mantissas of 2^(i/2048) and a short series
    // for the rest (relative error below 1e-10); 0 below -708.4.
    static double tableExp (double x);
};

using GmmModelList = std::shared_ptr<std::vector<std::unique_ptr<GaussianMixtureDiagonal>>>;
