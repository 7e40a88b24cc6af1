/*
 * Gives a new header its default frequency range, computed from note names.
 */
#include "harmony/ChordRecognitionModelData.h"

#include "music/ChordNames.h"

#include <cmath>

namespace
{
    // Equal temperament around note 69 at 440 Hz; note 81 gives 880 Hz.
    float noteFrequency (const char* name)
    {
        return (float) (440.0 * std::pow (2.0, (noteNameToMidiNumber (name) - 69) / 12.0));
    }
}

ChordRecognitionModelData::ChordRecognitionModelData()
{
    header.minFrequency = noteFrequency ("C1");
    header.maxFrequency = noteFrequency ("C9");
}
