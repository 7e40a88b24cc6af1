/*
 * Keeps one tag and cover record for the song whose audio is loaded. A new audio path drops the
 * old record, takes a cached one from the playlists model or reads the file at once, lays the open
 * document's names over the tags, hands the cover's colours to the palette sink and last tells the
 * listeners. Audio model, playlists model and sink may each be null; the host is needed
 * throughout.
 */
#include "library/SongInfoDataModel.h"
#include "library/ColourQuantizer.h"
#include "library/CoverColours.h"
#include "library/CoverImageDecoder.h"
#include "library/PlaylistsDataModel.h"
#include "library/CoverPaletteSink.h"

SongInfoDataModel::SongInfoDataModel (Host& songHost, AudioDataModel* audioModel, PlaylistsDataModel* playlistsModel,
                                      CoverPaletteSink* sink)
    : host (songHost), audio (audioModel), playlists (playlistsModel), paletteSink (sink)
{
    tree.addListener (this);
    if (audio != nullptr)
        audio->addListener (this);
}

SongInfoDataModel::~SongInfoDataModel()
{
    if (audio != nullptr)
        audio->removeListener (this);
    tree.removeListener (this);
}

void SongInfoDataModel::notifyListeners()
{
    listeners.call ([this] (Listener& l) { l.songInfoChanged (this); });
}

void SongInfoDataModel::audioFileChanged (juce::String path)
{
    const auto newPath = path.isEmpty() ? juce::String() : juce::File (path).getFullPathName();
    // Compared without case, so a repeat of the same path neither reads the file again nor tells
    // the listeners.
    if (newPath.equalsIgnoreCase (file))
        return;

    info = nullptr;
    file = newPath;

    const juce::File f (newPath);
    if (newPath.isNotEmpty() && f.existsAsFile())
    {
        if (! f.hasFileExtension ("tfpl") && playlists != nullptr)
            info = playlists->getCachedTrackInfo (newPath);

        // A cached record without its images is passed over for a fresh read. The full cover gives
        // the thumbnail, that gives the inner thumbnail, and that gives the colours, so these
        // steps must stay in this order.
        if (info == nullptr || ! info->imagesLoaded)
        {
            info = std::make_shared<MusicTrackInfo> (newPath);
            readMusicTrackTags (newPath.toStdString(), info->tags);
            const auto& bytes = info->tags.coverBytes;
            if (! bytes.empty())
                info->fullCover = CoverImageDecoder::decode (bytes.data(), bytes.size());
            if (info->fullCover.isValid())
            {
                info->thumbnail = scaleCoverToHeight (info->fullCover, 102);
                info->innerThumbnail = innerThumbnailOf (info->thumbnail);
                info->coverColours = extractCoverColours (info->innerThumbnail);
            }
        }

        if (const auto names = host.currentDocumentNames())
            {
                // A song name equal to the document's file name does not count as a title: with
                // "Demo" for both, the title from the tags stays.
                if (names->songName.isNotEmpty() && names->songName != names->documentFileName)
                    info->tags.title = names->songName;
                if (names->album.isNotEmpty())
                    info->tags.album = names->album;
                if (names->artist.isNotEmpty())
                    info->tags.artist = names->artist;
                host.documentSongInfoChanged (this);
            }

        makeLabelColours (info.get());
    }

    notifyListeners();
}

void SongInfoDataModel::setTitleAlbumArtist (const juce::String& title, const juce::String& album, const juce::String& artist)
{
    if (info != nullptr)
    {
        info->tags.title = title;
        info->tags.album = album;
        info->tags.artist = artist;
    }
    notifyListeners();
}

juce::Colour SongInfoDataModel::adjustPaletteColour (juce::Colour c)
{
    const double r = c.getRed() / 255.0, g = c.getGreen() / 255.0, b = c.getBlue() / 255.0;
    // The weighted brightness decides first: pure blue gives 0.0722, below 0.35, and is lightened,
    // while pure green gives 0.7152 and stays. Darkening needs all three channels at 233 or more,
    // since 232 / 255 is just under 0.91.
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    if (y < 0.35)
        return lighterStep (c).withAlpha ((juce::uint8) 255);
    if (r > 0.91 && g > 0.91 && b > 0.91)
        return darkerStep (c).withAlpha ((juce::uint8) 255);
    return c.withAlpha ((juce::uint8) 255);
}

void SongInfoDataModel::makeLabelColours (MusicTrackInfo* trackInfo)
{
    if (trackInfo == nullptr)
        return;

    // A cover without any opaque enough pixel gives an empty palette rather
    // than asking the quantiser about nothing.
    std::vector<juce::Colour> palette;
    if (trackInfo->innerThumbnail.isValid())
    {
        const auto pixels = sampleCoverPixels (trackInfo->innerThumbnail, 125);
        if (! pixels.empty())
            for (const auto& rgb : paletteFromColourMap (quantizeColours (pixels.data(), pixels.size(), 30)))
                palette.push_back (adjustPaletteColour (juce::Colour (rgb[0], rgb[1], rgb[2])));
    }

    // The sink is told of an empty palette too, which is how it learns that this record has no
    // cover colours.
    if (paletteSink != nullptr)
        paletteSink->coverPaletteChanged (palette);
}

void SongInfoDataModel::ShowSongInfoDialog (DialogCallback callback)
{
    const auto names = host.currentDocumentNames();
    if (! names.has_value())
    {
        // Nothing to edit (no song open): a cancel.
        if (callback)
            callback (0, {}, {}, {});
        return;
    }

    // The answer captures the host and not the model, so the host must still exist when the dialog
    // closes. The document takes the names before the caller's callback runs.
    host.showSongInfoDialog ("Song Information", names->songName, names->album, names->artist,
                  [&songHost = host, callback] (int result, juce::String title, juce::String album, juce::String artist)
                  {
                      if (result == 1)
                          songHost.updateDocumentNames (title, album, artist);
                      if (callback)
                          callback (result, title, album, artist);
                  });
}
