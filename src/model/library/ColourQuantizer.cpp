/*
 * Reduces an image to a small palette by median cut. Pixels are counted in a coarse colour
 * histogram, and one box around the used bins is split again and again: first the box with the
 * most pixels, later the one with the greatest count times volume. Boxes only point to the
 * histogram, which lives as long as quantizeColours, so their counts and averages are cached
 * before it ends. paletteFromColourMap relies on those cached counts.
 */
#include "library/ColourQuantizer.h"

#include <algorithm>
#include <stdexcept>

using namespace ColourQuantizer;

int64_t VBox::volume() const
{
    if (isEmptyOfBins())
        return 0;
    // Both bounds are inclusive, hence the + 1. The cast on the first factor makes the whole
    // product 64-bit.
    return (int64_t) (r2 - r1 + 1) * (g2 - g1 + 1) * (b2 - b1 + 1);
}

int VBox::getCount() const
{
    // Besides saving the triple loop, this return is what lets a box be asked for its count after
    // its histogram pointer has been cleared.
    if (countKnown)
        return count;
    int total = 0;
    if (! isEmptyOfBins())
        for (int r = r1; r <= r2; ++r)
            for (int g = g1; g <= g2; ++g)
                for (int b = b1; b <= b2; ++b)
                    total += histogram[histogramIndex (r, g, b)];
    count = total;
    countKnown = true;
    return count;
}

Rgb VBox::getAverage() const
{
    if (averageKnown)
        return average;
    double total = 0, rsum = 0, gsum = 0, bsum = 0;
    if (! isEmptyOfBins())
        for (int r = r1; r <= r2; ++r)
            for (int g = g1; g <= g2; ++g)
                for (int b = b1; b <= b2; ++b)
                {
                    // Each bin stands for 8 colour values and counts with its centre: bin 3 covers
                    // 24 to 31 and enters as 3.5 * 8 = 28.
                    const double h = histogram[histogramIndex (r, g, b)];
                    total += h;
                    rsum += h * (r + 0.5) * 8;
                    gsum += h * (g + 0.5) * 8;
                    bsum += h * (b + 0.5) * 8;
                }
    // A box without pixels gets the middle of its range instead of a division by zero: bins 2 to 5
    // give 8 * 8 / 2 = 32.
    if (total > 0)
        average = { (uint8_t) (int) (rsum / total), (uint8_t) (int) (gsum / total), (uint8_t) (int) (bsum / total) };
    else
        average = { (uint8_t) (int) (8 * (r1 + r2 + 1) / 2.0), (uint8_t) (int) (8 * (g1 + g2 + 1) / 2.0),
                    (uint8_t) (int) (8 * (b1 + b2 + 1) / 2.0) };
    averageKnown = true;
    return average;
}

VBox VBoxQueue::pop()
{
    // Sorting waits until a box is taken; the order is ascending, so the greatest box is at the
    // back. The queue must not be empty here. The product needs 64 bits: a million pixels in a box
    // of 32768 bins is over 32 billion.
    if (! sorted)
    {
        if (order == Order::byCount)
            std::sort (boxes.begin(), boxes.end(), [] (const VBox& a, const VBox& b) { return a.getCount() < b.getCount(); });
        else
            std::sort (boxes.begin(), boxes.end(), [] (const VBox& a, const VBox& b)
                       { return (int64_t) a.getCount() * a.volume() < (int64_t) b.getCount() * b.volume(); });
        sorted = true;
    }
    VBox last = boxes.back();
    boxes.pop_back();
    return last;
}

namespace
{
    // Counts the pixels in one plane of the box, at position i on the chosen axis (0 is r, 1 is g,
    // 2 is b).
    int sliceSum (const VBox& box, int axis, int i)
    {
        int sum = 0;
        const int* h = box.histogram;
        if (axis == 0)
        {
            for (int g = box.g1; g <= box.g2; ++g)
                for (int b = box.b1; b <= box.b2; ++b)
                    sum += h[histogramIndex (i, g, b)];
        }
        else if (axis == 1)
        {
            for (int r = box.r1; r <= box.r2; ++r)
                for (int b = box.b1; b <= box.b2; ++b)
                    sum += h[histogramIndex (r, i, b)];
        }
        else
        {
            for (int r = box.r1; r <= box.r2; ++r)
                for (int g = box.g1; g <= box.g2; ++g)
                    sum += h[histogramIndex (r, g, i)];
        }
        return sum;
    }

    // Splits a box at the pixel median of its longest side.
    std::pair<VBox, VBox> cut (const VBox& box)
    {
        const int rw = box.r2 - box.r1 + 1, gw = box.g2 - box.g1 + 1, bw = box.b2 - box.b1 + 1;
        // On equal sides r is preferred to g, and g to b.
        const int axis = rw >= std::max (gw, bw) ? 0 : (gw >= bw ? 1 : 2);
        const int first = axis == 0 ? box.r1 : axis == 1 ? box.g1 : box.b1;
        const int last = axis == 0 ? box.r2 : axis == 1 ? box.g2 : box.b2;

        std::vector<int> partial ((size_t) (last - first + 1));
        int total = 0;
        for (int i = first; i <= last; ++i)
        {
            total += sliceSum (box, axis, i);
            partial[(size_t) (i - first)] = total;
        }
        auto inRange = [&] (int d) { return d >= first && d <= last; };
        auto partialAt = [&] (int d) { return inRange (d) ? partial[(size_t) (d - first)] : 0; };

        // Finds the first position where the running total exceeds half of the pixels.
        int i = first;
        while (i <= last && ! (partialAt (i) > total / 2))
            ++i;
        if (i > last)
            throw std::runtime_error ("vbox1 not defined; shouldnt happen!");

        // The cut goes into the middle of the longer side of the median, not onto the median. For
        // bins 4 to 9 with running totals 10, 30, 60, 70, 90, 100 the median is 6, left is 2 and
        // right is 3, so d is 7 and the halves hold 70 and 30 pixels.
        const int left = i - first, right = last - i;
        int d = left <= right ? std::min (last - 1, (int) (i + right / 2.0))
                              : std::max (first, (int) (i - 1 - left / 2.0));
        // Moves the cut up to a bin that gives the lower half some pixels. In a box one bin wide,
        // d starts below first and ends on it; the second half then has no bins and a count of 0.
        while (! inRange (d) || partialAt (d) == 0)
            ++d;
        if (total - partialAt (d) == 0)
            while (partialAt (d - 1) > 0)
                --d;

        VBox a = box, b = box;
        // The halves are copies of the parent and would otherwise go on reporting its count and
        // average.
        for (auto* half : { &a, &b })
        {
            half->averageKnown = false;
            half->countKnown = false;
        }
        int& aLast = axis == 0 ? a.r2 : axis == 1 ? a.g2 : a.b2;
        int& bFirst = axis == 0 ? b.r1 : axis == 1 ? b.g1 : b.b1;
        // The lower half includes bin d and the upper one starts right after it, so no bin is lost
        // or counted twice.
        aLast = d;
        bFirst = d + 1;
        return { a, b };
    }

    void medianCutIterate (VBoxQueue& queue, double target)
    {
        // Counts the boxes made by this call alone, starting from one whatever the queue holds.
        // The target is tested after the split, so a popped box with two or more pixels is split
        // at least once.
        int colours = 1;
        for (int iterations = 0;; ++iterations)
        {
            VBox box = queue.pop();
            const int count = box.getCount();
            bool checkTarget = true;
            if (count == 0)
            {
                queue.push (box);
                checkTarget = false;
            }
            else if (count == 1)
            {
                queue.push (box);
            }
            else
            {
                auto [a, b] = cut (box);
                queue.push (a);
                queue.push (b);
                ++colours;
            }
            if (checkTarget && ! (target > colours))
                return;
            // Putting a box back leaves colours unchanged, and the same box may come up again;
            // this limit ends the loop after 1000 rounds.
            if (iterations >= 999)
                return;
        }
    }
}

ColourMap quantizeColours (const uint8_t* rgbBytes, size_t byteCount, unsigned int maxColours)
{
    // One or two bytes left over at the end are ignored.
    const size_t numPixels = byteCount / 3;
    if (rgbBytes == nullptr || numPixels == 0)
        throw std::runtime_error ("Empty pixels when quantize");

    // 32 bins for each of the three channels make 32768.
    std::vector<int> histogram (32768, 0);
    int rmin = 1000000, gmin = 1000000, bmin = 1000000, rmax = 0, gmax = 0, bmax = 0;
    for (size_t p = 0; p < numPixels; ++p)
    {
        const int r = binOf (rgbBytes[3 * p]), g = binOf (rgbBytes[3 * p + 1]), b = binOf (rgbBytes[3 * p + 2]);
        ++histogram[(size_t) histogramIndex (r, g, b)];
        rmin = std::min (rmin, r); rmax = std::max (rmax, r);
        gmin = std::min (gmin, g); gmax = std::max (gmax, g);
        bmin = std::min (bmin, b); bmax = std::max (bmax, b);
    }

    VBox first;
    first.r1 = rmin; first.r2 = rmax;
    first.g1 = gmin; first.g2 = gmax;
    first.b1 = bmin; first.b2 = bmax;
    first.histogram = histogram.data();

    VBoxQueue byCount (VBoxQueue::Order::byCount);
    byCount.push (first);
    medianCutIterate (byCount, 0.75 * maxColours);

    VBoxQueue byVolume (VBoxQueue::Order::byCountTimesVolume);
    while (! byCount.empty())
        byVolume.push (byCount.pop());
    // For maxColours 10 the first pass stops at 8 boxes, the first number not below 7.5, and this
    // target is 2. The signed casts let the difference go below zero instead of wrapping round.
    medianCutIterate (byVolume, (double) ((int32_t) maxColours - (int32_t) byVolume.size()));

    ColourMap map;
    while (! byVolume.empty())
    {
        ColourMapEntry entry { byVolume.pop(), {} };
        entry.colour = entry.box.getAverage();
        // Called only to fill the cache; it must come before the pointer is cleared.
        entry.box.getCount();
        entry.box.histogram = nullptr; // the histogram dies with this call
        map.push_back (entry);
    }
    return map;
}

std::vector<Rgb> paletteFromColourMap (const ColourMap& map)
{
    std::vector<Rgb> palette;
    // Boxes without pixels are dropped, so the palette can be shorter than the map.
    for (const auto& entry : map)
        if (entry.box.getCount() != 0)
            palette.push_back (entry.colour);
    return palette;
}
