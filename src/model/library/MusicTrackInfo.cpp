/*
 * Reads a song's tags, audio properties and embedded cover through TagLib, and makes the small
 * images derived from a cover. readMusicTrackTags checks the path, opens the file and copies the
 * text fields, then leaves the picture to readCover, which picks the tag to search by the file's
 * concrete type. Pictures are kept as undecoded bytes; the two image functions work on covers
 * decoded elsewhere and return an invalid image for input they can't use.
 */
#include "library/MusicTrackInfo.h"
#include "core/BoundedFileReader.h"

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/aifffile.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

namespace
{
    juce::String toJuce (const TagLib::String& s)
    {
        // toCString (true) gives UTF-8 in a buffer owned by s, so it has to be copied into the
        // result before s goes.
        return juce::String::fromUTF8 (s.toCString (true));
    }

    void setBytes (std::vector<uint8_t>& out, const TagLib::ByteVector& bytes)
    {
        // Replaces what was there, so empty input empties the output; the test keeps memcpy from
        // getting a null pointer.
        out.resize (bytes.size());
        if (! out.empty())
            std::memcpy (out.data(), bytes.data(), out.size());
    }

    // At most one branch runs, since a file has one concrete type. A format without a branch
    // leaves cover as it came, which readMusicTrackTags has already emptied.
    void readCover (TagLib::File* file, std::vector<uint8_t>& cover)
    {
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*> (file))
        {
            auto* id3 = mpeg->ID3v2Tag (false);
            // The APE tag is consulted when the ID3v2 tag is absent or has no "APIC" frame.
            // Passing false asks TagLib not to create a missing tag.
            if (id3 != nullptr && readId3v2Cover (*id3, cover))
                return;
            if (auto* ape = mpeg->APETag (false))
                readApeCover (*ape, cover);
        }
        else if (auto* flac = dynamic_cast<TagLib::FLAC::File*> (file))
        {
            const auto pictures = flac->pictureList();
            // FLAC's own picture blocks come before an ID3v2 tag put in front of the stream.
            if (! pictures.isEmpty())
                setBytes (cover, pictures.front()->data());
            else if (flac->hasID3v2Tag())
                if (auto* id3 = flac->ID3v2Tag (false))
                    readId3v2Cover (*id3, cover);
        }
        else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*> (file))
        {
            if (auto* tag = mp4->tag())
            {
                const auto& items = tag->itemMap();
                if (items.contains ("covr"))
                {
                    const auto covers = items["covr"].toCoverArtList();
                    if (! covers.isEmpty())
                        setBytes (cover, covers.front().data());
                }
            }
        }
        else if (auto* asf = dynamic_cast<TagLib::ASF::File*> (file))
        {
            if (auto* tag = asf->tag())
            {
                const auto& attrs = tag->attributeListMap();
                if (attrs.contains ("WM/Picture") && ! attrs["WM/Picture"].isEmpty())
                {
                    const auto picture = attrs["WM/Picture"].front().toPicture();
                    if (picture.isValid())
                        setBytes (cover, picture.picture());
                }
            }
        }
        else if (auto* ape = dynamic_cast<TagLib::APE::File*> (file))
        {
            if (auto* tag = ape->APETag (false))
                readApeCover (*tag, cover);
        }
        else if (auto* mpc = dynamic_cast<TagLib::MPC::File*> (file))
        {
            if (auto* tag = mpc->APETag (false))
                readApeCover (*tag, cover);
        }
        else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*> (file))
        {
            if (wav->hasID3v2Tag())
                readId3v2Cover (*wav->ID3v2Tag(), cover);
        }
        else if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*> (file))
        {
            if (aiff->hasID3v2Tag())
                readId3v2Cover (*aiff->tag(), cover);
        }
    }
}

bool readId3v2Cover (const TagLib::ID3v2::Tag& tag, std::vector<uint8_t>& coverBytes)
{
    const auto& frames = tag.frameListMap();
    auto it = frames.find ("APIC");
    if (it == frames.end() || it->second.isEmpty())
        return false;
    if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*> (it->second.front()))
        setBytes (coverBytes, picture->picture());
    return true;
}

bool readApeCover (const TagLib::APE::Tag& tag, std::vector<uint8_t>& coverBytes)
{
    const auto& items = tag.itemListMap();
    auto it = items.find ("COVER ART (FRONT)");
    if (it == items.end())
        return false;
    const auto data = it->second.binaryData();
    // The item holds a file name, a zero byte and then the picture. For "a.jpg" the zero is at 5
    // and the picture starts at 6. Without a zero nothing can be told apart, and coverBytes stays
    // as it was.
    const int zero = data.find ('\0');
    if (zero < 0)
        return false;
    const auto start = std::min ((unsigned) data.size(), (unsigned) zero + 1);
    setBytes (coverBytes, data.mid (start));
    return true;
}

bool readMusicTrackTags (const std::string& path, MusicTrackTags& tags)
{
    // Set before the checks, so a caller has the path even when reading fails.
    tags.file = juce::String::fromUTF8 (path.c_str());
    tags.coverBytes.clear();

    // The tag library would block on a named pipe and read a device without end.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (tags.file);
    if (BoundedFileReader::whyNotARegularFile (file).isNotEmpty())
        return false;

    // The second argument asks for the audio properties, which the length, rate and channels below
    // depend on.
    TagLib::FileRef ref (path.c_str(), true, TagLib::AudioProperties::Average);
    if (ref.isNull())
        return false;

    if (auto* tag = ref.tag())
    {
        tags.title = toJuce (tag->title());
        tags.artist = toJuce (tag->artist());
        tags.album = toJuce (tag->album());
        // TagLib reports a missing year as 0, so the text is then "0", not empty.
        tags.year = juce::String ((juce::uint32) tag->year());
        tags.albumArtist = tags.artist;
        tags.genre = toJuce (tag->genre());
        tags.comment = toJuce (tag->comment());
        tags.track = tag->track();

        // Composer and label have no accessor on the basic tag, so they come from the property
        // map; several values are joined with a blank.
        const auto properties = ref.file()->properties();
        if (properties.contains ("COMPOSER"))
            tags.composer = toJuce (properties["COMPOSER"].toString (" "));
        if (properties.contains ("LABEL"))
            tags.label = toJuce (properties["LABEL"].toString (" "));
    }

    // Formats without audio properties leave length, rate and channels at zero. The length is in
    // whole seconds.
    if (auto* audio = ref.audioProperties())
    {
        tags.lengthSeconds = (float) audio->length();
        tags.sampleRate = (float) audio->sampleRate();
        tags.channels = audio->channels();
    }

    readCover (ref.file(), tags.coverBytes);
    return true;
}

juce::Image innerThumbnailOf (const juce::Image& thumbnail)
{
    if (! thumbnail.isValid())
        return {};
    // One pixel goes from each side: 150 x 100 gives 148 x 98. At 2 pixels or fewer nothing
    // remains and the result is an invalid image. The clipped image shares its pixels with the
    // thumbnail, so drawing into one changes the other.
    const auto w = std::max (0, thumbnail.getWidth() - 2);
    const auto h = std::max (0, thumbnail.getHeight() - 2);
    if (w == 0 || h == 0)
        return {};
    return thumbnail.getClippedImage ({ 1, 1, w, h });
}

juce::Image scaleCoverToHeight (const juce::Image& cover, int height)
{
    if (! cover.isValid() || cover.getHeight() <= 0)
        return {};
    // A 600 x 400 cover at height 100 becomes 150 wide. A very narrow one, 10 x 2000, works out at
    // 0.5 and is cut to 0, hence the minimum of 1 below.
    const auto width = (int) (cover.getWidth() * (double) height / cover.getHeight());
    return cover.rescaled (std::max (1, width), height, juce::Graphics::highResamplingQuality);
}
