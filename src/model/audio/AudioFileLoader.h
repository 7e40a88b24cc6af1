// Turns an audio file into a reader, and a reader into one shared in-memory
// buffer that a background job fills chunk by chunk while the message thread
// hears of its start, of every chunk and of its end.
#pragma once

#include "rt/ReferenceCountedBuffer.h"
#include <functional>
#include <memory>
#include <string>

class ProgressMonitorTask;
class ProgressMonitoredThreadPool;

class AudioFileLoader
{
public:
    enum CallbackStatus
    {
        Started = 0,
        Progress = 1,
        Finished = 2,
        Cancelled = 3,
        CannotRead = 4,
        FileNotFound = 5
    };

    using Callback = std::function<void (ReferenceCountedBuffer::Ptr, CallbackStatus, int, int)>;

    // The sample rates the audio path plays; a file declaring another is refused.
    static constexpr double minSampleRate = 4000.0, maxSampleRate = 768000.0;

    // claimedSeconds, when given, receives the length the header claims if the
    // file holds less (a truncated or lying file), infinity for a file that is
    // cut short where nothing says how long it was, else stays as it was;
    // refusal, when given, receives why a readable file was refused.
    static std::unique_ptr<juce::AudioFormatReader> CreateReaderFor (const juce::File& file, double targetSampleRate,
                                                                     double* claimedSeconds = nullptr,
                                                                     juce::String* refusal = nullptr);
    // The same for one pass from start to end (an analysis): never a memory
    // map, whose pages of a long file would all stay in the process's memory
    // until the reader goes.
    static std::unique_ptr<juce::AudioFormatReader> CreateOnePassReaderFor (const juce::File& file);

    // pool: where the load job runs (the application's job pool).
    static std::shared_ptr<ProgressMonitorTask> readAudioFile (ProgressMonitoredThreadPool& pool,
                                                               std::unique_ptr<juce::AudioFormatReader>& reader,
                                                               double targetSampleRate, Callback callback,
                                                               int loadId, const std::string& jobName);

    static std::shared_ptr<ProgressMonitorTask> OpenAudioResource (ProgressMonitoredThreadPool& pool,
                                                                   const juce::String& path, Callback callback,
                                                                   double sampleRate, int loadId,
                                                                   const std::string& jobName,
                                                                   double* claimedSeconds = nullptr,
                                                                   juce::String* refusal = nullptr);

    // True when a file of L samples, C channels at rate F, loaded at rate T,
    // holds more than 9600 channel-seconds and is read through a memory map.
    static bool wantsMemoryMappedReader (double T, juce::int64 L, int C, double F);

    // The most frames a file of this size can hold in this format ("WAV file",
    // "AIFF file", ...); a header that claims more is lying or truncated.
    static juce::int64 maxFramesFileCanHold (const juce::String& formatName, juce::int64 fileBytes, int channels,
                                             int bitsPerSample);
    // Cuts the reader's length to what its file can hold.
    static void boundLengthByFile (juce::AudioFormatReader& reader, juce::int64 fileBytes);
    // WAV and AIFF: every frame takes its full size in the file.
    static bool isUncompressed (const juce::String& formatName);
    // Compressed music packs a few frames into a byte, silence a few hundred;
    // a header claiming more is checked by decoding.
    static constexpr juce::int64 plausibleFramesPerByte = 64;
    // The frames the reader actually decodes from its input before the input
    // is used up and only silence follows.
    static juce::int64 measureDecodedLength (juce::AudioFormatReader& reader, juce::InputStream& input);

    // Decoded audio larger than this (in bytes) is refused as unreadable.
    static constexpr juce::int64 maxDecodedBytes = (juce::int64) 8 << 30;

private:
    // The reader CreateReaderFor makes, before its sample rate is checked.
    static std::unique_ptr<juce::AudioFormatReader> openReader (const juce::File& file, double targetRate,
                                                                double* claimedSeconds, bool mayMap = true);
    static std::unique_ptr<juce::AudioFormatReader> create (const juce::File& file, double targetRate, double* claimedSeconds,
                                                            juce::String* refusal, bool mayMap);
};
