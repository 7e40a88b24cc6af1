// The one schema of tree types, properties and settings entries shared by
// every part of the program. The texts are stored in files: never change them.
#pragma once

#include <JuceHeader.h>

namespace IDs
{
    // Each constant is an inline variable, so all source files that include this header share one
    // object and one address, which the pointer table at the end relies on. Its text is pooled
    // when the constant is constructed, and comparing two identifiers then compares pooled
    // pointers rather than characters. The match covers the whole text and is case-sensitive. A
    // new text must differ from those already here, or two constants would compare equal and name
    // the same entry.
    inline const juce::Identifier SettingsVersion { "SettingsVersion" };
    // The C++ name and the quoted text are separate things. Renaming the constant alone changes
    // source code and the pointer table, while changing the text makes entries stored under the
    // old one unfindable.
    inline const juce::Identifier TuneForge { "TuneForge" };
    // SongData, SongMetaData and, much further down, SongInfo are three separate keys. Nothing
    // links them here, so an entry written under one is not found under another.
    inline const juce::Identifier SongData { "SongData" };
    inline const juce::Identifier SongMetaData { "SongMetaData" };
    // Not interchangeable with songNameMeta below, nor with the plain name and Title keys. A
    // lookup for one does not fall back on the others, so code that wants a fallback has to ask
    // for each in turn.
    inline const juce::Identifier songName { "songName" };
    inline const juce::Identifier bandName { "bandName" };
    inline const juce::Identifier picture { "picture" };
    // The three keys that end in Meta put the suffix last: songNameMeta, albumNameMeta,
    // artistNameMeta. There is a bandName and an artistNameMeta, but no bandNameMeta, so the pairs
    // cannot be derived by adding the suffix.
    inline const juce::Identifier songNameMeta { "songNameMeta" };
    inline const juce::Identifier albumNameMeta { "albumNameMeta" };
    inline const juce::Identifier artistNameMeta { "artistNameMeta" };
    inline const juce::Identifier AudioData { "AudioData" };
    inline const juce::Identifier audioSource { "audioSource" };
    // The 11k is part of the key and sets no sample rate by itself. Altering the digits would not
    // change any audio, it would only make this a different key.
    inline const juce::Identifier audioBufferMono11k { "audioBufferMono11k" };
    // No declaration here fixes a value's type or unit. Code that writes a property and code that
    // reads it have to agree on both, since the key is all they share through this header.
    inline const juce::Identifier sampleRate { "sampleRate" };
    inline const juce::Identifier audioLength { "audioLength" };
    inline const juce::Identifier audioFilename { "audioFilename" };
    inline const juce::Identifier externalStem { "externalStem" };
    // Begins with a small letter, like isLooping, whereas the panel and track flags below begin
    // with a capital Is. The case has to be copied exactly.
    inline const juce::Identifier isPlayingStems { "isPlayingStems" };
    // AudioSettings and AppSettings are different keys, and SettingsVersion is a third. Picking
    // the wrong one compiles without complaint because they all have the same C++ type.
    inline const juce::Identifier AudioSettings { "AudioSettings" };
    // This and metroOutChannels are separate entries, so setting the channels under one leaves the
    // other as it was.
    inline const juce::Identifier mainOutChannels { "mainOutChannels" };
    inline const juce::Identifier metroOutChannels { "metroOutChannels" };
    // The capitals vary between the tempo keys: songBPM and MetronomeBPM, but Bpm and AvgBpm. An
    // identifier made from the text songBpm would match none of them.
    inline const juce::Identifier songBPM { "songBPM" };
    inline const juce::Identifier Analyzers { "Analyzers" };
    // The five compute keys are independent entries, so one can be present while another is
    // missing. A reader needs a default for each, not one for the group.
    inline const juce::Identifier computeTuning { "computeTuning" };
    inline const juce::Identifier computeBeats { "computeBeats" };
    inline const juce::Identifier computeChords { "computeChords" };
    inline const juce::Identifier computeSections { "computeSections" };
    inline const juce::Identifier computeKey { "computeKey" };
    inline const juce::Identifier Workspace { "Workspace" };
    inline const juce::Identifier WaveView { "WaveView" };
    // Four keys end in Range: totalRange, visibleRange, playRange and selectedRange. As a tree
    // property holds one value, both ends of a range kept under such a key have to be packed into
    // that value.
    inline const juce::Identifier totalRange { "totalRange" };
    inline const juce::Identifier visibleRange { "visibleRange" };
    // Distinct from ScrollingMethod, which comes much later in the list. Neither is an alias of
    // the other.
    inline const juce::Identifier autoScrollType { "autoScrollType" };
    inline const juce::Identifier mouseWheelAction { "mouseWheelAction" };
    inline const juce::Identifier jumpScrollZone { "jumpScrollZone" };
    inline const juce::Identifier playheadConstant { "playheadConstant" };
    inline const juce::Identifier zoomRefPoint { "zoomRefPoint" };
    // A property that was never written reads back as a void var, which converts to false. A flag
    // that should start as true therefore needs an explicit default where it is read.
    inline const juce::Identifier IsBottomPanelVisible { "IsBottomPanelVisible" };
    inline const juce::Identifier BottomPanelActiveTab { "BottomPanelActiveTab" };
    inline const juce::Identifier IsSidePanelDocked { "IsSidePanelDocked" };
    // This entry is separate from IsSidePanelDocked, so changing the docked flag does not by
    // itself overwrite the stored width.
    inline const juce::Identifier SidePanelWidth { "SidePanelWidth" };
    inline const juce::Identifier SidePanelActiveTab { "SidePanelActiveTab" };
    // Easily confused with SidePanelActiveTab, from which it differs by three letters in the
    // middle. Both are valid keys, so the compiler cannot catch a mix-up.
    inline const juce::Identifier SidePanelActiveDirTab { "SidePanelActiveDirTab" };
    // Seven flags follow the pattern Is, track, TrackVisible. The track part is spelled
    // TimeSignature here but TimeSig in TimeSigs and TimeSigLabelSet, so the keys cannot be built
    // from one shared track name.
    inline const juce::Identifier IsTimeSignatureTrackVisible { "IsTimeSignatureTrackVisible" };
    inline const juce::Identifier IsSectionTrackVisible { "IsSectionTrackVisible" };
    inline const juce::Identifier IsSubSectionTrackVisible { "IsSubSectionTrackVisible" };
    inline const juce::Identifier IsChordTrackVisible { "IsChordTrackVisible" };
    inline const juce::Identifier IsNoteTrackVisible { "IsNoteTrackVisible" };
    inline const juce::Identifier IsLyricTrackVisible { "IsLyricTrackVisible" };
    inline const juce::Identifier IsControllerTrackVisible { "IsControllerTrackVisible" };
    inline const juce::Identifier MainViewerDisplaying { "MainViewerDisplaying" };
    // Reads as a display flag by its text, but nothing in this header ties it to isPlayingStems or
    // to the audio keys. Any such link has to be made by the code that reads them.
    inline const juce::Identifier ShowStereoAsMono { "ShowStereoAsMono" };
    inline const juce::Identifier Layout { "Layout" };
    // Three keys spell out Position, while WindowPos near the end of this block shortens it.
    // MainWindowPosition and WindowPos are therefore two entries, not two names for one.
    inline const juce::Identifier MarkerEditorPosition { "MarkerEditorPosition" };
    inline const juce::Identifier MainWindowPosition { "MainWindowPosition" };
    inline const juce::Identifier AudioDeviceState { "AudioDeviceState" };
    // RecentFiles and RecentPlaylists are kept apart, so clearing one list by its key does not
    // touch the other.
    inline const juce::Identifier RecentFiles { "RecentFiles" };
    inline const juce::Identifier RecentPlaylists { "RecentPlaylists" };
    inline const juce::Identifier KeyMappings { "KeyMappings" };
    inline const juce::Identifier BarRegionEditorPosition { "BarRegionEditorPosition" };
    inline const juce::Identifier LastGeneratedStems { "LastGeneratedStems" };
    // The PDF and text options have a key each. An option meant for both exports has to be written
    // under both.
    inline const juce::Identifier SongExportPdfOptions { "SongExportPdfOptions" };
    inline const juce::Identifier SongExportTextOptions { "SongExportTextOptions" };
    // LastStemAlgos and LastGeneratedStems are different entries despite their similar wording,
    // and neither is updated by writing the other.
    inline const juce::Identifier LastStemAlgos { "LastStemAlgos" };
    inline const juce::Identifier StemQuality { "StemQuality" };
    inline const juce::Identifier StemModelId { "StemModelId" };
    inline const juce::Identifier SongSheet { "SongSheet" };
    // ShowStaff and ShowLyrics belong to a larger family of Show flags spread over this list,
    // among them ShowNotes, ShowMidi and ShowGrid. Search the whole list before adding one, since
    // reusing a text would make two settings share a key.
    inline const juce::Identifier ShowStaff { "ShowStaff" };
    inline const juce::Identifier ShowLyrics { "ShowLyrics" };
    inline const juce::Identifier BarWidth { "BarWidth" };
    inline const juce::Identifier Notation { "Notation" };
    inline const juce::Identifier ChordEveryBar { "ChordEveryBar" };
    // Worded the opposite way to the Show flags around it: by its text, true takes something away.
    // Code copied from a Show flag would need its test turned round.
    inline const juce::Identifier HideNcAtStart { "HideNcAtStart" };
    inline const juce::Identifier ShowBeatSlashes { "ShowBeatSlashes" };
    // ChordHeight and ChordHeightPdf are stored apart, so a change to one does not carry over to
    // the other.
    inline const juce::Identifier ChordHeight { "ChordHeight" };
    inline const juce::Identifier ChordHeightPdf { "ChordHeightPdf" };
    inline const juce::Identifier ZoomLevel { "ZoomLevel" };
    inline const juce::Identifier MasterTracks { "MasterTracks" };
    // Markers and Marker differ by one letter and are both declared. Asking a tree for a child of
    // the wrong type returns an invalid tree instead of an error, so a slip here shows up as
    // missing data.
    inline const juce::Identifier Markers { "Markers" };
    inline const juce::Identifier Marker { "Marker" };
    // startTime and endTime are spelled differently from the NoteStart and NoteEnd keys further
    // down. Code shared between the two kinds of entry has to be told which pair to use.
    inline const juce::Identifier startTime { "startTime" };
    inline const juce::Identifier endTime { "endTime" };
    inline const juce::Identifier markerText { "markerText" };
    // Colour keys use the spelling color throughout: markerColor, Colors, color and the
    // ColorLyricsBG pair. The spelling centre in centreFrequencyHz follows the other convention,
    // so neither can be assumed for a whole search.
    inline const juce::Identifier markerColor { "markerColor" };
    inline const juce::Identifier Beats { "Beats" };
    // Bpm and AvgBpm are two entries. Nothing here recomputes one when the other changes.
    inline const juce::Identifier Bpm { "Bpm" };
    inline const juce::Identifier AvgBpm { "AvgBpm" };
    inline const juce::Identifier BarOneOffset { "BarOneOffset" };
    inline const juce::Identifier BeatsPerBar { "BeatsPerBar" };
    // Beats, Chords, TimeSigs and Sections each have a partner that ends in Timings, with the
    // first part in the singular: BeatTimings, ChordTimings, TimeSigTimings, SectionTimings.
    // SubSectionTimings has no such partner.
    inline const juce::Identifier BeatTimings { "BeatTimings" };
    inline const juce::Identifier BeatsConfidence { "BeatsConfidence" };
    // BarBeat is one key, separate from the bar and beat keys just below. It is matched as a whole
    // and is not split into its two words.
    inline const juce::Identifier BarBeat { "BarBeat" };
    // The C library also has a function called time. Write IDs::time in full: after a using
    // directive for this namespace, the bare name would be ambiguous wherever that function is
    // declared.
    inline const juce::Identifier time { "time" };
    // The small letters matter: bar and beat are single keys, while Beats is another one. The bar
    // family also includes addedBar, barNumber and numBars, each with its own text.
    inline const juce::Identifier bar { "bar" };
    inline const juce::Identifier beat { "beat" };
    inline const juce::Identifier Tonal { "Tonal" };
    // Key, RealKey and the KeyTrainer keys share a word but no lookup. A search for Key does not
    // match a text that merely begins or ends with it.
    inline const juce::Identifier Key { "Key" };
    inline const juce::Identifier RealKey { "RealKey" };
    inline const juce::Identifier EstimatedTuning { "EstimatedTuning" };
    inline const juce::Identifier EstimatedCentsOff { "EstimatedCentsOff" };
    // Mode stands alone as a complete key. It is unrelated, as far as matching goes, to loopMode,
    // DevMode and MidiEditMode.
    inline const juce::Identifier Mode { "Mode" };
    inline const juce::Identifier Chords { "Chords" };
    inline const juce::Identifier ChordTimings { "ChordTimings" };
    // Four keys end in Transpose, and each is a separate entry. No total is declared beside them,
    // so code that needs a combined shift has to read the ones it wants and add them itself.
    inline const juce::Identifier PitchTranspose { "PitchTranspose" };
    inline const juce::Identifier UserTranspose { "UserTranspose" };
    inline const juce::Identifier OctaveTranspose { "OctaveTranspose" };
    inline const juce::Identifier PitchChangesTranspose { "PitchChangesTranspose" };
    inline const juce::Identifier BeatSync { "BeatSync" };
    inline const juce::Identifier AnalyzeBassRoot { "AnalyzeBassRoot" };
    inline const juce::Identifier ChordNotationFormat { "ChordNotationFormat" };
    // Separate from SimplifyChords and SimplifyChordsShowBass, which come much later. Code that
    // handles all three has to look up three keys.
    inline const juce::Identifier SimplifyTo { "SimplifyTo" };
    inline const juce::Identifier addedBar { "addedBar" };
    inline const juce::Identifier barNumber { "barNumber" };
    inline const juce::Identifier prevTime { "prevTime" };
    inline const juce::Identifier TimeSigs { "TimeSigs" };
    inline const juce::Identifier TimeSigTimings { "TimeSigTimings" };
    inline const juce::Identifier Sections { "Sections" };
    inline const juce::Identifier SectionTimings { "SectionTimings" };
    inline const juce::Identifier SubSectionTimings { "SubSectionTimings" };
    inline const juce::Identifier numBars { "numBars" };
    // MainIndex and SubIndex are written one at a time. If both sit on one tree, a listener is
    // called after each write and can see the new main index together with the old sub index.
    inline const juce::Identifier MainIndex { "MainIndex" };
    inline const juce::Identifier SubIndex { "SubIndex" };
    // RestoreCollapsed and the later collapsed are two keys. Neither takes its value from the
    // other.
    inline const juce::Identifier RestoreCollapsed { "RestoreCollapsed" };
    inline const juce::Identifier AutoExpand { "AutoExpand" };
    inline const juce::Identifier Hierarchy { "Hierarchy" };
    inline const juce::Identifier Level { "Level" };
    // Id, uid and uuid are all declared, and each is its own key. Having an entry under one says
    // nothing about the other two.
    inline const juce::Identifier Id { "Id" };
    // Times, Labels and Colors are plurals that have singular counterparts elsewhere: time, Label
    // and color. These also differ in the first letter, except for Label, so converting one into
    // the other by dropping the s is not enough.
    inline const juce::Identifier Times { "Times" };
    inline const juce::Identifier Labels { "Labels" };
    inline const juce::Identifier Colors { "Colors" };
    inline const juce::Identifier collapsed { "collapsed" };
    inline const juce::Identifier NotesNumTextLines { "NotesNumTextLines" };
    // The text is in the singular, and no key Lyrics exists in this list. The plural appears only
    // inside longer texts such as ShowLyrics.
    inline const juce::Identifier Lyric { "Lyric" };
    inline const juce::Identifier Title { "Title" };
    inline const juce::Identifier Artist { "Artist" };
    inline const juce::Identifier Album { "Album" };
    inline const juce::Identifier LyricAuthor { "LyricAuthor" };
    // Length and audioLength are different keys, and neither text names a unit. Check what the
    // writer stores before comparing values from the two.
    inline const juce::Identifier Length { "Length" };
    inline const juce::Identifier Offset { "Offset" };
    // Not the same as ControllerMessages in the last group, nor as ExtControllers or
    // OSC_Controller. All four are complete texts that have to match in full.
    inline const juce::Identifier ControllerData { "ControllerData" };
    inline const juce::Identifier sendingMessagesEnabled { "sendingMessagesEnabled" };
    inline const juce::Identifier Transport { "Transport" };
    // Three keys deal with the playhead by name: playheadTime, playheadJumpedToTime and
    // lastPlayheadStartTime. Writing one leaves the others at their former values, so a change
    // meant for several needs several writes.
    inline const juce::Identifier playheadTime { "playheadTime" };
    inline const juce::Identifier playheadJumpedToTime { "playheadJumpedToTime" };
    inline const juce::Identifier timeDisplayUnits { "timeDisplayUnits" };
    inline const juce::Identifier lastPlayheadStartTime { "lastPlayheadStartTime" };
    inline const juce::Identifier playState { "playState" };
    // loopRegion and loopInnerRegion are stored separately, so nothing at this level keeps the
    // inner one within the outer one. Code that needs that has to enforce it when either is
    // written.
    inline const juce::Identifier loopRegion { "loopRegion" };
    inline const juce::Identifier loopInnerRegion { "loopInnerRegion" };
    // The flag is apart from the regions above, so a region can stay stored while the flag is
    // false.
    inline const juce::Identifier isLooping { "isLooping" };
    inline const juce::Identifier playRange { "playRange" };
    inline const juce::Identifier selectedRange { "selectedRange" };
    inline const juce::Identifier Snapping { "Snapping" };
    // Also the beginning of many longer texts here. Since matching is on the whole text, looking
    // up Metronome never returns MetronomeBPM or another key that starts the same way.
    inline const juce::Identifier Metronome { "Metronome" };
    inline const juce::Identifier MetronomeEnabled { "MetronomeEnabled" };
    inline const juce::Identifier MetronomeAutoOnPlay { "MetronomeAutoOnPlay" };
    inline const juce::Identifier MetronomeBPM { "MetronomeBPM" };
    // The two halves of a time signature are separate keys. When both are properties of one tree,
    // changing 3/4 to 6/8 top first passes through 6/4, and a listener is called at that point
    // too. Code that reacts to the top alone must expect such an in-between pair.
    inline const juce::Identifier MetronomeTimeSigTop { "MetronomeTimeSigTop" };
    inline const juce::Identifier MetronomeTimeSigBottom { "MetronomeTimeSigBottom" };
    inline const juce::Identifier MetronomeVolume { "MetronomeVolume" };
    // The digits in MetronomeBeep1 and MetronomeBeep2 are part of the texts, not indexes into an
    // array. A third one would need its own constant.
    inline const juce::Identifier MetronomeBeep1 { "MetronomeBeep1" };
    inline const juce::Identifier MetronomeBeep2 { "MetronomeBeep2" };
    // CountInEnabled and CountInNumBars do not carry the Metronome prefix, so selecting keys by
    // that prefix would leave them out.
    inline const juce::Identifier CountInEnabled { "CountInEnabled" };
    inline const juce::Identifier CountInNumBars { "CountInNumBars" };
    // MetroSubdivisions and MetroSnds use the short prefix, and MetronomePan after them goes back
    // to the long one. Copy each spelling from here instead of composing it.
    inline const juce::Identifier MetroSubdivisions { "MetroSubdivisions" };
    inline const juce::Identifier MetroSnds { "MetroSnds" };
    inline const juce::Identifier MetronomePan { "MetronomePan" };
    inline const juce::Identifier Trainers { "Trainers" };
    // The enabled flag has its own entry beside the values below it, so turning it off does not
    // erase them.
    inline const juce::Identifier PhraseTrainerEnabled { "PhraseTrainerEnabled" };
    inline const juce::Identifier PhraseStartBpm { "PhraseStartBpm" };
    inline const juce::Identifier PhraseEndBpm { "PhraseEndBpm" };
    // PhraseIncBpm sits beside the start and end keys but is not tied to them here. Checks such as
    // a step of zero, or an end below the start, belong to the code that uses the values.
    inline const juce::Identifier PhraseIncBpm { "PhraseIncBpm" };
    inline const juce::Identifier PhraseNumRepeats { "PhraseNumRepeats" };
    inline const juce::Identifier PhrasePreTempo { "PhrasePreTempo" };
    // LooperNumLoops stands among the trainer keys, while LooperNumRepeats comes later with the
    // other Looper keys. They are two entries, so a count written under one is not seen by code
    // that reads the other.
    inline const juce::Identifier LooperNumLoops { "LooperNumLoops" };
    inline const juce::Identifier KeyTrainer { "KeyTrainer" };
    inline const juce::Identifier KeyTrainerEnabled { "KeyTrainerEnabled" };
    // The two Repeat keys differ only in their last word, Key or Sequence. KeyTrainerSequence is a
    // third key, not a short form of the second.
    inline const juce::Identifier KeyTrainerRepeatKey { "KeyTrainerRepeatKey" };
    inline const juce::Identifier KeyTrainerRepeatSequence { "KeyTrainerRepeatSequence" };
    inline const juce::Identifier KeyTrainerSequence { "KeyTrainerSequence" };
    inline const juce::Identifier KeyTrainerPreSemitones { "KeyTrainerPreSemitones" };
    // Ends in the short form Seq, whereas KeyTrainerSequence spells the word out. Both are
    // separate entries.
    inline const juce::Identifier KeyTrainerPredefinedSeq { "KeyTrainerPredefinedSeq" };
    // Keys with the plural Stems and keys with the singular Stem are mixed from here on:
    // StemsEnabled but StemVolume. The prefix alone therefore does not select the whole family
    // consistently.
    inline const juce::Identifier Stems { "Stems" };
    inline const juce::Identifier StemsEnabled { "StemsEnabled" };
    inline const juce::Identifier StemsNumStems { "StemsNumStems" };
    inline const juce::Identifier StemTrack { "StemTrack" };
    // StemName and StemDisplayName are two entries. Changing the one that is displayed need not
    // disturb code that finds a stem by the other.
    inline const juce::Identifier StemName { "StemName" };
    inline const juce::Identifier StemVolume { "StemVolume" };
    inline const juce::Identifier StemPan { "StemPan" };
    inline const juce::Identifier StemMute { "StemMute" };
    inline const juce::Identifier StemHeightScale { "StemHeightScale" };
    // StemOrder and StemRightOrder are independent, so reordering by one does not renumber the
    // other. Nothing here rules out duplicate or missing positions.
    inline const juce::Identifier StemOrder { "StemOrder" };
    inline const juce::Identifier StemDisplayName { "StemDisplayName" };
    inline const juce::Identifier StemRightOrder { "StemRightOrder" };
    inline const juce::Identifier StemIgnore { "StemIgnore" };
    // The keys that follow mix Show flags with editing and export settings. Their nearness in this
    // list is no proof that they are stored under the same tree.
    inline const juce::Identifier PitchViewer { "PitchViewer" };
    inline const juce::Identifier ShowPiano { "ShowPiano" };
    inline const juce::Identifier ShowBgKeys { "ShowBgKeys" };
    inline const juce::Identifier ShowGrid { "ShowGrid" };
    inline const juce::Identifier EditingInstrument { "EditingInstrument" };
    inline const juce::Identifier SaveMidiRegion { "SaveMidiRegion" };
    inline const juce::Identifier VisibleArea { "VisibleArea" };
    inline const juce::Identifier MidiExpOptions { "MidiExpOptions" };
    inline const juce::Identifier MidiEditMode { "MidiEditMode" };
    // ExportMidiTrack and ExportMidiMeta are two keys, so each can be absent from a stored tree on
    // its own.
    inline const juce::Identifier ExportMidiTrack { "ExportMidiTrack" };
    inline const juce::Identifier ExportMidiMeta { "ExportMidiMeta" };
    inline const juce::Identifier PitchGroup { "PitchGroup" };
    inline const juce::Identifier GroupName { "GroupName" };
    inline const juce::Identifier ShowSpectrogram { "ShowSpectrogram" };
    // ShowNotes is a flag by its wording, unlike the earlier IsNoteTrackVisible, which is another
    // key altogether. Switching one does not switch the other.
    inline const juce::Identifier ShowNotes { "ShowNotes" };
    inline const juce::Identifier ShowMidi { "ShowMidi" };
    inline const juce::Identifier ShowOnsets { "ShowOnsets" };
    // BG is in capitals here and in ColorNotesBG, but ShowBgKeys has Bg. The difference matters
    // because texts that differ in case are different identifiers.
    inline const juce::Identifier ColorLyricsBG { "ColorLyricsBG" };
    inline const juce::Identifier ColorNotesBG { "ColorNotesBG" };
    inline const juce::Identifier NotesAboveBar { "NotesAboveBar" };
    inline const juce::Identifier Profile { "Profile" };
    // NoteStart, NoteEnd and NoteAmp name single values. Moving a note kept this way takes a write
    // for the start and another for the end, and its length changes between the two.
    inline const juce::Identifier NoteStart { "NoteStart" };
    inline const juce::Identifier NoteEnd { "NoteEnd" };
    inline const juce::Identifier NoteAmp { "NoteAmp" };
    inline const juce::Identifier ShowPitchbends { "ShowPitchbends" };
    // PlayMidi and ShowMidi are separate flags, so what is heard and what is seen can be set
    // independently.
    inline const juce::Identifier PlayMidi { "PlayMidi" };
    // Some keys shorten the word to Vol, here and in AudioPlayVol, and others write it in full, as
    // in StemVolume and PB_Volume. No scale is implied by either form.
    inline const juce::Identifier MidiVol { "MidiVol" };
    inline const juce::Identifier MidiPan { "MidiPan" };
    inline const juce::Identifier NotesEdited { "NotesEdited" };
    inline const juce::Identifier PitchAlgoName { "PitchAlgoName" };
    inline const juce::Identifier AudioPlayVol { "AudioPlayVol" };
    inline const juce::Identifier AudioPlayPan { "AudioPlayPan" };
    // PlayAudio turns the word order of AudioPlayVol and AudioPlayPan round. The three therefore
    // do not share a prefix.
    inline const juce::Identifier PlayAudio { "PlayAudio" };
    inline const juce::Identifier PianoBar { "PianoBar" };
    // Underscores are allowed in an identifier and in an XML name, so texts like this can serve as
    // tree types or properties without escaping. Spaces would not be.
    inline const juce::Identifier PB_Shown { "PB_Shown" };
    inline const juce::Identifier PB_PlaySnds { "PB_PlaySnds" };
    inline const juce::Identifier PB_UseExtController { "PB_UseExtController" };
    inline const juce::Identifier PB_Tone { "PB_Tone" };
    inline const juce::Identifier PB_SoundSet { "PB_SoundSet" };
    // Has no PB_ prefix although it stands between keys that do. A filter on the prefix would pass
    // over it.
    inline const juce::Identifier Keyboard { "Keyboard" };
    inline const juce::Identifier PB_Volume { "PB_Volume" };
    inline const juce::Identifier PB_Pan { "PB_Pan" };
    inline const juce::Identifier PB_Mute { "PB_Mute" };
    inline const juce::Identifier MultiMidiTrackPlayer { "MultiMidiTrackPlayer" };
    // Separate from isLooping and PhraseTrainerEnabled. Code that needs a combined state has to
    // read each flag.
    inline const juce::Identifier LooperControlEnabled { "LooperControlEnabled" };
    inline const juce::Identifier LooperNumRepeats { "LooperNumRepeats" };
    inline const juce::Identifier LooperAtEndAction { "LooperAtEndAction" };
    inline const juce::Identifier LooperBeatsToMove { "LooperBeatsToMove" };
    // Nothing here says whether half is stored as 50 or as 0.5. Reader and writer must use the
    // same scale, and a change of scale would alter the meaning of values already saved under this
    // key.
    inline const juce::Identifier LooperPercentOfLoop { "LooperPercentOfLoop" };
    // LooperCurrentLoop and LooperNumRepeats are separate entries, so lowering the count does not
    // pull the current position back into range by itself.
    inline const juce::Identifier LooperCurrentLoop { "LooperCurrentLoop" };
    inline const juce::Identifier DspData { "DspData" };
    inline const juce::Identifier speed { "speed" };
    // From here to tuning_octaves the texts use small letters and underscores, unlike most of the
    // list. pitchScale or TuningCents would be different, unmatched texts.
    inline const juce::Identifier pitch_scale { "pitch_scale" };
    // A key of its own beside the semitones, cents and octaves keys. This header does not keep it
    // in step with them, so code that writes one has to decide whether the others need writing as
    // well.
    inline const juce::Identifier tuning_combined { "tuning_combined" };
    inline const juce::Identifier tuning_semitones { "tuning_semitones" };
    inline const juce::Identifier tuning_cents { "tuning_cents" };
    inline const juce::Identifier tuning_octaves { "tuning_octaves" };
    // masterVolume and songVolume are stored apart and neither contains the other. songMuted is a
    // third entry, so muting through it can leave the stored volume in place.
    inline const juce::Identifier masterVolume { "masterVolume" };
    inline const juce::Identifier songVolume { "songVolume" };
    inline const juce::Identifier songMuted { "songMuted" };
    inline const juce::Identifier Isolator { "Isolator" };
    // The iso keys shorten the name of the Isolator key above. They hold an enabled flag, a pan
    // and an EQ entry separately, so switching off need not clear the settings.
    inline const juce::Identifier isoEnabled { "isoEnabled" };
    inline const juce::Identifier isoPan { "isoPan" };
    inline const juce::Identifier isoEQ { "isoEQ" };
    inline const juce::Identifier AudioThumbnails { "AudioThumbnails" };
    // Copy the spelling of this text exactly as it stands. It is matched letter for letter, and it
    // does not follow the spelling of the two keys after it.
    inline const juce::Identifier largeThumnail { "largeThumnail" };
    inline const juce::Identifier smallThumbnail { "smallThumbnail" };
    inline const juce::Identifier stemsThumbnail { "stemsThumbnail" };
    inline const juce::Identifier sampleReader { "sampleReader" };
    // The unit is part of this key. A value in kilohertz would have to be converted first: 1.5 kHz
    // is stored as 1500.
    inline const juce::Identifier centreFrequencyHz { "centreFrequencyHz" };
    inline const juce::Identifier loopMode { "loopMode" };
    inline const juce::Identifier AppSettings { "AppSettings" };
    // AudioDir, SongDir, PlaylistDir and OtherDir are four separate entries. A missing one reads
    // back as an empty text, so a reader needs a starting folder of its own for that case.
    inline const juce::Identifier AudioDir { "AudioDir" };
    inline const juce::Identifier SongDir { "SongDir" };
    inline const juce::Identifier PlaylistDir { "PlaylistDir" };
    inline const juce::Identifier OtherDir { "OtherDir" };
    inline const juce::Identifier ScrollingMethod { "ScrollingMethod" };
    // The flag is separate from AudioDir and SongDir. Setting it does not copy one folder into the
    // other; code that picks a folder has to test it.
    inline const juce::Identifier UseAudioDirForSongFiles { "UseAudioDirForSongFiles" };
    inline const juce::Identifier ThemeFilename { "ThemeFilename" };
    inline const juce::Identifier UseOpenGL { "UseOpenGL" };
    inline const juce::Identifier DevMode { "DevMode" };
    // StemCacheDir and the CacheStems flag are separate, so the folder can remain stored while the
    // flag is false.
    inline const juce::Identifier StemCacheDir { "StemCacheDir" };
    inline const juce::Identifier CacheStems { "CacheStems" };
    // Two format and Q pairs follow, one for stems and one for exports. They are independent, and
    // the second key of each pair is spelled on its own pattern: StemFormatQ but AudioExportQ.
    inline const juce::Identifier StemAudioFormat { "StemAudioFormat" };
    inline const juce::Identifier StemFormatQ { "StemFormatQ" };
    inline const juce::Identifier AudioExportFormat { "AudioExportFormat" };
    inline const juce::Identifier AudioExportQ { "AudioExportQ" };
    // StemsAutoSave and StemsAutoGenerate are two flags, which gives four combinations that code
    // reading them has to cope with.
    inline const juce::Identifier StemsAutoSave { "StemsAutoSave" };
    inline const juce::Identifier StemsAutoGenerate { "StemsAutoGenerate" };
    inline const juce::Identifier StemModelDir { "StemModelDir" };
    inline const juce::Identifier SpacebarPlaysFromLast { "SpacebarPlaysFromLast" };
    // Two events with two reactions make the four On keys: an audio song or a playlist loaded,
    // then a tab shown or playback started. A new event would need both of its reactions declared
    // and listed.
    inline const juce::Identifier OnAudioSongLoadedShowTab { "OnAudioSongLoadedShowTab" };
    inline const juce::Identifier OnAudioSongLoadedStartPlaying { "OnAudioSongLoadedStartPlaying" };
    inline const juce::Identifier OnPlaylistLoadedShowTab { "OnPlaylistLoadedShowTab" };
    inline const juce::Identifier OnPlaylistLoadedStartPlaying { "OnPlaylistLoadedStartPlaying" };
    inline const juce::Identifier ShowNumBarsInSection { "ShowNumBarsInSection" };
    inline const juce::Identifier LogOscMessages { "LogOscMessages" };
    // Both ScaleFactor keys are multipliers by their wording. A property that was never written
    // converts to 0, so reading one without a default could scale something to nothing.
    inline const juce::Identifier BottomPanelScaleFactor { "BottomPanelScaleFactor" };
    inline const juce::Identifier MarkerTracksScaleFactor { "MarkerTracksScaleFactor" };
    inline const juce::Identifier AutoTidyChords { "AutoTidyChords" };
    inline const juce::Identifier ChordModel { "ChordModel" };
    // A flag by its wording, and not the place of the song itself. The list of earlier files has
    // its own key, RecentFiles.
    inline const juce::Identifier LoadLastSong { "LoadLastSong" };
    inline const juce::Identifier ASD_KeysControlNotes { "ASD_KeysControlNotes" };
    // The Last keys for folders are split by what is exported or saved. A folder chosen for audio
    // is therefore not offered for MusicXML or MIDI unless code copies it over.
    inline const juce::Identifier LastExportAudioDir { "LastExportAudioDir" };
    inline const juce::Identifier LastExportMusicXmlDir { "LastExportMusicXmlDir" };
    inline const juce::Identifier LimitExportToLoop { "LimitExportToLoop" };
    inline const juce::Identifier ExportResolution { "ExportResolution" };
    inline const juce::Identifier LastSaveMidiDir { "LastSaveMidiDir" };
    inline const juce::Identifier ReverseMouseWheel { "ReverseMouseWheel" };
    // Import or export, each as LRC or plain text, gives the four lyric folder keys. Imp and Exp
    // differ by two letters, and a mix-up would send one dialog to the other's folder.
    inline const juce::Identifier LyricImpLrcDir { "LyricImpLrcDir" };
    inline const juce::Identifier LyricImpTextDir { "LyricImpTextDir" };
    inline const juce::Identifier LyricExpLrcDir { "LyricExpLrcDir" };
    inline const juce::Identifier LyricExpTextDir { "LyricExpTextDir" };
    inline const juce::Identifier KaraokeShown { "KaraokeShown" };
    inline const juce::Identifier PromptToSave { "PromptToSave" };
    // SimplifyChordsShowBass is a separate flag and keeps its value when SimplifyChords is turned
    // off.
    inline const juce::Identifier SimplifyChords { "SimplifyChords" };
    inline const juce::Identifier SimplifyChordsShowBass { "SimplifyChordsShowBass" };
    inline const juce::Identifier LastMidiMapDev { "LastMidiMapDev" };
    inline const juce::Identifier UseGpu { "UseGpu" };
    inline const juce::Identifier SaveStemsToSongFolder { "SaveStemsToSongFolder" };
    inline const juce::Identifier CopyAudioToSongFolder { "CopyAudioToSongFolder" };
    // PLAutoAdvance and PLRandomize have no underscore after their prefix, unlike the PB_ keys.
    inline const juce::Identifier PLAutoAdvance { "PLAutoAdvance" };
    inline const juce::Identifier PLRandomize { "PLRandomize" };
    // One plural key and seven singular LabelSet keys belong to this run, with the plain Label key
    // between them. The plural is a different text from each of the seven, so it cannot be used to
    // look one of them up.
    inline const juce::Identifier MarkerLabelSets { "MarkerLabelSets" };
    inline const juce::Identifier TimeSigLabelSet { "TimeSigLabelSet" };
    inline const juce::Identifier SectionLabelSet { "SectionLabelSet" };
    inline const juce::Identifier ChordLabelSet { "ChordLabelSet" };
    inline const juce::Identifier NoteLabelSet { "NoteLabelSet" };
    inline const juce::Identifier Label { "Label" };
    // Keeps the plural Controllers inside a singular LabelSet key. Its beginning matches
    // ExtControllers, but the two are distinct entries.
    inline const juce::Identifier ExtControllersLabelSet { "ExtControllersLabelSet" };
    inline const juce::Identifier WaveformLabelSet { "WaveformLabelSet" };
    inline const juce::Identifier LyricLabelSet { "LyricLabelSet" };
    inline const juce::Identifier ExtControllers { "ExtControllers" };
    inline const juce::Identifier OSC_Controller { "OSC_Controller" };
    inline const juce::Identifier oscEnabled { "oscEnabled" };
    // The address and the port have a key each, once for TF and once for Dev. Changing both takes
    // two writes, so a listener that reconnects after the first would use the new address with the
    // old port.
    inline const juce::Identifier oscTF_IP { "oscTF_IP" };
    inline const juce::Identifier oscTF_Port { "oscTF_Port" };
    inline const juce::Identifier oscDev_IP { "oscDev_IP" };
    inline const juce::Identifier oscDev_Port { "oscDev_Port" };
    // songFormatVersion, SettingsVersion and version are separate, so each can be raised without
    // affecting code that checks another.
    inline const juce::Identifier songFormatVersion { "songFormatVersion" };
    // color and name are general texts that can serve on many kinds of tree. What such a property
    // describes follows from the tree that holds it, so check the tree's type before relying on
    // the value.
    inline const juce::Identifier color { "color" };
    inline const juce::Identifier name { "name" };
    inline const juce::Identifier UiFontName { "UiFontName" };
    inline const juce::Identifier MarkerColorSchemeName { "MarkerColorSchemeName" };
    inline const juce::Identifier uuid { "uuid" };
    inline const juce::Identifier version { "version" };
    // Worded as a negative: by its text, true means not asking. A missing entry converts to false,
    // which is the opposite case.
    inline const juce::Identifier DontAskIfAutoUpdate { "DontAskIfAutoUpdate" };
    inline const juce::Identifier IgnoreThisReleaseVersion { "IgnoreThisReleaseVersion" };
    inline const juce::Identifier SongInfo { "SongInfo" };
    inline const juce::Identifier UiState { "UiState" };
    // The last entry of this block. The pointer table keeps the same order, so a constant added
    // here belongs between &WindowPos and &uid there.
    inline const juce::Identifier WindowPos { "WindowPos" };

    // Controller definitions.
    inline const juce::Identifier uid { "uid" };
    inline const juce::Identifier ControllerMessages { "ControllerMessages" };
    // JUCE has a class with the same name. Written as IDs::MidiMessage it is clearly this
    // identifier, but using directives for both namespaces would make the bare name ambiguous.
    inline const juce::Identifier MidiMessage { "MidiMessage" };
    inline const juce::Identifier midiMsgType { "midiMsgType" };
    // The two parameters are separate numbered keys, and the digit is part of the text. A message
    // with one parameter can leave the second unset, and the reader then gets a void value.
    inline const juce::Identifier midiMsgParam1 { "midiMsgParam1" };
    inline const juce::Identifier midiMsgParam2 { "midiMsgParam2" };
    inline const juce::Identifier midiMsgChannel { "midiMsgChannel" };
    inline const juce::Identifier connectionName { "connectionName" };
    inline const juce::Identifier OscMessage { "OscMessage" };
    inline const juce::Identifier oscAddress { "oscAddress" };
    inline const juce::Identifier oscData { "oscData" };
    inline const juce::Identifier ExternalConnections { "ExternalConnections" };
    // Here Connections is plural, while the OSC counterpart is OscConnectionDefs. Replacing Midi
    // with Osc in the text therefore does not give the other key, although it does for the Inputs,
    // Outputs and Connection keys.
    inline const juce::Identifier MidiConnectionsDefs { "MidiConnectionsDefs" };
    inline const juce::Identifier MidiConnInputs { "MidiConnInputs" };
    inline const juce::Identifier MidiConnOutputs { "MidiConnOutputs" };
    inline const juce::Identifier MidiConnection { "MidiConnection" };
    inline const juce::Identifier midiConnIsActive { "midiConnIsActive" };
    inline const juce::Identifier midiConnName { "midiConnName" };
    // midiConnName, midiConnDeviceName and midiConnDeviceIdentifier are three entries. Two devices
    // may share a name, so a match by name and a match by identifier can give different results.
    inline const juce::Identifier midiConnDeviceName { "midiConnDeviceName" };
    inline const juce::Identifier midiConnDeviceIdentifier { "midiConnDeviceIdentifier" };
    // A direction flag on top of the separate Inputs and Outputs keys above. Nothing here makes
    // the two agree, so code that moves a connection from one to the other has to consider both.
    inline const juce::Identifier midiConnIsInput { "midiConnIsInput" };
    inline const juce::Identifier midiConnChannel { "midiConnChannel" };
    inline const juce::Identifier OscConnectionDefs { "OscConnectionDefs" };
    inline const juce::Identifier OscConnInputs { "OscConnInputs" };
    inline const juce::Identifier OscConnOutputs { "OscConnOutputs" };
    inline const juce::Identifier OscConnection { "OscConnection" };
    inline const juce::Identifier oscConnIsActive { "oscConnIsActive" };
    inline const juce::Identifier oscConnName { "oscConnName" };
    inline const juce::Identifier oscConnIsInput { "oscConnIsInput" };
    // The OSC connection has an address and a port where the MIDI one has device keys and a
    // channel. They are distinct from the oscTF_ and oscDev_ keys further up.
    inline const juce::Identifier oscConnIP { "oscConnIP" };
    inline const juce::Identifier oscConnPort { "oscConnPort" };
    inline const juce::Identifier oscSendTFData { "oscSendTFData" };
    inline const juce::Identifier MidiToCommandMap { "MidiToCommandMap" };
    inline const juce::Identifier MidiCmd { "MidiCmd" };
    // A constant added after this one also needs its address after &commandId in the table below.
    // The table's length is deduced from its entries, so leaving one out still compiles, and a
    // loop over the table would silently pass over that constant. The table holds addresses only:
    // they are valid before the identifiers are constructed, but the texts behind them are not.
    inline const juce::Identifier commandId { "commandId" };

    // Every constant above, in schema order (for checks and tooling).
    inline const juce::Identifier* const all[] = {
        &SettingsVersion,
        &TuneForge,
        &SongData,
        &SongMetaData,
        &songName,
        &bandName,
        &picture,
        &songNameMeta,
        &albumNameMeta,
        &artistNameMeta,
        &AudioData,
        &audioSource,
        &audioBufferMono11k,
        &sampleRate,
        &audioLength,
        &audioFilename,
        &externalStem,
        &isPlayingStems,
        &AudioSettings,
        &mainOutChannels,
        &metroOutChannels,
        &songBPM,
        &Analyzers,
        &computeTuning,
        &computeBeats,
        &computeChords,
        &computeSections,
        &computeKey,
        &Workspace,
        &WaveView,
        &totalRange,
        &visibleRange,
        &autoScrollType,
        &mouseWheelAction,
        &jumpScrollZone,
        &playheadConstant,
        &zoomRefPoint,
        &IsBottomPanelVisible,
        &BottomPanelActiveTab,
        &IsSidePanelDocked,
        &SidePanelWidth,
        &SidePanelActiveTab,
        &SidePanelActiveDirTab,
        &IsTimeSignatureTrackVisible,
        &IsSectionTrackVisible,
        &IsSubSectionTrackVisible,
        &IsChordTrackVisible,
        &IsNoteTrackVisible,
        &IsLyricTrackVisible,
        &IsControllerTrackVisible,
        &MainViewerDisplaying,
        &ShowStereoAsMono,
        &Layout,
        &MarkerEditorPosition,
        &MainWindowPosition,
        &AudioDeviceState,
        &RecentFiles,
        &RecentPlaylists,
        &KeyMappings,
        &BarRegionEditorPosition,
        &LastGeneratedStems,
        &SongExportPdfOptions,
        &SongExportTextOptions,
        &LastStemAlgos,
        &StemQuality,
        &StemModelId,
        &SongSheet,
        &ShowStaff,
        &ShowLyrics,
        &BarWidth,
        &Notation,
        &ChordEveryBar,
        &HideNcAtStart,
        &ShowBeatSlashes,
        &ChordHeight,
        &ChordHeightPdf,
        &ZoomLevel,
        &MasterTracks,
        &Markers,
        &Marker,
        &startTime,
        &endTime,
        &markerText,
        &markerColor,
        &Beats,
        &Bpm,
        &AvgBpm,
        &BarOneOffset,
        &BeatsPerBar,
        &BeatTimings,
        &BeatsConfidence,
        &BarBeat,
        &time,
        &bar,
        &beat,
        &Tonal,
        &Key,
        &RealKey,
        &EstimatedTuning,
        &EstimatedCentsOff,
        &Mode,
        &Chords,
        &ChordTimings,
        &PitchTranspose,
        &UserTranspose,
        &OctaveTranspose,
        &PitchChangesTranspose,
        &BeatSync,
        &AnalyzeBassRoot,
        &ChordNotationFormat,
        &SimplifyTo,
        &addedBar,
        &barNumber,
        &prevTime,
        &TimeSigs,
        &TimeSigTimings,
        &Sections,
        &SectionTimings,
        &SubSectionTimings,
        &numBars,
        &MainIndex,
        &SubIndex,
        &RestoreCollapsed,
        &AutoExpand,
        &Hierarchy,
        &Level,
        &Id,
        &Times,
        &Labels,
        &Colors,
        &collapsed,
        &NotesNumTextLines,
        &Lyric,
        &Title,
        &Artist,
        &Album,
        &LyricAuthor,
        &Length,
        &Offset,
        &ControllerData,
        &sendingMessagesEnabled,
        &Transport,
        &playheadTime,
        &playheadJumpedToTime,
        &timeDisplayUnits,
        &lastPlayheadStartTime,
        &playState,
        &loopRegion,
        &loopInnerRegion,
        &isLooping,
        &playRange,
        &selectedRange,
        &Snapping,
        &Metronome,
        &MetronomeEnabled,
        &MetronomeAutoOnPlay,
        &MetronomeBPM,
        &MetronomeTimeSigTop,
        &MetronomeTimeSigBottom,
        &MetronomeVolume,
        &MetronomeBeep1,
        &MetronomeBeep2,
        &CountInEnabled,
        &CountInNumBars,
        &MetroSubdivisions,
        &MetroSnds,
        &MetronomePan,
        &Trainers,
        &PhraseTrainerEnabled,
        &PhraseStartBpm,
        &PhraseEndBpm,
        &PhraseIncBpm,
        &PhraseNumRepeats,
        &PhrasePreTempo,
        &LooperNumLoops,
        &KeyTrainer,
        &KeyTrainerEnabled,
        &KeyTrainerRepeatKey,
        &KeyTrainerRepeatSequence,
        &KeyTrainerSequence,
        &KeyTrainerPreSemitones,
        &KeyTrainerPredefinedSeq,
        &Stems,
        &StemsEnabled,
        &StemsNumStems,
        &StemTrack,
        &StemName,
        &StemVolume,
        &StemPan,
        &StemMute,
        &StemHeightScale,
        &StemOrder,
        &StemDisplayName,
        &StemRightOrder,
        &StemIgnore,
        &PitchViewer,
        &ShowPiano,
        &ShowBgKeys,
        &ShowGrid,
        &EditingInstrument,
        &SaveMidiRegion,
        &VisibleArea,
        &MidiExpOptions,
        &MidiEditMode,
        &ExportMidiTrack,
        &ExportMidiMeta,
        &PitchGroup,
        &GroupName,
        &ShowSpectrogram,
        &ShowNotes,
        &ShowMidi,
        &ShowOnsets,
        &ColorLyricsBG,
        &ColorNotesBG,
        &NotesAboveBar,
        &Profile,
        &NoteStart,
        &NoteEnd,
        &NoteAmp,
        &ShowPitchbends,
        &PlayMidi,
        &MidiVol,
        &MidiPan,
        &NotesEdited,
        &PitchAlgoName,
        &AudioPlayVol,
        &AudioPlayPan,
        &PlayAudio,
        &PianoBar,
        &PB_Shown,
        &PB_PlaySnds,
        &PB_UseExtController,
        &PB_Tone,
        &PB_SoundSet,
        &Keyboard,
        &PB_Volume,
        &PB_Pan,
        &PB_Mute,
        &MultiMidiTrackPlayer,
        &LooperControlEnabled,
        &LooperNumRepeats,
        &LooperAtEndAction,
        &LooperBeatsToMove,
        &LooperPercentOfLoop,
        &LooperCurrentLoop,
        &DspData,
        &speed,
        &pitch_scale,
        &tuning_combined,
        &tuning_semitones,
        &tuning_cents,
        &tuning_octaves,
        &masterVolume,
        &songVolume,
        &songMuted,
        &Isolator,
        &isoEnabled,
        &isoPan,
        &isoEQ,
        &AudioThumbnails,
        &largeThumnail,
        &smallThumbnail,
        &stemsThumbnail,
        &sampleReader,
        &centreFrequencyHz,
        &loopMode,
        &AppSettings,
        &AudioDir,
        &SongDir,
        &PlaylistDir,
        &OtherDir,
        &ScrollingMethod,
        &UseAudioDirForSongFiles,
        &ThemeFilename,
        &UseOpenGL,
        &DevMode,
        &StemCacheDir,
        &CacheStems,
        &StemAudioFormat,
        &StemFormatQ,
        &AudioExportFormat,
        &AudioExportQ,
        &StemsAutoSave,
        &StemsAutoGenerate,
        &StemModelDir,
        &SpacebarPlaysFromLast,
        &OnAudioSongLoadedShowTab,
        &OnAudioSongLoadedStartPlaying,
        &OnPlaylistLoadedShowTab,
        &OnPlaylistLoadedStartPlaying,
        &ShowNumBarsInSection,
        &LogOscMessages,
        &BottomPanelScaleFactor,
        &MarkerTracksScaleFactor,
        &AutoTidyChords,
        &ChordModel,
        &LoadLastSong,
        &ASD_KeysControlNotes,
        &LastExportAudioDir,
        &LastExportMusicXmlDir,
        &LimitExportToLoop,
        &ExportResolution,
        &LastSaveMidiDir,
        &ReverseMouseWheel,
        &LyricImpLrcDir,
        &LyricImpTextDir,
        &LyricExpLrcDir,
        &LyricExpTextDir,
        &KaraokeShown,
        &PromptToSave,
        &SimplifyChords,
        &SimplifyChordsShowBass,
        &LastMidiMapDev,
        &UseGpu,
        &SaveStemsToSongFolder,
        &CopyAudioToSongFolder,
        &PLAutoAdvance,
        &PLRandomize,
        &MarkerLabelSets,
        &TimeSigLabelSet,
        &SectionLabelSet,
        &ChordLabelSet,
        &NoteLabelSet,
        &Label,
        &ExtControllersLabelSet,
        &WaveformLabelSet,
        &LyricLabelSet,
        &ExtControllers,
        &OSC_Controller,
        &oscEnabled,
        &oscTF_IP,
        &oscTF_Port,
        &oscDev_IP,
        &oscDev_Port,
        &songFormatVersion,
        &color,
        &name,
        &UiFontName,
        &MarkerColorSchemeName,
        &uuid,
        &version,
        &DontAskIfAutoUpdate,
        &IgnoreThisReleaseVersion,
        &SongInfo,
        &UiState,
        &WindowPos,
        &uid,
        &ControllerMessages,
        &MidiMessage,
        &midiMsgType,
        &midiMsgParam1,
        &midiMsgParam2,
        &midiMsgChannel,
        &connectionName,
        &OscMessage,
        &oscAddress,
        &oscData,
        &ExternalConnections,
        &MidiConnectionsDefs,
        &MidiConnInputs,
        &MidiConnOutputs,
        &MidiConnection,
        &midiConnIsActive,
        &midiConnName,
        &midiConnDeviceName,
        &midiConnDeviceIdentifier,
        &midiConnIsInput,
        &midiConnChannel,
        &OscConnectionDefs,
        &OscConnInputs,
        &OscConnOutputs,
        &OscConnection,
        &oscConnIsActive,
        &oscConnName,
        &oscConnIsInput,
        &oscConnIP,
        &oscConnPort,
        &oscSendTFData,
        &MidiToCommandMap,
        &MidiCmd,
        &commandId,
    };
}
