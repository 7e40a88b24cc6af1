// Reads a user's file whole, within a bound that its format sets. A path that
// is not a regular file (a named pipe, whose read waits for a writer that may
// never come; a device such as /dev/zero, which never ends; a folder) is
// refused before anything can block on it, and so is a file larger than the
// bound. No more than the bound is ever read, so a file that grows while it is
// read cannot fill memory either.
#pragma once

#include <JuceHeader.h>

class BoundedFileReader
{
public:
    static constexpr juce::int64 megabytes (int n) noexcept { return (juce::int64) n * 1024 * 1024; }

    // Why the path (links followed) is not a regular file that can be read,
    // in words that follow "cannot be read: " in a message; empty when it is one.
    static juce::String whyNotARegularFile (const juce::File& file);

    struct Bytes
    {
        juce::MemoryBlock data;
        juce::String error;   // empty when read, else why not (as for whyNotARegularFile)
        bool ok() const noexcept { return error.isEmpty(); }
    };
    static Bytes read (const juce::File& file, juce::int64 maxBytes);

    struct Text
    {
        juce::String text;
        juce::String error;
        bool ok() const noexcept { return error.isEmpty(); }
    };
    // The bytes as the framework reads a text file: UTF-8, or UTF-16 behind its byte-order mark.
    static Text readText (const juce::File& file, juce::int64 maxBytes);

    // "64 MB", for messages.
    static juce::String describeSize (juce::int64 bytes);
};
