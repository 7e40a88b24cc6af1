/*
 * Evaluates a weighted sum of diagonal Gaussians, with all factors that do not depend on the input
 * worked out beforehand. After a change of weights, means or variances finalise must run again,
 * because likelihood reads the stored inverse variances and coefficients. Its exponentials go
 * through tableExp, which relies on a table filled during static initialisation.
 */
#include "harmony/GaussianMixtureDiagonal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
    const std::array<double, 2048> exp2Mantissas = [] {
        std::array<double, 2048> t {};
        for (int i = 0; i < 2048; ++i)
            t[(size_t) i] = std::exp2 (i / 2048.0);
        return t;
    }();
}

double GaussianMixtureDiagonal::tableExp (double x)
{
    // The negated test also sends NaN here, so it counts as zero density.
    if (! (x > -708.4))
        return 0.0;
    if (x > 709.0)
        return std::numeric_limits<double>::infinity();
    // For x = 1, y is about 2954.64: k = 2954 picks entry 906 and power 1, so 2^(906/2048) * 2 is
    // corrected by the remaining 0.64 step. Floor keeps the rest non-negative for negative x too.
    const double y = x * 2954.639443740597; // 2048 / ln 2
    const double whole = std::floor (y);
    const double rest = (y - whole) * 0.0003384507717577858; // back to natural units: ln 2 / 2048
    const auto k = (std::int64_t) whole;
    const double mantissa = exp2Mantissas[(size_t) (k & 2047)] * (1.0 + rest * (1.0 + rest * (0.5 + rest / 6.0)));
    const std::int64_t exponent = (k >> 11) + 1023; // at least 1 for x above -708.4
    const std::uint64_t bits = (std::uint64_t) exponent << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return mantissa * scale;
}

void GaussianMixtureDiagonal::finalise()
{
    if (name.empty())
        name = std::string ("N");   // assigning the literal trips a false GCC 12 overflow warning
    componentCount = (int) components.size();
    for (auto& c : components)
    {
        c.inverseVariance.resize ((size_t) c.dimension);
        double product = 1.0;
        for (int d = 0; d < c.dimension; ++d)
        {
            c.inverseVariance[(size_t) d] = 1.0 / c.variance[(size_t) d];
            product *= c.variance[(size_t) d];
        }
        c.normaliser = 1.0 / std::sqrt (product);
    }
    // One dimension serves the whole mixture, so the components must agree on it.
    const int dimension = components.empty() ? 0 : components.front().dimension;
    const double gaussNorm = std::pow (2.0, dimension * -1.3257480647361595); // (2 pi)^(-D/2)
    coefficients.resize (components.size());
    for (size_t k = 0; k < components.size(); ++k)
        coefficients[k] = weights[k] * gaussNorm * components[k].normaliser;
}

double GaussianMixtureDiagonal::likelihood (const double* x) const
{
    double exponents[maxComponents];
    // Components past the buffer's size add nothing to the density.
    const int count = std::min (componentCount, maxComponents);
    for (int k = 0; k < count; ++k)
    {
        const auto& c = components[(size_t) k];
        double sum = 0.0;
        for (int d = 0; d < c.dimension; ++d)
        {
            const double diff = x[d] - c.mean[(size_t) d];
            sum += diff * diff * c.inverseVariance[(size_t) d];
        }
        exponents[k] = -0.5 * sum;
    }
    double total = 0.0;
    for (int k = 0; k < count; ++k)
        total += coefficients[(size_t) k] * tableExp (exponents[k]);
    return total;
}
