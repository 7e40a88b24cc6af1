/*
 * Shows the current song's cover, links, duration and lyrics, and refreshes when the song info
 * model reports a change. songInfoChanged() takes the new record, picks the five colours, sets up
 * the links and then calls resized(), which places the cover first and everything else below it.
 * paint() computes its text positions anew from linksTop(), linksHeight() and showsDuration(), so
 * its offsets and those in resized() must be changed together.
 */
#include "browser/SongInfoComponent.h"

#include "core/DataModelStore.h"
#include "look/ThemeColourTable.h"
#include "lyrics/LyricDataModel.h"

namespace
{
// Takes the strongest channel as the brightness, so a pure blue counts as bright as white.
float brightnessOf (juce::Colour c)
{
    return (float) juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) / 255.0f;
}

// Shrinks the colour channels and truncates, 200 becoming 142, and keeps the alpha.
juce::Colour scaledTowardsBlack (juce::Colour c)
{
    auto channel = [] (juce::uint8 v) { return (juce::uint8) ((float) v * 0.71428573f); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// Mirror image of scaledTowardsBlack(): the distance to 255 shrinks instead, so 55 becomes 112.
juce::Colour scaledTowardsWhite (juce::Colour c)
{
    auto channel = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.71428573f); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

std::string utf8 (const juce::String& text)
{
    return text.toStdString();
}
} // namespace

SongInfoComponent::SongInfoComponent (LyricDialogHost& host, DataModelStore& models)
    : info (std::make_shared<MusicTrackInfo>()),
      downloadLyricsButton ("Download Lyrics"),
      lyricsView (host, models.Get<LyricDataModel> ("Lyric"), "LyTab", std::vector<int> { 16, 24, 36 }, false, 24, 0, models),
      lyricModel (models.Get<LyricDataModel> ("Lyric")),
      songInfo (models.Get<SongInfoDataModel> ("SongInfo"))
{
    setName ("SongInfoComponent");
    songInfo.addListener (this);

    // Added without being shown. resized() and linksHeight() test isVisible(), so a hidden link
    // takes up no height.
    addChildComponent (artistLink);
    addChildComponent (albumLink);
    addChildComponent (titleLink);
    addAndMakeVisible (downloadLyricsButton);
    addAndMakeVisible (lyricsView);

    downloadLyricsButton.onClick = [this] { lyricModel.FetchAndImportLyrics (true, true); };
    // The view and the button's download use the same "Lyric" model, so the button disappears once
    // the view reports lines.
    lyricsView.onLyricsPresent = [this] (bool hasLines) { downloadLyricsButton.setVisible (! hasLines); };
}

SongInfoComponent::~SongInfoComponent()
{
    // The model is merely referenced and may live longer than this component, so it must not keep
    // a pointer to it.
    songInfo.removeListener (this);
}

juce::String SongInfoComponent::durationText (double seconds)
{
    const auto ms = std::abs (juce::roundToInt (seconds * 1000.0));
    // Whole minutes, so an hour-long song is not shown as a few minutes.
    return juce::String::formatted ("%d:%02d", ms / 60000, (ms / 1000) % 60);
}

// The width test also protects resized(), which divides by the cover's width.
bool SongInfoComponent::hasFullCover() const
{
    return info != nullptr && info->fullCover.isValid() && info->fullCover.getWidth() > 0;
}

// True from a width of 117 on, since the value is drawn at x = 96 behind its caption. resized()
// and paint() share this test so that both reserve the same space.
bool SongInfoComponent::showsDuration() const
{
    return getWidth() - 20 > 96 && info != nullptr && info->tags.lengthSeconds != 0.0f;
}

// Adds up the steps resized() takes between links, not their bounds, which are 24 high for each
// link. Title and artist without album give 44.
int SongInfoComponent::linksHeight() const
{
    return (titleLink.isVisible() ? 24 : 0) + (albumLink.isVisible() ? 20 : 0) + (artistLink.isVisible() ? 20 : 0);
}

void SongInfoComponent::songInfoChanged (SongInfoDataModel* model)
{
    info = model != nullptr ? model->getTrackInfo() : nullptr;
    // An empty record stands in for a missing one, so the code below can read the tags without a
    // check.
    if (info == nullptr)
        info = std::make_shared<MusicTrackInfo>();

    if (! info->tags.coverBytes.empty())
    {
        colours = info->coverColours;
    }
    else
    {
        const auto c0 = findColour (ThemeColourTable::colourId (ThemeColourTable::controlSurface));
        const auto c1 = c0.contrasting (1.0f);
        // Moves the text colour part of the way back towards the background: a light text is
        // darkened, a dark one lightened. This sets the album, artist and captions apart from the
        // title.
        const auto v = brightnessOf (c1) > brightnessOf (c0) ? scaledTowardsBlack (c1) : scaledTowardsWhite (c1);
        colours = { c0, c1.withAlpha ((juce::uint8) 0xcc), v.withAlpha ((juce::uint8) 0xcc),
                    v.withAlpha ((juce::uint8) 0x99), v.withAlpha ((juce::uint8) 0x99) };
    }

    SongInfoDataModel::DocumentNames names;
    if (const auto document = songInfo.currentDocumentNames())
        names = *document;

    // The names come from the document, but artistTag comes from the track's own tags, so the two
    // can differ.
    const auto& artistTag = info->tags.artist;
    titleLink.setup (colours[1], utf8 (names.songName), cleanTitleForSearch (utf8 (names.songName)),
                     artistTag + " song", 24.0f, juce::Font::plain);
    albumLink.setup (colours[2], utf8 (names.album), cleanTitleForSearch (utf8 (names.album)), artistTag + " album",
                     18.0f, juce::Font::plain);
    artistLink.setup (colours[3], utf8 (names.artist), artistTag, "band", 18.0f, juce::Font::italic);

    // Called directly because the cover, the links or the duration may have changed while the
    // component's size has not. It has to follow the link setup, whose visibility it reads.
    resized();
    repaint();
}

void SongInfoComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    showDetails = h > 190;

    if (hasFullCover())
    {
        const auto& cover = info->fullCover;
        // Fits the cover to the full width and cuts its height at the component's: 600 x 400 in a
        // width of 300 gives 200.
        coverArea = { 0, 0, w, juce::jmin (h, (int) ((double) cover.getHeight() * w / cover.getWidth())) };
    }
    else
    {
        const int side = juce::jmin (w, h);
        coverArea = { 2, 2, juce::jmax (0, w - 4), juce::jmax (0, side - 4) };
    }

    // linksTop() is derived from coverArea, so the cover has to be placed before this.
    int y = linksTop();
    if (showDetails)
    {
        // The links keep their last place while the details are hidden.
        const int linkWidth = juce::jmax (0, w - 20);
        if (titleLink.isVisible())
        {
            titleLink.setBounds (10, y, linkWidth, 24);
            y += 24;
        }
        if (albumLink.isVisible())
        {
            albumLink.setBounds (10, y, linkWidth, 24);
            y += 20;
        }
        if (artistLink.isVisible())
        {
            artistLink.setBounds (10, y, linkWidth, 24);
            y += 20;
        }
        // The same 35 or 17 pixels that paint() adds for the separator and the duration row.
        y += showsDuration() ? 35 : 17;
    }

    // Centred at y + 20, level with the "Lyrics:" caption that paint() draws to its left.
    downloadLyricsButton.setBounds (70, y + 12, 100, 16);
    const int bottom = h < linksTop() ? linksTop() : h;
    // Ends 5 pixels above the bottom: with y = 300 and a height of 600 it runs from 331 to 595.
    // Too little room gives height 0 rather than a negative one.
    lyricsView.setBounds (10, y + 31, juce::jmax (0, w - 20), juce::jmax (0, bottom - y - 36));
}

void SongInfoComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll (colours[0]);

    if (hasFullCover())
    {
        g.drawImageWithin (info->fullCover, coverArea.getX(), coverArea.getY(), coverArea.getWidth(),
                           coverArea.getHeight(), juce::RectanglePlacement::centred);
        g.setColour (colours[1]);
        g.drawRect (coverArea, 1);
    }
    else
    {
        g.setColour (colours[0].contrasting (1.0f).withAlpha ((juce::uint8) 0x1a));
        g.drawRoundedRectangle (coverArea.toFloat(), 4.0f, 2.0f);
        g.drawText ("No Cover", coverArea, juce::Justification::centred, false);
    }

    int textTop = linksTop();
    if (showDetails)
    {
        const int y = linksTop() + linksHeight();
        g.setColour (colours[1].withAlpha ((juce::uint8) 0x80));
        if (w > 20)
            g.fillRect (10, y + 12, w - 20, 1);

        g.setColour (colours[4]);
        g.setFont (16.0f);
        textTop = y + 17;
        if (showsDuration())
        {
            g.drawText ("Duration:", 10, y + 17, 76, 30, juce::Justification::centredLeft, true);
            g.drawText (durationText (info->tags.lengthSeconds), 96, y + 17, w - 20 - 86, 30,
                        juce::Justification::centredLeft, true);
            textTop = y + 35;
        }
    }

    g.setFont (20.0f);
    g.drawText ("Lyrics:", 10, textTop + 5, juce::jmax (0, w - 20), 30, juce::Justification::centredLeft, true);
}
