#!/usr/bin/python3
"""Reference arrays for the section-analysis numerics, computed independently
with NumPy and SciPy and committed, so the C++ tests need no Python.

Rerun after changing a case (the packages: scripts/setup.sh --generators):
    /usr/bin/python3 tools/make_section_goldens.py tests/data/analysis/sections

Every file holds named arrays as text:
    array <name> <rows> <columns>
    <one line of values per row>
Inputs are float32 and written with 9 significant digits, so they read back
exactly; results are float64 references, written with 11, more than single
precision can tell apart.
"""

import os
import sys

import numpy as np
import scipy.fft
import scipy.ndimage

F32 = np.float32


def write_arrays(path, arrays):
    with open(path, "w") as out:
        for name, values in arrays:
            a = np.asarray(values)
            if a.ndim == 1:
                a = a.reshape(1, -1)
            digits = 9 if a.dtype == np.float32 else 11
            out.write("array %s %d %d\n" % (name, a.shape[0], a.shape[1]))
            for row in a:
                if a.dtype.kind in "iu":
                    out.write(" ".join("%d" % v for v in row) + "\n")
                else:
                    out.write(" ".join("%.*g" % (digits, v) for v in row) + "\n")


# ---------------------------------------------------------------------------
# Running median with the edge sample repeated: scipy's "reflect" mode, whose
# window for an even size reaches one further into the past.

def median_cases(rng):
    arrays = []
    cases = [(50, 1), (50, 2), (50, 3), (50, 4), (64, 9), (60, 13), (120, 41),
             (7, 13), (3, 41), (1, 9), (40, 8)]
    for i, (n, w) in enumerate(cases):
        x = rng.normal(size=n).astype(F32)
        if i % 2 == 1:
            x = np.round(x * 2).astype(F32)   # many ties
        y = scipy.ndimage.median_filter(x, size=w, mode="reflect")
        arrays.append(("in_%d_%d" % (n, w), x))
        arrays.append(("out_%d_%d" % (n, w), y))
    return arrays


# ---------------------------------------------------------------------------
# Harmonic/percussive masks from median filters along time (9) and frequency (41).

def hpss_case(rng):
    frames, bands = 48, 64
    s = rng.gamma(0.6, 1.0, size=(frames, bands)).astype(F32)
    s[rng.random((frames, bands)) < 0.2] = 0
    s[:, 10] += F32(3.0)                       # a steady tone
    s[20, :] += F32(2.5)                       # a broadband click
    s[30:34, 40:44] = F32(4e-11)               # cells below the silence threshold
    s = s.astype(F32)

    h32 = scipy.ndimage.median_filter(s, size=(9, 1), mode="reflect")
    p32 = scipy.ndimage.median_filter(s, size=(1, 41), mode="reflect")
    h, p = h32.astype(np.float64), p32.astype(np.float64)
    silent = np.fmax(h, p) < 1e-10
    with np.errstate(invalid="ignore", divide="ignore"):
        harm = (h * h + 5e-10) / (h * h + 64 * p * p + 1e-9)
        perc = (p * p + 5e-10) / (p * p + h * h + 1e-9)
    harm[silent] = 0
    perc[silent] = 0
    return [("spectrogram", s), ("timeFiltered", h32), ("frequencyFiltered", p32),
            ("harmonicMask", harm), ("percussiveMask", perc),
            ("harmonicMagnitudes", s.astype(np.float64) * harm)]


# ---------------------------------------------------------------------------
# MFCC: centred frames, periodic Hann window, power spectrum, a mel filterbank
# (mel linear below 1000 Hz, logarithmic above) with area normalisation, dB
# with an 80 dB floor, orthonormal DCT-II.

def hz_to_mel(f):
    f = np.asarray(f, dtype=np.float64)
    return np.where(f < 1000, f / (200.0 / 3), 15 + np.log(np.maximum(f, 1e-30) / 1000) / (np.log(6.4) / 27))


def mel_to_hz(m):
    m = np.asarray(m, dtype=np.float64)
    return np.where(m > 15, 1000 * np.exp((np.log(6.4) / 27) * (m - 15)), m * (200.0 / 3))


def mfcc(x, sr, n_fft, hop, pad_mode, n_mels, fmax, n_mfcc):
    x = x.astype(np.float64)
    xp = np.pad(x, n_fft // 2, mode=pad_mode)
    frames = 1 + (len(xp) - n_fft) // hop
    window = 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(n_fft) / n_fft)
    spectra = np.stack([np.fft.rfft(xp[t * hop:t * hop + n_fft] * window) for t in range(frames)])
    power = np.abs(spectra) ** 2

    freqs = np.arange(n_fft // 2 + 1) * (sr / n_fft)
    hz = mel_to_hz(np.linspace(0, hz_to_mel(fmax), n_mels + 2))
    weights = np.zeros((n_mels, len(freqs)))
    for i in range(n_mels):
        lower = (freqs - hz[i]) / (hz[i + 1] - hz[i])
        upper = (hz[i + 2] - freqs) / (hz[i + 2] - hz[i + 1])
        weights[i] = np.maximum(0, np.minimum(lower, upper)) * 2 / (hz[i + 2] - hz[i])

    db = 10 * np.log10(np.maximum(power @ weights.T, 1e-10))
    db = np.maximum(db, db.max() - 80)
    return scipy.fft.dct(db, type=2, norm="ortho", axis=1)[:, :n_mfcc], weights


def mfcc_cases(rng):
    sr = 11025
    t = np.arange(int(0.6 * sr)) / sr
    x = 0.4 * np.sin(2 * np.pi * 220 * t) + 0.2 * np.sin(2 * np.pi * 1375 * t) * (t > 0.2)
    x += 0.05 * rng.normal(size=t.size) * (t > 0.35)
    x[int(0.45 * sr):int(0.5 * sr)] = 0          # a silent stretch inside
    x = x.astype(F32)
    c1, w1 = mfcc(x, sr, 1024, 256, "reflect", 128, sr // 2, 13)

    sr2 = 8000
    t2 = np.arange(3000) / sr2
    x2 = (0.3 * np.sin(2 * np.pi * 300 * t2) + 0.1 * rng.normal(size=t2.size)).astype(F32)
    c2, w2 = mfcc(x2, sr2, 512, 160, "symmetric", 40, 900, 20)

    return [("signal", x), ("mfcc", c1), ("filterbankBands0to3", w1[:4]),
            ("signal2", x2), ("mfcc2", c2), ("filterbank2", w2)]


# ---------------------------------------------------------------------------
# Combined affinity, normalised Laplacian, its smallest eigenpairs (numpy.linalg.eigh),
# the smoothed eigenvectors and one level's row-normalised embedding.

def combine(r, m, weight):
    n = r.shape[0]
    d = np.sum((m[:-1] - m[1:]) ** 2, axis=1)
    sigma = np.sort(d)[(n - 1) // 2]
    path = np.exp(-d / sigma)
    if weight < 0:
        q = np.zeros(n)
        q[1:] += path
        q[:-1] += path
        t = r.sum(axis=1) + q
        mu = np.sum(q * t) / np.sum(t * t)
    else:
        mu = weight
    a = r * mu
    idx = np.arange(n - 1)
    a[idx, idx + 1] = (1 - mu) * path
    a[idx + 1, idx] = (1 - mu) * path
    return np.minimum(a, a.T)


def laplacian_case(rng, n, weight, k, smooth, level):
    # Three repeated blocks of frames with noisy recurrence between them.
    pattern = np.repeat([0, 1, 0, 2], n // 4)[:n]
    r = (pattern[:, None] == pattern[None, :]) * rng.uniform(0.4, 1.0, (n, n))
    r += rng.uniform(0, 0.15, (n, n))
    r = ((r + r.T) / 2).astype(F32)
    m = (pattern[:, None] * 1.5 + rng.normal(size=(n, 6))).astype(F32)

    a = combine(r.astype(np.float64), m.astype(np.float64), weight)
    deg = a.sum(axis=1)
    s = np.where(deg < 1e-10, 1.0, 1 / np.sqrt(np.maximum(deg, 1e-300)))
    lap = np.eye(n) - s[:, None] * a * s[None, :]
    values, vectors = np.linalg.eigh(lap)
    values, vectors = values[:k], vectors[:, :k]
    smoothed = scipy.ndimage.median_filter(vectors, size=(smooth, 1), mode="reflect")
    emb = smoothed[:, :level]
    norms = np.linalg.norm(emb, axis=1)
    emb = emb / np.where(norms == 0, 1, norms)[:, None]
    return [("recurrence", r), ("features", m), ("combined", a), ("eigenvalues", values),
            ("eigenvectors", vectors), ("smoothed", smoothed), ("embedding", emb)]


# ---------------------------------------------------------------------------
# K-means with the documented seeding (row 64 first, then distance-weighted
# draws from minstd_rand seeded 42) and Lloyd iterations, in float32.

def minstd(seed):
    state = seed
    while True:
        state = (state * 48271) % 2147483647
        yield state


def kmeans(x, k):
    x = x.astype(F32)
    n = x.shape[0]
    centroids = [x[min(64, n - 1)].copy()]
    engine = minstd(42)
    while len(centroids) < k:
        c = np.array(centroids)
        dist = np.sqrt(((x[:, None, :] - c[None, :, :]) ** 2).sum(axis=2, dtype=F32)).astype(F32)
        nearest = dist.min(axis=1).astype(np.float64)
        cumulative = np.zeros(n, dtype=F32)
        acc = F32(0)
        for i in range(n):
            acc = F32(np.float64(acc) + nearest[i]) if i else F32(nearest[0])
            cumulative[i] = acc
        r = next(engine)
        u = F32(F32((r - 1) * 2.0 ** -31) * cumulative[-1])
        centroids.append(x[min(int(np.searchsorted(cumulative, u, side="left")), n - 1)].copy())
    centroids = np.array(centroids, dtype=F32)

    previous = 0.0
    for iteration in range(100):
        old = centroids.copy()
        d2 = ((x[:, None, :] - centroids[None, :, :]) ** 2).sum(axis=2, dtype=F32)
        labels = d2.argmin(axis=1)
        inertia = float(d2.min(axis=1).sum(dtype=F32))
        for c in range(k):
            members = x[labels == c]
            if len(members):
                centroids[c] = members.sum(axis=0, dtype=F32) * F32(1.0 / len(members))
        shift = float(np.abs(centroids - old).max())
        done = iteration >= 2 and abs(inertia - previous) < 1e-10 and shift < 1e-10
        previous = inertia
        if done:
            break
    return labels


def kmeans_cases(rng):
    arrays = []
    for name, n, k, spread in (("large", 150, 4, 0.35), ("small", 40, 5, 0.5), ("overlapping", 120, 6, 1.2)):
        centres = rng.normal(scale=2.0, size=(k, 3))
        x = (centres[rng.integers(0, k, n)] + rng.normal(scale=spread, size=(n, 3))).astype(F32)
        arrays.append(("%s_rows" % name, x))
        arrays.append(("%s_k" % name, np.array([[k]])))
        arrays.append(("%s_labels" % name, kmeans(x, k).reshape(1, -1)))
    # Duplicate seeds: cluster 4 starts empty on the value 3, takes the seven
    # rows of cluster 1 once that cluster's mean rounds just above 3, and loses
    # them again when its own mean does the same.
    x = np.array([3, 3, 8, 2, 7, 3, 7, 8, 3, 3, 3, 3, 2], dtype=F32).reshape(-1, 1)
    arrays.append(("emptied_rows", x))
    arrays.append(("emptied_k", np.array([[5]])))
    arrays.append(("emptied_labels", kmeans(x, 5).reshape(1, -1)))
    return arrays


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "tests/data/analysis/sections"
    os.makedirs(folder, exist_ok=True)
    rng = np.random.default_rng(20261217)
    write_arrays(os.path.join(folder, "median.txt"), median_cases(rng))
    write_arrays(os.path.join(folder, "hpss.txt"), hpss_case(rng))
    write_arrays(os.path.join(folder, "mfcc.txt"), mfcc_cases(rng))
    write_arrays(os.path.join(folder, "laplacian_auto.txt"), laplacian_case(rng, 48, -1.0, 13, 5, 4))
    write_arrays(os.path.join(folder, "laplacian_fixed.txt"), laplacian_case(rng, 36, 0.3, 8, 7, 3))
    write_arrays(os.path.join(folder, "kmeans.txt"), kmeans_cases(rng))


if __name__ == "__main__":
    main()
