// What the pitch and note views hold on to of the pitch settings model.
#pragma once

class PitchModelInterface
{
public:
    virtual ~PitchModelInterface() = default;
};
