// A sequential MP3 reader over libmpg123 for loading a whole file once, from
// the start, in order. Every read continues where the previous one ended.
//
// Gapless: the encoder's delay and padding, as its info frame records them,
// are cut off, so sample n of the decoded song is sample n of the recording
// the MP3 was made from, and the length is the recording's. Markers, loops
// and stems then line up with that recording wherever it is opened.
#pragma once

#include <JuceHeader.h>
#include <memory>
#include <vector>

struct mpg123_handle_struct;

class MP3ReaderFast : public juce::AudioFormatReader
{
public:
    // Returns null when the stream holds no decodable MP3 frame; with
    // deleteStreamIfOpeningFails the stream is deleted then, otherwise it is
    // left to the caller.
    static std::unique_ptr<juce::AudioFormatReader> createFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails);

    ~MP3ReaderFast() override;

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    static constexpr int framesPerRead = 32768;

private:
    explicit MP3ReaderFast (juce::InputStream* stream);
    bool open();

    static long readCallback (void* handle, void* buffer, size_t bytes);
    static long seekCallback (void* handle, long offset, int whence);

    std::unique_ptr<juce::BufferedInputStream> buffered;
    mpg123_handle_struct* decoder = nullptr;
    std::vector<short> pcm;
    std::vector<float> decoded;
    std::vector<float*> channelPointers;
    bool endOfStream = false;
};
