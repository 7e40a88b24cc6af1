/*
 * Paints a playlist's cover and texts and keeps the cover image up to date while doing so.
 * Painting drives the work: paint calls updateCover, which reads the picture file or composes a
 * cover from the songs' thumbnails, and posts the writing of a newly composed one to the message
 * loop. The listener callbacks only drop cached images and ask for a repaint. The state of the
 * cover lives in the Playlist, so headers showing the same Playlist object share one result.
 */
#include "browser/PlaylistHeader.h"

#include "core/FileSync.h"
#include "library/CoverImageDecoder.h"
#include "library/LegalFileName.h"
#include "library/PlaylistsDataModel.h"
#include "browser/PlaylistPropertiesDialog.h"
#include "look/ThemeColourTable.h"

#include <algorithm>

// paint uses slot 0 for the background, 1 for the title, 3 for the description and the
// missing-file message, and 4 for the song count. These theme colours stay in place until paint
// takes others from the first song's track info, which it does only with useCoverColours.
PlaylistHeader::PlaylistHeader (bool coverColours, PlaylistsDataModel* playlistsModel, int coverMargin)
    : model (playlistsModel), useCoverColours (coverColours), margin (juce::jmax (0, coverMargin))
{
    const auto background = findColour (ThemeColourTable::colourId (ThemeColourTable::controlSurface));
    const auto text = background.contrasting (1.0f);
    colours = { background, text.withAlpha ((juce::uint8) 0xcc), text.withAlpha ((juce::uint8) 0xcc),
                text.withAlpha ((juce::uint8) 0x99), text.withAlpha ((juce::uint8) 0x99) };
}

// The playlist is shared and can outlive the header, so the header must take itself off its
// listener list here.
PlaylistHeader::~PlaylistHeader()
{
    if (playlist != nullptr)
        playlist->removeListener (this);
}

// The old playlist is left before the pointer is replaced, as it could not be reached afterwards.
// Passing the same playlist again removes and adds the listener once, so it is not registered
// twice. Null is allowed and makes paint show the hint to open a playlist.
void PlaylistHeader::setPlaylist (std::shared_ptr<Playlist> newPlaylist)
{
    if (playlist != nullptr)
        playlist->removeListener (this);
    playlist = std::move (newPlaylist);
    if (playlist != nullptr)
        playlist->addListener (this);
    shownCover = {};
    repaint();
}

// The playlist's own image has to be cleared too: updateCover leaves a valid coverImage alone even
// when coverOutOfDate is set.
void PlaylistHeader::playlistChanged (int, int)
{
    if (playlist != nullptr)
        playlist->coverImage = {};
    shownCover = {};
    repaint();
}

// Unlike playlistChanged, this keeps the playlist's coverImage, so a cover already found survives
// the arrival of more tags. If there is none yet, the repaint gives updateCover another try.
void PlaylistHeader::playlistTrackInfoArrived (std::shared_ptr<MusicTrackInfo>)
{
    shownCover = {};
    repaint();
}

juce::File PlaylistHeader::coverFileOf (const Playlist& p)
{
    return p.file.withFileExtension (".png");
}

bool PlaylistHeader::writeCoverFile (const juce::File& file, const juce::Image& cover)
{
    // The lambda's result tells whether the temporary file was written completely. The flush comes
    // before the status check, so that an error in writing the last buffered bytes is seen as
    // well.
    return FileSync::writeThroughTemporary (file, 0, [&cover] (const juce::File& temporary)
    {
        juce::FileOutputStream out (temporary);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (cover, out))
            return false;
        out.flush();
        return out.getStatus().wasOk();
    });
}

bool PlaylistHeader::updateCover (Playlist& p)
{
    // Leaves before coverFileTried is set, so an empty playlist still gets its one look at the
    // picture file once it has songs.
    if (p.getNumSongs() == 0)
        return false;
    if (! p.coverFileTried)
    {
        // Set before decoding, so a missing or unreadable picture is not looked for again at every
        // paint.
        p.coverFileTried = true;
        p.coverImage = CoverImageDecoder::decodeFile (coverFileOf (p));
        // Without a picture file the songs' covers are composed in the same
        // paint, so a header shown after all tags arrived still gets a cover.
        if (p.coverImage.isValid())
            return false;
    }
    if (! p.coverOutOfDate || p.coverImage.isValid())
        return false;

    // Collects up to four different thumbnails in song order. The loop ends at the fourth, so
    // complete speaks only for the songs looked at until then. Songs without track info are passed
    // over and do not clear it.
    std::vector<juce::Image> collected;
    bool complete = true;
    for (int i = 0; i < p.getNumSongs() && collected.size() < 4; ++i)
    {
        auto info = p.getTrackInfo (i);
        if (info == nullptr)
            continue;
        if (! info->imagesLoaded)
        {
            complete = false;
            continue;
        }
        const auto& image = info->thumbnail;
        const bool already = std::any_of (collected.begin(), collected.end(), [&image] (const juce::Image& c)
        {
            // All songs without a picture count together as one entry. Valid images are equal only
            // when they share the same pixel data, so two separately decoded copies of one picture
            // count as two.
            return (! c.isValid() && ! image.isValid()) || c == image;
        });
        if (! already)
            collected.push_back (image);
    }

    bool composed = false;
    if (collected.size() == 4)
    {
        // Each picture is stretched to a 100 by 100 quarter. The image starts out cleared, so an
        // entry without a picture leaves its quarter transparent.
        juce::Image mosaic (juce::Image::ARGB, 200, 200, true);
        juce::Graphics g (mosaic);
        const juce::Point<int> corners[] = { { 0, 0 }, { 100, 0 }, { 0, 100 }, { 100, 100 } };
        for (size_t k = 0; k < 4; ++k)
            if (collected[k].isValid())
                g.drawImage (collected[k], corners[k].x, corners[k].y, 100, 100, 0, 0,
                             collected[k].getWidth(), collected[k].getHeight());
        p.coverImage = mosaic;
        composed = true;
    }
    else if (! collected.empty() && complete && collected.front().isValid())
    {
        // One to three different entries are too few for a mosaic, so the first is used whole, but
        // only when no song is still waiting for its images. If that first entry has no picture,
        // there is no cover.
        p.coverImage = collected.front();
        composed = true;
    }
    else
    {
        p.coverImage = {};
    }
    // While images are missing the flag stays set, and a later paint tries again. A mosaic
    // completed early is still kept, because its valid coverImage ends the next call before this
    // point.
    p.coverOutOfDate = ! complete;
    return composed;
}

void PlaylistHeader::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (playlist != nullptr && playlist->getNumSongs() > 0)
    {
        if (updateCover (*playlist))
        {
            // Written after painting, never from inside it.
            const auto file = coverFileOf (*playlist);
            // The file and image are captured by value and the header is not, so the posted write
            // still works when the header is gone or shows another playlist by then.
            const auto cover = playlist->coverImage;
            juce::MessageManager::callAsync ([file, cover] { writeCoverFile (file, cover); });
        }
        shownCover = playlist->coverImage;
        if (useCoverColours)
            if (auto info = playlist->getTrackInfo (0))
                for (size_t i = 0; i < 5; ++i)
                    colours[i] = info->coverColours[i];
    }

    // List rows set slot 0 to transparent, so this fill leaves the row's own background visible.
    g.fillAll (colours[0]);
    if (playlist == nullptr)
    {
        g.setColour (colours[0].contrasting (1.0f));
        g.setFont (16.0f);
        juce::AttributedString text;
        text.setJustification (juce::Justification::centredTop);
        text.append ("\nNo playlist file.\n\nOpen a playlist from the Browser tab's Playlist dir.", juce::Font (16.0f),
                     colours[0].contrasting (1.0f));
        text.setWordWrap (juce::AttributedString::byWord);
        text.draw (g, juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h));
        return;
    }
    if (playlist->file.getFullPathName().isEmpty() || ! playlist->file.exists())
    {
        g.setColour (colours[3]);
        g.drawText ("Playlist file not found!", getLocalBounds(), juce::Justification::centred, true);
        return;
    }

    auto textArea = getLocalBounds();
    if (w >= 191)
    {
        // The cover keeps its margin clear on every side.
        const auto room = getLocalBounds().reduced (juce::jmin (margin, w / 2, h / 2));
        const int rh = room.getHeight();
        if (shownCover.isValid())
        {
            // The width follows the picture's proportions at full room height. In a 400 by 100
            // header with margin 4 the room is 392 by 92, so a square cover becomes 92 wide. The
            // text area then loses 4 + 92 and a gap of 5, which leaves 299.
            const int coverW = juce::jmin (room.getWidth(), shownCover.getWidth() * rh / juce::jmax (1, shownCover.getHeight()));
            g.drawImageWithin (shownCover, room.getRight() - coverW, room.getY(), coverW, rh,
                               juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid);
            textArea.removeFromRight (juce::jmin (w, w - room.getRight() + coverW));
        }
        else
        {
            const int s = juce::jmin (room.getWidth(), rh);
            const juce::Rectangle<float> box ((float) (room.getRight() - s), (float) room.getY(), (float) s, (float) rh);
            g.setColour (colours[0].contrasting (1.0f).withAlpha ((juce::uint8) 0x1a));
            g.drawRoundedRectangle (box.reduced (1.0f), 4.0f, 2.0f);
            g.setFont (12.0f);
            g.drawText ("No Cover", box, juce::Justification::centred, true);
            textArea.removeFromRight (juce::jmin (w, w - room.getRight() + s));
        }
        textArea.removeFromRight (juce::jmin (5, textArea.getWidth()));
    }
    const int tw = textArea.getWidth(), th = textArea.getHeight();
    const int textWidth = juce::jmax (tw - 8, 0);

    const bool small = h < 66;
    const int top = small ? 5 : 0;
    const float titleHeight = small ? 22.0f : 26.0f;
    const bool showDescription = ! small && playlist->description.isNotEmpty() && th >= 61 && tw > 150;

    const juce::Font titleFont (titleHeight, juce::Font::bold);
    g.setFont (titleFont);
    g.setColour (colours[1]);
    g.drawFittedText (playlist->name, 4, top + 4, textWidth, (int) titleHeight, juce::Justification::centredLeft, 1);

    int next = top + (int) titleHeight + 8;
    if (showDescription)
    {
        // With 100 of height, room is 92, t is 30 and kept is 14, so the description gets at most
        // 48. A shorter text takes only its own height, and the song count moves up below it.
        const int room = juce::jmax (th - 8, 0) - top;
        const int t = juce::jmin (room, (int) titleHeight + 4);
        const int kept = juce::jmin (14, room - t);
        juce::AttributedString text;
        text.append (playlist->description, juce::Font (14.0f), colours[3]);
        text.setJustification (juce::Justification::topLeft);
        text.setWordWrap (juce::AttributedString::byWord);
        juce::TextLayout layout;
        layout.createLayout (text, (float) textWidth);
        const int height = (int) juce::jmin ((float) juce::jmax (room - t - kept, 0), layout.getHeight());
        const int y = top + t + 4 - (playlist->description.length() > 100 ? 6 : 0);
        layout.draw (g, juce::Rectangle<float> (4.0f, (float) y, (float) textWidth, (float) height));
        next = y + height;
    }

    const float countHeight = small ? 16.0f : 18.0f;
    g.setFont (juce::Font (countHeight, juce::Font::bold));
    g.setColour (colours[4]);
    g.drawFittedText (juce::String (playlist->getNumSongs()) + " songs - " + playlist->durationText, 4, next + 4,
                      textWidth, (int) countHeight, juce::Justification::centredLeft, 1);
}

void PlaylistHeader::mouseDoubleClick (const juce::MouseEvent&)
{
    if (playlist == nullptr)
        return;
    // The dialog's callback can come after the header was deleted; the safe pointer is then null
    // and the result is dropped.
    const juce::Component::SafePointer<PlaylistHeader> safe (this);
    PlaylistPropertiesDialog::ShowDialog (this, "Edit Playlist", playlist->name, playlist->description,
                                          [safe] (int result, juce::String name, juce::String description)
    {
        if (safe != nullptr)
            safe->applyProperties (result, name, description);
    }, false);
}

// Result 1 is the only one that changes anything. The save comes last, when description, name and
// file path are all settled.
void PlaylistHeader::applyProperties (int result, const juce::String& name, const juce::String& description)
{
    if (result != 1 || playlist == nullptr)
        return;
    playlist->description = description;
    if (name != playlist->name)
    {
        playlist->name = name;
        // If the name is taken in the folder a number is added: with Mix.tfpl present, the target
        // is Mix2.tfpl. Without a model, the path changes only when the move succeeded.
        const auto target = playlist->file.getParentDirectory()
                                .getNonexistentChildFile (createLegalFileName (name), ".tfpl", false);
        // Through the model, so its cache and the stored paths follow the new name.
        if (model != nullptr)
            model->renamePlaylistFile (playlist, target);
        else if (playlist->file.moveFileTo (target))
            playlist->file = target;
    }
    playlist->save();
    repaint();
}
