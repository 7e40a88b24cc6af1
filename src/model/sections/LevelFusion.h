// Turns the clustering rows of the section analysis into levels of labelled
// segments that read as a hierarchy: runs become segments, each finer level is
// relabelled to agree with the coarser one, and segments too short for their
// level are merged into a neighbour chosen with the help of coarser levels.
#pragma once

#include "dsp/Block2d.h"
#include "sections/SectionSegment.h"

#include <string>
#include <vector>

// The segments of row `row`: one per run of equal cluster numbers. times[i] is
// the start of frame i; the last segment ends at the last entry of times.
void segmentsFromClusterRow (int row, const Block2d<int>& clusters, const std::vector<double>& times, SectionLevel& out);

// Relabels `current` so that its labels agree with `previous` where the two
// share the most time; labels left over take one spare label.
SectionLevel reindexLevel (const SectionLevel& current, const SectionLevel& previous);

// Segments a .. b (a < b) replaced by one segment spanning them with the given cluster.
SectionLevel mergeSegmentRange (const SectionLevel& level, int a, int b, int cluster);

// Merges the segments of level `levelIndex` shorter than minDuration;
// `reindexed` holds the relabelled levels, of which those before levelIndex are consulted.
SectionLevel fuseShortSegments (const std::vector<SectionLevel>& reindexed, int levelIndex, float minDuration);

// All rows: segments, relabelling and fusion. `levels` is cleared, then gets one
// fused level per row. minDurations holds one entry per row (seconds). With a
// dump prefix, writes orig_level, reindex_level and fused_level files of every
// level there.
void buildFusedLevels (const Block2d<int>& clusters, std::vector<double> times, std::vector<SectionLevel>& levels,
                       const std::vector<float>& minDurations, const std::string& dumpPrefix);
