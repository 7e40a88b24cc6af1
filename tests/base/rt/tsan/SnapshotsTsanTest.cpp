// The stem mixer's track snapshots and the metronome's settings record, each
// written by one thread while an audio thread reads them, run under
// ThreadSanitizer, which fails the program on any data race. The program also
// checks that every read is whole.
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "rt/SettingsHandover.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

namespace
{
    // The three fields carry the same number in different types, so a read that mixes two writes
    // shows up as a mismatch. The defaults agree as well, so a read before the first write is not
    // counted as torn.
    struct Record
    {
        int a = 0;
        float b = 0.0f;
        double c = 0.0;
    };

    int checkSettingsHandover()
    {
        SettingsHandover<Record> handover;
        std::atomic<bool> stop { false };
        // Plain ints: the audio thread alone touches them until the join, this thread alone after
        // it.
        int torn = 0, reads = 0;
        std::thread audio ([&]
        {
            while (! stop.load())
            {
                const auto& r = handover.read();
                // Exact comparison works because a float holds every integer up to 200000 without
                // rounding.
                if ((float) r.a != r.b || (double) r.a != r.c)
                    ++torn;
                ++reads;
            }
        });
        for (int i = 1; i <= 200000; ++i)
            handover.write ({ i, (float) i, (double) i });
        stop = true;
        audio.join();
        // Reading here is allowed because the audio thread has ended, so there is still one reader
        // at a time.
        if (handover.read().a != 200000)
            ++torn;  // the last record written is the one read last
        std::printf ("settings handover: %d reads, %d torn\n", reads, torn);
        return torn;
    }

    std::shared_ptr<ProgressableMemoryAudioSource> constantTrack (float value, int length)
    {
        ReferenceCountedBuffer::Ptr b = new ReferenceCountedBuffer ("track", 2, length, 44100.0);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (b->buffer.getWritePointer (ch), value, length);
        // Marks the whole length as loaded once both channels are filled.
        b->numSamplesLoaded.store (length);
        return std::make_shared<ProgressableMemoryAudioSource> (b, 0.0);
    }

    int checkMixerSnapshots()
    {
        MultiMixer mixer (44100.0);
        mixer.setTracks ({ constantTrack (0.25f, 1 << 16) }, { 2 });
        mixer.prepareToPlay (64, 44100.0);

        std::atomic<bool> stop { false };
        int bad = 0, blocks = 0;
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> out (2, 64);
            while (! stop.load())
            {
                out.clear();
                mixer.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 64));
                const float v = out.getSample (0, 0);
                // A whole snapshot gives 0.25 for the first track alone or 0.25 + 0.5 = 0.75 for
                // both. Another value, such as 0.5 or 0, means the block was mixed from a
                // half-changed track list.
                if (std::abs (v - 0.25f) > 1e-6f && std::abs (v - 0.75f) > 1e-6f)
                    ++bad;
                ++blocks;
                // Goes back to the start halfway through the 65536 samples. Past the end the
                // tracks would no longer give their constant, and the block would count as bad.
                if (mixer.getNextReadPosition() > (1 << 15))
                    mixer.setNextReadPosition (0);
            }
        });
        for (int i = 0; i < 2000; ++i)
        {
            {
                // The lists are changed together under the lock and then published. Even rounds
                // add the second track and odd rounds remove it, so the list never becomes empty.
                const juce::ScopedLock sl (mixer.lock);
                if (i % 2 == 0)
                    mixer.sources.push_back (constantTrack (0.5f, 1 << 16));
                else
                    mixer.sources.pop_back();
                // One entry per source; the two lists must have the same length before they are
                // published.
                mixer.trackChannels.assign (mixer.sources.size(), 2);
                mixer.publishTracks();
            }
            // Gain 1 and unmuted keep the expected sums as they are; the calls only add writes
            // beside the audio thread.
            mixer.setTrackGain (0, 1.0f);
            mixer.setTrackMuted (1, false);
            if (i % 100 == 0)
                mixer.setNextReadPosition (0);
        }
        // Stopped and joined before the counters are read and before the mixer goes out of scope.
        stop = true;
        audio.join();
        std::printf ("mixer snapshots: %d blocks, %d bad\n", blocks, bad);
        return bad;
    }
}

int main()
{
    // Both checks run even if the first one fails, because the sum needs both values.
    const int failures = checkSettingsHandover() + checkMixerSnapshots();
    return failures == 0 ? 0 : 1;
}
