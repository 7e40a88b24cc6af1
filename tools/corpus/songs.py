"""The corpus: one entry per song. Chords are given bar by bar; a bar holding a
list splits evenly between its chords. Programs are General MIDI (0-based)."""

SOUNDFONTS = {
    "fluid": "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "timgm": "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "musescore": "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3",
}

# Programs: rest = [main comping, chorus pad, bridge instrument].
SONGS = [
    dict(name="pop_c_120", seed=1, sf="fluid", bpm=120, meter=4, pickup=0,
         key="C major", drums=True,
         rest=[0, 48, 16], bass=33, vocals=53,
         prog=dict(intro=["C:maj", "G:maj"],
                   verse=["C:maj", "A:min", "F:maj", "G:7"],
                   chorus=["F:maj", "G:maj", "E:min7", "A:min"],
                   bridge=["D:min7", "G:7", "C:maj7", "C:7"],
                   outro=["C:maj"]),
         form=[("intro", 2), ("verse", 4), ("chorus", 4), ("verse", 4),
               ("chorus", 4), ("bridge", 4), ("chorus", 4), ("outro", 1)]),

    dict(name="waltz_d_90_nodrums", seed=2, sf="fluid", bpm=90, meter=3, pickup=1,
         key="D major", drums=False,
         rest=[46, 48, 24], bass=45, vocals=73,
         prog=dict(intro=["D:maj", "A:7"],
                   verse=["D:maj", "B:min", "G:maj", "A:7"],
                   chorus=["G:maj7", "A:maj", "F#:min7", "B:min"],
                   bridge=["E:min7", "A:7", "D:maj7", "D:7"],
                   outro=["D:maj"]),
         form=[("intro", 2), ("verse", 4), ("chorus", 4), ("verse", 4),
               ("chorus", 4), ("bridge", 4), ("chorus", 4), ("outro", 1)]),

    dict(name="rock_em_140", seed=3, sf="musescore", bpm=140, meter=4, pickup=2,
         key="E minor", drums=True,
         rest=[29, 49, 16], bass=34, vocals=65,
         prog=dict(intro=["E:min", "C:maj"],
                   verse=["E:min", "C:maj", "G:maj", "D:maj"],
                   chorus=["A:min", "E:min", "B:7", "E:min"],
                   bridge=["C:maj7", "A:min7", "F#:min7", "B:7"],
                   outro=["E:min"]),
         form=[("intro", 2), ("verse", 4), ("chorus", 4), ("verse", 4),
               ("chorus", 4), ("bridge", 4), ("chorus", 4), ("verse", 4),
               ("outro", 1)]),

    dict(name="ballad_a_60", seed=4, sf="timgm", bpm=60, meter=4, pickup=0,
         key="A minor", drums=True,
         rest=[4, 89, 48], bass=33, vocals=52,
         prog=dict(intro=[["A:min", "F:maj7"]],
                   verse=[["A:min", "F:maj"], ["C:maj", "G:maj"]],
                   chorus=[["D:min7", "E:7"], ["A:min", "A:7"]],
                   bridge=[["F:maj7", "G:7"], ["C:maj7", "E:7"]],
                   outro=["A:min"]),
         form=[("intro", 1), ("verse", 2), ("chorus", 2), ("verse", 2),
               ("chorus", 2), ("bridge", 2), ("chorus", 2), ("outro", 1)]),

    dict(name="shuffle_g_180", seed=5, sf="timgm", bpm=180, meter=4, pickup=0,
         key="G major", drums=True, comp=dict(verse="stab"),
         rest=[16, 61, 27], bass=38, vocals=81,
         prog=dict(intro=["G:maj", "C:maj"],
                   verse=["G:maj", "E:min", "C:maj", "D:7"],
                   chorus=["C:maj", "D:maj", "B:min", "E:min"],
                   bridge=["A:min7", "D:7", "G:maj7", "G:7"],
                   outro=["G:maj"]),
         form=[("intro", 2), ("verse", 8), ("chorus", 8), ("bridge", 8),
               ("chorus", 8), ("outro", 2)]),

    dict(name="etude_f_84_rit", seed=6, sf="fluid", bpm=84, bpm_end=56,
         tempo="rit", rit_bars=4, meter=4, pickup=0,
         key="F major", drums=False,
         rest=[0, 48, 0], bass=32, vocals=68,
         prog=dict(intro=["F:maj", "C:7"],
                   verse=["F:maj", "D:min", "Bb:maj", "C:7"],
                   chorus=["Bb:maj7", "C:maj", "A:min7", "D:min"],
                   bridge=["G:min7", "C:7", "F:maj7", "F:7"],
                   outro=["F:maj"]),
         form=[("intro", 2), ("verse", 4), ("chorus", 4), ("bridge", 4),
               ("chorus", 4), ("outro", 1)]),

    dict(name="drive_bb_accel", seed=7, sf="musescore", bpm=96, bpm_end=132,
         tempo="accel", meter=4, pickup=1,
         key="Bb major", drums=True,
         rest=[27, 50, 17], bass=34, vocals=56,
         prog=dict(intro=["Bb:maj", "F:maj"],
                   verse=["Bb:maj", "G:min", "Eb:maj", "F:7"],
                   chorus=["Eb:maj7", "F:maj", "D:min7", "G:min"],
                   bridge=["C:min7", "F:7", "Bb:maj7", "Bb:7"],
                   outro=["Bb:maj"]),
         form=[("intro", 2), ("verse", 4), ("chorus", 4), ("verse", 4),
               ("chorus", 4), ("bridge", 4), ("chorus", 4), ("outro", 1)]),

    dict(name="jazz_f_110_plus20c", seed=8, sf="fluid", bpm=110, meter=4, pickup=0,
         key="F major", drums=True, cents=20.0, bass_style="walk",
         rest=[4, 11, 0], bass=32, vocals=66,
         prog=dict(intro=["F:maj7", "D:min7"],
                   verse=[["G:min7", "C:7"], "F:maj7", ["D:min7", "G:7"], ["G:min7", "C:7"]],
                   chorus=["Bb:maj7", "Bb:min7", "A:min7", "D:7"],
                   bridge=["E:min7", "A:7", "D:min7", "G:7"],
                   outro=["F:maj7"]),
         form=[("intro", 2), ("verse", 4), ("chorus", 4), ("verse", 4),
               ("chorus", 4), ("bridge", 4), ("chorus", 4), ("outro", 1)]),

    dict(name="folk_cm_150_minus35c", seed=9, sf="fluid", bpm=150, meter=3, pickup=2,
         key="C minor", drums=True, cents=-35.0,
         rest=[24, 21, 48], bass=32, vocals=71,
         prog=dict(intro=["C:min", "G:7"],
                   verse=["C:min", "Ab:maj", "Eb:maj", "G:7"],
                   chorus=["F:min", "C:min", "Bb:7", "Eb:maj7"],
                   bridge=["Ab:maj7", "F:min7", "D:min7", "G:7"],
                   outro=["C:min"]),
         form=[("intro", 4), ("verse", 8), ("chorus", 8), ("verse", 8),
               ("bridge", 8), ("chorus", 8), ("outro", 2)]),

    dict(name="hymn_eb_66_nodrums", seed=10, sf="musescore", bpm=66, meter=3, pickup=0,
         key="Eb major", drums=False,
         rest=[19, 52, 48], bass=43, vocals=57,
         prog=dict(intro=["Eb:maj", "Bb:7"],
                   verse=["Eb:maj", "C:min", "Ab:maj", "Bb:7"],
                   chorus=["Ab:maj7", "Bb:maj", "G:min7", "C:min"],
                   bridge=["F:min7", "Bb:7", "Eb:maj7", "Eb:7"],
                   outro=["Eb:maj"]),
         form=[("intro", 2), ("verse", 4), ("chorus", 4), ("bridge", 4),
               ("chorus", 4), ("outro", 1)]),

    dict(name="funk_dm_100", seed=11, sf="musescore", bpm=100, meter=4, pickup=0,
         key="D minor", drums=True, comp=dict(verse="stab", chorus="stab"),
         rest=[7, 61, 4], bass=36, vocals=56,
         prog=dict(intro=["D:min7", "G:7"],
                   verse=["D:min7", "G:7", "D:min7", "A:7"],
                   chorus=["Bb:maj7", "C:7", "A:min7", "D:min"],
                   bridge=["G:min7", "C:7", "F:maj7", "A:7"],
                   outro=["D:min7"]),
         form=[("intro", 2), ("verse", 4), ("chorus", 4), ("bridge", 4),
               ("chorus", 4), ("outro", 1)]),

    dict(name="piano_a_76_nodrums", seed=12, sf="timgm", bpm=76, meter=4, pickup=1,
         key="A major", drums=False,
         rest=[0, 48, 25], bass=32, vocals=40,
         prog=dict(intro=["A:maj", "E:7"],
                   verse=["A:maj", "F#:min", "D:maj", "E:7"],
                   chorus=["D:maj7", "E:maj", "C#:min7", "F#:min"],
                   bridge=["B:min7", "E:7", "A:maj7", "A:7"],
                   outro=["A:maj"]),
         form=[("intro", 1), ("verse", 4), ("chorus", 4), ("bridge", 2),
               ("chorus", 4), ("outro", 1)]),
]


SHARPS = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
FLATS = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"]
MAJOR_KEYS = ["C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"]
MINOR_KEYS = ["C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"]
FLAT_KEYS = {("F", "major"), ("Bb", "major"), ("Eb", "major"), ("Ab", "major"), ("Db", "major"),
             ("D", "minor"), ("G", "minor"), ("C", "minor"), ("F", "minor"), ("Bb", "minor"),
             ("Eb", "minor")}


def cadences():
    """A short cadence in each of the 24 keys: I IV ii7 V7 I, or i iv V7 i VI."""
    out = []
    timbres = [(0, "fluid"), (19, "musescore"), (24, "timgm"), (48, "fluid"), (4, "musescore"),
               (16, "timgm")]
    n = 0
    for mode, tonics in (("major", MAJOR_KEYS), ("minor", MINOR_KEYS)):
        for tonic in tonics:
            names = FLATS if (tonic, mode) in FLAT_KEYS else SHARPS
            t = NAMES_PC[tonic]

            def ch(step, q):
                return "%s:%s" % (names[(t + step) % 12], q)
            if mode == "major":
                prog = [ch(0, "maj"), ch(5, "maj"), ch(2, "min7"), ch(7, "7")]
            else:
                prog = [ch(0, "min"), ch(5, "min"), ch(7, "7"), ch(8, "maj")]
            prog_end = [ch(0, "maj" if mode == "major" else "min")]
            program, sf = timbres[n % len(timbres)]
            out.append(dict(name="cadence_%s_%s" % (tonic.replace("#", "s"), mode), seed=100 + n, sf=sf,
                            bpm=90 + (n * 7) % 40, meter=4, pickup=0, key="%s %s" % (tonic, mode),
                            drums=False, rest=[program, 48, program], bass=32, vocals=73,
                            prog=dict(bridge=prog, outro=prog_end),
                            form=[("bridge", 4), ("outro", 1)]))
            n += 1
    return out


NAMES_PC = {**{k: i for i, k in enumerate(SHARPS)}, **{k: i for i, k in enumerate(FLATS)}}


def forms():
    """The songs with sections twice as long (about 16 s, as in most recorded
    songs), for measuring the section analysis."""
    return [dict(song, name=song["name"] + "_form", form=[(name, 2 * bars) for name, bars in song["form"]])
            for song in SONGS]


def bench():
    """One four-minute song (the first song's material, its form repeated) for speed benches."""
    form = [("intro", 2)] + [("verse", 4), ("chorus", 4), ("verse", 4), ("chorus", 4), ("bridge", 4)] * 5
    form += [("verse", 4), ("chorus", 8), ("outro", 2)]
    return [dict(SONGS[0], name="bench_pop_4min", form=form)]


# ---------------------------------------------------------------- beat sets
# Songs for training the beat network and for measuring it on songs it never
# heard. Training seeds start at 1000, held-out seeds at 9000; the measuring
# songs above use 1-12 and the cadences 100-123. A held-out song's soundfont
# and main instrument together never occur in training.

FAMILIES = {   # General MIDI programs: comping, bass, melody
    "piano": ([0, 1, 2, 4, 5], [0, 1, 32], [0, 1, 4, 73]),
    "guitar": ([24, 25, 26, 27], [32, 33, 24], [24, 25, 73, 65]),
    "strings": ([48, 49, 40, 41, 44, 45], [42, 43, 45, 32], [40, 41, 48, 68, 71]),
    "organ": ([16, 17, 19, 20], [16, 19, 32], [16, 19, 73]),
    "choir": ([52, 53, 54], [52, 53, 42], [52, 53, 73]),
    "harp": ([46], [46, 32], [46, 73, 71]),
    "mallets": ([11, 12, 8, 6, 21], [32, 33], [11, 12, 73, 56]),
    "band": ([0, 4, 24, 25, 27, 29, 16, 48, 61, 62], [32, 33, 34, 35, 36, 38], [52, 53, 56, 65, 66, 73, 81, 80]),
    # only in the fast pulse songs: strings, brass, choir and pads over contrabass, timpani or tuba
    "orchestra": ([48, 49, 50, 60, 61, 52, 89, 45], [43, 47, 58, 42], [56, 60, 40, 68, 71, 73]),
}
DRUMLESS_FAMILIES = ["piano", "guitar", "strings", "organ", "choir", "harp", "mallets"]
STYLES = ["sustain", "block", "arp", "waltz", "stab", "strum"]
BASS_STYLES = ["roots", "drive", "long", "walk", "waltz"]
DEGREES = {"major": [(0, "maj"), (2, "min"), (4, "min"), (5, "maj"), (7, "maj"), (7, "7"), (9, "min"),
                     (2, "min7"), (5, "maj7"), (0, "maj7")],
           "minor": [(0, "min"), (3, "maj"), (5, "min"), (7, "7"), (8, "maj"), (10, "maj"), (0, "min7"),
                     (5, "min7"), (3, "maj7")]}


def random_song(seed, name=None, seconds=30.0, **fixed):
    """A song drawn from seed; any plan field in fixed is taken as given."""
    import random
    rng = random.Random(seed)
    pick = fixed.get
    kind = pick("time") or rng.choices(["4/4", "3/4", "2/4", "6/8"], [0.42, 0.25, 0.11, 0.22])[0]
    meter, sub = {"4/4": (4, 2), "3/4": (3, 2), "2/4": (2, 2), "6/8": (2, 3)}[kind]
    if kind == "6/8":
        bpm = round(rng.uniform(50, 100))          # dotted quarters
    else:
        bpm = round(50 * 4 ** rng.random())         # 50-200, even on a log scale
    drums = pick("drums") if "drums" in fixed else rng.random() < 0.4
    family = pick("family") or ("band" if drums and rng.random() < 0.6 else rng.choice(DRUMLESS_FAMILIES))
    comps, basses, leads = FAMILIES[family]
    sf = rng.choice(sorted(SOUNDFONTS))
    main = rng.choice(comps)
    tonic = rng.choice(SHARPS if rng.random() < 0.5 else FLATS)
    mode = rng.choice(["major", "minor"])
    chords = DEGREES[mode]
    names = FLATS if (tonic, mode) in FLAT_KEYS or "b" in tonic else SHARPS
    t = NAMES_PC[tonic]

    def prog(bars):
        out = []
        for _ in range(bars):
            n = 2 if meter == 4 and rng.random() < 0.25 else 1
            labs = []
            for _ in range(n):
                step, q = rng.choice(chords)
                labs.append("%s:%s" % (names[(t + step) % 12], q))
            out.append(labs if n > 1 else labs[0])
        return out

    tempo = rng.choices(["const", "rit", "accel", "step"], [0.55, 0.15, 0.15, 0.15])[0]
    plan = dict(name=name or "beat_%05d" % seed, seed=seed, sf=sf, bpm=bpm, meter=meter, sub=sub,
                pickup=rng.choice(range(meter)) if rng.random() < 0.4 else 0,
                key="%s %s" % (tonic, mode), drums=drums,
                rest=[main, rng.choice(comps), rng.choice(comps)], bass=rng.choice(basses),
                vocals=rng.choice(leads), tempo=tempo,
                rubato=rng.choice([0.0, 0.0, 0.01, 0.02, 0.035]) if not drums else rng.choice([0.0, 0.0, 0.01]),
                comp={sec: rng.choice(STYLES if meter == 3 else [x for x in STYLES if x != "waltz"])
                      for sec in ("intro", "verse", "chorus", "bridge")},
                bass_style=rng.choice(BASS_STYLES if meter == 3 else BASS_STYLES[:4]),
                volumes={0: rng.randint(60, 127), 1: rng.randint(40, 110), 2: rng.randint(50, 120),
                         3: rng.randint(50, 127), 4: rng.randint(40, 127), 9: rng.randint(50, 127)},
                reverb_send=rng.randint(0, 127),
                fluidsynth={"synth.reverb.room-size": round(rng.uniform(0.1, 0.95), 2),
                            "synth.reverb.level": round(rng.uniform(0.3, 1.0), 2)},
                level_db=round(rng.uniform(-20, 0), 1))
    if tempo == "rit":
        plan.update(bpm_end=round(bpm * rng.uniform(0.6, 0.85)), rit_bars=rng.choice([2, 4]))
    elif tempo in ("accel", "step"):
        plan.update(bpm_end=round(bpm * rng.choice([rng.uniform(0.75, 0.9), rng.uniform(1.1, 1.35)])))
    if meter != 3 and plan["bass_style"] == "walk" and sub == 3:
        plan["bass_style"] = "roots"
    plan.update({k: v for k, v in fixed.items() if k not in ("time", "family")})
    if plan["tempo"] == "const":
        plan.pop("bpm_end", None)
    meter = plan["meter"]
    bars = max(6, int(round(seconds * plan["bpm"] / 60.0 / meter)))
    plan["prog"] = dict(intro=prog(2), verse=prog(4), chorus=prog(4), bridge=prog(4), outro=prog(1))
    form = [("intro", rng.choice([1, 2]))]
    order = ["verse", "chorus", "verse", "chorus", "bridge", "chorus"]
    k = 0
    while sum(b for _, b in form) < bars - 1:
        form.append((order[k % len(order)], 4))
        k += 1
    form.append(("outro", 1))
    plan["form"] = form
    return plan


# Held out: drumless piano, strings, choir, guitar, harp and organ songs and
# songs with drums, across tempos, meters and tempo changes.
HELDOUT_SONGS = [
    dict(name="ho_piano_72_nodrums", time="4/4", bpm=72, drums=False, family="piano", sf="musescore",
         rest=[0, 0, 0], bass=0, vocals=0, comp=dict(intro="sustain", verse="arp", chorus="block", bridge="arp"),
         pickup=1, rubato=0.01, tempo="const"),
    dict(name="ho_piano_132_3-4_nodrums", time="3/4", bpm=132, drums=False, family="piano", sf="fluid",
         rest=[1, 1, 1], bass=1, vocals=1, tempo="const", rubato=0.0,
         comp=dict(intro="sustain", verse="waltz", chorus="block", bridge="arp")),
    dict(name="ho_strings_96_nodrums", time="4/4", bpm=96, drums=False, family="strings", sf="timgm",
         rest=[48, 49, 40], bass=45, vocals=40, tempo="rit", bpm_end=70, rit_bars=4, rubato=0.0,
         comp=dict(intro="sustain", verse="block", chorus="strum", bridge="arp")),
    dict(name="ho_strings_6-8_66_nodrums", time="6/8", bpm=66, drums=False, family="strings", sf="musescore",
         rest=[45, 48, 45], bass=45, vocals=41, tempo="const", rubato=0.0,
         comp=dict(intro="sustain", verse="arp", chorus="block", bridge="arp")),
    dict(name="ho_choir_84_nodrums", time="4/4", bpm=84, drums=False, family="choir", sf="fluid",
         rest=[52, 52, 53], bass=52, vocals=53, tempo="const", rubato=0.0, bass_style="roots",
         comp=dict(intro="block", verse="block", chorus="strum", bridge="block")),
    dict(name="ho_choir_3-4_108_nodrums", time="3/4", bpm=108, drums=False, family="choir", sf="timgm",
         rest=[53, 52, 53], bass=53, vocals=52, tempo="const", rubato=0.0, bass_style="waltz",
         comp=dict(intro="waltz", verse="waltz", chorus="block", bridge="waltz")),
    dict(name="ho_guitar_6-8_58_nodrums", time="6/8", bpm=58, drums=False, family="guitar", sf="musescore",
         rest=[24, 24, 25], bass=32, vocals=73, tempo="const", rubato=0.01,
         comp=dict(intro="strum", verse="arp", chorus="strum", bridge="arp")),
    dict(name="ho_guitar_104_accel_nodrums", time="4/4", bpm=104, drums=False, family="guitar", sf="fluid",
         rest=[25, 25, 24], bass=33, vocals=25, tempo="accel", bpm_end=128, rubato=0.0,
         comp=dict(intro="strum", verse="strum", chorus="block", bridge="arp")),
    dict(name="ho_harp_2-4_150_nodrums", time="2/4", bpm=150, drums=False, family="harp", sf="timgm",
         rest=[46, 46, 46], bass=46, vocals=73, tempo="const", rubato=0.0,
         comp=dict(intro="arp", verse="arp", chorus="block", bridge="arp")),
    dict(name="ho_organ_step_nodrums", time="4/4", bpm=92, drums=False, family="organ", sf="musescore",
         rest=[19, 19, 16], bass=19, vocals=73, tempo="step", bpm_end=120, rubato=0.0,
         comp=dict(intro="block", verse="block", chorus="strum", bridge="block")),
    dict(name="ho_pop_126", time="4/4", bpm=126, drums=True, family="band", sf="timgm",
         rest=[4, 48, 27], bass=33, vocals=53, tempo="const", rubato=0.0),
    dict(name="ho_rock_2-4_176", time="2/4", bpm=176, drums=True, family="band", sf="fluid",
         rest=[29, 49, 27], bass=34, vocals=65, tempo="const", rubato=0.0),
    dict(name="ho_waltz_3-4_144", time="3/4", bpm=144, drums=True, family="band", sf="musescore",
         rest=[21, 48, 24], bass=32, vocals=56, tempo="const", rubato=0.0),
    dict(name="ho_shuffle_6-8_76", time="6/8", bpm=76, drums=True, family="band", sf="fluid",
         rest=[16, 61, 0], bass=35, vocals=66, tempo="const", rubato=0.0),
    dict(name="ho_ballad_64", time="4/4", bpm=64, drums=True, family="band", sf="musescore",
         rest=[2, 89, 48], bass=32, vocals=52, tempo="rit", bpm_end=56, rit_bars=2, rubato=0.0),
    dict(name="ho_drive_accel", time="4/4", bpm=100, drums=True, family="band", sf="timgm",
         rest=[27, 50, 16], bass=34, vocals=80, tempo="accel", bpm_end=140, rubato=0.0),
]


def heldout():
    return [random_song(9001 + i, seconds=50.0, **song) for i, song in enumerate(HELDOUT_SONGS)]


def beat_train(count=600, extra=True):
    """The training songs: count drawn as they come from seed 1000 on, then
    (extra) more of the kinds the network found hardest, drawn the same way from
    seed 3000 on and kept only when of that kind: songs without drums at
    100-200 BPM (is it the beat or its eighths?) and 3/4 without drums at 70-130
    BPM (a syncopated tune over held chords); then fast orchestral songs from
    seed 5000 on (pulse_song: is it the beat or its half?)."""
    reserved = {(p["sf"], p["rest"][0]) for p in heldout()}
    out = []
    seed = 1000
    while len(out) < count:
        plan = random_song(seed, seconds=30.0)
        seed += 1
        if (plan["sf"], plan["rest"][0]) in reserved:
            continue
        out.append(dict(plan, mix_only=True))
    if not extra:
        return out
    wanted = [(lambda p: p["meter"] != 3 and min(p["bpm"], p.get("bpm_end", p["bpm"])) >= 100, EXTRA_FAST),
              (lambda p: p["meter"] == 3 and 70 <= p["bpm"] <= 130 and 70 <= p.get("bpm_end", p["bpm"]) <= 130,
               EXTRA_WALTZ)]
    seed = 3000
    for kind, n in wanted:
        kept = 0
        while kept < n:
            plan = random_song(seed, seconds=30.0, drums=False)
            seed += 1
            if (plan["sf"], plan["rest"][0]) in reserved or not kind(plan):
                continue
            out.append(dict(plan, mix_only=True))
            kept += 1
    # fast orchestral songs without drums whose every beat is a short note over
    # held chords, accented every two or three beats: the beat, not the bar or
    # its half, is what counts there
    seed = 5000
    while len(out) < count + EXTRA_FAST + EXTRA_WALTZ + EXTRA_PULSE:
        plan = pulse_song(seed)
        seed += 1
        if (plan["sf"], plan["rest"][0]) not in reserved:
            out.append(dict(plan, mix_only=True))
    return out


EXTRA_FAST = 150
EXTRA_WALTZ = 75
EXTRA_PULSE = 120


def pulse_song(seed):
    """A song without drums at 130-200 BPM in 2/4, 3/4 or 4/4, orchestral, mostly
    a repeated note on every beat over held chords (the "ostinato" comping)."""
    import random
    rng = random.Random(seed * 7 + 3)
    kind = rng.choice(["4/4", "3/4", "3/4", "2/4"])
    bpm = round(rng.uniform(130, 200))
    styles = ["ostinato", "ostinato", "ostinato", "block", "strum"] + (["waltz"] if kind == "3/4" else [])
    comp = {sec: rng.choice(styles) for sec in ("verse", "chorus", "bridge")}
    comp["intro"] = rng.choice(["sustain", "ostinato"])
    fixed = dict(drums=False, family="orchestra", time=kind, bpm=bpm, comp=comp, tempo="const")
    change = rng.random()
    if change < 0.15:
        fixed.update(tempo="rit", bpm_end=round(bpm * rng.uniform(0.75, 0.9)), rit_bars=rng.choice([2, 4]))
    elif change < 0.3:
        fixed.update(tempo="accel", bpm_end=min(210, round(bpm * rng.uniform(1.05, 1.2))))
    return random_song(seed, name="beat_p%05d" % seed, seconds=30.0, **fixed)


def beat_valid(count=120):
    """Songs for choosing among the network's checkpoints: the training songs'
    first stream continued past its 600 (training seeds, never the held-out ones)."""
    return beat_train(600 + count, extra=False)[600:]
