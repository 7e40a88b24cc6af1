// The spectral embedding of a song's beat frames: the recurrence and path
// affinities combined into one graph, the eigenvectors of its normalised
// Laplacian with the smallest eigenvalues, smoothed along time, and the
// row-normalised embedding from which each section level is clustered.
#pragma once

#include "dsp/Block2d.h"

#include <Eigen/Core>

using RowMajorMatrixXf = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Holds the smallest eigenpairs of the normalised Laplacian for one run.
template <typename MatrixType, typename VectorType>
class SpectralClustering
{
public:
    explicit SpectralClustering (int eigenvectorsToKeep) : numEigenvectors (eigenvectorsToKeep) {}
    virtual ~SpectralClustering() = default;

    // Builds I - D^-1/2 A D^-1/2 from the symmetric affinity (a row whose
    // degree is below 1e-10 is scaled by 1) and keeps the min(k, n)
    // eigenpairs with the smallest eigenvalues, ascending. Returns false, and
    // keeps nothing, when the decomposition does not converge.
    bool computeLaplacianEigenvectors (const MatrixType& affinity, int k);

    int getNumEigenvectors() const { return numEigenvectors; }
    const VectorType& eigenvalues() const { return values; }
    // One row per beat frame, one unit-length column per kept eigenvector.
    MatrixType& eigenvectors() { return vectors; }
    const MatrixType& eigenvectors() const { return vectors; }

private:
    int numEigenvectors;
    VectorType values;
    MatrixType vectors;
};

extern template class SpectralClustering<RowMajorMatrixXf, Eigen::VectorXf>;

// Mixes the recurrence affinity (n x n, turned into the combined affinity in
// place) with a path affinity from successive rows of the local features
// (n rows): exp(-d / sigma) of the squared distance d between neighbours,
// sigma their median. A negative weight balances the two terms from their
// degrees. The result is symmetric, each pair taking the smaller value.
// Throws std::invalid_argument when the shapes do not match.
void combineRecurrenceAndPath (Block2d<float>& recurrence, const Block2d<float>& features, float recurrenceWeight);

// Decomposes the symmetric matrix (one triangle read) and keeps the min(k, n)
// eigenpairs of the smallest eigenvalues, ascending, equal ones in the
// solver's order. Returns false, outputs untouched, when it does not converge.
bool computeSmallestEigenpairs (const RowMajorMatrixXf& laplacian, Eigen::VectorXf& eigenvalues, RowMajorMatrixXf& eigenvectors, int k);

// Running median of each column along time (the columns are not normalised again).
void smoothEigenvectors (RowMajorMatrixXf& eigenvectors, int window);

// The points for one level: the first min(clusters, columns) eigenvectors
// with every row scaled to unit length, and that column count, which is the
// number of clusters to ask for.
struct LevelEmbedding
{
    RowMajorMatrixXf points;
    int clusterCount = 0;
};
LevelEmbedding levelEmbedding (const RowMajorMatrixXf& eigenvectors, int clusters);

// Divides each row by its Euclidean norm; an all-zero row stays zero.
void normalizeRows (RowMajorMatrixXf& points);
