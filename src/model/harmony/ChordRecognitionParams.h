// The parameter header of a chord model file: 192 bytes that configure the chroma
// front end and the chord classifier, held exactly as stored (little-endian).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The member order and types are the file format: WriteChordModels writes the object's bytes and
// ReadChordModels reads over them. Padding is spelled out and zeroed, so every stored byte has a
// defined value. The defaults remain for the part that a shorter stored header does not cover.
struct ChordRecognitionParams
{
    uint8_t useTuningEstimate = 1;
    uint8_t padding1[3] = {};
    int32_t tuningSampleRate = 11025;
    int32_t tuningFftLength = 4096;
    // Fills bytes 12 to 15, so that the doubles start at 16, a multiple of 8.
    uint8_t padding12[4] = {};
    double tuningMinFrequency = 100.0;
    double tuningMaxFrequency = 1600.0;
    int32_t reserved32 = 0;
    int32_t sampleRate = 11025;
    int32_t hopSize = 1024;
    float minFrequency = 32.703197f;  // C1
    float maxFrequency = 8372.018f;   // C9
    int32_t binsPerOctave = 60;
    int32_t compressionGamma = 1000;
    int32_t reserved60 = 2;
    uint8_t localNormalisation = 0;
    uint8_t frontEndFlag = 0;
    uint8_t padding66[2] = {};
    int32_t reserved68 = 1;
    float frontEndThreshold = 0.0001f;
    int32_t chromaNormalisation = 2;
    int32_t modelSetCount = 1;
    uint8_t padding84[4] = {};
    double modelSetWeights[10] = { 0.8, 1.0, 1.2, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.0 };
    uint8_t reserved168 = 0;
    uint8_t reserved169 = 1;
    // Non-zero makes the analysis classify one row per beat instead of one per frame, with a
    // different self-transition value.
    uint8_t beatSynchronous = 0;
    uint8_t beatMean = 1;
    int32_t minBeatTempo = 90;
    float beatCentreFraction = 0.7f;
    // ChordEstimatorJob::analyse clears this field, reserved181 and writeChroma in its own copy,
    // whatever the file says.
    uint8_t verbose = 1;
    uint8_t reserved181 = 0;
    uint8_t writeChroma = 0;
    uint8_t fixedFrameRateHigh = 0;
    uint8_t fixedFrameRateLow = 0;
    // Brings 185 bytes to 192, a multiple of 8, so no hidden bytes follow.
    uint8_t padding185[7] = {};

    // The values the built-in chord model file carries.
    static ChordRecognitionParams builtIn() noexcept
    {
        // Starts from the defaults and changes only what differs; the first five set weights, 0.8,
        // 1.0, 1.2, 1.0 and 1.0, stay as they are.
        ChordRecognitionParams p;
        p.maxFrequency = 4186.009f; // C8
        p.modelSetCount = 5;
        p.minBeatTempo = 0;
        p.beatCentreFraction = 1.0f;
        p.verbose = 0;
        p.writeChroma = 1;
        return p;
    }
};

// Copying the object as raw bytes needs a trivially copyable type, and offsetof needs standard
// layout.
static_assert (std::is_standard_layout_v<ChordRecognitionParams> && std::is_trivially_copyable_v<ChordRecognitionParams>);
static_assert (sizeof (ChordRecognitionParams) == 192);
// A moved field breaks the build here instead of silently misreading existing files.
static_assert (offsetof (ChordRecognitionParams, tuningMinFrequency) == 16);
static_assert (offsetof (ChordRecognitionParams, sampleRate) == 36);
static_assert (offsetof (ChordRecognitionParams, minFrequency) == 44);
static_assert (offsetof (ChordRecognitionParams, localNormalisation) == 64);
static_assert (offsetof (ChordRecognitionParams, reserved68) == 68);
static_assert (offsetof (ChordRecognitionParams, chromaNormalisation) == 76);
static_assert (offsetof (ChordRecognitionParams, modelSetCount) == 80);
static_assert (offsetof (ChordRecognitionParams, modelSetWeights) == 88);
static_assert (offsetof (ChordRecognitionParams, reserved168) == 168);
static_assert (offsetof (ChordRecognitionParams, minBeatTempo) == 172);
static_assert (offsetof (ChordRecognitionParams, beatCentreFraction) == 176);
static_assert (offsetof (ChordRecognitionParams, verbose) == 180);
static_assert (offsetof (ChordRecognitionParams, fixedFrameRateLow) == 184);
