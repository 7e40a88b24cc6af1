/*
 * Tests a cache that cuts a scrolling waveform into image tiles 1000 pixels apart and reuses them
 * between paints. CacheRig plays the part of the view: it moves the visible range, calls prepare,
 * then fetches each tile from firstTile up to but not including endTile and marks the stale ones
 * as rendered. Its renders counter therefore shows how much drawing a scroll, zoom or resize
 * costs. The visible length is held both by the view model and by the cache, so a test that zooms
 * has to set both.
 */
#include "document/ViewAreaDataModel.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"
#include "core/Identifiers.h"
#include "views/WaveformTileCache.h"

#include <gtest/gtest.h>

namespace
{
    struct CacheRig
    {
        CacheRig (double songLength, double visibleLength)
        {
            viewArea.totalRange = juce::Range<double> (0.0, songLength);
            viewArea.SetVisibleRange ({ 0.0, visibleLength }, nullptr);
            cache.setTotalRange (0.0, songLength);
            cache.setVisibleLength (visibleLength);
        }
        // One paint of the view over [start, start + visible length): the tiles it draws.
        std::vector<WaveformTile*> paint (int width, int height, double start)
        {
            // Only the start moves; the length stays what the view model last held. A test zooms
            // by setting a new range there before it paints.
            const double length = viewArea.visibleRange.get().getLength();
            viewArea.SetVisibleRange ({ start, start + length }, nullptr);
            const auto r = viewArea.visibleRange.get();
            std::vector<WaveformTile*> drawn;
            // When prepare refuses, firstTile and endTile are not used and the result is empty.
            if (! cache.prepare (width, height, r.getStart(), r.getEnd()))
                return drawn;
            for (int i = cache.firstTile; i < cache.endTile; ++i)
            {
                auto& t = cache.getTile (i);
                if (! t.rendered)
                {
                    ++renders;
                    // Set here by the painter. Without it the same tile would be counted again on
                    // the next paint.
                    t.rendered = true;
                }
                drawn.push_back (&t);
            }
            return drawn;
        }
        // Declaration order matters: the view area is constructed from the transport, and the
        // cache from the view area.
        TransportModel viewAreaTransport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
        ViewAreaDataModel viewArea { juce::ValueTree (IDs::WaveView), viewAreaTransport, defaultViewSettings() };
        WaveformTileCache cache { viewArea };
        int renders = 0;
    };
}

TEST (WaveformTileCache, TilesOverlapByOnePixelAndSpanTheirTime)
{
    CacheRig rig (600.0, 10.0); // 1000 pixels show 10 s: 100 px/s
    const auto tiles = rig.paint (1000, 100, 0.0);
    ASSERT_EQ (tiles.size(), 2u); // the end pixel 1000 already lies in tile 1
    EXPECT_EQ (tiles[0]->firstPixel, 0);
    EXPECT_EQ (tiles[0]->endPixel, 1001);
    EXPECT_EQ (tiles[1]->firstPixel, 1000);
    EXPECT_EQ (tiles[1]->endPixel, 2001);
    EXPECT_DOUBLE_EQ (tiles[0]->startTime, 0.0);
    // The extra pixel counts in the time too: 1001 pixels at 100 px/s are 10.01 s, while the next
    // tile starts at 10.0.
    EXPECT_DOUBLE_EQ (tiles[0]->endTime, 10.01);
    EXPECT_DOUBLE_EQ (tiles[1]->startTime, 10.0);
    EXPECT_EQ (tiles[0]->image.getWidth(), 1001);
    EXPECT_EQ (tiles[0]->image.getHeight(), 100);
}

TEST (WaveformTileCache, ScrollingRendersOnlyTilesThatComeIntoView)
{
    CacheRig rig (600.0, 10.0);
    rig.paint (1000, 100, 0.0);
    EXPECT_EQ (rig.renders, 2);
    rig.paint (1000, 100, 4.0); // 400 pixels: same tiles
    // Pixels 550 to 1550 still lie in tiles 0 and 1.
    rig.paint (1000, 100, 5.5);
    EXPECT_EQ (rig.renders, 2);
    // Pixels 1550 to 2550 need tiles 1 and 2, and tile 1 is already rendered.
    rig.paint (1000, 100, 15.5); // a full view width further: tile 2 is new
    EXPECT_EQ (rig.renders, 3);
    EXPECT_EQ (rig.cache.numTiles(), 3);
}

TEST (WaveformTileCache, GrowsPastEightWhileMoreAreVisibleAndRecyclesTheLeastRecentlyUsed)
{
    CacheRig rig (3600.0, 10.0);
    rig.paint (1000, 50, 0.0);
    // Together with the first paint these views touch tiles 0 to 10, two at a time, yet only eight
    // are kept.
    for (double s = 10.0; s < 100.0; s += 10.0)
        rig.paint (1000, 50, s);
    EXPECT_EQ (rig.cache.numTiles(), 8);

    // A view 10,000 pixels wide needs 11 tiles at once; earlier references stay valid.
    rig.viewArea.SetVisibleRange ({ 0.0, 10.0 }, nullptr);
    const auto wide = rig.paint (10000, 50, 0.0);
    ASSERT_EQ (wide.size(), 11u);
    EXPECT_EQ (rig.cache.numTiles(), 11);
    // Fetching a later tile must not recycle one handed out earlier in the same paint, or the
    // painter would draw the wrong part of the song through its pointer.
    for (size_t i = 0; i < wide.size(); ++i)
        EXPECT_EQ (wide[i]->index, (int) i); // still what they were handed out as

    // Narrower again: no new tiles, the least recently used outside the view are reused.
    const auto before = rig.cache.numTiles();
    for (double s = 0.0; s < 500.0; s += 10.0)
        rig.paint (1000, 50, s);
    EXPECT_EQ (rig.cache.numTiles(), before);
}

TEST (WaveformTileCache, NinthVisibleTileIsMadeThenItsNeighbourIsRecycledFirst)
{
    CacheRig rig (3600.0, 10.0);
    rig.viewArea.SetVisibleRange ({ 0.0, 80.0 }, nullptr);
    rig.cache.setVisibleLength (80.0);
    const auto nine = rig.paint (8000, 20, 0.0); // pixels 0..8000: tiles 0..8
    ASSERT_EQ (nine.size(), 9u);
    EXPECT_EQ (rig.cache.numTiles(), 9);
    // Scroll right by one tile: tile 0 leaves the view and is the least recently used.
    WaveformTile* tile0 = nine[0];
    // Pixels 1000 to 9000 need tiles 1 to 9. The object that held tile 0 is given index 9, so the
    // old pointer shows the reuse.
    rig.paint (8000, 20, 10.0);
    EXPECT_EQ (tile0->index, 9);
    EXPECT_EQ (rig.cache.numTiles(), 9);
}

TEST (WaveformTileCache, HeightRecreatesImagesWidthAndZoomOnlyMarkStale)
{
    CacheRig rig (600.0, 10.0);
    auto tiles = rig.paint (1000, 100, 0.0);
    // Kept for comparing identity: the same pixel data object later means that the image was not
    // allocated again.
    const auto* pixels = tiles[0]->image.getPixelData();
    rig.paint (1000, 100, 0.0);
    EXPECT_EQ (rig.renders, 2);

    rig.paint (1100, 100, 0.0); // width: stale, images kept
    // Both visible tiles are drawn again, since 1100 pixels for 10 s make 110 px/s and move each
    // time to another pixel.
    EXPECT_EQ (rig.renders, 4);
    EXPECT_EQ (tiles[0]->image.getPixelData(), pixels);

    rig.cache.setVisibleLength (10.000001); // below 1e-5: still fresh
    rig.paint (1100, 100, 0.0);
    EXPECT_EQ (rig.renders, 4);
    rig.viewArea.SetVisibleRange ({ 0.0, 20.0 }, nullptr);
    rig.cache.setVisibleLength (20.0);
    rig.paint (1100, 100, 0.0);
    EXPECT_GT (rig.renders, 4);

    // The zoom check above only sets a lower bound, so the count is taken afresh before the height
    // changes.
    const int renders = rig.renders;
    tiles = rig.paint (1100, 140, 0.0); // height: new images
    EXPECT_EQ (tiles[0]->image.getHeight(), 140);
    EXPECT_GT (rig.renders, renders);
}

TEST (WaveformTileCache, EmptyRangesAndZeroWidthAreSafe)
{
    TransportModel viewAreaTransport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
    ViewAreaDataModel viewArea { juce::ValueTree (IDs::WaveView), viewAreaTransport, defaultViewSettings() };
    WaveformTileCache cache (viewArea);
    EXPECT_FALSE (cache.prepare (1000, 100, 0.0, 10.0)); // no song yet
    cache.setTotalRange (0.0, 100.0);
    EXPECT_FALSE (cache.prepare (1000, 100, 5.0, 5.0));
    // No prepare call has succeeded so far, so there is no scale to turn pixels into seconds and
    // both times stay 0.
    auto& t = cache.getTile (3); // before any width is known
    EXPECT_EQ (t.startTime, 0.0);
    EXPECT_EQ (t.endTime, 0.0);
    EXPECT_EQ (WaveformTileCache::songPixel (10.0, 0, 5.0), 0);
    EXPECT_EQ (WaveformTileCache::songPixel (10.0, 100, 0.0), 0);
    // The product is 29.999999, which plain truncation would turn into 29. A time a hair below a
    // pixel has to land on that pixel.
    EXPECT_EQ (WaveformTileCache::songPixel (2.9999999, 100, 10.0), 30);
}
