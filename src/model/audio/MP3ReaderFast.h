// A sequential MP3 reader over libmpg123 for loading a whole file once, from
// the start, in order. Every read continues where the previous one ended.
//
// Gapless: the encoder's delay and padding, as its info frame records them,
// are cut off, so sample n of the decoded song is sample n of the recording
// the MP3 was made from, and the length is the recording's. Markers, loops
// and stems then line up with that recording wherever it is opened.
//
// Spans: an MPEG-1 Layer III song is decoded in spans of frames, each by a
// decoder of its own that starts a few frames early (far enough for the bit
// reservoir, the transform's overlap and the synthesis filter, which reach
// only that far back, and on the filter's own period). A span therefore
// decodes the same whether the reader came through the spans before it or
// began there, and separate readers of one file may decode its spans side by
// side and give, sample for sample, what one reader gives reading through.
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

    // Whether the file was cut short (an interrupted copy or download): it ends
    // inside a frame, or before the length its encoder's info frame announces.
    bool isCutShort() const noexcept { return cutShort; }
    // That announced length, in samples, when it is longer than the file; else 0.
    juce::int64 getAnnouncedLength() const noexcept { return announcedLength; }

    // Song positions where the spans begin: 0 first, one entry for a song
    // read in one span.
    const std::vector<juce::int64>& getSpanStarts() const { return spanStarts; }

    // The next read begins at the start of span `index`.
    void startAtSpan (int index);

    static constexpr int framesPerRead = 32768;
    static constexpr int framesPerSpan = 512;

private:
    explicit MP3ReaderFast (juce::InputStream* stream);
    bool open();
    bool endsInsideAFrame();
    void planSpans();
    mpg123_handle_struct* newDecoder();
    mpg123_handle_struct* openSpan (int index);
    void closeDecoder();
    int decodeInto (int frames);

    static long readCallback (void* handle, void* buffer, size_t bytes);
    static long seekCallback (void* handle, long offset, int whence);

    std::unique_ptr<juce::BufferedInputStream> buffered;
    mpg123_handle_struct* decoder = nullptr;
    std::vector<short> pcm;
    std::vector<float> decoded;
    std::vector<float*> channelPointers;
    bool endOfStream = false;

    std::vector<juce::int64> spanStarts { 0 };
    std::vector<long> spanFrames { 0 };        // first frame of each span
    std::vector<long> spanLeadFrames { 0 };    // frames decoded and dropped before it
    std::vector<long> frameOffsets;            // byte offset of every frame
    juce::int64 position = 0;                  // song position of the next sample decoded
    int nextSpan = 1;
    bool cutShort = false;
    juce::int64 announcedLength = 0;
};
