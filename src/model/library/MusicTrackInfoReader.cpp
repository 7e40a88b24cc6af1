/*
 * Works through a queue of songs on a time-slice thread, one for each slice. addRequest queues a
 * song and registers with the thread when the queue was empty; useTimeSlice takes the oldest,
 * reads it with readTrackInfo, stores the record and sends a change message; takeResults then
 * empties the stored records. Requests and results have separate locks, and neither is held while
 * a file is read. The callbacks are not run here but handed out with the results.
 */
#include "library/MusicTrackInfoReader.h"
#include "library/CoverColours.h"
#include "library/CoverImageDecoder.h"

#include <iostream>

namespace
{
    // The audio files directly inside a folder; none for a folder of more than
    // 20, which is a collection rather than one song's stems.
    juce::Array<juce::File> audioFilesInFolder (const juce::File& folder)
    {
        const juce::StringArray extensions { ".wav", ".aif", ".aiff", ".flac", ".ogg", ".mp3" };
        juce::Array<juce::File> audio;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
            if (extensions.contains (f.getFileExtension(), true))
                audio.add (f);
        // Just the audio files count: 20 stems among 30 pictures pass, 21 stems don't.
        if (audio.size() > 20)
            return {};
        // Sorted so that the first file, whose tags stand for the folder, doesn't depend on the
        // order the disk lists them in.
        audio.sort();
        return audio;
    }
}

MusicTrackInfoReader::MusicTrackInfoReader (juce::TimeSliceThread& t) : thread (t) {}

MusicTrackInfoReader::~MusicTrackInfoReader()
{
    // Returns once a running slice of this client has finished, so the queues aren't destroyed
    // under it.
    thread.removeTimeSliceClient (this);
}

void MusicTrackInfoReader::addRequest (const juce::String& file, int level,
                                       std::function<void (std::shared_ptr<MusicTrackInfo>)> callback)
{
    bool wasEmpty = false;
    {
        const juce::ScopedLock sl (requestLock);
        wasEmpty = requests.empty();
        requests.push_back ({ file, level, std::move (callback) });
    }
    if (wasEmpty)
        thread.addTimeSliceClient (this);
}

std::vector<MusicTrackInfoResult> MusicTrackInfoReader::takeResults()
{
    std::vector<MusicTrackInfoResult> taken;
    const juce::ScopedLock sl (resultLock);
    // The swap holds the lock just long enough to exchange the vectors, so a slice can store its
    // result while the caller works through these.
    taken.swap (results);
    return taken;
}

std::array<juce::Colour, 5> MusicTrackInfoReader::noCoverColours()
{
    return { juce::Colour (0xFF808080), juce::Colour (0xCC000000), juce::Colour (0x66000000),
             juce::Colour (0x33000000), juce::Colour (0x33000000) };
}

std::shared_ptr<MusicTrackInfo> MusicTrackInfoReader::readTrackInfo (const juce::String& file, int level)
{
    auto info = std::make_shared<MusicTrackInfo> (file);

    // An empty request names no file (not the working folder).
    const auto requested = file.isEmpty() ? juce::File()
                         : juce::File::isAbsolutePath (file) ? juce::File (file)
                                                            : juce::File::getCurrentWorkingDirectory().getChildFile (file);
    auto path = requested;
    if (file.isNotEmpty() && path.isDirectory())
    {
        const auto audio = audioFilesInFolder (path);
        if (! audio.isEmpty())
            path = audio.getFirst();
    }

    // A missing file isn't an error: the status stays ok and the tags stay empty.
    if (file.isNotEmpty() && path.existsAsFile())
    {
        MusicTrackTags tags;
        try
        {
            if (! readMusicTrackTags (path.getFullPathName().toStdString(), tags))
                info->status = MusicTrackInfo::Status::unreadable;
        }
        catch (...)
        {
            std::cout << "Failed to get audio file tags." << std::endl;
            info->status = MusicTrackInfo::Status::readThrew;
        }
        info->imagesLoaded = false;
        // Moved in after a failure too, so whatever was read before an exception is kept.
        info->tags = std::move (tags);
        // Taken from the requested path rather than the file picked inside it: a folder "My Song"
        // whose first stem is "drums.wav" is titled "My Song".
        if (info->tags.title.isEmpty())
            info->tags.title = requested.getFileNameWithoutExtension();
    }

    if (level > 1)
    {
        info->imagesLoaded = true;

        // Artist and album are joined with a separator so that "AB"+"C" and
        // "A"+"BC" never share a cover.
        const auto& tags = info->tags;
        const auto name = tags.artist.isNotEmpty() ? tags.artist : tags.albumArtist;
        // Without both a name and an album, the key is the file as requested, so songs with
        // incomplete tags don't share a cover.
        const auto key = name.isNotEmpty() && tags.album.isNotEmpty() ? name + juce::String::charToString (0x1f) + tags.album : file;

        const auto hash = key.hashCode64();
        auto cover = juce::ImageCache::getFromHashCode (hash);
        // The cache goes first, so while an album's cover stays cached, its other songs use that
        // picture and their own isn't decoded.
        if (! cover.isValid() && ! tags.coverBytes.empty())
        {
            cover = CoverImageDecoder::decode (tags.coverBytes.data(), tags.coverBytes.size());
            if (cover.isValid())
                juce::ImageCache::addImageToCache (cover, hash);
        }

        if (cover.isValid())
        {
            const auto thumbHash = (key + "_Thumbnail100").hashCode64();
            auto thumbnail = juce::ImageCache::getFromHashCode (thumbHash);
            if (! thumbnail.isValid())
            {
                thumbnail = scaleCoverToHeight (cover, 100);
                juce::ImageCache::addImageToCache (thumbnail, thumbHash);
            }
            info->thumbnail = thumbnail;
            info->innerThumbnail = innerThumbnailOf (thumbnail);
            info->coverColours = extractCoverColours (info->innerThumbnail);
        }
        else
        {
            info->coverColours = noCoverColours();
        }
        info->fullCover = cover;
    }
    return info;
}

int MusicTrackInfoReader::useTimeSlice()
{
    MusicTrackInfoRequest request;
    bool wasLast = false;
    {
        const juce::ScopedLock sl (requestLock);
        if (requests.empty())
            return -1;
        request = std::move (requests.front());
        wasLast = requests.size() == 1;
        // Taken off the queue before reading, so addRequest never waits for a file to be read.
        requests.erase (requests.begin());
    }

    auto info = readTrackInfo (request.file, request.level);

    {
        const juce::ScopedLock sl (resultLock);
        results.push_back ({ std::move (info), std::move (request.callback) });
    }
    // Sent after the result is stored, so the handler finds it. Change messages are merged, and
    // one may stand for several results.
    sendChangeMessage();
    // 0 asks for the next slice at once. After the last request the client stays for about 500 ms;
    // if the queue is still empty then, the -1 above unregisters it.
    return wasLast ? 500 : 0;
}
