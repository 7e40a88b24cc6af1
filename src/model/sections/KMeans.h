// K-means of the spectral embedding rows, one label per beat frame: a seeded
// distance-weighted choice of centroids, then Lloyd iterations. The same rows
// and k always give the same labels.
#pragma once

#include "sections/SpectralClustering.h"

#include <vector>

// Returns one cluster number 0 .. k - 1 per row, in row order (none for no
// rows). A k below 1 is taken as 1. Clusters are numbered in the order their
// centroids were chosen; a cluster that loses all its rows keeps its centroid.
std::vector<int> kmeansCluster (const RowMajorMatrixXf& rows, int k);
