/*
 * Keeps one row for each stem that is shown and writes what is done to the rows back to the stems
 * model. A new source, or a change of hidden stems or order, rebuilds the rows from the mixer and
 * the stems tree; new rows have no bounds, so resized() must follow a rebuild. Dragging a boundary
 * works the other way and turns pixel heights into saved scales. Reordering runs through
 * updateDropIndex(), paint() and finishDrop(), which share dropIndex. A row's stemIndex is its
 * mixer track, which can differ from its place in stemHeaders.
 */
#include "views/AudioTrackHeader.h"
#include "audio/AudioDataModel.h"
#include "rt/MultiMixer.h"
#include "document/MarkerLabelSet.h"
#include "core/Identifiers.h"
#include "views/WaveformView.h"
#include "views/WaveformViewHost.h"

#include <algorithm>
#include <numeric>

AudioTrackHeader::AudioTrackHeader (WaveformViewHost& viewHost, const juce::String& title, StemsDataModel& stems,
                                    AudioDataModel& audio, Menu contextMenu)
    : TrackHeader (viewHost, title, nullptr, {}, std::move (contextMenu)), stemsModel (stems), audioModel (audio),
      audioLabelSet (stems.getAudioLabelSet()), player (viewHost.player())
{
    if (player != nullptr)
        player->addListener (this);
    stemsModel.addListener (this);
}

AudioTrackHeader::~AudioTrackHeader()
{
    if (player != nullptr)
        player->removeListener (this);
    stemsModel.removeListener (this);
    // The rows were built with a reference to this header, so they go while it is still whole, and
    // the raw pointer to one of them is dropped first.
    draggedStemHeader = nullptr;
    stemHeaders.clear();
}

juce::Colour AudioTrackHeader::colourForName (const juce::String& name) const
{
    const auto fallback = findColour (WaveformView::waveformColourId);
    return audioLabelSet != nullptr ? audioLabelSet->getColourForText (name, fallback) : fallback;
}

// A missing tree child or StemOrder counts as 0, and equal orders fall back to the track index.
// Orders 2, 0, 0 for tracks 0, 1, 2 give the sequence 1, 2, 0; a song without orders keeps its
// track order.
bool AudioTrackHeader::isStemOrderedBefore (int a, int b) const
{
    auto orderOf = [this] (int i) {
        auto t = stemsModel.tree.getChild (i);
        return t.isValid() ? (int) t.getProperty (IDs::StemOrder, 0) : 0;
    };
    const int oa = orderOf (a), ob = orderOf (b);
    return oa != ob ? oa < ob : a < b;
}

void AudioTrackHeader::rebuildStemHeaders (MultiMixer& mixer)
{
    const int n = mixer.getNumTracks();
    const int modelCount = stemsModel.getNumStemTracks();
    std::vector<int> visible;
    for (int i = 0; i < n; ++i)
    {
        // Tracks past the model's stems have no StemIgnore flag and can't be hidden by it.
        if (i < modelCount && (bool) stemsModel.tree.getChild (i).getProperty (IDs::StemIgnore, false))
            continue;
        const bool hasSource = i < (int) mixer.sources.size() && mixer.sources[(size_t) i] != nullptr;
        if (! hasSource || mixer.trackChannels[(size_t) i] <= 0)
            continue;
        visible.push_back (i);
    }
    std::stable_sort (visible.begin(), visible.end(), [this] (int a, int b) { return isStemOrderedBefore (a, b); });

    // The old rows are about to be deleted, so a drag in progress ends here; otherwise
    // draggedStemHeader would dangle.
    draggedStemHeader = nullptr;
    dropIndex = -1;
    stemHeaders.clear();

    // Counted over the mixer's tracks in track order, hidden ones included: channel counts 2, 1, 2
    // give 0, 2, 3.
    std::vector<int> firstChannels ((size_t) n, 0);
    for (int i = 1; i < n; ++i)
        firstChannels[(size_t) i] = firstChannels[(size_t) i - 1] + juce::jmax (0, mixer.trackChannels[(size_t) i - 1]);
    // Only shown rows count here, so hiding a stem leaves more pixels per channel for the others.
    totalStemChannels = 0;
    for (int i : visible)
        totalStemChannels += mixer.trackChannels[(size_t) i];

    // The soloed stem: the only unmuted one among the tracks with a source.
    const int gains = (int) mixer.trackChannels.size();
    int withSource = 0, unmuted = 0, lastUnmuted = -1;
    for (int i = 0; i < n; ++i)
    {
        if (i >= (int) mixer.sources.size() || mixer.sources[(size_t) i] == nullptr)
            continue;
        ++withSource;
        const bool muted = i < gains && mixer.isTrackMuted (i);
        if (! muted)
        {
            ++unmuted;
            lastUnmuted = i;
        }
    }
    // With sources on tracks 0, 1 and 2 and mutes on 0 and 2 this gives 1. Two unmuted tracks, or
    // none, give -1, which matches no row. Hidden tracks take part, so a hidden unmuted one also
    // prevents the solo mark.
    const int soloed = withSource > 0 && unmuted == 1 ? lastUnmuted : -1;

    for (int i : visible)
    {
        auto child = stemsModel.tree.getChild (i);
        const auto name = i < modelCount ? child.getProperty (IDs::StemDisplayName).toString() : juce::String();
        auto row = std::make_unique<stemTrackHeader> (*this);
        row->init (i, firstChannels[(size_t) i], name, colourForName (name), mixer.trackChannels[(size_t) i], i == soloed,
                   mixer.isTrackMuted (i));
        // A song saved without heights shows its rows at their plain size.
        row->heightScale = i < modelCount ? (double) child.getProperty (IDs::StemHeightScale, 1.0) : 20.0;
        addAndMakeVisible (*row);
        stemHeaders.push_back (std::move (row));
    }
}

// Without a stems mixer the old rows stay as they are. Laying out the new ones is left to the
// caller.
void AudioTrackHeader::rebuildFromModel()
{
    if (auto mixer = audioModel.getStemsMixer())
        rebuildStemHeaders (*mixer);
}

void AudioTrackHeader::viewColoursChanged()
{
    rowListeners.call ([] (RowListener& l) { l.stemRowColoursChanged(); });
}

void AudioTrackHeader::rowsLaidOut()
{
    rowListeners.call ([] (RowListener& l) { l.stemRowsLaidOut(); });
}

// The title label's box less the title strip, 12 pixels at the bottom and 2 at the left, then less
// the label's border. A borderless label 200 pixels high leaves 173.
juce::Rectangle<int> AudioTrackHeader::getStemArea() const
{
    auto area = titleLabel.getBounds();
    area.removeFromTop (juce::jmin (area.getHeight(), titleStripHeight));
    area.removeFromBottom (juce::jmin (area.getHeight(), 12));
    area.removeFromLeft (juce::jmin (area.getWidth(), 2));
    return titleLabel.getBorderSize().subtractedFrom (area);
}

// Whole pixels only: 173 pixels for 4 channels give 43, and resized() leaves the spare pixel to
// the bottom row.
int AudioTrackHeader::getPixelsPerChannel() const
{
    return totalStemChannels > 0 ? getStemArea().getHeight() / totalStemChannels : 0;
}

void AudioTrackHeader::resized()
{
    TrackHeader::resized();
    if (! stemsShown || audioModel.getStemsMixer() == nullptr || totalStemChannels <= 0)
        return;
    const auto area = getStemArea();
    const int perChannel = area.getHeight() / totalStemChannels;
    if (perChannel < 1)
        return;
    const int y0 = area.getY(), A = area.getHeight();
    int y = y0;
    for (size_t i = 0; i < stemHeaders.size(); ++i)
    {
        auto& row = *stemHeaders[i];
        // The last row takes what is left, which absorbs rounding and scales that don't add up. If
        // the rows above already overrun the area, its top is held at the bottom edge and its
        // height becomes 0, not negative.
        if (i + 1 == stemHeaders.size())
        {
            const int top = juce::jmin (y, y0 + A);
            row.setBounds (area.getX(), top, area.getWidth(), y0 + A - top);
        }
        else
        {
            const int h = juce::roundToInt (perChannel * row.numChannels * row.heightScale);
            row.setBounds (area.getX(), y, area.getWidth(), juce::jmax (0, h));
            y += juce::jmax (0, h);
        }
    }
}

void AudioTrackHeader::paint (juce::Graphics& g)
{
    TrackHeader::paint (g);
    if (player == nullptr || ! player->isUsingStems() || stemHeaders.empty())
        return;
    const auto lime = juce::Colour (dropLineColour);
    const auto line = findColour (surface2ColourId).brighter (0.2f);
    const auto first = stemHeaders.front()->getBounds();
    if (dropIndex == 0)
    {
        g.setColour (lime);
        g.drawLine ((float) first.getX(), (float) first.getY(), (float) first.getRight(), (float) first.getY(), 2.0f);
    }
    // Gap k lies under row k - 1, so this covers gaps 1 up to the number of rows. Gap 0, above the
    // first row, has no divider and is drawn above only as a drop position.
    for (size_t k = 1; k <= stemHeaders.size(); ++k)
    {
        const auto r = stemHeaders[k - 1]->getBounds();
        const bool drop = (int) k == dropIndex;
        g.setColour (drop ? lime : line);
        g.drawLine ((float) r.getX(), (float) r.getBottom(), (float) r.getRight(), (float) r.getBottom(), drop ? 2.0f : 1.0f);
    }
    const int bottom = stemHeaders.back()->getBottom();
    g.setColour (findColour (surface2ColourId));
    g.fillRect (0, bottom, getWidth(), getHeight() - bottom);
}

void AudioTrackHeader::sourceChanged (std::shared_ptr<juce::PositionableAudioSource> source, bool isStems)
{
    titleLabel.setJustificationType (isStems ? juce::Justification::topLeft : juce::Justification::centredLeft);
    stemsShown = isStems;
    // The rows come from the new source itself, not from audioModel. A source that isn't a
    // MultiMixer leaves no rows even when isStems is true.
    auto* mixer = dynamic_cast<MultiMixer*> (source.get());
    if (isStems && mixer != nullptr)
        rebuildStemHeaders (*mixer);
    else
    {
        draggedStemHeader = nullptr;
        dropIndex = -1;
        stemHeaders.clear();
        totalStemChannels = 0;
    }
    viewColoursChanged();
    resized();
    repaint();
}

// Matches the track index, not the position in stemHeaders, which differs once rows are reordered
// or hidden. dontSendNotification keeps this display update from being handled as a click.
void AudioTrackHeader::stemMuteChanged (int index, bool muted)
{
    for (auto& row : stemHeaders)
        if (row->stemIndex == index)
            row->muteButton.setToggleState (muted, juce::dontSendNotification);
}

void AudioTrackHeader::stemSoloChanged (int index, bool soloed)
{
    for (auto& row : stemHeaders)
        if (row->stemIndex == index)
            row->soloButton.setToggleState (soloed, juce::dontSendNotification);
}

// Which stem changed doesn't matter: hiding or showing one alters the channel total and with it
// the height of the other rows.
void AudioTrackHeader::stemIgnoreChanged (int, bool)
{
    if (! stemsShown || audioModel.getStemsMixer() == nullptr)
        return;
    rebuildFromModel();
    resized();
    viewColoursChanged();
    repaint();
}

void AudioTrackHeader::stemOrderChanged()
{
    if (! stemsShown || audioModel.getStemsMixer() == nullptr)
        return;
    rebuildFromModel();
    resized();
    viewColoursChanged();
}

// Recolours the existing rows by their label text instead of rebuilding them, so their bounds and
// a drag in progress survive.
void AudioTrackHeader::refreshTrackColours()
{
    for (auto& row : stemHeaders)
    {
        row->stemColour = colourForName (row->nameLabel.getText());
        row->nameLabel.setColour (juce::Label::textColourId, row->stemColour);
    }
    viewColoursChanged();
    repaint();
}

void AudioTrackHeader::editLabelSet()
{
    // The editor may answer after this header is gone, so the callback checks a SafePointer before
    // using it.
    juce::Component::SafePointer<AudioTrackHeader> safe (this);
    host.showLabelSetEditor ("Audio Label-Color Scheme Editor", audioLabelSet, nullptr, this, "Refresh track colors and re-order as above",
          [safe] (int, bool apply, std::shared_ptr<MarkerLabelSet>) {
              if (! apply || safe == nullptr)
                  return;
              safe->refreshTrackColours();
              if (safe->stemsShown)
                  safe->stemsModel.reorderStemsByLabelSet();
          },
          "Stems");
}

// Moves the line between two rows by delta pixels: what one row gains the other loses. With
// fromTop the line is the row's upper edge, which is fixed for the first row. The last row's lower
// edge has no neighbour, so only that row changes size.
void AudioTrackHeader::moveStemBoundary (stemTrackHeader& row, int delta, bool fromTop)
{
    auto it = std::find_if (stemHeaders.begin(), stemHeaders.end(), [&] (const auto& p) { return p.get() == &row; });
    if (it == stemHeaders.end())
        return;
    const size_t at = (size_t) (it - stemHeaders.begin());
    constexpr int minHeight = 15;
    stemTrackHeader* upper = nullptr;
    stemTrackHeader* lower = nullptr;
    if (fromTop)
    {
        if (at == 0)
            return;
        upper = stemHeaders[at - 1].get();
        lower = &row;
    }
    else
    {
        upper = &row;
        lower = at + 1 < stemHeaders.size() ? stemHeaders[at + 1].get() : nullptr;
    }

    if (lower == nullptr)
        upper->setSize (upper->getWidth(), juce::jmax (minHeight, upper->getHeight() + delta));
    else
    {
        // With heights 40 and 30, a delta of 20 would leave the lower row 10 pixels, so applied
        // becomes 15 and the rows end at 55 and 15. A delta of -30 would leave the upper row 10,
        // so applied becomes -25 and they end at 15 and 55.
        int applied;
        if (upper->getHeight() + delta < minHeight)
        {
            applied = minHeight - upper->getHeight();
            upper->setSize (upper->getWidth(), minHeight);
        }
        else
        {
            applied = lower->getHeight() - delta < minHeight ? lower->getHeight() - minHeight : delta;
            upper->setSize (upper->getWidth(), upper->getHeight() + applied);
        }
        lower->setBounds (lower->getX(), lower->getY() + applied, lower->getWidth(), juce::jmax (0, lower->getHeight() - applied));
    }

    const int perChannel = getPixelsPerChannel();
    if (totalStemChannels <= 0 || perChannel < 1)
        return;
    for (auto& r : stemHeaders)
    {
        if (r->numChannels <= 0)
            continue;
        // The inverse of the height sum in resized(): a two-channel row 129 pixels high at 43
        // pixels per channel gets 129 / 86 = 1.5.
        r->heightScale = (double) r->getHeight() / (double) (r->numChannels * perChannel);
        stemsModel.setStemHeightScale (r->stemIndex, r->heightScale);
    }
    rowsLaidOut();
}

// The result is a gap number, not a row. If row 1 spans y 50 to 90, y 60 gives 1 (above it) and y
// 80 gives 2 (below it). Points outside the rows, such as the title strip, give -1.
int AudioTrackHeader::dropIndexAt (juce::Point<int> p) const
{
    if (! stemsShown || ! getLocalBounds().contains (p))
        return -1;
    for (size_t k = 0; k < stemHeaders.size(); ++k)
    {
        const auto r = stemHeaders[k]->getBounds();
        if (r.contains (p))
            return p.y < r.getY() + r.getHeight() / 2 ? (int) k : (int) k + 1;
    }
    return -1;
}

void AudioTrackHeader::updateDropIndex (const juce::MouseEvent& e)
{
    const int index = dropIndexAt (e.getEventRelativeTo (this).getPosition());
    if (index != dropIndex)
    {
        dropIndex = index;
        repaint();
    }
}

void AudioTrackHeader::finishDrop()
{
    if (draggedStemHeader != nullptr && dropIndex != -1)
    {
        auto it = std::find_if (stemHeaders.begin(), stemHeaders.end(),
                                [this] (const auto& p) { return p.get() == draggedStemHeader; });
        const int p = (int) (it - stemHeaders.begin());
        if (it != stemHeaders.end() && dropIndex != p)
        {
            auto row = std::move (*it);
            stemHeaders.erase (it);
            int target = dropIndex;
            // Taking the row out moves the gaps behind it up by one. Dragging A in A B C to gap 2
            // gives target 1 and so B A C; the gap right below the row puts it back where it was.
            if (p < target)
                --target;
            stemHeaders.insert (stemHeaders.begin() + juce::jlimit (0, (int) stemHeaders.size(), target), std::move (row));
            for (size_t n = 0; n < stemHeaders.size(); ++n)
            {
                // Shown rows are renumbered from 0 in their new sequence, while hidden stems keep
                // their old StemOrder. The null undo manager means the move can't be undone
                // through the tree.
                auto child = stemsModel.tree.getChild (stemHeaders[n]->stemIndex);
                if (child.isValid())
                    child.setProperty (IDs::StemOrder, (int) n, nullptr);
            }
            resized();
            viewColoursChanged();
        }
    }
    // Also reached when nothing moved, so the drop line disappears after a drag that ended outside
    // the rows.
    draggedStemHeader = nullptr;
    dropIndex = -1;
    repaint();
}

void AudioTrackHeader::resetStemHeights()
{
    if (! stemsShown)
        return;
    // The scales go to the model first because rebuildFromModel() replaces these rows. Hidden
    // stems have no row and keep their scale.
    for (auto& row : stemHeaders)
        stemsModel.setStemHeightScale (row->stemIndex, 1.0);
    rebuildFromModel();
    resized();
    rowsLaidOut();
}
