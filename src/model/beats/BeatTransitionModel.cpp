/*
 * Lists the allowed moves between beat states, weights the tempo changes, and packs the moves by
 * destination. The constructor collects destination, source and probability triples,
 * buildSparseTransitions sorts them, and the logarithms are taken once at the end. The
 * predecessors of state s then lie from transitionStarts[s] up to, but not including,
 * transitionStarts[s + 1].
 */
#include "beats/BeatTransitionModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

std::vector<std::vector<double>> BeatTransitionModel::tempoChangeProbabilities (const std::vector<int32_t>& from,
                                                                                const std::vector<int32_t>& to,
                                                                                double lambda)
{
    std::vector<std::vector<double>> p (from.size(), std::vector<double> (to.size(), 0.0));
    for (size_t i = 0; i < from.size(); ++i)
    {
        // Lambda 0 forbids tempo changes: an interval leads only to the one at the same index. The
        // formula below would instead make all changes equally likely.
        if (lambda == 0.0)
        {
            if (i < to.size())
                p[i][i] = 1.0;
            continue;
        }
        double sum = 0.0;
        for (size_t j = 0; j < to.size(); ++j)
        {
            // The weight falls with the relative change: at lambda 100, going from interval 50 to
            // 51 weighs exp(-2), about 0.135, against 1 for staying.
            double v = std::exp (-(lambda * std::abs ((double) to[j] / (double) from[i] - 1.0)));
            // Negligible weights become exact zeros, which the constructor leaves out; at lambda
            // 100 that removes changes beyond about 36 percent.
            if (v <= std::numeric_limits<double>::epsilon())
                v = 0.0;
            p[i][j] = v;
            sum += v;
        }
        if (sum > 0.0)
            for (auto& v : p[i])
                v /= sum;
    }
    return p;
}

std::tuple<std::vector<int32_t>, std::vector<int32_t>, std::vector<double>>
BeatTransitionModel::buildSparseTransitions (const std::vector<int32_t>& dest, const std::vector<int32_t>& src,
                                             const std::vector<double>& prob)
{
    const size_t L = dest.size();
    int32_t maxSource = std::numeric_limits<int32_t>::min();
    for (auto s : src)
        maxSource = std::max (maxSource, s);
    const int32_t n = L > 0 ? maxSource + 1 : 0;

    std::vector<size_t> order (L);
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return dest[a] < dest[b]; });

    std::vector<int32_t> sources (L), starts ((size_t) n + 1, 0);
    std::vector<double> probabilities (L);
    // c counts distinct destinations, so starts can be indexed by state only if the destinations
    // run from 0 without gaps. Destinations 1, 0, 0 with sources 0, 1, 0 give sources 1, 0, 0 and
    // starts 0, 2, 3.
    int32_t c = 0, previous = -1;
    for (size_t k = 0; k < L; ++k)
    {
        sources[k] = src[order[k]];
        probabilities[k] = prob[order[k]];
        const auto d = dest[order[k]];
        if (d != previous)
        {
            if (c <= n)
                starts[(size_t) c] = (int32_t) k;
            ++c;
            previous = d;
        }
    }
    starts[(size_t) n] = (int32_t) L;
    return { std::move (sources), std::move (starts), std::move (probabilities) };
}

BeatTransitionModel::BeatTransitionModel (const BeatStateSpace& space, double lambda)
    : stateSpace (&space), transitionLambda (lambda)
{
    std::vector<int32_t> dest, src;
    std::vector<double> prob;

    // Inside a beat the position advances by one frame with certainty.
    size_t nextFirst = 0;
    for (int32_t s = 0; s < space.numStates; ++s)
    {
        // A first state isn't entered from the state numbered before it, which belongs to another
        // interval; its transitions are added below.
        if (nextFirst < space.firstStates.size() && space.firstStates[nextFirst] == s)
        {
            ++nextFirst;
            continue;
        }
        dest.push_back (s);
        src.push_back (s - 1);
        prob.push_back (1.0);
    }

    // The interval may change only from a beat's last state to the next beat's first.
    std::vector<int32_t> from, to;
    for (auto s : space.lastStates)
        from.push_back (space.stateIntervals[(size_t) s]);
    for (auto s : space.firstStates)
        to.push_back (space.stateIntervals[(size_t) s]);
    const auto p = tempoChangeProbabilities (from, to, transitionLambda);
    // Staying at an interval has a nonzero weight, so every first state gets at least one source
    // and the destinations have no gaps.
    for (size_t i = 0; i < from.size(); ++i)
        for (size_t j = 0; j < to.size(); ++j)
            if (p[i][j] != 0.0)
            {
                dest.push_back (space.firstStates[j]);
                src.push_back (space.lastStates[i]);
                prob.push_back (p[i][j]);
            }

    std::tie (prevStates, transitionStarts, probabilities) = buildSparseTransitions (dest, src, prob);
    logProbabilities.resize (probabilities.size());
    for (size_t k = 0; k < probabilities.size(); ++k)
        logProbabilities[k] = std::log (probabilities[k]);
}
