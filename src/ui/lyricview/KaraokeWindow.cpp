/*
 * Copies lyric lines and song details from two models into the lyric view and the header, and
 * keeps the user's view choices in the host's settings. Model changes arrive as listener calls: a
 * replaced lyric is rebuilt at once, while edits to single lines are gathered into one later
 * rebuild. Song changes recompute the header colours, which the cover theme also uses for the
 * lyric view. Menu choices go through setTheme and setFontSize, whose store flag tells a user's
 * choice from a restored or refreshed one.
 */
#include "lyricview/KaraokeWindow.h"

#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "look/ThemeColourTable.h"
#include "lyricview/LyricDialogHost.h"

namespace
{
    // Mean of the strongest and weakest channel on a 0..1 scale, ignoring alpha. Mid grey 0x808080
    // gives 256 / 510 = 0.502 and so counts as light in the 0.5 tests below.
    float hslLightness (juce::Colour c)
    {
        const int hi = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
        const int lo = juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
        return (float) (hi + lo) / 510.0f;
    }

    float hsbBrightness (juce::Colour c)
    {
        return (float) juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) / 255.0f;
    }

    // Header texts keep their distance from the header surface.
    juce::Colour adaptToSurface (juce::Colour text, juce::Colour surface)
    {
        // On a light surface, text brighter than half the surface's brightness is darkened to
        // 0.625 of each channel; darker text is left alone.
        if (hslLightness (surface) >= 0.5f)
        {
            if (hsbBrightness (text) > 0.5f * hsbBrightness (surface))
                return juce::Colour ((juce::uint8) (text.getRed() * 0.625f), (juce::uint8) (text.getGreen() * 0.625f),
                                     (juce::uint8) (text.getBlue() * 0.625f), text.getAlpha());
            return text;
        }
        // On a dark surface, text below four times its brightness moves towards white. On
        // 0xff1b1b1b the limit is channel value 108, so a grey of 80 becomes 255 - 175 * 0.625 =
        // 145. Alpha is kept.
        if (hsbBrightness (text) < 4.0f * hsbBrightness (surface))
        {
            auto up = [] (juce::uint8 c) { return (juce::uint8) (255.0f - (255.0f - (float) c) * 0.625f); };
            return juce::Colour (up (text.getRed()), up (text.getGreen()), up (text.getBlue()), text.getAlpha());
        }
        return text;
    }

    juce::Colour dimmedBy (juce::Colour c, float factor)
    {
        return juce::Colour ((juce::uint8) (c.getRed() * factor), (juce::uint8) (c.getGreen() * factor),
                             (juce::uint8) (c.getBlue() * factor), c.getAlpha());
    }
}

KaraokeWindow::KaraokeWindow (LyricDialogHost& dialogHost, LyricDataModel& model, juce::String key, std::vector<int> sizes, bool header,
                              int fontSize, int initialTheme, DataModelStore& models)
    : fontSizes (std::move (sizes)),
      settingsKey (std::move (key)),
      host (dialogHost),
      lyricModel (model),
      lyricView (models),
      showHeader (header),
      theme (initialTheme),
      defaultFontSize (fontSize),
      defaultTheme (initialTheme),
      songInfo (models.Get<SongInfoDataModel> ("SongInfo"))
{
    setWantsKeyboardFocus (false);
    lyricView.setVisible (true);
    addAndMakeVisible (lyricView);

    // Lines have to be in the view before a current line is chosen, because rebuildLines clamps
    // the index to the lines it finds.
    rebuildLines (model);
    lyricView.setCurrentLine (lyricModel.getCurrentLineIndex());

    juce::StringArray parts;
    // The text is "theme,height,flag", and missing trailing parts fall back: "2" alone means theme
    // 2, the default height and no line colours. Without a valid settings tree all three defaults
    // apply.
    if (auto settings = host.lyricDialogSettings(); settings.isValid())
        parts.addTokens (settings[juce::Identifier (settingsKey)].toString(), ",", {});
    parts.removeEmptyStrings();
    parts.trim();
    int storedTheme = defaultTheme, storedSize = defaultFontSize;
    bool lineColours = false;
    if (! parts.isEmpty())
    {
        storedTheme = parts[0].getIntValue();
        storedSize = parts.size() > 1 ? parts[1].getIntValue() : defaultFontSize;
        lineColours = parts.size() > 2 && parts[2].getIntValue() != 0;
    }
    // A stored theme outside 0..3 is kept but changes no colour, so no background is ticked.
    theme = storedTheme;
    // Nothing is stored while restoring: settingsText reads all three choices from the live state,
    // so saving here would overwrite the stored height and flag before they are applied. For theme
    // 0 the header colours are still blank; songInfoChanged below fills them and applies the theme
    // again.
    setTheme (storedTheme, false);
    setFontSize (storedSize, false);
    lyricView.useLyricColours = lineColours;
    lyricView.repaint();

    trackInfo = std::make_shared<MusicTrackInfo>();
    // Called by hand to fetch the song that is already loaded, since the listener is registered
    // only afterwards.
    songInfoChanged (&songInfo);
    songInfo.addListener (this);
    lyricModel.addListener (this);
}

KaraokeWindow::~KaraokeWindow()
{
    // Both models are held by reference and may outlive this window, so neither may keep a pointer
    // to it.
    lyricModel.removeListener (this);
    songInfo.removeListener (this);
}

juce::Colour KaraokeWindow::themeColour (int index) const
{
    return findColour (ThemeColourTable::colourId (index));
}

//==============================================================================
void KaraokeWindow::setTheme (int newTheme, bool store)
{
    // Out-of-range values leave the theme, the colours and the settings untouched. Of the accepted
    // 0..3, only 0, the cover theme, reaches the default branch.
    if (newTheme < 0 || newTheme > 3)
        return;
    theme = newTheme;
    switch (theme)
    {
        case 2:
            lyricView.currentLineColour = juce::Colours::white.darker (0.05f);
            lyricView.otherLinesColour = juce::Colour (0xff808080);
            lyricView.backgroundColour = juce::Colour (0xff111111);
            break;
        case 3:
            lyricView.currentLineColour = juce::Colours::black;
            lyricView.otherLinesColour = juce::Colours::black.brighter (0.9f);
            lyricView.backgroundColour = juce::Colours::white.darker (0.1f);
            break;
        case 1:
        {
            const auto onSurface = themeColour (ThemeColourTable::onSurface);
            lyricView.currentLineColour = onSurface;
            lyricView.otherLinesColour = dimmedBy (onSurface, 1.0f / 1.7f);
            lyricView.backgroundColour = themeColour (ThemeColourTable::surface2);
            break;
        }
        default:
            applyCoverTheme();
            break;
    }
    lyricView.repaint();
    if (store)
        saveSettings();
}

// Takes background, primary and secondary from the first three header colours, so songInfoChanged
// must fill these first. The candidate that contrasts more with the background becomes the current
// line: the darker one on a light background, the lighter one on a dark one, and primary on a tie.
// Without a cover and with the built-in control surface 0xff363640, lightness is 118 / 510 = 0.23,
// so near-white marks the current line and grey the others.
void KaraokeWindow::applyCoverTheme()
{
    const auto background = headerColours[0], primary = headerColours[1], secondary = headerColours[2];
    const float lb = hslLightness (background), lp = hslLightness (primary), ls = hslLightness (secondary);
    juce::Colour current, other;
    if (lb >= 0.5f)
    {
        current = ls < lp ? secondary : primary;
        other = ls < lp ? primary : secondary;
    }
    else
    {
        current = ls > lp ? secondary : primary;
        other = ls > lp ? primary : secondary;
        if (lb + 0.2f > hslLightness (current))
        {
            float h, s, l;
            current.getHSL (h, s, l);
            current = juce::Colour::fromHSL (h, s, 0.3f, current.getAlpha() == 0 ? 0.0f : 1.0f);
        }
    }
    lyricView.currentLineColour = current;
    lyricView.otherLinesColour = other;
    lyricView.backgroundColour = background;
}

void KaraokeWindow::setFontSize (int height, bool store)
{
    lyricView.font = juce::Font ((float) height, juce::Font::plain);
    // The gap follows the text height up to a limit: height 30 gives 30, height 60 gives 42. Font
    // and gap are set before layoutLines so that the new layout can use them.
    lyricView.lineGap = juce::jmin ((int) lyricView.font.getHeight(), 42);
    lyricView.layoutLines();
    lyricView.setCurrentLine (lyricView.currentIndex);
    lyricView.repaint();
    if (store)
        saveSettings();
}

juce::String KaraokeWindow::settingsText() const
{
    return juce::String (theme) + "," + juce::String ((int) lyricView.font.getHeight()) + ","
         + (lyricView.useLyricColours ? "1" : "0");
}

// The local ValueTree shares its data with the host's tree, so setting the property here is
// enough. The null undo manager keeps view choices out of undo. Without valid settings the choice
// lasts as long as the window.
void KaraokeWindow::saveSettings()
{
    if (auto settings = host.lyricDialogSettings(); settings.isValid())
        settings.setProperty (juce::Identifier (settingsKey), settingsText(), nullptr);
}

void KaraokeWindow::rebuildLines (LyricDataModel& model)
{
    auto& lines = lyricView.lines;
    lines.clear();
    const auto& tree = model.tree;
    // A lone child with empty text stands for no lyrics and leaves the list empty. The view then
    // holds fewer lines than the tree has children, which lyricTreeChanged checks for.
    const bool onlyEmpty = tree.getNumChildren() == 1 && tree.getChild (0)[IDs::markerText].toString().isEmpty();
    if (! onlyEmpty)
        for (const auto& line : tree)
            lines.push_back ({ line[IDs::markerText].toString(), 0, 0,
                               ThemeColourTable::parseHex (line[IDs::markerColor].toString()) });

    lyricView.sectionsDirty = true;
    lyricView.layoutLines();
    // Pulls an index left over from a longer lyric back to the last line: index 7 with 5 lines
    // becomes 4. With no lines it becomes 0, which getCurrentLineText has to guard against.
    if (lyricView.currentIndex >= (int) lines.size())
        lyricView.setCurrentLine (juce::jmax ((int) lines.size() - 1, 0));
    if (lyricView.currentIndex <= 0)
        lyricView.scrollOffset = 0;
    lyricView.repaint();
}

juce::String KaraokeWindow::getCurrentLineText() const
{
    const int index = lyricView.currentIndex;
    if (! juce::isPositiveAndBelow (index, (int) lyricView.lines.size()))
        return {};
    return lyricView.lines[(size_t) index].text;
}

//==============================================================================
void KaraokeWindow::lyricsPresentChanged()
{
    // A line count of 1 still reports false.
    if (onLyricsPresent)
        onLyricsPresent (lyricModel.getNumLines() > 1);
}

void KaraokeWindow::lyricsReplaced (LyricDataModel& model, juce::ValueTree&, juce::UndoManager*)
{
    // A rebuild still waiting from earlier edits would repeat the work done here.
    cancelPendingUpdate();
    rebuildLines (model);
    // The model has already chosen the line under the playhead among the new
    // ones; it reports no change when that index stayed the same.
    lyricView.setCurrentLine (juce::jmax (0, model.getCurrentLineIndex()));
    lyricsPresentChanged();
}

void KaraokeWindow::lyricTreeChanged (LyricDataModel& model, juce::ValueTree& changed)
{
    // A line's own text and colour show at once; laying every line out again
    // waits for the end of the run of changes (a track closing the gaps of
    // thousands of lines changes each one's times in turn).
    auto& lines = lyricView.lines;
    // Tree positions can be used as view positions only while both counts match. After an
    // insertion or removal they differ, and the line waits for the full rebuild.
    if (changed.getParent() == model.tree && lines.size() == (size_t) model.tree.getNumChildren())
    {
        // Looked for from the last changed line on, round to it.
        const int n = model.tree.getNumChildren();
        int found = -1;
        for (int k = 0, from = juce::jlimit (0, n - 1, lastChangedLine); k < n && found < 0; ++k)
            if (model.tree.getChild ((from + k) % n) == changed)
                found = (from + k) % n;
        lastChangedLine = found;
        // A failed search leaves -1, which becomes a huge unsigned number and fails the bounds
        // test below.
        const auto index = (size_t) found;
        if (index < lines.size())
        {
            lines[index].text = changed[IDs::markerText].toString();
            lines[index].colour = ThemeColourTable::parseHex (changed[IDs::markerColor].toString());
        }
    }
    // Repeated triggers before the message loop gets round to it collapse into one
    // handleAsyncUpdate.
    triggerAsyncUpdate();
}

void KaraokeWindow::handleAsyncUpdate()
{
    rebuildLines (lyricModel);
    lyricsPresentChanged();
}

void KaraokeWindow::currentLineChanged (int index)
{
    lyricView.setCurrentLine (index);
}

// A null model or missing track info is replaced by an empty MusicTrackInfo, so the code below can
// read the tags without further checks.
void KaraokeWindow::songInfoChanged (SongInfoDataModel* model)
{
    trackInfo = model != nullptr ? model->getTrackInfo() : nullptr;
    if (trackInfo == nullptr)
        trackInfo = std::make_shared<MusicTrackInfo>();

    if (trackInfo->tags.coverBytes.empty())
        headerColours = { themeColour (ThemeColourTable::controlSurface), juce::Colours::white.darker (0.05f),
                          juce::Colours::grey, juce::Colours::grey, juce::Colours::grey };
    else
        headerColours = trackInfo->coverColours;

    // The texts are adapted to surface1, not to headerColours[0], because surface1 is what paint
    // puts behind them.
    const auto surface = themeColour (ThemeColourTable::surface1);
    titleColour = adaptToSurface (headerColours[1], surface);
    albumColour = adaptToSurface (headerColours[2], surface);
    artistColour = adaptToSurface (headerColours[3], surface);

    titleText = trackInfo->tags.title;
    albumText = trackInfo->tags.album;
    artistText = trackInfo->tags.artist;

    // Only the cover theme takes its colours from headerColours, so it is applied again once they
    // are final. Nothing is stored, as the user chose nothing.
    if (theme == 0)
        setTheme (0, false);
    repaint();
}

//==============================================================================
juce::PopupMenu KaraokeWindow::buildMenu() const
{
    juce::PopupMenu sizes;
    // The height doubles as the item id, so every size offered must be above 5, the highest of the
    // MenuIds; a size of 3 would be taken for the black theme.
    for (int size : fontSizes)
        sizes.addItem (size, juce::String (size), true, false);

    juce::PopupMenu backgrounds;
    backgrounds.addItem (blackThemeId, "Black", true, theme == 2);
    backgrounds.addItem (whiteThemeId, "White", true, theme == 3);
    backgrounds.addItem (uiThemeId, "UI theme", true, theme == 1);
    backgrounds.addItem (coverThemeId, "Cover art theme", true, theme == 0);

    juce::PopupMenu menu;
    menu.addSubMenu ("Change font size", sizes);
    menu.addSubMenu ("Change background", backgrounds);
    menu.addItem (lyricColoursId, "Use Lyric Colors", true, lyricView.useLyricColours);
    return menu;
}

void KaraokeWindow::handleMenuResult (int result)
{
    if (result == 0)
        return;
    // Theme ids are the theme number plus one: blackThemeId 3 sets theme 2. Renumbering either
    // side breaks this range test and the subtraction.
    if (result >= coverThemeId && result <= whiteThemeId)
    {
        // The flag is cleared before setTheme, which stores it along with the theme.
        if (result == coverThemeId)
            lyricView.useLyricColours = false;
        setTheme (result - 1, true);
        lyricView.repaint();
    }
    else if (result == lyricColoursId)
    {
        lyricView.useLyricColours = ! lyricView.useLyricColours;
        lyricView.repaint();
    }
    else
        setFontSize (result, true);
    // Toggling the line colours stores nothing by itself, so this call is what keeps that choice.
    saveSettings();
}

void KaraokeWindow::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled() || ! event.mods.isPopupMenu())
        return;
    auto menu = buildMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    // The menu answers after this function has returned, when the window may already be gone; the
    // safe pointer is null by then and the result is dropped.
    juce::Component::SafePointer<KaraokeWindow> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                        [safe] (int result)
                        {
                            if (safe != nullptr)
                                safe->handleMenuResult (result);
                        });
}

void KaraokeWindow::lookAndFeelChanged()
{
    // Of the four themes, only the UI theme reads its line and background colours from the
    // look-and-feel, so it is the one to fetch again.
    if (theme == 1)
        setTheme (1, false);
}

//==============================================================================
void KaraokeWindow::resized()
{
    // The header may take less than a third of the height: at 80 pixels it shows from height 241
    // and is hidden at 240. showHeader stays the owner's wish, while headerVisible holds the
    // outcome that paint uses.
    if (showHeader && 3 * headerHeight < getHeight())
    {
        // Growing past the limit again brings the header back.
        headerVisible = true;
        lyricView.setBounds (0, headerHeight, getWidth(), getHeight() - headerHeight);
    }
    else
    {
        headerVisible = false;
        lyricView.setBounds (getLocalBounds());
    }
}

void KaraokeWindow::paint (juce::Graphics& g)
{
    if (! headerVisible || trackInfo == nullptr)
        return;
    const int width = getWidth();
    const int height = juce::jmin (getHeight(), headerHeight);
    g.setColour (themeColour (ThemeColourTable::surface1));
    g.fillRect (0, 0, width, height);

    const int innerHeight = juce::jmax (height - 20, 0);
    int textWidth = juce::jmax (width - 60, 0);
    int textX = 30;
    const auto& cover = trackInfo->fullCover;
    if (cover.isValid() && cover.getWidth() > 0 && cover.getHeight() > 0)
    {
        // At width 500 the cover box is 60 wide and the gap 25, so the text starts at 115 and has
        // 355 pixels left. In a narrow window the box and then the gap shrink, down to 0.
        const int boxWidth = juce::jmax (juce::jmin (width - 60, headerHeight - 20), 0);
        const int gap = juce::jmin (textWidth - boxWidth, 25);
        // The smaller ratio fits the whole cover into the box without distortion: 600 x 300 is
        // scaled by 0.1 to 60 x 30 and centred, 15 pixels below the box's top.
        const float s = juce::jmin ((float) innerHeight / (float) cover.getHeight(), (float) boxWidth / (float) cover.getWidth());
        const float w = s * (float) cover.getWidth(), h = s * (float) cover.getHeight();
        g.drawImage (cover, juce::Rectangle<float> (30.0f + ((float) boxWidth - w) / 2.0f, 10.0f + ((float) innerHeight - h) / 2.0f, w, h));
        g.setColour (headerColours[2]);
        g.drawRoundedRectangle (28.0f, 8.0f, (float) boxWidth + 4.0f, (float) innerHeight + 4.0f, 4.0f, 2.0f);
        textX = 30 + boxWidth + gap;
        textWidth = textWidth - boxWidth - gap;
    }

    // text is a reference to a member string, which outlives this local array, so the titles are
    // not copied on each paint.
    struct Row { const juce::String& text; juce::Font font; juce::Colour colour; int y; };
    const Row rows[] = { { titleText, juce::Font (24.0f, juce::Font::plain), titleColour, 10 },
                         { albumText, juce::Font (18.0f, juce::Font::italic), albumColour, 36 },
                         { artistText, juce::Font (18.0f, juce::Font::plain), artistColour, 56 } };
    for (const auto& row : rows)
    {
        g.setFont (row.font);
        g.setColour (row.colour);
        g.drawText (row.text, textX, row.y, textWidth, innerHeight, juce::Justification::topLeft, true);
    }
}
