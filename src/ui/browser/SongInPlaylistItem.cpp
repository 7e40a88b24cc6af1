/*
 * Lays out, paints and handles clicks for a single playlist row. resized() works out coverArea
 * from the row's track record, paint() draws the cover and the icon into it, and mouseDown() tests
 * clicks against the same rectangle, so a new thumbnail shape takes effect at the next resized().
 * The record is looked up again by row in all three, and a null result is normal: paint() then
 * shows a notice and a click on the cover area is handled like a click elsewhere.
 */
#include "browser/SongInPlaylistItem.h"

#include "browser/PlaylistComponent.h"
#include "browser/PlaylistExtListboxData.h"
#include "look/ExtListbox.h"
#include "look/ThemeColourTable.h"

#include <cmath>

SongInPlaylistItem::SongInPlaylistItem (ExtListbox& list, PlaylistExtListboxData& listData, int rowNumber)
    : ExtListboxItem (list, listData, rowNumber, fillWhenSelected | withMenuButton), data (listData)
{
    minWidthForMenuButton = 100;
}

// Rounds to whole milliseconds before dropping the fraction, so 59.9996 s becomes 60000 ms and
// reads "1:00", while 59.9 s stays "0:59". 3725 s gives "62:05".
juce::String SongInPlaylistItem::durationText (float seconds)
{
    // infoLine() relies on the empty text to tell that the length is unknown.
    if (seconds == 0.0f)
        return {};
    const auto ms = (juce::int64) std::llround ((double) seconds * 1000.0);
    const auto totalSeconds = ms / 1000;
    // Minutes are not wrapped at an hour, so long recordings show their length.
    return juce::String (totalSeconds / 60) + ":" + juce::String (totalSeconds % 60).paddedLeft ('0', 2);
}

juce::String SongInPlaylistItem::infoLine (float seconds, const juce::String& genre, const juce::String& year)
{
    const auto duration = durationText (seconds);
    // getIntValue() reads the leading digits, so a tag of "1999-05-01" counts as 1999; text
    // without a leading number gives 0 and is dropped.
    const auto yearText = year.getIntValue() > 1899 ? juce::String (year.getIntValue()) : juce::String();
    juce::String line = duration;
    if (duration.isNotEmpty() && genre.isEmpty() && yearText.isEmpty())
        line = "Duration: " + duration;
    if (genre.isNotEmpty())
        line << " - " << genre;
    if (yearText.isNotEmpty())
        line << " - " << yearText;
    return line;
}

void SongInPlaylistItem::resized()
{
    ExtListboxItem::resized();
    auto* info = data.getTrackInfo (row);
    // coverArea keeps its former value here, which does no harm since paint() and mouseDown() both
    // check the record before using it.
    if (info == nullptr)
        return;
    const int w = getWidth(), h = getHeight();
    const int n = juce::jmin (w, 16);
    const int g = juce::jmin (w - n, 3);
    // Leaves 4 pixels above and below. In a row 60 high the cover is 52 high, and a 160 x 90
    // thumbnail becomes 160 * 52 / 90 = 92 wide; multiplying first keeps the integer division from
    // losing the ratio.
    const int coverH = juce::jmax (0, h - 8);
    int coverW = coverH;
    if (info->innerThumbnail.isValid() && info->innerThumbnail.getHeight() > 0)
        coverW = info->innerThumbnail.getWidth() * coverH / info->innerThumbnail.getHeight();
    coverW = juce::jmax (0, juce::jmin (coverW, w - n - g - 8));
    coverArea = { n + g + 4, 4, coverW, coverH };
}

void SongInPlaylistItem::paint (juce::Graphics& g)
{
    ExtListboxItem::paint (g);
    const int w = getWidth(), h = getHeight();
    // Right limit for the text, which must end before the menu button while that is visible.
    const int a = w - (menuButton.isVisible() ? menuButton.getWidth() : 0);
    auto colour = [this] (int index) { return findColour (ThemeColourTable::colourId (index)); };

    auto* info = data.getTrackInfo (row);
    if (info == nullptr)
    {
        g.setColour (colour (ThemeColourTable::groupTitle));
        const int n = juce::jmin (a, 30), gap = juce::jmin (a - n, 5);
        g.setFont (16.0f);
        g.drawText (juce::String (row + 1), 0, 0, n, h, juce::Justification::centredRight, true);
        const auto file = data.songFileOfRow (row);
        // Tells two failures apart: the row's own file is gone, or it is there but no track record
        // could be had for it. A directory counts as missing.
        const bool missing = file.getFullPathName().isEmpty() || ! file.exists() || file.isDirectory();
        const auto notice = (missing ? "Song file not found: \n" : "Audio file not found for song: \n") + file.getFileName();
        g.drawFittedText (notice, n + gap, 0, juce::jmax (0, a - n - gap), h, juce::Justification::centred, 2);
        return;
    }

    g.setColour (colour (ThemeColourTable::onSurface).withAlpha ((juce::uint8) 0x99));
    g.setFont (18.0f);
    g.drawFittedText (juce::String (row + 1), 0, 0, juce::jmin (a, 16), h, juce::Justification::centred, 1, 0.3f);

    if (info->innerThumbnail.isValid())
    {
        g.drawImageWithin (info->innerThumbnail, coverArea.getX(), coverArea.getY(), coverArea.getWidth(),
                           coverArea.getHeight(), juce::RectanglePlacement::centred);
    }
    else
    {
        g.setColour (colour (ThemeColourTable::surface2).contrasting (1.0f).withAlpha ((juce::uint8) 0x1a));
        g.drawRoundedRectangle (coverArea.toFloat().reduced (1.0f), 4.0f, 2.0f);
        g.setFont (12.0f);
        g.drawText ("No Cover", coverArea, juce::Justification::centred, true);
    }

    // On the current row the icon shows the state until the mouse is over it, then the action a
    // click would take: play when paused, pause when playing. Other rows show the play icon on
    // hover and nothing otherwise.
    const bool current = row == data.owner.getCurrentSongIndex();
    juce::Drawable* icon = nullptr;
    if (! current)
        icon = isMouseOver ? data.playIcon.get() : nullptr;
    else if (! isMouseOver)
        icon = data.transportPaused ? data.pausedIcon.get() : data.playingIcon.get();
    else
        icon = data.transportPaused ? data.playIcon.get() : data.pauseIcon.get();
    if (icon != nullptr)
        icon->drawWithin (g, { (float) coverArea.getCentreX() - 16.0f, (float) coverArea.getCentreY() - 16.0f, 32.0f, 32.0f },
                          juce::RectanglePlacement::centred, 1.0f);

    // In a row 300 wide without menu button and with a cover 52 wide, r is 281, p is 60, the text
    // starts at x = 84 and t = 211 pixels remain, ending 5 short of the edge.
    const int r = a - 16 - 3;
    const int p = juce::jmin (r, coverArea.getWidth() + 8);
    const int x = 16 + 3 + p + 5;
    const int t = r - p - 10;
    // Narrow rows show the title alone, wrapped over several lines, and drop even that when fewer
    // than 41 pixels are left beside the cover.
    if (r <= 140)
    {
        if (r - p >= 41)
        {
            g.setColour (colour (ThemeColourTable::groupTitle));
            g.setFont (16.0f);
            juce::AttributedString title;
            title.append (info->tags.title, juce::Font (16.0f), colour (ThemeColourTable::groupTitle));
            title.setWordWrap (juce::AttributedString::byWord);
            title.draw (g, juce::Rectangle<float> ((float) x, 19.0f - 16.0f * 0.8f, (float) juce::jmax (t, 0), (float) h));
        }
        return;
    }

    g.setColour (colour (ThemeColourTable::groupTitle));
    g.setFont (18.0f);
    g.drawFittedText (info->tags.title, x, 5, juce::jmax (t, 0), 18, juce::Justification::centredLeft, 1);
    int y = 23;
    const auto artistAlbum = info->tags.artist + " - " + info->tags.album;
    // Two empty tags still join to " - ", which is 3 characters, so 4 means that at least one tag
    // has text. Otherwise the info line moves up into this place.
    if (artistAlbum.length() >= 4)
    {
        g.setColour (colour (ThemeColourTable::onSurface));
        g.setFont (16.0f);
        g.drawFittedText (artistAlbum, x, 23, juce::jmax (t, 0), 16, juce::Justification::centredLeft, 1);
        y = 39;
    }
    g.setColour (colour (ThemeColourTable::onSurface).withAlpha ((juce::uint8) 0x66));
    g.setFont (12.0f);
    g.drawFittedText (infoLine (info->tags.lengthSeconds, info->tags.genre, info->tags.year), x, y,
                      juce::jmax (t, 0), 20, juce::Justification::centredLeft, 1);
}

void SongInPlaylistItem::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() && ! e.mods.isAltDown())
    {
        // A row that is already selected is left as it is, so opening the menu on it does not
        // disturb a selection of several rows.
        if (! owner.isRowSelected (row))
            owner.selectRow (row);
        isMouseOver = false;
        owner.showPopupMenu();
        return;
    }
    if (! e.mods.isPopupMenu() && coverArea.contains (e.getPosition()) && data.getTrackInfo (row) != nullptr)
    {
        owner.deselectAllRows();
        auto& panel = data.owner;
        // The same comparison as in paint(), so the click does what the hover icon promises.
        if (row != panel.getCurrentSongIndex())
        {
            panel.playSongAtIndex (row, true, true);
        }
        else
        {
            panel.resumeOrPauseCurrent();
        }
        return;
    }
    isMouseOver = false;
    ExtListboxItem::mouseDown (e);
}
