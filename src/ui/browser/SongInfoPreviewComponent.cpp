/*
 * Turns the file browser's selection into a track record and paints its cover and tags.
 * selectedFileChanged() drops the old record, resolves a folder or .song file to an audio file and
 * asks the playlists model for that file's record. The record may still be incomplete when it is
 * returned, so a callback repaints once the model reports back. paint() works from the stored
 * record alone and shows a plain background when there is none.
 */
#include "browser/SongInfoPreviewComponent.h"

#include "audio/AudioEngine.h"
#include "library/PlaylistsDataModel.h"
#include "look/ThemeColourTable.h"

#include <cmath>
#include <cstdlib>

namespace
{
    // Asks the running engine which formats it can read, and falls back to a list of extensions
    // when there is no engine.
    bool isAudioFile (const juce::File& f)
    {
        if (auto* engine = AudioEngine::getInstance())
            return engine->findFormatForFile (f) != nullptr;
        static const juce::StringArray extensions { ".wav", ".mp3", ".flac", ".ogg", ".mogg", ".aif", ".aiff", ".m4a" };
        return extensions.contains (f.getFileExtension().toLowerCase());
    }
}

SongInfoPreviewComponent::SongInfoPreviewComponent (PlaylistsDataModel& model) : playlists (model)
{
}

SongInfoPreviewComponent::~SongInfoPreviewComponent()
{
    *alive = false;
}

// Looks at the folder's own files, not its subfolders, and takes the first match in the order the
// file system delivers, which need not be alphabetical. A folder without a match is returned
// itself; it then fails existsAsFile() in selectedFileChanged() and gets no record.
juce::File SongInfoPreviewComponent::fileToShowFor (const juce::File& selection)
{
    if (selection == juce::File() || ! selection.isDirectory())
        return selection;
    for (const auto& entry : juce::RangedDirectoryIterator (selection, false, "*", juce::File::findFiles))
    {
        const auto f = entry.getFile();
        if (f.getFileExtension() == ".song" || isAudioFile (f))
            return f;
    }
    return selection;
}

void SongInfoPreviewComponent::selectedFileChanged (const juce::File& file)
{
    // Repeated notices for the same path are ignored, so the record is not requested again until
    // another file has been selected.
    if (file.getFullPathName() == currentFile.getFullPathName())
        return;
    trackInfo.reset();
    currentFile = file;
    isFolderSelection = file != juce::File() && file.isDirectory();

    auto show = fileToShowFor (file);
    juce::StringArray names { {}, {}, {} };
    if (show.getFileExtension() == ".song")
    {
        const auto audio = playlists.readSongFileInfo (show, names);
        // juce::File expects an absolute path. Anything else becomes an empty file, which skips
        // the lookup below and leaves the preview blank.
        show = juce::File::isAbsolutePath (audio) ? juce::File (audio) : juce::File();
        // Keeps the list at three entries at least, whatever readSongFileInfo() made of it.
        while (names.size() < 3)
            names.add ({});
    }

    if (show != juce::File() && show.existsAsFile() && show.getFileExtension() != ".tfpl")
    {
        // The token expires when alive is destroyed along with the component, so a late answer
        // from the model finds nothing to repaint and does nothing.
        std::weak_ptr<bool> token = alive;
        juce::Component::SafePointer<SongInfoPreviewComponent> self (this);
        trackInfo = playlists.getTrackInfo (show.getFullPathName(), names,
                                             [self, token] (std::shared_ptr<MusicTrackInfo>)
        {
            if (! token.expired() && self != nullptr)
                self->repaint();
        });
        // With a record in hand the repaint is left to the callback; without one, the repaint
        // below clears the previous preview.
        if (trackInfo != nullptr)
            return;
    }
    repaint();
}

// 3725 s gives "1:02:05" and 185 s gives "3:05". With the genre "Rock" and the year "1999" the
// latter reads "3:05 - Rock - 1999".
juce::String SongInfoPreviewComponent::infoLine (float durationSeconds, const juce::String& genre, const juce::String& year)
{
    juce::String duration;
    if (durationSeconds != 0.0f)
    {
        const auto ms = std::abs ((juce::int64) std::llround ((double) durationSeconds * 1000.0));
        const auto totalSeconds = ms / 1000;
        const auto hours = totalSeconds / 3600, minutes = (totalSeconds / 60) % 60, seconds = totalSeconds % 60;
        // From an hour on the hours are shown instead of wrapping the minutes.
        duration = hours > 0 ? juce::String::formatted ("%d:%02d:%02d", (int) hours, (int) minutes, (int) seconds)
                             : juce::String::formatted ("%d:%02d", (int) minutes, (int) seconds);
    }
    const int yearValue = year.getIntValue();
    const juce::String yearText = year.isNotEmpty() && yearValue >= 1900 ? juce::String (yearValue) : juce::String();

    juce::String line = genre.isEmpty() && yearText.isEmpty() ? "Duration: " + duration : duration;
    if (genre.isNotEmpty())
        line << " - " << genre;
    if (yearText.isNotEmpty())
        line << " - " << yearText;
    return line;
}

void SongInfoPreviewComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    if (trackInfo == nullptr)
    {
        g.fillAll (findColour (ThemeColourTable::colourId (ThemeColourTable::controlSurface)));
        return;
    }
    const auto& colours = trackInfo->coverColours;
    const auto background = colours[0];
    g.fillAll (background);

    auto textArea = getLocalBounds();
    // The thumbnail decides whether the placeholder is drawn, but the image shown is
    // innerThumbnail. If that one is invalid, neither appears and the text keeps the full width.
    if (trackInfo->thumbnail.isValid())
    {
        if (trackInfo->innerThumbnail.isValid())
        {
            // Cuts the cover's strip off the right of textArea, so the text width below follows
            // from what is left. The image is drawn at its own size, centred, and clipped to the
            // component if it is taller.
            const auto coverArea = textArea.removeFromRight (juce::jmin (w, trackInfo->innerThumbnail.getWidth()));
            g.saveState();
            g.reduceClipRegion (getLocalBounds());
            g.drawImageWithin (trackInfo->innerThumbnail, coverArea.getX(), coverArea.getY(), coverArea.getWidth(),
                               coverArea.getHeight(), juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize);
            g.restoreState();
        }
    }
    else
    {
        const auto box = textArea.removeFromRight (juce::jmin (w, 100)).reduced (2).toFloat();
        g.setColour (background.contrasting (1.0f).withAlpha ((juce::uint8) 0x1a));
        g.drawRoundedRectangle (box, 4.0f, 2.0f);
        g.drawText ("No Cover", box, juce::Justification::centred, false);
    }

    // Narrower previews show the cover or its placeholder without text.
    if (w < 191)
        return;
    const int remaining = textArea.getWidth();
    // With 200 pixels left of the cover the text is 175 wide and, starting at x = 10, stops 15
    // short of it.
    const int textW = juce::jmax (0, remaining - juce::jmin (remaining, 5) - 20);
    // A folder's record belongs to just one of its files, so the title is left out and the album
    // moves up from 30 to 10, in the larger size.
    const int y1 = isFolderSelection ? 10 : 30;
    const auto& tags = trackInfo->tags;

    auto line = [&] (const juce::String& text, juce::Colour colour, juce::Font font, int top)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawFittedText (text, 10, top, textW, 30, juce::Justification::left, 1);
    };
    auto plain = [&] (float height) { return g.getCurrentFont().withHeight (height).withStyle (juce::Font::plain); };

    if (! isFolderSelection)
        line (tags.title, colours[1], plain (18.0f), 10);
    line (tags.album, colours[2], plain (isFolderSelection ? 18.0f : 16.0f), y1);
    const auto italic = juce::Font (isFolderSelection ? 18.0f : 16.0f, juce::Font::italic);
    line (tags.artist, colours[3], italic, y1 + 18);
    line (infoLine (tags.lengthSeconds, tags.genre, tags.year), colours[4], italic.withHeight (14.0f), y1 + 36);
}
