/*
 * Turns a marker's stored chord label into a chord symbol and draws it to fit the box it is given.
 * The label in the tree stays untransposed; formatLabel applies transposition, key and notation,
 * and the one-line result is cached in m_displayText. Tree changes, setText and the track's calls
 * to updateDisplayText refresh that cache, so m_transpose and m_notation must be set before such a
 * call. The stacked form for narrow boxes is not cached but built while painting.
 */
#include "markers/ChordMarker.h"

#include "core/Identifiers.h"
#include "look/MarkerTracksScale.h"
#include "markers/ChordLabelParts.h"
#include "markers/ChordMarkerTrack.h"
#include "music/ChordNames.h"
#include "music/ChordSymbol.h"

#include <cmath>

namespace
{
    constexpr juce::juce_wchar repeatSign = 0xa3;

    juce::String formatLabel (const juce::String& label, int transpose, int keyIndex, int notation, bool stacked)
    {
        juce::String result;
        const auto shown = juce::String (transposeChordLabel (label.toStdString(), transpose));
        formatChordSymbol (result, shown, (unsigned int) juce::jmax (0, keyIndex), notation, stacked ? 1 : 0);
        return result;
    }

    // Rounds the four edges rather than position and size, so boxes that share an edge still share
    // it: x from 0.4 to 10.6 becomes 0 to 11.
    juce::Rectangle<int> snapped (juce::Rectangle<float> r)
    {
        return juce::Rectangle<int>::leftTopRightBottom (juce::roundToInt (r.getX()), juce::roundToInt (r.getY()),
                                                         juce::roundToInt (r.getRight()), juce::roundToInt (r.getBottom()));
    }
}

ChordMarker::ChordMarker (const juce::ValueTree& markerTree, MarkerTrackBase* track)
    : GenericMarker (markerTree, track)
{
    initialiseLook();
}

ChordMarker::ChordMarker (const GenericMarker& prototype)
    : GenericMarker (prototype)
{
    if (auto* chord = dynamic_cast<const ChordMarker*> (&prototype))
    {
        // Copied before initialiseLook, which formats the label only while m_displayText is empty,
        // so a copy keeps the symbol its prototype showed.
        m_transpose = chord->m_transpose;
        m_displayText = chord->m_displayText;
        m_notation = chord->m_notation;
    }
    initialiseLook();
}

void ChordMarker::initialiseLook()
{
    labelAlignment = 0;
    fontHeightFactor = 0.8f;
    roundedShape = false;
    if (m_displayText.isEmpty())
        m_displayText = formatLabel (markerText.get(), m_transpose, trackKeyIndex(), m_notation, false);
}

int ChordMarker::trackKeyIndex() const
{
    if (auto* track = dynamic_cast<ChordMarkerTrack*> (owner))
        return track->m_keyIndex;
    return 0;
}

void ChordMarker::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != state)
        return;
    markerChanged();
    if (property == IDs::markerText)
    {
        // This listener can run before the cached text hears of the change (undo, redo, edits by others).
        markerText.forceUpdateOfCachedValue();
        m_displayText = formatLabel (markerText.get(), m_transpose, trackKeyIndex(), m_notation, false);
    }
}

void ChordMarker::setText (const juce::String& text, juce::UndoManager* um)
{
    // A label the chord editor cannot read would be stored as garbage: keep the chord it had.
    if (! ChordLabelParts::isUsableLabel (text))
        return;
    GenericMarker::setText (text, um);
    // Changes nothing when the tree listener has already refreshed the cached text.
    updateDisplayText (trackKeyIndex());
}

juce::String ChordMarker::getDisplayText() { return m_displayText; }

void ChordMarker::updateDisplayText (int keyIndex)
{
    const auto text = formatLabel (markerText.get(), m_transpose, keyIndex, m_notation, false);
    if (text != m_displayText)
    {
        m_displayText = text;
        markerChanged();
    }
}

void ChordMarker::paintText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                             juce::Justification justification)
{
    const float s = markerTracksScaleFactor;
    auto boxF = area.translated (0.0f, std::trunc (10.0f * s));
    boxF.setHeight (boxF.getHeight() - juce::jmin (boxF.getHeight(), 2.0f));
    const auto box = snapped (boxF);

    // The width picks the form: the full text above half of labelTextWidth, a dash up to 6 pixels,
    // and in between NC for "N" or the stacked symbol.
    if ((float) box.getWidth() > (float) labelTextWidth * 0.5f)
    {
        g.drawFittedText (text, box, text[0] == repeatSign ? juce::Justification::centred : justification, 3, 0.1f);
        return;
    }
    if (box.getWidth() <= 6)
    {
        g.drawFittedText ("-", box, justification, 1);
        return;
    }
    if (markerText.get() == "N")
    {
        g.drawFittedText ("NC", box, justification, 3, 0.1f);
        return;
    }

    const auto stacked = formatLabel (markerText.get(), m_transpose, trackKeyIndex(), m_notation, true);
    const auto lines = juce::StringArray::fromLines (stacked);
    const int L = lines.size();
    const int k = juce::jmin (L, 3);
    if (k < 1)
        return;
    // At most three lines share the height: 60 pixels and two lines give K = 30. The return above
    // keeps the divisor from being zero.
    const int K = (int) std::trunc ((float) box.getHeight() / (float) k);
    if (owner != nullptr)
        g.setFont (owner->getMarkerFont (K));
    const int top = L > 1 ? box.getY() - (int) std::trunc (20.0f * s) : box.getY();
    if (L == 1)
        g.drawFittedText (stacked, { box.getX(), top, box.getWidth(), box.getHeight() }, justification, 3, 0.1f);
    else
    {
        int y = top;
        // The second line starts K + 1 below the first, later ones K - 4 below the one before:
        // with top 0 and K 20 they start at 0, 21 and 37.
        for (int i = 0; i < L; ++i)
        {
            if (i == 1)
                y = top + K + 1;
            else if (i > 1)
                y += K - 4;
            g.drawFittedText (lines[i], { box.getX(), y, box.getWidth(), box.getHeight() }, juce::Justification::top, k, 0.1f);
        }
    }
    // The stacked lines changed the font of g; later drawing expects the label font again.
    if (owner != nullptr)
        g.setFont (owner->getLabelFont());
}

std::unique_ptr<GenericMarker> createChordMarker (const juce::ValueTree& tree, MarkerTrack* track)
{
    return std::make_unique<ChordMarker> (tree, track);
}
