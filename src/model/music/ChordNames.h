// Chord labels ("C:maj", "A:min7/b3", "N") and key names ("Eb", "F#m", "-"):
// parsing, composing, transposing and spelling. Pure functions over constant
// tables, safe to call from any thread.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

// Slot i is set when the note i semitones above the root belongs to the chord.
using ChordToneSet = std::array<bool, 12>;
// The same over two octaves, for voicings that reach past the octave.
using ChordToneSet24 = std::array<bool, 24>;
// Twelve note names, indexed by pitch class (C = 0).
using NoteSpellingRow = std::array<const char*, 12>;

extern const std::array<const char*, 12> majorKeyNames;
extern const std::array<const char*, 12> minorKeyNames;
// Indexed by semitones above A.
extern const std::array<const char*, 12> transposedRootNames;
// Semitones above the root of the degrees 1 to 14.
extern const std::array<int, 14> degreeSemitones;
// Rows 0-11 major keys, 12-23 minor keys (row = key index), 24-32 the
// further major key names Cb, C#, D#, E#, Fb, F#, G#, A#, B#.
extern const std::array<NoteSpellingRow, 33> noteSpellings;
// Major key name (the 21 names a chord root can be spelled with) to its row.
// Constant: worker threads read it while the message thread does.
extern const std::map<std::string, const NoteSpellingRow*> keySpellingTable;

extern const std::map<std::string, ChordToneSet> chordQualityTones;
extern const std::map<std::string, ChordToneSet24> triadToneSets;
extern const std::map<std::string, ChordToneSet24> extensionToneSets;

// Splits a label into root ("N" for no chord), quality (lower case), "~"
// modifier and "/" bass degree ("1" unless given). With a vector, the
// parenthesised degrees go there; without one they stay in the quality.
void parseChordLabel (const std::string& label, std::string& root, std::string& quality,
                      std::string& modifier, std::string& bass, std::vector<std::string>* extensions);

std::string composeChordLabel (const std::string& root, const std::string& quality, const std::string& modifier,
                               const std::string& bass, const std::vector<std::string>& extensions);

std::string formatExtensionList (const std::vector<std::string>& extensions);

// Pitch class 0-11 of the root at the start of a label or key name, or -1.
// strict: only a bare note name (at most two characters) is accepted.
// requireLetter: a first character other than A-G gives -1 instead of 0.
int chordRootToPitchClass (const char* label, bool strict = false, bool requireLetter = false);

// "C4" -> 60, "A4" -> 69, "C" -> 0; -1 for anything malformed or outside 0-127.
int noteNameToMidiNumber (const std::string& noteName);

// Moves the root; the bass is a degree and moves with it. Roots are spelled
// with flats. Labels without a letter root ("N", "X", "%") come back unchanged.
std::string transposeChordLabel (const std::string& label, int semitones);

std::string transposeKeyName (const std::string& keyName, int semitones);

// Key number 0-23 to its name; "-" for any other number.
std::string chordIndexToName (int keyIndex);

// The name of the note `semitones` above the key's root, spelled in that key.
// Gives the empty text for a key that has no spelling row.
const char* spellNoteInKey (const char* keyName, int semitones, bool useFlatsForG);

bool isMajorQuality (const char* quality);

void abbreviateChordQuality (std::string& quality);

// An empty search text leaves the text unchanged.
std::string replaceAll (const std::string& text, const std::string& from, const std::string& to);

// Removes leading and trailing blanks, tabs and newlines.
std::string trimString (const std::string& text);
