/*
 * Maps song pixels to a small pool of images and decides which of them may be reused. The range
 * and zoom setters only mark the cache dirty; prepare does the freeing and sets the view width and
 * the tiles in view, so it has to run before getTile in a paint. A tile from getTile may be
 * unrendered, and the caller draws it and sets the flag. The lru list points into the tiles deque,
 * so tiles are freed in place and not erased.
 */
#include "views/WaveformTileCache.h"
#include "document/ViewAreaDataModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

WaveformTileCache::WaveformTileCache (const ViewAreaDataModel& model) : viewArea (model)
{
    lru.reserve ((size_t) maxTiles);
}

int WaveformTileCache::songPixel (double time, int width, double visibleLength) noexcept
{
    // Written as a negated comparison so that a NaN length gives 0 too.
    if (width < 1 || ! (visibleLength > 0.0))
        return 0;
    // The small addend lifts products that fall just short of a whole pixel: 499.9999999 becomes
    // 500 instead of 499.
    const double p = time * width / visibleLength + 0.001;
    // Half the int range leaves callers room to add and subtract pixels without overflow.
    return (int) std::clamp (p, (double) std::numeric_limits<int>::min() / 2, (double) std::numeric_limits<int>::max() / 2);
}

WaveformTile& WaveformTileCache::getTile (int index)
{
    WaveformTile* tile = nullptr;
    for (auto& t : tiles)
        if (t.index == index)
        {
            tile = &t;
            break;
        }

    if (tile == nullptr)
    {
        // Below the limit a new tile is made even if freed ones exist. At the limit the oldest
        // tile out of view is taken; a freed tile has index -1 and so counts as out of view when
        // firstTile is 0 or more.
        if ((int) tiles.size() >= maxTiles)
            for (auto* t : lru)
                if (t->index < firstTile || t->index >= endTile)
                {
                    tile = t;
                    break;
                }
        if (tile == nullptr)
        {
            // Grows past maxTiles only while more tiles than that are in view.
            auto& t = tiles.emplace_back();
            t.image = juce::Image (juce::Image::ARGB, tileWidth, std::max (1, tileHeight), true);
            tile = &t;
        }
        const double length = viewArea.visibleRange.get().getLength();
        tile->index = index;
        tile->rendered = false;
        // Tile 2 covers pixels 2000 up to but not including 3001, sharing pixel 3000 with tile 3.
        tile->firstPixel = index * (tileWidth - 1);
        tile->endPixel = std::max (tile->firstPixel, (index + 1) * (tileWidth - 1) + 1);
        // No width yet: an empty time range instead of a division by zero.
        tile->startTime = viewWidth > 0 ? length * tile->firstPixel / viewWidth : 0.0;
        tile->endTime = viewWidth > 0 ? std::max (tile->startTime, length * tile->endPixel / viewWidth) : tile->startTime;
    }

    tile->lastUse = juce::Time::currentTimeMillis();
    // Moves the tile to the back of the list, without leaving a second entry for it.
    lru.erase (std::remove (lru.begin(), lru.end(), tile), lru.end());
    lru.push_back (tile);
    return *tile;
}

bool WaveformTileCache::setTotalRange (double start, double end)
{
    if (start == totalStart && end == totalEnd)
        return false;
    totalStart = start;
    totalEnd = end;
    dirty = true;
    return true;
}

void WaveformTileCache::setVisibleLength (double length)
{
    // Compared with the last accepted length, not the last one passed in, so tiny changes add up
    // until they count.
    if (std::abs (renderedVisibleLength - length) >= 1e-5)
    {
        renderedVisibleLength = length;
        dirty = true;
    }
}

void WaveformTileCache::freeAll() noexcept
{
    for (auto& t : tiles)
        t.free();
}

bool WaveformTileCache::prepare (int width, int height, double visibleStart, double visibleEnd)
{
    // Returns with dirty untouched, so a pending refresh waits for the next paint that has
    // something to show.
    if (totalStart == totalEnd || visibleStart == visibleEnd)
        return false;
    // A height below 1 keeps the present images.
    if (height >= 1 && height != tileHeight)
    {
        tileHeight = height;
        for (auto& t : tiles)
        {
            t.image = juce::Image (juce::Image::ARGB, tileWidth, height, true);
            t.free();
        }
    }
    if (width != viewWidth)
    {
        viewWidth = width;
        freeAll();
    }
    else if (dirty)
        freeAll();
    dirty = false;

    const double length = visibleEnd - visibleStart;
    const int stride = tileWidth - 1;
    // For visible pixels 1500 to 2500 this gives firstTile = 1 and endTile = 3, that is tiles 1
    // and 2.
    firstTile = songPixel (visibleStart, width, length) / stride;
    endTile = std::max (firstTile, songPixel (visibleEnd, width, length) / stride + 1);
    return true;
}
