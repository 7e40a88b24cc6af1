// The track information record shared by every view of a song (tags, cover
// picture, cover images and colours), and the TagLib reader that fills its tags.
#pragma once

#include <JuceHeader.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TagLib
{
    namespace ID3v2 { class Tag; }
    namespace APE { class Tag; }
}

struct MusicTrackTags
{
    juce::String title;
    juce::String artist;
    juce::String albumArtist;
    juce::String album;
    juce::String composer;
    juce::String genre;
    juce::String label;
    juce::String year;
    juce::String comment;
    uint32_t track = 0;
    std::vector<uint8_t> coverBytes; // the picture exactly as stored in the file
    float lengthSeconds = 0.0f;
    float sampleRate = 0.0f;
    int32_t channels = 0;
    juce::String file;
};

struct MusicTrackInfo
{
    MusicTrackInfo() = default;
    explicit MusicTrackInfo (const juce::String& path) : file (path) {}

    // How reading the tags went; the values are the ones the integer status had.
    enum class Status : int32_t
    {
        ok = 0,         // read, or no file to read
        unreadable = 1, // not an audio file with tags: the title is the file's name
        readThrew = 2
    };

    juce::String file;
    Status status = Status::ok;
    bool imagesLoaded = false;
    MusicTrackTags tags;
    juce::Image fullCover;
    juce::Image thumbnail;
    juce::Image innerThumbnail;
    // background, primary, secondary, tertiary, detail
    std::array<juce::Colour, 5> coverColours {};
};

// Fills tags from the file at path (UTF-8). False when TagLib cannot open it;
// then only tags.file is set and tags.coverBytes emptied.
bool readMusicTrackTags (const std::string& path, MusicTrackTags& tags);

// Cover of an ID3v2 tag: the first "APIC" frame, whatever its picture type.
bool readId3v2Cover (const TagLib::ID3v2::Tag& tag, std::vector<uint8_t>& coverBytes);

// Cover of an APE tag: the "COVER ART (FRONT)" item after its file name.
bool readApeCover (const TagLib::APE::Tag& tag, std::vector<uint8_t>& coverBytes);

// The inner part of a thumbnail, inside its 1-pixel border.
juce::Image innerThumbnailOf (const juce::Image& thumbnail);

// The cover rescaled to the given height, keeping its aspect ratio.
juce::Image scaleCoverToHeight (const juce::Image& cover, int height);
