// Chord models for the classifier tests: one Gaussian a chord shape, over
// root C.
#pragma once

#include "harmony/GmmClassifier.h"

#include <cmath>
#include <memory>
#include <string>

namespace chordshapes
{
    // The shape of the given pitch classes, each of the same weight.
    inline std::unique_ptr<GaussianMixtureDiagonal> shapeModel (const std::string& name, std::initializer_list<int> pitchClasses,
                                                                double variance = 0.05)
    {
        auto m = std::make_unique<GaussianMixtureDiagonal>();
        m->name = name;
        GaussianComponent c;
        c.dimension = 12;
        c.mean.assign (12, 0.0);
        for (int p : pitchClasses)
            c.mean[(size_t) p] = 1.0 / std::sqrt ((double) pitchClasses.size());
        c.variance.assign (12, variance);
        m->components.push_back (c);
        m->weights.push_back (1.0);
        m->finalise();
        return m;
    }

    // "maj" and "min".
    inline GmmModelList majorMinor()
    {
        auto list = std::make_shared<std::vector<std::unique_ptr<GaussianMixtureDiagonal>>>();
        list->push_back (shapeModel ("maj", { 0, 4, 7 }));
        list->push_back (shapeModel ("min", { 0, 3, 7 }));
        return list;
    }
}
