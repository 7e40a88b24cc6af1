/*
 * Writes small audio files, tags them through TagLib and checks what readMusicTrackTags puts into
 * a MusicTrackTags for each. Every test works in a folder of its own that the fixture makes and
 * removes. The TagLib file object sits in an inner block, so it is closed before the reader opens
 * the same path. Covers are three images of different colours, so comparing bytes tells which tag,
 * and which picture within it, a cover was taken from.
 */
#include "library/MusicTrackInfo.h"
#include "TrackFixtures.h"

#include <gtest/gtest.h>
#include <optional>

#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

using namespace trackfixtures;

namespace
{
    TagLib::ByteVector bv (const std::vector<uint8_t>& bytes)
    {
        // The length is passed along because image data holds zero bytes; the constructor without
        // a length would stop at the first one.
        return TagLib::ByteVector (reinterpret_cast<const char*> (bytes.data()), (unsigned) bytes.size());
    }

    void addApic (TagLib::ID3v2::Tag& tag, const std::vector<uint8_t>& bytes, TagLib::ID3v2::AttachedPictureFrame::Type type)
    {
        // addFrame hands the frame over to the tag, which deletes it, so it must not be deleted or
        // added to a second tag here.
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame();
        frame->setMimeType ("image/png");
        frame->setType (type);
        frame->setPicture (bv (bytes));
        tag.addFrame (frame);
    }

    void addApeCover (TagLib::APE::Tag& tag, const std::string& raw)
    {
        TagLib::APE::Item item;
        item.setKey ("COVER ART (FRONT)");
        item.setType (TagLib::APE::Item::Binary);
        item.setBinaryData (TagLib::ByteVector (raw.data(), (unsigned) raw.size()));
        // The key is given twice on purpose: the tag's map is indexed by this one, while the
        // item's own key is what gets written to the file.
        tag.setItem ("COVER ART (FRONT)", item);
    }

    std::string apeValue (const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // An APE cover value is a file name, a zero byte and then the image. "cover.png" with a
        // 3-byte image would give 9 + 1 + 3 = 13 bytes.
        std::string s = name;
        s.push_back ('\0');
        s.append (bytes.begin(), bytes.end());
        return s;
    }

    std::vector<uint8_t> readCover (const juce::File& f, bool* ok = nullptr)
    {
        // Starts from fresh tags and returns the cover whatever the outcome, so an empty result
        // can mean "no cover" or "not opened". Callers that must tell the two apart pass ok.
        MusicTrackTags tags;
        const bool opened = readMusicTrackTags (f.getFullPathName().toStdString(), tags);
        if (ok != nullptr)
            *ok = opened;
        return tags.coverBytes;
    }

    class MusicTrackInfoTest : public ::testing::Test
    {
    protected:
        // Serves only as a source of an unused name; SetUp makes a folder under that name instead
        // of a file.
        juce::TemporaryFile dirHolder;
        juce::File dir;
        const std::vector<uint8_t> red = pngBytes (juce::Colours::red);
        const std::vector<uint8_t> blue = pngBytes (juce::Colours::blue);
        const std::vector<uint8_t> green = pngBytes (juce::Colours::green);

        void SetUp() override
        {
            dir = dirHolder.getFile();
            ASSERT_TRUE (dir.createDirectory());
        }
        // Has to be recursive, and to run before dirHolder is destroyed: the holder only does a
        // plain delete, which fails on a folder that still has files in it.
        void TearDown() override { dir.deleteRecursively(); }
    };
}

TEST_F (MusicTrackInfoTest, FlacGivesVorbisFieldsPropertiesAndFirstPictureBlock)
{
    auto f = dir.getChildFile ("song.flac");
    // One channel at 48000 Hz differs from the two channels at 44100 Hz that writeTone gives by
    // default, so the property checks below cannot pass on default values.
    ASSERT_TRUE (writeTone (f, 2.0, 48000.0, 1));
    {
        TagLib::FLAC::File file (f.getFullPathName().toRawUTF8());
        ASSERT_TRUE (file.isValid());
        auto* x = file.xiphComment (true);
        x->setTitle (TagLib::String ("Grüße", TagLib::String::UTF8));
        x->setArtist ("The Band");
        x->setAlbum ("First Album");
        x->setGenre ("Rock");
        x->setComment ("live take");
        x->setYear (1999);
        x->setTrack (7);
        // The false argument appends rather than replaces. Both COMPOSER fields therefore reach
        // the file, and the reader is expected to join them with a blank into "Ann Bob".
        x->addField ("COMPOSER", "Ann", false);
        x->addField ("COMPOSER", "Bob", false);
        x->addField ("LABEL", "Indie", false);
        // Both pictures are front covers, so only their order can decide between them. The file
        // takes ownership of each picture it is given.
        for (auto* bytes : { &blue, &red })
        {
            auto* pic = new TagLib::FLAC::Picture();
            pic->setType (TagLib::FLAC::Picture::FrontCover);
            pic->setMimeType ("image/png");
            pic->setData (bv (*bytes));
            file.addPicture (pic);
        }
        // A third image in a different tag of the same file: green in the result would mean that
        // ID3v2 was preferred to the picture blocks.
        addApic (*file.ID3v2Tag (true), green, TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        ASSERT_TRUE (file.save());
    }

    MusicTrackTags tags;
    ASSERT_TRUE (readMusicTrackTags (f.getFullPathName().toStdString(), tags));
    // The literal is split before the "e" because a hex escape takes every hex digit that follows;
    // joined, it would read as \x9fe instead of the last byte of the sharp s.
    EXPECT_EQ (tags.title, juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e")));
    EXPECT_EQ (tags.artist, "The Band");
    // No album artist was written, so the artist is expected to stand in for it.
    EXPECT_EQ (tags.albumArtist, "The Band");
    EXPECT_EQ (tags.album, "First Album");
    EXPECT_EQ (tags.genre, "Rock");
    EXPECT_EQ (tags.comment, "live take");
    EXPECT_EQ (tags.year, "1999");
    EXPECT_EQ (tags.track, 7u);
    EXPECT_EQ (tags.composer, "Ann Bob");
    EXPECT_EQ (tags.label, "Indie");
    EXPECT_EQ (tags.lengthSeconds, 2.0f);
    EXPECT_EQ (tags.sampleRate, 48000.0f);
    EXPECT_EQ (tags.channels, 1);
    EXPECT_EQ (tags.file, f.getFullPathName());
    EXPECT_EQ (tags.coverBytes, blue); // the first picture block wins over the later one and over ID3v2
}

TEST_F (MusicTrackInfoTest, FlacWithoutPictureBlocksFallsBackToId3v2)
{
    auto f = dir.getChildFile ("id3.flac");
    ASSERT_TRUE (writeTone (f));
    {
        TagLib::FLAC::File file (f.getFullPathName().toRawUTF8());
        // The picture is a back cover, which shows that the fallback does not insist on the front
        // cover type.
        addApic (*file.ID3v2Tag (true), green, TagLib::ID3v2::AttachedPictureFrame::BackCover);
        ASSERT_TRUE (file.save());
    }
    EXPECT_EQ (readCover (f), green);
}

TEST_F (MusicTrackInfoTest, WavCoverComesOnlyFromId3v2)
{
    // One file carries only an ID3v2 tag and the other only an INFO tag, so each result can be
    // traced to a single kind of tag.
    auto withId3 = dir.getChildFile ("id3.wav");
    auto withInfo = dir.getChildFile ("info.wav");
    ASSERT_TRUE (writeTone (withId3));
    ASSERT_TRUE (writeTone (withInfo));
    {
        TagLib::RIFF::WAV::File file (withId3.getFullPathName().toRawUTF8());
        // ID3v2Tag needs no create argument for WAV, as TagLib always has a tag object there; save
        // decides what is written.
        file.ID3v2Tag()->setTitle ("Wave");
        file.ID3v2Tag()->setArtist ("Someone");
        addApic (*file.ID3v2Tag(), red, TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        ASSERT_TRUE (file.save (TagLib::RIFF::WAV::File::ID3v2));
    }
    {
        TagLib::RIFF::WAV::File file (withInfo.getFullPathName().toRawUTF8());
        file.InfoTag()->setTitle ("Info only");
        ASSERT_TRUE (file.save (TagLib::RIFF::WAV::File::Info));
    }

    MusicTrackTags tags;
    ASSERT_TRUE (readMusicTrackTags (withId3.getFullPathName().toStdString(), tags));
    EXPECT_EQ (tags.title, "Wave");
    EXPECT_EQ (tags.artist, "Someone");
    EXPECT_EQ (tags.coverBytes, red);
    EXPECT_EQ (tags.channels, 2);
    EXPECT_EQ (tags.sampleRate, 44100.0f);

    MusicTrackTags infoTags;
    ASSERT_TRUE (readMusicTrackTags (withInfo.getFullPathName().toStdString(), infoTags));
    EXPECT_TRUE (infoTags.coverBytes.empty());
    // A year that was never set comes back as the text "0", not as an empty string.
    EXPECT_EQ (infoTags.year, "0");
    EXPECT_EQ (infoTags.track, 0u);
}

TEST_F (MusicTrackInfoTest, Mp3CoverPrecedenceBetweenId3v2AndApe)
{
    auto original = dir.getChildFile ("base.mp3");
    if (! writeMp3 (original))
        GTEST_SKIP() << "lame could not make an MP3";

    struct Case
    {
        const char* name;
        bool id3Frames;     // two APIC frames: back cover first, then front cover
        // An ID3v2 tag with just a title: its presence alone must not keep the APE cover from
        // being used.
        bool id3WithoutApic;
        std::optional<std::string> ape; // no APE tag when absent
        std::vector<uint8_t> expected;
    };
    const std::string apeWithName = apeValue ("cover.png", green);
    // Without a zero byte there is no end to the name and so no start of an image.
    const std::string noZero = "no zero byte here";
    // The zero is added as a char because a "\0" inside the literal would be dropped when the
    // string is made. It is the last of 9 bytes, leaving nothing for the image.
    const std::string onlyName = std::string ("name.png") + '\0';
    // In "both", blue is the back cover and comes first, so the expected cover follows frame order
    // and not picture type, and ID3v2 comes before APE.
    const std::vector<Case> cases {
        { "both", true, false, apeWithName, blue },
        { "id3 without APIC", false, true, apeWithName, green },
        { "ape only", false, false, apeWithName, green },
        { "ape without zero byte", false, false, noZero, {} },
        { "ape name then zero byte", false, false, onlyName, {} },
        { "nothing", false, false, std::nullopt, {} },
    };

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        auto f = dir.getChildFile ("case" + juce::String ((int) i) + ".mp3");
        ASSERT_TRUE (original.copyFileTo (f));
        {
            TagLib::MPEG::File file (f.getFullPathName().toRawUTF8());
            // Collects the tag types this case writes as bits, to be handed to save together.
            int tagTypes = 0;
            if (c.id3Frames || c.id3WithoutApic)
            {
                auto* tag = file.ID3v2Tag (true);
                tag->setTitle ("Mp3 title");
                if (c.id3Frames)
                {
                    addApic (*tag, blue, TagLib::ID3v2::AttachedPictureFrame::BackCover);
                    addApic (*tag, red, TagLib::ID3v2::AttachedPictureFrame::FrontCover);
                }
                tagTypes |= TagLib::MPEG::File::ID3v2;
            }
            if (c.ape)
            {
                addApeCover (*file.APETag (true), *c.ape);
                tagTypes |= TagLib::MPEG::File::APE;
            }
            // With no tag asked for, the copy is left just as the encoder wrote it.
            if (tagTypes != 0)
            {
                // StripOthers removes the tag types missing from the mask, so a tag from the
                // encoder cannot influence the case.
                ASSERT_TRUE (file.save (tagTypes, TagLib::File::StripOthers));
            }
        }
        bool ok = false;
        EXPECT_EQ (readCover (f, &ok), c.expected);
        // A missing or unusable cover is not a failure: the file still has to open in every case.
        EXPECT_TRUE (ok);
    }
}

TEST_F (MusicTrackInfoTest, OggGivesTextsButNeverACover)
{
    auto f = dir.getChildFile ("song.ogg");
    ASSERT_TRUE (writeTone (f, 3.0));
    {
        TagLib::Ogg::Vorbis::File file (f.getFullPathName().toRawUTF8());
        ASSERT_TRUE (file.isValid());
        file.tag()->setTitle ("Ogg Song");
        file.tag()->setAlbum ("Ogg Album");
        // Puts the field that Ogg files use for embedded pictures into the file; the cover is
        // still expected to be empty.
        file.tag()->addField ("METADATA_BLOCK_PICTURE", "bm90IGEgcGljdHVyZQ==", false);
        ASSERT_TRUE (file.save());
    }
    MusicTrackTags tags;
    ASSERT_TRUE (readMusicTrackTags (f.getFullPathName().toStdString(), tags));
    EXPECT_EQ (tags.title, "Ogg Song");
    EXPECT_EQ (tags.album, "Ogg Album");
    EXPECT_EQ (tags.lengthSeconds, 3.0f);
    EXPECT_EQ (tags.channels, 2);
    EXPECT_TRUE (tags.coverBytes.empty());
}

TEST_F (MusicTrackInfoTest, UnreadableFilesLeaveEmptyFieldsAndNeverCrash)
{
    auto validFlac = dir.getChildFile ("valid.flac");
    ASSERT_TRUE (writeTone (validFlac));
    juce::MemoryBlock flacBytes;
    ASSERT_TRUE (validFlac.loadFileAsData (flacBytes));

    // A fixed seed gives the same garbage on every run, so a failure can be repeated.
    juce::Random rng (42);
    juce::MemoryBlock garbage (4096);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) rng.nextInt (256);

    // The FLAC marker, one block header and STREAMINFO take 4 + 4 + 34 = 42 bytes, so the cut
    // comes 18 bytes after them.
    juce::MemoryBlock truncatedFlac (flacBytes.getData(), 60);
    juce::MemoryBlock corruptFlac = flacBytes;
    // Bytes 8 to 41 are the 34 bytes of STREAMINFO. The marker and block header before them stay
    // intact, so the file still looks like FLAC.
    for (size_t i = 8; i < 42 && i < corruptFlac.getSize(); ++i)
        corruptFlac[i] = (char) 0xff; // a STREAMINFO block that lies about its sizes

    juce::MemoryBlock id3Header;
    // The size is four bytes of 7 bits each, here 2^28 - 1, while 200 bytes follow. The length of
    // 10 is explicit because the literal contains zero bytes.
    id3Header.append ("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10); // an ID3v2 tag claiming ~256 MB
    id3Header.append (garbage.getData(), 200);

    const std::vector<std::pair<const char*, juce::MemoryBlock*>> files {
        { "garbage.mp3", &garbage }, { "garbage.flac", &garbage }, { "garbage.wav", &garbage },
        { "truncated.flac", &truncatedFlac }, { "corrupt.flac", &corruptFlac }, { "hugeid3.mp3", &id3Header },
        { "notaudio.txt", &garbage },
    };
    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE (name);
        auto f = dir.getChildFile (name);
        ASSERT_TRUE (f.replaceWithData (bytes->getData(), bytes->getSize()));
        MusicTrackTags tags;
        // Filled beforehand so that the empty check below proves the reader clears old cover
        // bytes.
        tags.coverBytes = { 1, 2, 3 };
        readMusicTrackTags (f.getFullPathName().toStdString(), tags);
        EXPECT_EQ (tags.file, f.getFullPathName());
        EXPECT_TRUE (tags.title.isEmpty());
        EXPECT_TRUE (tags.coverBytes.empty());
    }

    MusicTrackTags missing;
    EXPECT_FALSE (readMusicTrackTags (dir.getChildFile ("missing.mp3").getFullPathName().toStdString(), missing));
    // The loop above wrote this file, so it exists here, and the false result is not due to a
    // missing file.
    EXPECT_FALSE (readMusicTrackTags (dir.getChildFile ("notaudio.txt").getFullPathName().toStdString(), missing));
}
