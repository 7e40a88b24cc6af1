// The waveform view's cache of rendered tiles: 1001-pixel images on a
// 1000-pixel stride of a strip of song pixels starting at time 0, recycled
// least recently used first, so that scrolling repaints from images.
#pragma once

#include "views/WaveformTile.h"

#include <deque>
#include <vector>

class ViewAreaDataModel;

class WaveformTileCache
{
public:
    explicit WaveformTileCache (const ViewAreaDataModel& viewArea);

    // The tile that now stands for index: the one already holding it (maybe
    // rendered), else a recycled or new one, not rendered. The reference stays
    // valid while the cache lives, also when it grows.
    WaveformTile& getTile (int index);

    // Song length: true (and dirty) when the range changed.
    bool setTotalRange (double start, double end);
    // Zoom: a visible length that differs by 1e-5 s or more marks every tile stale.
    void setVisibleLength (double length);

    // Upkeep before a paint of a waveform area w by h showing [visibleStart,
    // visibleEnd): new images on a new height, every tile freed on a new width
    // or when dirty, and the range of tiles in view. False when there is
    // nothing to draw (an empty song or visible range).
    bool prepare (int width, int height, double visibleStart, double visibleEnd);

    void freeAll() noexcept;
    int numTiles() const noexcept { return (int) tiles.size(); }

    // The song pixel of a time: trunc (t * w / L + 0.001), 0 when w < 1 or L <= 0.
    static int songPixel (double time, int width, double visibleLength) noexcept;

    const ViewAreaDataModel& viewArea;
    int firstTile = 0, endTile = 0;       // tiles in view, never recycled
    std::deque<WaveformTile> tiles;       // a deque keeps addresses when it grows
    std::vector<WaveformTile*> lru;       // least recently used first
    double totalStart = 0.0, totalEnd = 0.0;
    double renderedVisibleLength = 0.0;
    int viewWidth = 0;
    int tileWidth = 1001;
    int tileHeight = 0;
    bool dirty = true;
    int maxTiles = 8;
};
