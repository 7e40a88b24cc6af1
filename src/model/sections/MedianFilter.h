// The running median the section stages apply along spectrogram rows and
// columns, time-lag rows and eigenvectors, with mirrored edges.
#pragma once

// Writes n values to output (which may be input itself): output[i] is the
// value of rank window / 2 (from 0) among input[i - window / 2 ... i + (window - 1) / 2],
// indices outside the input mirrored with the edge sample repeated
// (... x1 x0 | x0 x1 ... x[n-1] | x[n-1] x[n-2] ...). For odd windows that is
// the median, for even ones the upper of the two middle values. An input
// shorter than the half window is mirrored again as often as needed; a window
// below 1 acts as 1. Values that are not numbers rank above every number.
void medianFilter (const float* input, int n, int window, float* output);
