"""A second stage that works on the waveform: it hears the mix and the three
stems the mask network (stem_net.py) gives, with what they leave to "the
rest", and adds to each stem a correction of its own. A mask can only take a
share of each bin of the mix; this stage is not bound to bins, frames or the
mix's phase, so it can move a kick's click or a bass note's attack from one
stem to another as it sounds in time.

The shape is a small convolutional U-net over time: four levels, each four
times shorter than the one before (at the bottom, 172 steps a second at
44.1 kHz), dilated convolutions there reaching about 0.4 s either way, and a
decoder with skip connections back to the samples. The inputs are scaled by
the mix's level over the excerpt and the corrections scaled back, so the stage
does the same at any level. The last layer starts at zero: grown onto a mask
network, the pair computes what the masks alone did.

With alone=True it is a separation model by itself: it hears only the mix,
and each stem is a learned share of the mix (starting at a quarter) plus the
network's correction.
"""
import torch
from torch import nn

KERNEL, STRIDE = 8, 4
CHANNELS = [24, 48, 96, 192]
DILATIONS = [1, 2, 4, 8, 16, 32]
INPUTS = 10                      # the mix, the three stems and "the rest", two channels each


def multiple(levels, decimate=1):
    """The samples an input's length must be a multiple of."""
    return decimate * STRIDE ** levels


def lowpass(decimate, zeros=6):
    """A windowed-sinc low-pass for taking every decimate-th sample, odd in length so it delays
    nothing: flat to about 0.8 of the lower rate's Nyquist frequency, [2 * zeros * decimate + 1]."""
    n = torch.arange(-zeros * decimate, zeros * decimate + 1, dtype=torch.float64)
    cut = 0.8 / decimate
    h = cut * torch.sinc(cut * n) * torch.hann_window(len(n) + 2, periodic=False, dtype=torch.float64)[1:-1]
    return (h / h.sum()).float()


def polyphase(h, decimate):
    """[decimate, 1, taps] filters that interpolate by decimate at the lower rate, one per phase:
    the same as each step followed by decimate - 1 zeros and then h (odd in length, centred), at a
    decimate-th of the work."""
    c = len(h) // 2
    taps = 2 * (c // decimate) + 1
    half = taps // 2
    out = torch.zeros(decimate, 1, taps)
    for p in range(decimate):
        for i in range(taps):
            at = decimate * (half - i) + p + c
            if 0 <= at < len(h):
                out[p, 0, i] = h[at]
    return out


class Level(nn.Module):
    def __init__(self, cin, cout):
        super().__init__()
        self.conv = nn.Conv1d(cin, cout, KERNEL, STRIDE, padding=(KERNEL - STRIDE) // 2)
        self.gate = nn.Conv1d(cout, 2 * cout, 1)

    def forward(self, x):
        return nn.functional.glu(self.gate(torch.relu(self.conv(x))), dim=1)


class Back(nn.Module):
    """One level up: each step becomes STRIDE samples, the channels of a convolution laid out in
    time (a transposed convolution was many times slower on the CPU)."""

    def __init__(self, cin, cout, last):
        super().__init__()
        self.gate = nn.Conv1d(cin, 2 * cin, 3, padding=1)
        self.conv = nn.Conv1d(cin, cout * STRIDE, 3, padding=1)
        self.last = last
        if last:
            nn.init.zeros_(self.conv.weight)
            nn.init.zeros_(self.conv.bias)

    def forward(self, x, skip):
        x = self.conv(nn.functional.glu(self.gate(x + skip), dim=1))
        b, c, n = x.shape
        x = x.reshape(b, c // STRIDE, STRIDE, n).permute(0, 1, 3, 2).reshape(b, c // STRIDE, n * STRIDE)
        return x if self.last else torch.relu(x)


class Inner(nn.Module):
    """A residual dilated convolution; its own output layer starts small, so each one starts near
    the identity."""

    def __init__(self, width, dilation):
        super().__init__()
        self.conv = nn.Conv1d(width, width, 3, padding=dilation, dilation=dilation)
        self.out = nn.Conv1d(width, width, 1)
        nn.init.normal_(self.out.weight, std=1e-2 / width ** 0.5)
        nn.init.zeros_(self.out.bias)

    def forward(self, z):
        return z + self.out(torch.relu(self.conv(z)))


class WaveNet(nn.Module):
    """With decimate=D the stage works at a D-th of the rate, on the mix and stems low-passed
    there, and its corrections are interpolated back: it then only reaches the low band, where
    bass, kick and the low notes of other parts meet, with all its width spent there."""

    def __init__(self, channels=tuple(CHANNELS), dilations=tuple(DILATIONS), decimate=1, alone=False):
        super().__init__()
        ch = list(channels)
        self.config = dict(channels=ch, dilations=list(dilations))
        self.alone = alone
        inputs = 2 if alone else INPUTS
        if alone:
            self.config.update(alone=True)
            self.share = nn.Parameter(torch.full((1, 3, 1, 1), 0.25))
        if decimate > 1:
            self.config.update(decimate=decimate)
            h = lowpass(decimate)
            self.register_buffer("down_filter", h.repeat(inputs, 1, 1))
            self.register_buffer("up_filter", polyphase(h * decimate, decimate).repeat(6, 1, 1))
            self.pads = (len(h) // 2, self.up_filter.shape[-1] // 2)
        self.decimate = decimate
        self.levels = len(ch)
        self.down = nn.ModuleList(Level(a, b) for a, b in zip([inputs] + ch[:-1], ch))
        self.inner = nn.Sequential(*[Inner(ch[-1], d) for d in dilations])
        outs = [6] + ch[:-1]
        self.up = nn.ModuleList(Back(ch[i], outs[i], i == 0) for i in range(len(ch) - 1, -1, -1))

    def forward(self, mix, stems=None):
        """mix [B, 2, S] and the mask network's stems [B, 3, 2, S], S a multiple of multiple(levels)
        -> the stems corrected [B, 3, 2, S]; alone, from the mix only."""
        b, _, s = mix.shape
        if self.alone:
            x = mix
            stems = self.share * mix.unsqueeze(1)
        else:
            x = torch.cat([mix, stems.reshape(b, 6, s), mix - stems.sum(dim=1)], dim=1)
        level = torch.sqrt(mix.square().mean(dim=(1, 2), keepdim=True)) + 1e-5
        x = x / level
        if self.decimate > 1:
            x = nn.functional.conv1d(x, self.down_filter, stride=self.decimate,
                                     padding=self.pads[0], groups=x.shape[1])
        skips = []
        for d in self.down:
            x = d(x)
            skips.append(x)
        x = self.inner(x)
        for u, skip in zip(self.up, reversed(skips)):
            x = u(x, skip)
        if self.decimate > 1:
            n, d = x.shape[-1], self.decimate
            x = nn.functional.conv1d(x, self.up_filter, padding=self.pads[1], groups=6)
            x = x.reshape(b, 6, d, n).permute(0, 1, 3, 2).reshape(b, 6, n * d)
        return stems + (x * level).reshape(b, 3, 2, s)


def padded(x, levels, decimate=1):
    """x [..., S] with zeros after it up to a multiple of multiple(levels, decimate) samples."""
    m = multiple(levels, decimate)
    return nn.functional.pad(x, (0, (-x.shape[-1]) % m))


def trained(saved):
    """The stage a train_wave.py FILE.pt holds (its torch.load()ed contents), in eval mode."""
    wave = WaveNet(**saved["config"])
    wave.load_state_dict(saved["state"])
    return wave.eval()
