/*
 * Checks a resampler for whole-number ratios down to 11025 Hz against Speex, bit by bit. The first
 * test makes a signal, has throughSpeex() compute the expected outputs, runs process() on the same
 * input and compares the two with sameBits(). It then asks for a stretch from the middle and
 * compares it with the same slice of the expected list. The second test checks which rates
 * forRate() turns down with a null pointer.
 */
#include "audio/WholeRatioResampler.h"

#include <gtest/gtest.h>
#include <speex/speex_resampler.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    // The general resampler over the whole input in pieces, as the analysis
    // audio was made before: `count` outputs, those it gives none for 0.
    std::vector<double> throughSpeex (const std::vector<float>& input, double rate, int count)
    {
        std::vector<double> out ((size_t) count, 0.0);
        int err = 0;
        auto* st = speex_resampler_init (1, (spx_uint32_t) rate, 11025, 4, &err);
        std::vector<float> block (32768);
        int read = 0, produced = 0;
        const int n = (int) input.size();
        while (produced < count)
        {
            // The resampler writes back into inLen and outLen how much it read and produced, so
            // the two positions advance by those numbers and not by the block size.
            const int piece = std::min (n - read, 32768);
            spx_uint32_t inLen = (spx_uint32_t) std::max (0, piece);
            spx_uint32_t outLen = (spx_uint32_t) std::min (32768, count - produced);
            speex_resampler_process_float (st, 0, piece > 0 ? input.data() + read : nullptr, &inLen, block.data(), &outLen);
            // Once the input is used up a call yields nothing, and without this break the loop
            // would never end. The rest of out keeps its zeros.
            if (outLen == 0)
                break;
            for (spx_uint32_t i = 0; i < outLen; ++i)
                out[(size_t) produced + i] = block[i];
            produced += (int) outLen;
            read += (int) inLen;
        }
        speex_resampler_destroy (st);
        return out;
    }

    bool sameBits (const std::vector<double>& a, const std::vector<double>& b)
    {
        if (a.size() != b.size())
            return false;
        // 0.0 == -0.0 holds, so the signs are compared too. A NaN equals nothing, so it fails the
        // check.
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] || std::signbit (a[i]) != std::signbit (b[i]))
                return false;
        return true;
    }
}

// Whole ratios give what the general resampler gives, to the bit: songs of
// any length (shorter than the filter too, ending anywhere in the ratio),
// loud, quiet and silent, and any stretch of outputs on its own.
TEST (WholeRatioResampler, GivesTheGeneralResamplersOutputToTheBit)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (const double rate : { 44100.0, 22050.0, 88200.0, 11025.0 })
    {
        const auto* whole = WholeRatioResampler::forRate (rate);
        ASSERT_NE (whole, nullptr) << rate;
        const int factor = (int) (rate / 11025.0);
        // 44100 * 3 divides by 4, so at 44100 Hz the last three lengths leave 1, 2 and 3 samples
        // over. They also exceed four blocks of 32768, which makes throughSpeex() carry on across
        // calls.
        for (const int n : { 0, 1, 3, 200, 255, 256, 257, 1023, 44100 * 3 + 1, 44100 * 3 + 2, 44100 * 3 + 3 })
            for (const float level : { 1.0f, 1e-30f, 0.0f })
            {
                // At level 0 the negative samples become -0.0f, so even the silent input holds
                // zeros of both signs.
                std::vector<float> input ((size_t) n);
                for (int i = 0; i < n; ++i)
                    input[(size_t) i] = level * (0.5f * std::sin ((float) i * 0.003f) + 0.3f * noise (rng));
                // Halves round to the even number in the default rounding mode: at factor 2, 257
                // samples are 128.5 and give 128 outputs, 3 samples are 1.5 and give 2.
                const int count = (int) std::nearbyint ((double) n / factor);
                const auto expected = throughSpeex (input, rate, count);
                std::vector<double> got ((size_t) count, 0.0);
                whole->process (input.data(), n, 0, count, got.data());
                EXPECT_TRUE (sameBits (got, expected)) << rate << " " << n << " " << level;

                if (count > 100)
                {
                    // The end is exclusive and the outputs land from index 0 of part. With 200
                    // outputs the stretch runs from 67 up to 193, which is 126 values.
                    const int first = count / 3 + 1, end = count - 7;
                    std::vector<double> part ((size_t) (end - first), 0.0);
                    whole->process (input.data(), n, first, end, part.data());
                    EXPECT_TRUE (sameBits (part, std::vector<double> (expected.begin() + first, expected.begin() + end)))
                        << rate << " " << n << " part";
                }
            }
    }
}

TEST (WholeRatioResampler, OnlyForWholeMultiplesOf11025)
{
    // The last rate is a whole multiple and is still refused, so a whole ratio alone is not
    // enough; the test above needs factors 1, 2, 4 and 8 to be accepted.
    for (const double rate : { 48000.0, 32000.0, 8000.0, 44056.0, 44100.5, 0.0, -44100.0, 11025.0 * 64 })
        EXPECT_EQ (WholeRatioResampler::forRate (rate), nullptr) << rate;
}
