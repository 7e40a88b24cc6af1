// Self-distances between windows of feature rows, and the time-lag form of a
// square recurrence matrix: shared by the chroma and the Laplacian section analyses.
#pragma once

#include "dsp/Block2d.h"

// out becomes n x n (n = rows of features), every cell first 1e11. Window i is
// rows i .. i + window - 1 flattened and is indexed by its last row; each pair
// of different windows gets its distance in both cells: with cosine,
// 2 - cos clamped to 0 .. 2 (a zero window is at 0 from every other),
// otherwise the squared Euclidean distance. The diagonal keeps 1e11. With a
// window above 1 the first window - 1 rows and columns copy row `window`.
// Fewer rows than window + 1 leave what could be computed (no edge rows).
void computeSelfDistanceMatrix (const Block2d<float>& features, int window, bool cosine, Block2d<float>& out);

// In place: column t rotated up by t, so cell [l][t] holds old cell [(t + l) mod n][t]
// (rows become lags). Non-square matrices rotate each column by its own length.
void recurrenceToTimeLag (Block2d<float>& matrix);

// The inverse: column t rotated down by t.
void timeLagToRecurrence (Block2d<float>& matrix);
