/*
 * Turns bar positions or a free-running count-in into note-ons for a one-voice sampler, and adds
 * the resulting mono clicks to the output with separate left and right gains. render takes one
 * settings record for the whole call and cuts the request into chunks that fit renderBuffer, so
 * prepareToPlay must have sized that buffer first or nothing is rendered. Each chunk gathers its
 * events in a fixed array, sorts them, then alternates between rendering the sampler and starting
 * notes. Count-in ticks also pass through a FIFO to a timer, which calls the tick receiver outside
 * the audio thread.
 */
#include "rt/MetronomeAudioSource.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>

// The note number links a setting to a recording. A number absent from this table, such as the
// default subdivisionNote of 0, starts no sound.
const std::array<MetronomeAudioSource::ClickSound, 14> MetronomeAudioSource::clickSounds { {
    { "clave lo", 1, "click01_clave_lo_wav" },     { "clave hi", 2, "click02_clave_hi_wav" },
    { "snap", 3, "click03_snap_wav" },             { "tambourine", 4, "click04_tambourine_wav" },
    { "stick lo", 5, "click05_stick_lo_wav" },     { "stick hi", 6, "click06_stick_hi_wav" },
    { "block", 7, "click07_block_wav" },           { "thud", 8, "click08_thud_wav" },
    { "blip lo", 9, "click09_blip_lo_wav" },       { "blip hi", 10, "click10_blip_hi_wav" },
    { "pop lo", 11, "click11_pop_lo_wav" },        { "pop hi", 12, "click12_pop_hi_wav" },
    { "click", 13, "click13_click_wav" },          { "soft click", 14, "click14_soft_click_wav" },
} };

MetronomeAudioSource::MetronomeAudioSource()
{
    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);

    synth.addVoice (new juce::SamplerVoice());
    float loudest = 0.0f;
    for (const auto& click : clickSounds)
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource (click.resource, size);
        // A recording that is missing or unreadable is skipped, which leaves its note silent and
        // the others usable.
        if (data == nullptr || size <= 0)
            continue;
        // The stream reads the embedded bytes in place without copying them. SamplerSound then
        // copies the samples it needs, so the reader may go at the end of each pass.
        std::unique_ptr<juce::AudioFormatReader> reader (
            formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, (size_t) size, false)));
        if (reader == nullptr)
            continue;
        juce::BigInteger notes;
        notes.setBit (click.note);
        // Each sound answers to one note, which is also its root note, so it plays at its recorded
        // pitch. Attack and release are zero and at most one second is loaded. The synthesiser
        // takes ownership.
        auto* sound = new juce::SamplerSound (click.name, *reader, notes, click.note, 0.0, 0.0, 1.0);
        if (auto* recording = sound->getAudioData())
            loudest = std::max (loudest, recording->getMagnitude (0, recording->getNumSamples()));
        synth.addSound (sound);
    }
    // One voice plays one click at a time, so the loudest recording at the
    // highest volume, panned fully to one side, sets the peak of the output.
    if (loudest > 0.0f)
        clickLevel = headroomPeak / (maximumVolume * 2.0f * loudest);
    // Events start on their exact sample, not on the next 32-sample boundary.
    synth.setMinimumRenderingSubdivisionSize (1, true);
}

MetronomeAudioSource::~MetronomeAudioSource()
{
    // The timer must stop before the members its callback uses are destroyed.
    stopTimer();
}

void MetronomeAudioSource::prepareToPlay (int samplesPerBlockExpected, double rate)
{
    // Twice the expected block leaves room for larger ones, and render splits whatever still does
    // not fit.
    const int wanted = juce::jmax (1, 2 * samplesPerBlockExpected);
    if (renderBuffer.getNumChannels() != 1 || renderBuffer.getNumSamples() != wanted)
        renderBuffer.setSize (1, wanted);
    synth.setCurrentPlaybackSampleRate (rate);
    sampleRate = rate;
}

void MetronomeAudioSource::swapBarTimings (BeatTimingsPtr& bars)
{
    std::swap (barTimings, bars);
    currentBar = 0;
    // The reset makes renderChunk look up its bar in the new list instead of continuing from an
    // index into the old one.
    lastSongPosition = -1;
}

void MetronomeAudioSource::swapTimeSignatures (std::unique_ptr<TimeSignatureTable>& table)
{
    std::swap (timeSignatures, table);
    lastSongPosition = -1;
}

void MetronomeAudioSource::setTickCallback (std::function<void (int)> callback)
{
    tickCallback = std::move (callback);
    hasTickCallback.store ((bool) tickCallback);
    if (tickCallback)
    {
        startTimer (10);
    }
    else
    {
        stopTimer();
        // Drop waiting ticks as the reading side; resetting the FIFO could
        // race with the audio thread writing to it.
        tickFifo.read (tickFifo.getNumReady());
    }
}

void MetronomeAudioSource::timerCallback()
{
    // Copy the indices out first: a callback may remove itself.
    std::array<int, 256> ticks {};
    int count = 0;
    {
        // The slots are released when this scope closes, before any callback runs. The FIFO keeps
        // one of its 256 slots free, so the local array cannot overflow.
        const auto reader = tickFifo.read (tickFifo.getNumReady());
        for (int i = 0; i < reader.blockSize1; ++i)
            ticks[(size_t) count++] = tickSlots[(size_t) (reader.startIndex1 + i)];
        for (int i = 0; i < reader.blockSize2; ++i)
            ticks[(size_t) count++] = tickSlots[(size_t) (reader.startIndex2 + i)];
    }
    for (int i = 0; i < count && tickCallback; ++i)
        tickCallback (ticks[(size_t) i]);
}

void MetronomeAudioSource::notifyFgThread (int tick)
{
    // When the FIFO is full both block sizes are zero and the tick is dropped, so the audio thread
    // does not wait.
    const auto writer = tickFifo.write (1);
    if (writer.blockSize1 > 0)
        tickSlots[(size_t) writer.startIndex1] = tick;
    else if (writer.blockSize2 > 0)
        tickSlots[(size_t) writer.startIndex2] = tick;
}

void MetronomeAudioSource::addNote (int note, int offset)
{
    // Events beyond the array's size are dropped, as growing it would allocate on the audio
    // thread.
    if (numEvents < (int) events.size())
        events[(size_t) numEvents++] = { offset, note };
}

int MetronomeAudioSource::beatsPerBarAt (double time) const
{
    // Without a table there is no count; a common bar of four is assumed.
    if (timeSignatures == nullptr || timeSignatures->empty())
        return 4;

    // The scan relies on the table being sorted by start time. A time before the first entry uses
    // that first entry.
    const TimeSignature* inForce = &timeSignatures->front();
    for (const auto& ts : *timeSignatures)
    {
        if (ts.startTime <= time + 0.00001)
            inForce = &ts;
        else
            break;
    }
    return juce::jmax (1, inForce->numerator);
}

void MetronomeAudioSource::render (const juce::AudioSourceChannelInfo& info, int songPosition, double speed)
{
    const auto& s = readSettings();
    if (! s.enabled || info.buffer == nullptr || info.numSamples <= 0)
        return;
    // Written as a negation so that NaN is refused too; speed is a divisor later on.
    if (! (speed > 0.0) || ! std::isfinite (speed))
        return;

    const int capacity = renderBuffer.getNumSamples();
    if (capacity <= 0)
        return;

    for (int done = 0; done < info.numSamples;)
    {
        const int n = juce::jmin (capacity, info.numSamples - done);
        // Song position advances by output samples times speed: at speed 0.5, a chunk starting
        // 1024 samples in begins 512 song samples further on.
        renderChunk (juce::AudioSourceChannelInfo (info.buffer, info.startSample + done, n),
                     songPosition + (int) (speed * done), speed, s);
        done += n;
    }
}

void MetronomeAudioSource::renderChunk (const juce::AudioSourceChannelInfo& info, int p, double speed, const Settings& s)
{
    const int n = info.numSamples;
    const BeatTimings* bars = barTimings.get();

    // Consecutive chunks arrive at the predicted position and skip the search; a jump does not
    // match and searches again. currentBar becomes the first bar after p: with bars at 0, 1000 and
    // 2000, p = 1000 gives index 2.
    if (bars != nullptr && lastSongPosition != p)
    {
        lastSongPosition = p;
        currentBar = (size_t) (std::upper_bound (bars->begin(), bars->end(), p,
                                                 [] (int pos, const BarBeat& b) { return pos < b.samplePos; })
                               - bars->begin());
    }

    numEvents = 0;

    const int subs = juce::jmax (1, s.subdivisions);

    if (s.countIn)
    {
        const double tempo = (double) s.bpm;
        if (tempo > 0.0 && std::isfinite (tempo))
        {
            const int beats = juce::jmax (1, s.beatsPerBar);
            const double samplesPerBeat = sampleRate * 60.0 / tempo;
            const int ticksPerBar = beats * subs;
            const int phase = countInPhase.load();
            const bool notify = hasTickCallback.load();

            const int barLength = juce::jmax (1, (int) (samplesPerBeat * beats));
            // Whole sample positions in the bar: a tick between two samples
            // falls in exactly one block, whatever the block boundaries.
            auto tickAt = [&] (int i)
            {
                // The second bar covers chunks that cross the bar's end. At 48000 Hz, 120 bpm,
                // four beats and two subdivisions, a bar is 96000 samples; from phase 95900 the
                // tick at 96000 gets offset 100, and a chunk of 256 leaves phase 156.
                return i < ticksPerBar ? (int) (samplesPerBeat * i / subs)
                                       : barLength + (int) (samplesPerBeat * (i - ticksPerBar) / subs);
            };
            for (int i = 0; i < 2 * ticksPerBar; ++i)
            {
                const int offset = tickAt (i) - phase;
                if (offset >= n)
                    break;
                if (offset < 0)
                    continue;
                const int note = i % ticksPerBar == 0 ? s.barNote
                               : i % subs == 0       ? s.beatNote
                                                     : s.subdivisionNote;
                addNote (note, offset);
                if (notify)
                    notifyFgThread (i);
            }

            countInPhase.store ((phase + n) % barLength);
        }
    }
    else if (bars != nullptr && currentBar < bars->size())
    {
        const double limit = lastSongPosition + speed * n;
        // Starts one bar back, because the bar already under way may still have beats inside this
        // chunk.
        const size_t first = currentBar > 0 ? currentBar - 1 : currentBar;

        for (size_t i = first; i < bars->size(); ++i)
        {
            const int barPos = (*bars)[i].samplePos;
            if (i >= currentBar && barPos >= limit)
                break;

            auto clickAt = [&] (int songPos, int note)
            {
                // Converts song distance to output samples: at speed 0.5, a tick 100 song samples
                // ahead sounds at offset 200.
                const int offset = (int) ((songPos - lastSongPosition) / speed);
                if (offset >= 0 && offset < n)
                    addNote (note, offset);
            };

            clickAt (barPos, s.barNote);

            // A bar's length comes from the next bar line, so the last entry has no beats of its
            // own.
            if (i + 1 < bars->size())
            {
                const int beats = beatsPerBarAt ((double) (*bars)[i].time);
                const int beatLength = ((*bars)[i + 1].samplePos - barPos) / beats;
                // Whole-number division rounds down: a bar of 88200 samples with four beats and
                // four subdivisions gives ticks of 5512, putting the second beat at 22048 instead
                // of 22050. The rounding starts anew at each bar line.
                const int tickLength = beatLength / subs;
                if (tickLength >= 1)
                {
                    for (int k = 1; k < beats * subs; ++k)
                    {
                        const int tickPos = barPos + k * tickLength;
                        if (tickPos >= limit)
                            break;
                        clickAt (tickPos, k % subs == 0 ? s.beatNote : s.subdivisionNote);
                    }
                }
            }
        }

        while (currentBar < bars->size() && (*bars)[currentBar].samplePos < limit)
            ++currentBar;

        lastSongPosition += (int) (speed * n);
    }

    // The synthesiser is driven event by event: the single voice is freed
    // right before each note-on, because letting the synthesiser steal it
    // allocates on this thread.
    renderBuffer.clear (0, 0, n);
    // The cursor below only moves forward, so events must be in time order.
    std::sort (events.begin(), events.begin() + numEvents,
               [] (const NoteOn& x, const NoteOn& y) { return x.offset < y.offset; });
    auto* voice = synth.getVoice (0);
    int cursor = 0;
    for (int e = 0; e < numEvents; ++e)
    {
        const auto& ev = events[(size_t) e];
        // Lets the previous click ring up to this event. An idle voice needs no rendering, since
        // the buffer was cleared.
        if (ev.offset > cursor && voice->isVoiceActive())
            synth.renderNextBlock (renderBuffer, noEvents, cursor, ev.offset - cursor);
        cursor = juce::jmax (cursor, ev.offset);
        if (voice->isVoiceActive())
            voice->stopNote (0.0f, false);
        synth.noteOn (1, ev.note, 1.0f);
    }
    if (cursor < n && voice->isVoiceActive())
        synth.renderNextBlock (renderBuffer, noEvents, cursor, n - cursor);

    // With a loudest recording of 0.5, clickLevel is 0.89 / (2 * 2 * 0.5) = 0.445; full volume
    // then gives a gain of 1.78 and a peak of 0.89 at a side gain of 1.
    const float gain = juce::jlimit (0.0f, maximumVolume, s.volume) * 2.0f * clickLevel;
    auto* out = info.buffer;
    out->addFrom (0, info.startSample, renderBuffer, 0, 0, n, gain * s.leftGain);
    if (out->getNumChannels() > 1)
        out->addFrom (1, info.startSample, renderBuffer, 0, 0, n, gain * s.rightGain);
}
