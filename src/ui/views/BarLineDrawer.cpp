/*
 * Paints the vertical lines of bars, beats and snap divisions over the owner component. The model
 * callbacks just take in new settings and ask for a repaint; the geometry is worked out afresh in
 * drawBarLines. That method starts from gridFirstBar and gridBarStep, which
 * BarTrack::paintBarRuler stores while it paints, so it follows what the bar track last showed.
 * Time maps to pixels through the visible range and the owner's own width.
 */
#include "views/BarLineDrawer.h"

#include "music/BarLineSearch.h"
#include "views/BarTrack.h"

#include <cmath>

BarLineDrawer::BarLineDrawer (juce::Component& ownerComponent, const BarTrack& track, ViewAreaDataModel& view,
                              BeatsDataModel& beatsModel)
    : owner (ownerComponent), barTrack (track), viewArea (view), beats (beatsModel)
{
    viewArea.listeners.add (this);
    beats.addListener (this);
}

// Both models are used again here to unregister, so they have to outlive the drawer.
BarLineDrawer::~BarLineDrawer()
{
    viewArea.listeners.remove (this);
    beats.removeListener (this);
}

void BarLineDrawer::repaintOwner()
{
    owner.repaint();
}

void BarLineDrawer::visibleRangeChanged (juce::Range<double>&) { repaintOwner(); }
void BarLineDrawer::zoomRefPointChanged (ZoomRefPoint) { repaintOwner(); }
void BarLineDrawer::barTimingsChanged (BeatTimingsPtr, bool, bool) { repaintOwner(); }

void BarLineDrawer::snappingChanged (SnappingValue value)
{
    if (showGrid && value != snapping)
    {
        snapping = value;
        repaintOwner();
    }
}

void BarLineDrawer::showGridChanged (bool show)
{
    showGrid = show;
    repaintOwner();
}

void BarLineDrawer::drawBarLines (juce::Graphics& g)
{
    const auto listPtr = beats.bars();
    if (listPtr == nullptr || listPtr->empty())
        return;
    const auto& list = *listPtr;
    const int n = (int) list.size();

    const int first = barTrack.gridFirstBar;
    const int step = barTrack.gridBarStep;
    if (first >= n)
        return;

    const auto range = viewArea.visibleRange.get();
    const double visibleStart = range.getStart(), visibleEnd = range.getEnd(), length = range.getLength();
    const double W = owner.getWidth();
    const float H = (float) owner.getHeight();
    auto xs = [&] (double t) { return W >= 1.0 && length > 0.0 ? t * W / length : 0.0; };

    const int startIndex = juce::jlimit (0, n - 1, first);
    const auto& p = list[(size_t) startIndex];
    if (visibleEnd <= p.time)
        return;

    // The walk ends at the bar line that holds the visible end.
    int endIndex = 0;
    while (endIndex < n && ! ((double) list[(size_t) endIndex].time >= visibleEnd + BarLineSearch::barTolerance))
        ++endIndex;
    endIndex = std::max (0, endIndex - 1);
    while (endIndex > 0 && list[(size_t) endIndex].beat != 1)
        --endIndex;

    // xs counts pixels from time 0, so the drawing is shifted left by the visible start. With 1000
    // pixels for 10 s and a view from 5 s, a bar at 12 s has x 1200 and lands on 700.
    const float m = (float) xs (visibleStart);
    g.addTransform (juce::AffineTransform::translation (-m, 0.0f));

    int thinning = 1;
    SnappingValue v = SnappingValue::Bar;
    if (showGrid)
    {
        v = snapping == SnappingValue::Auto ? fallbackSnapping : snapping;
        const auto ts = beats.getTimeSignatureAt (p.time);
        int u = 1;
        if (v == SnappingValue::HalfNote)
        {
            // Counts the half notes begun in a bar of q quarters: 4/4 gives q 4 and u 2, 3/4 gives
            // q 3 and also 2. Without the small subtraction a q of exactly 4 would count as 3.
            const double q = ts.denominator < 1 ? 0.0 : ts.numerator * 4.0 / ts.denominator;
            u = q > 0.0 ? (int) std::floor (q * 0.5 - 0.00005) + 1 : 1;
        }
        else
            u = beats.getSnapDivisionsPerBar (ts.numerator, v);
        if (startIndex + 1 < n)
        {
            const double a = xs (p.time), b = xs (list[(size_t) startIndex + 1].time);
            // Halves the divisions until they are at least 12 pixels apart, judged on the first
            // bar alone. A 100-pixel bar with 16 divisions gives 6.25, then 12.5 with 8, so
            // thinning ends at 2. From 3 or fewer it doubles once more and stops, which leaves
            // such a bar undivided.
            while (u >= 2)
            {
                if ((b - a) / u >= 12.0)
                    break;
                thinning *= 2;
                if (u <= 3)
                    break;
                u /= 2;
            }
        }
    }

    // Once the bar track skips bars there is no room inside them, so divisions are left out.
    const bool subdivide = step == 1 && (int) v > 1;

    int colourId = barLineColourId;
    if (barTrack.editBarTimesMode)
        colourId = editBarTimesColourId;
    else if (barTrack.editFixedBpmMode)
        colourId = editFixedBpmColourId;
    const auto base = barTrack.findColour (colourId);
    const auto barColour = base.withAlpha ((juce::uint8) 0xff);
    const auto beatColour = base.withAlpha ((juce::uint8) 0xe6);
    const auto subColour = base.withAlpha ((juce::uint8) 0x80);

    // Starting at step lets the first bar pass the modulo test below.
    int counter = step;
    for (int i = startIndex; i < n && list[(size_t) i].time < (float) visibleEnd && i <= endIndex; ++i, ++counter)
    {
        if (step != 0 && counter % step != 0)
            continue;
        const auto& e = list[(size_t) i];
        const float x = (float) xs (e.time);
        g.setColour (barColour);
        g.fillRect (juce::Rectangle<float> (x, 0.25f, 0.5f, H));

        if (! subdivide || ! showGrid || i + 1 >= n)
            continue;
        const auto ts = beats.getTimeSignatureAt (e.time);
        const double q = ts.denominator < 1 ? 0.0 : ts.numerator * 4.0 / ts.denominator;
        const double E = x, L2 = xs (list[(size_t) i + 1].time);
        if (v == SnappingValue::HalfNote)
        {
            g.setColour (beatColour);
            int j = 1;
            for (int N = 2; N < q - 0.0001; N += 2, ++j)
                if (j % thinning == 0)
                    g.fillRect (juce::Rectangle<float> ((float) (E + (L2 - E) * N / q + 0.25), 0.0f, 0.5f, H));
        }
        else
        {
            const int M = beats.getSnapDivisionsPerBar (ts.numerator, v);
            if (ts.numerator <= 0)
                continue;
            const int count = M / thinning;
            if (count < 2)
                continue;
            // Divisions in one beat: 16 in 4/4 give 4, so j 4, 8 and 12 take the beat colour and
            // the rest the fainter one.
            const int per = std::max (1, count / ts.numerator);
            for (int j = 1; j < count; ++j)
            {
                g.setColour (count <= ts.numerator || j % per == 0 ? beatColour : subColour);
                g.fillRect (juce::Rectangle<float> ((float) (E + (L2 - E) * j / count + 0.25), 0.0f, 0.5f, H));
            }
        }
    }

    // Takes back the shift, so later drawing with the same context is not displaced.
    g.addTransform (juce::AffineTransform::translation (m, 0.0f));
}
