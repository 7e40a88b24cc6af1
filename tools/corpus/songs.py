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
