#!/usr/bin/python3
# Makes resources/binary/fonts/ChordSymbols.ttf, the chord-symbol typeface the
# chord track draws with, from Debian's DejaVu Sans Condensed Bold (fonts-dejavu-core,
# Bitstream Vera licence: modified copies must carry another name).
#
# The chord-name utilities write chord symbols as code points of this face
# (models/ChordSymbol.cpp): flat 168, sharp 169, repeat 163, no chord 181,
# superscript digits 185 and 217-222, and one code point per quality word.
# Letters, digits and brackets stay as they are.
#
# The marker font is asked for at 2.5 times the text height, so the line box
# is made tall (ascent + descent = 6000 units on a 2048 em) with the baseline
# a little above its middle; the glyphs keep their usual size.
#
# Run: /usr/bin/python3 tools/chord_font/make_chord_font.py   (needs python3-fontforge)
import os
import sys

import fontforge
import psMat

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "resources", "binary", "fonts", "ChordSymbols.ttf")

ASCENT, DESCENT = 3072, 2928

font = fontforge.open(SOURCE)


def glyph_name(code):
    return font[code].glyphname


def copy_glyph(source_code, target_code):
    font.selection.select(("unicode",), source_code)
    font.copy()
    font.selection.select(("unicode",), target_code)
    font.paste()


def compose(target_code, parts, scale=1.0, raise_by=0, gap=0):
    """A glyph made of references to others, laid side by side."""
    g = font.createChar(target_code)
    g.clear()
    x = 0
    for code in parts:
        src = font[code]
        g.addReference(src.glyphname, psMat.compose(psMat.scale(scale), psMat.translate(x, raise_by)))
        x += int(src.width * scale) + gap
    g.width = x
    g.unlinkRef()


def words(target_code, text):
    compose(target_code, [ord(c) for c in text], scale=0.72, raise_by=560)


# New code points first: some copy glyphs whose ASCII slots are re-used below.
copy_glyph(ord("%"), 163)        # repeat the previous chord
compose(181, [ord("N"), ord("C")])  # no chord
copy_glyph(0x266D, 168)          # flat
copy_glyph(0x266F, 169)          # sharp
copy_glyph(ord("m"), 166)        # minor (Roman)
copy_glyph(0xB0, 186)            # diminished
# The superscript three (179) is copied away before the triangle takes its slot.
for code, source in ((185, 0xB9), (217, 0xB2), (218, 0xB3), (219, 0x2074), (220, 0x2075), (221, 0x2076), (222, 0x2077)):
    copy_glyph(source, code)
copy_glyph(0x394, 179)           # major seventh triangle
copy_glyph(0x2212, 338)          # minor (Nashville)
compose(187, [0x266D, 0x266D], gap=-120)  # double flat
words(161, "alt")
words(8220, "sus")
# ASCII slots the utilities use for quality words.
words(ord("'"), "add")
words(ord(";"), "omit")
compose(ord("%"), [0x2076, 0x2044, 0x2089])   # six-nine
copy_glyph(0x394, ord(","))      # major
copy_glyph(0x394, ord("^"))      # major (Nashville)
copy_glyph(ord("+"), ord("&"))   # augmented
copy_glyph(ord("/"), ord("?"))   # slash before the bass

# Kerning and substitutions would point at glyphs that are gone.
for lookup in font.gsub_lookups + font.gpos_lookups:
    font.removeLookup(lookup)

keep = set(range(0x20, 0x7F)) | {161, 163, 166, 168, 169, 176, 179, 181, 185, 186, 187, 217, 218, 219, 220, 221, 222, 338, 8220}
for g in list(font.glyphs()):
    if g.unicode >= 0 and g.unicode not in keep:
        font.removeGlyph(g)
    elif g.unicode < 0 and g.glyphname not in (".notdef",):
        font.removeGlyph(g)

font.fontname = "TuneForgeChordSymbols"
font.familyname = "TuneForge Chord Symbols"
font.fullname = "TuneForge Chord Symbols"
font.copyright = ("Glyphs from DejaVu Sans (Bitstream Vera licence, see FontLicences.txt); "
                  "rearranged for chord symbols by the Tune Forge tools.")
font.sfnt_names = ()
font.appendSFNTName("English (US)", "Family", font.familyname)
font.appendSFNTName("English (US)", "Fullname", font.fullname)
font.appendSFNTName("English (US)", "Copyright", font.copyright)
for attr in ("hhea_ascent_add", "hhea_descent_add", "os2_typoascent_add", "os2_typodescent_add",
             "os2_winascent_add", "os2_windescent_add"):
    setattr(font, attr, False)
font.hhea_ascent, font.hhea_descent = ASCENT, -DESCENT
font.os2_typoascent, font.os2_typodescent = ASCENT, -DESCENT
font.os2_winascent, font.os2_windescent = ASCENT, DESCENT
font.hhea_linegap = font.os2_typolinegap = 0

font.generate(OUT, flags=("opentype",))
print("wrote", OUT, os.path.getsize(OUT), "bytes")
