"""The trained stem network: masks for Bass, Drums, Vocals and the rest from the
magnitude spectrogram of a stereo mix (4096-point transform, hop 1024, 44.1 kHz).

Shared by the training script and the ONNX writer. The network sees the
magnitudes of both channels over 480 rows (LAYOUT): the bins below 2.8 kHz one
by one, wider bands above. A convolutional encoder halves the
rows five times, dilated convolutions over time (about three seconds of
context each way) run on what is left, and a
decoder with skip connections brings it back to 480 rows of four logits per
channel; its last layer also sees the input rows themselves, so the masks can
follow single harmonics. Optionally (low=WIDTH) a second network refines the
logits of the lowest rows at full resolution (Low), and (phase=WIDTH) a head
that also sees the phases there turns the masks of those bins into complex
factors (Phase). With stack=RATIOS the first layer and the head also read,
at each row, the rows at those multiples of its frequency. The Bass logits
carry a fixed prior that shuts them above about 1.2 kHz (a bass stem has
nothing of its own up there, and on real recordings that is where other
instruments would leak into it). A softmax over
the four stems makes the masks add up to one, so the three the model gives out
never take more than the mix holds; the rows map back to the 2049 bins.
"""
import math

import torch
from torch import nn

N_FFT = 4096
HOP = 1024
BINS = N_FFT // 2 + 1
# The rows the network sees: (first bin, bins per row, rows). Single bins up to
# 2.8 kHz, where bass and melody notes need them; wider bands above.
LAYOUT = [(0, 1, 256), (256, 4, 192), (1024, 32, 32)]
ROWS = sum(n for _, _, n in LAYOUT)        # 480
STEMS = ["Bass", "Drums", "Vocals", "the rest"]
CHANNELS = [12, 16, 24, 32, 48]
RATE = 44100
BASS_OPEN, BASS_SHUT = 600.0, 1200.0    # Hz: the Bass prior fades its logits out between these
BASS_PRIOR = -20.0
LOW_ROWS = 128                          # the rows the low network refines: up to 1.4 kHz, one bin each
PHASE_FEATURES = 6


def row_hz():
    """The centre frequency of each row."""
    out = []
    for first, width, count in LAYOUT:
        out += [(first + width * k + (width - 1) / 2) * RATE / N_FFT for k in range(count)]
    return torch.tensor(out)


def bass_prior(shut=BASS_SHUT):
    """[ROWS]: 0 up to half of shut (BASS_OPEN by default), a raised-cosine fall to BASS_PRIOR at
    shut and above."""
    open_ = BASS_OPEN * shut / BASS_SHUT
    w = ((row_hz() - open_) / (shut - open_)).clamp(0, 1)
    return BASS_PRIOR * (0.5 - 0.5 * torch.cos(w * math.pi))


def stack_rows(ratios):
    """[len(ratios), ROWS]: for each ratio the row holding that multiple of each row's centre frequency
    (the last row for multiples above the top bin)."""
    row_of_bin = StemNet.bins_of(torch.arange(ROWS))
    centre = row_hz().double() * N_FFT / RATE
    return torch.stack([row_of_bin[torch.round(centre * h).long().clamp(0, BINS - 1)] for h in ratios])


class Down(nn.Module):
    def __init__(self, cin, cout, mix):
        super().__init__()
        self.conv = nn.Conv2d(cin, cout, (3, 4), stride=(1, 2), padding=(1, 1))
        self.norm = nn.BatchNorm2d(cout)
        # A second convolution only where the rows are few enough to afford it.
        self.mix = nn.Sequential(nn.Conv2d(cout, cout, (3, 3), padding=(1, 1)), nn.BatchNorm2d(cout)) if mix else None

    def forward(self, x):
        x = torch.relu(self.norm(self.conv(x)))
        return x if self.mix is None else torch.relu(self.mix(x)) + x


class Up(nn.Module):
    def __init__(self, cin, cskip, cout):
        super().__init__()
        self.conv = nn.Conv2d(cin + cskip, cout, (3, 3), padding=(1, 1))
        self.norm = nn.BatchNorm2d(cout)

    def forward(self, x, skip):
        # Twice the rows by repeating each (a transposed convolution is many times slower on the CPU);
        # normalised before, which is the same as after since each value repeats equally often.
        x = torch.relu(self.norm(self.conv(torch.cat([x, skip], dim=1))))
        b, c, t, r = x.shape
        return x.unsqueeze(-1).expand(b, c, t, r, 2).reshape(b, c, t, 2 * r)


class Temporal(nn.Module):
    """A residual dilated convolution over time."""

    def __init__(self, width, dilation):
        super().__init__()
        self.conv = nn.Conv1d(width, width, 3, padding=dilation, dilation=dilation)
        self.norm = nn.BatchNorm1d(width)

    def forward(self, z):
        return z + torch.relu(self.norm(self.conv(z)))


class Dilated(nn.Module):
    """A residual convolution dilated alike in time and over the rows."""

    def __init__(self, width, dilation):
        super().__init__()
        self.conv = nn.Conv2d(width, width, 3, padding=dilation, dilation=dilation)
        self.norm = nn.BatchNorm2d(width)

    def forward(self, z):
        return z + torch.relu(self.norm(self.conv(z)))


class Low(nn.Module):
    """A second network over the lowest LOW_ROWS rows, where bass, kick, timpani and the low middle
    of other parts meet: it sees the input rows, the decoder's last features and the logits there,
    keeps every row (no halving), and reaches about 60 rows and 1.5 s either way by dilation, so it
    can follow a bass's harmonics. What it adds to the logits starts at zero: grown from a network
    without it, the network computes what that one did."""

    def __init__(self, cin, width, dilations):
        super().__init__()
        self.inp = nn.Conv2d(cin, width, 1)
        self.layers = nn.Sequential(*[Dilated(width, d) for d in dilations])
        self.out = nn.Conv2d(width, 2 * len(STEMS), 1)
        nn.init.zeros_(self.out.weight)
        nn.init.zeros_(self.out.bias)

    def forward(self, x):
        return self.out(self.layers(torch.relu(self.inp(x))))


def phase_features(re, im):
    """The real and imaginary parts of the mix's spectrum [B, 2, T, F] -> [B, 6, T, LOW_ROWS]: what
    the magnitudes do not tell of the lowest bins, each as a phasor shrunk where the bin is nearly
    silent. The phase between the channels (where a part sits, and how wide), and each channel's
    phase advance since the frame before less a steady sine's at the bin's centre (where in the bin
    a partial lies, and whether it holds still). Written without complex numbers, so it exports."""
    re, im = re[..., :LOW_ROWS], im[..., :LOW_ROWS]

    def unit(a, b):
        n = torch.sqrt(a * a + b * b) + 1e-8
        return a / n, b / n

    sr, si = unit(re[:, 0] * re[:, 1] + im[:, 0] * im[:, 1], im[:, 0] * re[:, 1] - re[:, 0] * im[:, 1])
    ar, ai = unit(re[:, :, 1:] * re[:, :, :-1] + im[:, :, 1:] * im[:, :, :-1],
                  im[:, :, 1:] * re[:, :, :-1] - re[:, :, 1:] * im[:, :, :-1])
    w = 2 * math.pi * torch.arange(LOW_ROWS) * HOP / N_FFT
    c, s = torch.cos(w).round(decimals=6), torch.sin(w).round(decimals=6)
    dr, di = ar * c + ai * s, ai * c - ar * s
    pad = lambda v: torch.nn.functional.pad(v, (0, 0, 1, 0))        # the first frame has no frame before
    return torch.cat([sr.unsqueeze(1), si.unsqueeze(1), pad(dr), pad(di)], dim=1)


class Phase(nn.Module):
    """A head over the lowest LOW_ROWS rows that sees their magnitudes, phase_features() and the
    logits there, and gives for Bass, Drums and Vocals, per channel and bin, a complex factor added
    to the mask ("the rest" takes their negative sum, so the stems still add up to the mix). A real
    mask can only scale the mix's bin between nothing and all of it; where a bass note and another
    part share a bin, the true bass has a phase and a level of its own. Starts as nothing."""

    def __init__(self, width, dilations):
        super().__init__()
        self.inp = nn.Conv2d(2 + PHASE_FEATURES + 2 * len(STEMS), width, 1)
        self.layers = nn.Sequential(*[Dilated(width, d) for d in dilations])
        self.out = nn.Conv2d(width, 3 * 2 * 2, 1)
        nn.init.zeros_(self.out.weight)
        nn.init.zeros_(self.out.bias)

    def forward(self, x):
        return self.out(self.layers(torch.relu(self.inp(x))))


class StemNet(nn.Module):
    def __init__(self, bottleneck=16, hidden=128, dilations=(1, 2, 4, 8, 16, 32), channels=tuple(CHANNELS),
                 low=0, low_dilations=(1, 2, 4, 8, 16, 32), phase=0, phase_dilations=(1, 2, 4, 8, 16, 32),
                 stack=()):
        super().__init__()
        ch = list(channels)
        self.config = dict(bottleneck=bottleneck, hidden=hidden, dilations=list(dilations), channels=ch)
        if stack:
            self.config.update(stack=[float(h) for h in stack])
        # Each row also sees the rows at these multiples of its frequency (both channels' mean): a note's
        # partials line up at its fundamental's row whatever the instrument's balance of them.
        self.register_buffer("stack_rows", stack_rows(stack) if stack else None, persistent=False)
        extra = len(stack)
        if low:
            self.config.update(low=low, low_dilations=list(low_dilations))
        if phase:
            self.config.update(phase=phase, phase_dilations=list(phase_dilations))
        self.low = Low(2 + ch[0] + 2 * len(STEMS), low, low_dilations) if low else None
        self.phase = Phase(phase, phase_dilations) if phase else None
        self.scale = nn.Parameter(torch.ones(1, 2, 1, ROWS))
        self.shift = nn.Parameter(torch.zeros(1, 2, 1, ROWS))
        chans = [2 + extra] + ch
        self.down = nn.ModuleList(Down(chans[i], chans[i + 1], i >= 2) for i in range(len(ch)))
        self.levels = len(ch)
        rows = ROWS >> self.levels
        self.squeeze = nn.Conv2d(ch[-1], bottleneck, 1)
        self.inner = bottleneck * rows
        self.project = nn.Conv1d(self.inner, hidden, 1)
        self.temporal = nn.Sequential(*[Temporal(hidden, d) for d in dilations])
        self.expand = nn.Conv1d(hidden, self.inner, 1)
        self.unsqueeze = nn.Conv2d(bottleneck, ch[-1], 1)
        ups = []
        for i in range(len(ch) - 1, -1, -1):
            cout = ch[i - 1] if i > 0 else ch[0]
            ups.append(Up(ch[i], ch[i], cout))
        self.up = nn.ModuleList(ups)
        self.head = nn.Conv2d(ch[0] + 2 + extra, 2 * len(STEMS), (3, 3), padding=(1, 1))
        self.bottleneck = bottleneck
        prior = torch.zeros(len(STEMS), 1, 1, ROWS)
        prior[0, 0, 0] = bass_prior()
        self.register_buffer("prior", prior)

    @staticmethod
    def rows_of(mag):
        """[B, 2, T, BINS] magnitudes -> [B, 2, T, ROWS], the mean over each row's bins."""
        parts = []
        for first, width, count in LAYOUT:
            x = mag[..., first:first + width * count]
            if width > 1:
                b, c, t, _ = x.shape
                x = x.reshape(b, c, t, count, width).mean(dim=-1)
            parts.append(x)
        return torch.cat(parts, dim=-1)

    @staticmethod
    def row_sums(x):
        """[..., BINS] -> [..., ROWS], the sum over each row's bins (the last bin in the last row):
        what a mask that is one value per row sees of a sum over bins."""
        parts = []
        for first, width, count in LAYOUT:
            v = x[..., first:first + width * count]
            if width > 1:
                v = v.reshape(*v.shape[:-1], count, width).sum(dim=-1)
            parts.append(v)
        out = torch.cat(parts, dim=-1)
        return torch.cat([out[..., :-1], out[..., -1:] + x[..., -1:]], dim=-1)

    @staticmethod
    def bins_of(rows):
        """[..., ROWS] -> [..., BINS]: each row's value over its bins; the last bin takes the last row's."""
        parts, at = [], 0
        for _, width, count in LAYOUT:
            x = rows[..., at:at + count]
            if width > 1:
                x = x.unsqueeze(-1).expand(*x.shape, width).reshape(*x.shape[:-1], count * width)
            parts.append(x)
            at += count
        parts.append(rows[..., -1:])
        return torch.cat(parts, dim=-1)

    def normalised(self, rows):
        """[B, 2, T, ROWS] row magnitudes -> what the layers read: their logarithms, scaled and shifted per row."""
        return torch.log(rows + 1e-4) * self.scale + self.shift

    def logits(self, rows):
        """[B, 2, T, ROWS] row magnitudes -> [B, 4, 2, T, ROWS] stem logits."""
        x = self.normalised(rows)
        low_inp = x
        if self.stack_rows is not None:
            x = torch.cat([x, x.mean(dim=1)[..., self.stack_rows].permute(0, 2, 1, 3)], dim=1)
        inp = x
        skips = []
        for d in self.down:
            x = d(x)
            skips.append(x)
        b, c, t, r = x.shape
        z = self.squeeze(x).permute(0, 1, 3, 2).reshape(b, self.inner, t)
        z = self.temporal(torch.relu(self.project(z)))
        z = torch.relu(self.expand(z)).reshape(b, self.bottleneck, r, t).permute(0, 1, 3, 2)
        x = x + self.unsqueeze(z)
        for u, s in zip(self.up, reversed(skips)):
            x = u(x, s)
        y = self.head(torch.cat([x, inp], dim=1))         # [B, 8, T, ROWS]
        if self.low is not None:
            n = LOW_ROWS
            y = torch.cat([y[..., :n] + self.low(torch.cat([low_inp[..., :n], x[..., :n], y[..., :n]], dim=1)),
                           y[..., n:]], dim=-1)
        return y.reshape(b, len(STEMS), 2, t, ROWS) + self.prior

    def row_masks(self, rows):
        """[B, 2, T, ROWS] -> masks [B, 4, 2, T, ROWS] adding up to one over the stems."""
        return torch.softmax(self.logits(rows), dim=1)

    def outputs(self, rows, features=None):
        """Row masks, and with a phase head (features from phase_features()) its complex factors
        [B, 3, 2, T, LOW_ROWS, 2] (real, imaginary), else None."""
        logits = self.logits(rows)
        masks = torch.softmax(logits, dim=1)
        if self.phase is None:
            return masks, None
        n = LOW_ROWS
        b, _, _, t, _ = logits.shape
        low = logits[..., :n].reshape(b, 2 * len(STEMS), t, n)
        c = self.phase(torch.cat([self.normalised(rows)[..., :n], features, low], dim=1))
        return masks, c.reshape(b, 3, 2, 2, t, n).permute(0, 1, 2, 4, 5, 3)

    def forward(self, mag):
        """[B, 2, T, BINS] -> masks [B, 4, 2, T, BINS] adding up to one over the stems."""
        return self.bins_of(self.row_masks(self.rows_of(mag)))


class TwoPass(nn.Module):
    """Two networks of one shape. The first separates the mix; the second hears only what the first
    left to "the rest" and takes from it what belongs to the three stems: a bass the first missed
    is mostly there, heard without the drums and the lead that hid it."""

    rows_of, row_sums, bins_of = (staticmethod(f) for f in (StemNet.rows_of, StemNet.row_sums, StemNet.bins_of))
    leak = 0.0                     # train_stems.py --leak

    def __init__(self, **config):
        super().__init__()
        self.first, self.second = StemNet(**config), StemNet(**config)
        self.config = dict(self.first.config, second=True)
        self.low = self.phase = None

    def outputs(self, rows, features=None):
        first = self.first.row_masks(rows)
        if self.training and self.leak > 0:
            # In training the first pass misses a random share of each stem, as it does on sounds it
            # never heard; on the songs it trained on it hardly misses, and the second would learn
            # to take nothing.
            kept = 1 - self.leak * torch.rand(len(rows), 3, 1, 1, 1, device=rows.device)
            three = first[:, :3] * kept
            first = torch.cat([three, 1 - three.sum(dim=1, keepdim=True)], dim=1)
        rest = first[:, 3:]                                                     # [B, 1, 2, T, ROWS]
        second = self.second.row_masks(rows * rest[:, 0])
        return torch.cat([first[:, :3] + rest * second[:, :3], rest * second[:, 3:]], dim=1), None

    def row_masks(self, rows):
        return self.outputs(rows)[0]

    def forward(self, mag):
        return self.bins_of(self.row_masks(self.rows_of(mag)))


def network(config):
    """The network a saved config describes: a StemNet, or a TwoPass of two."""
    config = dict(config)
    return TwoPass(**config) if config.pop("second", False) else StemNet(**config)


class ExportNet(nn.Module):
    """What goes into the model file: the three masks the application asks for."""

    def __init__(self, net):
        super().__init__()
        self.net = net

    def forward(self, mag):
        return self.net(mag)[:, :3]


class ExportPhaseNet(nn.Module):
    """What goes into the model file of a network with a phase head: the mix's spectrum [1, 2, T, F]
    (real and imaginary parts) -> the three stems' spectra [1, 3, 2, T, F, 2]."""

    def __init__(self, net):
        super().__init__()
        self.net = net

    def forward(self, re, im):
        mag = torch.sqrt(re * re + im * im)
        masks, c = self.net.outputs(self.net.rows_of(mag), phase_features(re, im))
        masks = self.net.bins_of(masks[:, :3])
        pad = lambda v: torch.nn.functional.pad(v, (0, BINS - LOW_ROWS))
        mr, mi = masks + pad(c[..., 0]), pad(c[..., 1])
        re, im = re.unsqueeze(1), im.unsqueeze(1)
        return torch.stack([mr * re - mi * im, mr * im + mi * re], dim=-1)


def config_of(saved):
    """The StemNet arguments a saved FILE.pt was made with (files from before they were stored: the defaults)."""
    return saved.get("config") or {}


def grown(net, old_state, old_config):
    """net's state with an earlier, smaller network's weights in it so that it computes what that one did:
    its channels first in each layer, the added channels not read by the old ones (but read by the
    added ones and by the layers after, so they learn), and added temporal layers starting as a
    near-identity. net must be the old one widened (channels, hidden) or deepened (dilations appended)."""
    new_state = {k: v.clone() for k, v in net.state_dict().items()}
    old_ch = list(old_config.get("channels", CHANNELS))
    new_ch = net.config["channels"]
    concat = {}                    # inputs that are two tensors side by side: where the old ones sit now
    levels = len(new_ch)
    for j in range(levels):
        i = levels - 1 - j
        concat["up.%d.conv.weight" % j] = (list(range(old_ch[i])) + [new_ch[i] + k for k in range(old_ch[i])])
    # The head reads the decoder's channels, then the input's (with any stacked rows after them).
    concat["head.weight"] = list(range(old_ch[0])) + [new_ch[0] + k for k in range(2 + len(old_config.get("stack", ())))]
    for k, old in old_state.items():
        new = new_state[k]
        if old.shape == new.shape and k not in concat:
            new_state[k] = old.clone()
            continue
        if old.dim() == 0:
            new_state[k] = old.clone()
            continue
        out = torch.arange(old.shape[0])
        if old.dim() == 1:
            new[out] = old
            continue
        inp = torch.tensor(concat.get(k, list(range(old.shape[1]))))
        new[out] = 0
        rows = new[out]
        rows[:, inp] = old
        new[out] = rows
    for k in new_state:
        if k not in old_state and k.startswith("temporal.") and k.endswith("norm.weight"):
            new_state[k].fill_(1e-3)
    return new_state


def weighted_mean(states, weights=None):
    """The mean of states key by key, weighted by one number per state if given; integer buffers
    are taken from the last state."""
    if weights is None:
        if len(states) == 1:
            return states[0]
        return {k: sum((s[k] for s in states[1:]), states[0][k]) / len(states) if v.is_floating_point() else states[-1][k]
                for k, v in states[0].items()}
    if len(weights) != len(states) or min(weights) < 0 or sum(weights) <= 0:
        raise ValueError("need one weight of at least 0 per file, not all 0")
    total = float(sum(weights))
    out = {}
    for k, v in states[0].items():
        if not v.is_floating_point():
            out[k] = states[-1][k]
            continue
        acc = weights[0] / total * states[0][k]
        for w, s in zip(weights[1:], states[1:]):
            acc = acc + w / total * s[k]
        out[k] = acc
    return out


def mean_state(paths, weights=None):
    """The mean of the weights in FILE.pt files and the network they are for; a smaller network's
    weights (the run the other started from) are first grown into the largest one's shape. With
    weights (one per file), the mean is weighted so."""
    saved = [torch.load(p, map_location="cpu") for p in paths]
    config = max((config_of(s) for s in saved),
                 key=lambda c: sum(c.get("channels", [])) + c.get("hidden", 0) + c.get("low", 0) + len(c.get("stack", ())))
    states = []
    for s in saved:
        state = s["state"]
        if config_of(s) != config:
            state = grown(StemNet(**config), state, config_of(s))
        states.append(state)
    return weighted_mean(states, weights), config
