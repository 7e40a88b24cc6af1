// Identifiers of every application command. The ids are stored in the user's
// saved key mappings, so an existing value must never change.
#pragma once

#include <JuceHeader.h>

// A namespace around an unscoped enumeration, as the framework does for its
// standard ids: the values stay plain CommandIDs without leaking global names.
namespace CommandIDs
{
// Every entry spells out its value, so moving a line changes nothing, while dropping a value would
// make that entry one more than its predecessor. A new command needs a number that no other entry
// has: equal values compile here, and only a switch naming both would be rejected. Leave the
// number of a removed command unused, or a stored key mapping would trigger whichever command took
// it over.
enum Ids : juce::CommandID
{
    // Files
    openSongFile = 0x100001,
    openAudioFile = 0x100002,
    saveSong = 0x100003,
    saveSongCopyTo = 0x100004,
    // The numbers in a group need not be consecutive: two values lie between this one and
    // 0x100004. Code that walks from the first to the last id of a group has to expect numbers
    // without a command.
    clearRecentFiles = 0x100007,

    // Export
    exportAudio = 0x100020,
    exportLyricLrc = 0x100021,
    exportLyricText = 0x100022,
    exportSongSheetPdf = 0x100023,
    exportSongText = 0x100024,
    exportSongMusicXml = 0x100025,

    // Import
    importLyricLrc = 0x100030,
    importLyricText = 0x100031,
    downloadLyrics = 0x100032,

    // Current song and audio file
    showSongInFinder = 0x100050,
    showAudioInFinder = 0x100051,
    replaceAudio = 0x100052,

    // Windows, panels, tracks, viewers, view scrolling
    audioSettings = 0x200000,
    about = 0x200001,
    settings = 0x200003,
    toggleSidePanel = 0x200004,
    dockSidePanel = 0x200005,
    toggleBottomPanel = 0x200006,
    // The five track switches from here to 0x20000B are consecutive, but toggleSubSectionTrack
    // (0x200012) and toggleLyricTrack (0x20001A) stand apart, so a range test does not find every
    // track switch.
    toggleTimeSignatureTrack = 0x200007,
    toggleSectionTrack = 0x200008,
    toggleChordTrack = 0x200009,
    toggleNoteTrack = 0x20000A,
    toggleExtControlTrack = 0x20000B,
    checkForNewVersion = 0x20000C,
    documentation = 0x20000F,
    showKeyboardHelp = 0x200011,
    toggleSubSectionTrack = 0x200012,
    toggleKaraokeWindow = 0x200013,
    showWaveform = 0x200014,
    showStems = 0x200015,
    showPitches = 0x200016,
    showToolsPanel = 0x200017,
    showAnalyzersPanel = 0x200018,
    videoTutorials = 0x200019,
    toggleLyricTrack = 0x20001A,
    showSongSheet = 0x20001B,
    toggleOnscreenPiano = 0x20001C,
    songSheetOptions = 0x20001D,
    // The three scroll choices are consecutive, since 0x20001F + 1 is 0x200020.
    scrollMinimum = 0x20001E,
    scrollContinuous = 0x20001F,
    scrollNone = 0x200020,
    mainWindowToFront = 0x200021,

    // Song information and sections
    songInfo = 0x200100,
    expandAllSections = 0x200101,
    collapseAllSections = 0x200102,
    autoExpandSections = 0x200103,

    // Song-sheet zoom steps
    songSheetZoom0 = 0x200110,
    // The zoom steps are consecutive, so songSheetZoom0 + n is step n for n from 0 to 9: 0x200110
    // + 7 = 0x200117, which is songSheetZoom7.
    songSheetZoom1 = 0x200111,
    songSheetZoom2 = 0x200112,
    songSheetZoom3 = 0x200113,
    songSheetZoom4 = 0x200114,
    songSheetZoom5 = 0x200115,
    songSheetZoom6 = 0x200116,
    songSheetZoom7 = 0x200117,
    songSheetZoom8 = 0x200118,
    songSheetZoom9 = 0x200119,

    // Transport, playhead navigation, loop shapes
    playResume = 0x300030,
    playFromLast = 0x300031,
    pausePlaying = 0x300034,
    gotoStart = 0x300035,
    setLastPlayFrom = 0x300036,
    gotoNextBar = 0x300038,
    gotoPreviousBar = 0x300039,
    // Not the successor of 0x300039, though it looks like it: the numbers are hexadecimal, and
    // 0x30003A to 0x30003F lie between.
    gotoNextSection = 0x300040,
    gotoPreviousSection = 0x300041,
    gotoEnd = 0x300042,
    // From here the previous command of a pair has the lower number, while for bars and sections
    // above the next one has it. Direction therefore cannot be told from the order of the ids.
    gotoPreviousNoteOrSubSection = 0x300043,
    gotoNextNoteOrSubSection = 0x300044,
    gotoPreviousNote = 0x300045,
    gotoNextNote = 0x300046,
    gotoPreviousSubSection = 0x300047,
    gotoNextSubSection = 0x300048,
    toggleLoop = 0x300050,
    loopBar = 0x300054,
    loopSection = 0x300055,
    loopBetweenNotes = 0x300056,
    loopSubSection = 0x300057,
    loopNoteOrSubSection = 0x300058,
    noteKeysNavigateNotes = 0x300059,

    // Zoom and scroll
    zoomIn = 0x300071,
    zoomOut = 0x300072,
    zoomReset = 0x300073,
    scrollLeft = 0x300074,
    scrollRight = 0x300075,
    zoomToFitSection = 0x300076,
    zoomToFitNotes = 0x300077,
    zoomToFitLoop = 0x300078,

    // Metronome, count-in and trainers
    toggleMetronome = 0x300100,
    togglePhraseTrainer = 0x300101,
    toggleKeyTrainer = 0x300102,
    toggleCountIn = 0x300103,
    metronomeOnPlay = 0x300104,
    metronomeOptions = 0x300105,
    phraseTrainerPreviousTempo = 0x300106,
    phraseTrainerNextTempo = 0x300107,
    keyTrainerPreviousKey = 0x300108,
    keyTrainerNextKey = 0x300109,

    toggleGrid = 0x300110,

    // Analysis, stems, bar editing
    reAnalyzeSections = 0x301000,
    reAnalyzeBeats = 0x301001,
    reAnalyzeChords = 0x301002,
    reAnalyzeKey = 0x301003,
    reRunAllAlgorithms = 0x301004,
    toggleStemActivation = 0x301005,
    generateStems = 0x301006,
    saveStems = 0x301007,
    openStemsFolder = 0x301008,
    halveBpm = 0x301020,
    doubleBpm = 0x301021,
    shiftBeatsLeft = 0x301022,
    shiftBeatsRight = 0x301023,
    editBarTimes = 0x301024,
    editAsFixedBpm = 0x301025,
    modifyBarsInLoop = 0x301026,

    // Section and sub-section markers
    tidySectionMarkers = 0x301300,
    deleteAllSectionMarkers = 0x301301,
    tidySubSectionMarkers = 0x301302,
    deleteAllSubSectionMarkers = 0x301303,

    // Chord markers, notation and playback
    tidyChordMarkers = 0x301400,
    deleteAllChordMarkers = 0x301401,
    simplifyAllChords = 0x301405,
    simplifyChordsDialog = 0x301406,
    // The three notations are consecutive, so an index of 0 to 2 can be added to this id; an index
    // of 3 would already reach playChordWhenClicked.
    chordNotationTraditional = 0x301407,
    chordNotationRoman = 0x301408,
    chordNotationNashville = 0x301409,
    playChordWhenClicked = 0x30140A,
    autoPlayChords = 0x30140B,
    autoTidyChords = 0x30140C,

    insertNoteMarker = 0x301500,

    // Moving the loop
    moveLoopLeftByAtEnd = 0x301800,
    moveLoopRightByAtEnd = 0x301801,
    moveLoopBarLeft = 0x301802,
    moveLoopBarRight = 0x301803,

    // Speed presets, beat navigation, nudging, growing and shrinking the loop
    setSpeed100 = 0x301900,
    // No single formula turns an id into its speed: 100, 075, 050 and 025 run from 0x301900 to
    // 0x301903, while the tens from 090 to 010, without 050, run from 0x301926 to 0x30192D. The
    // ids between the two runs belong to other commands, so a range test over all speeds would
    // catch those too.
    setSpeed075 = 0x301901,
    setSpeed050 = 0x301902,
    setSpeed025 = 0x301903,
    spacebarAction = 0x301904,
    gotoPreviousBeat = 0x301905,
    gotoNextBeat = 0x301906,
    nudgePlayheadBackward = 0x301907,
    nudgePlayheadForward = 0x301908,
    startPlaying = 0x301909,
    // Start and end change places from pair to pair: 0x30190A moves the end, but 0x30190C moves
    // the start. Neither an even number nor the first place in a pair tells which edge a command
    // concerns, so name the id in full.
    expandLoopEndToNextSection = 0x30190A,
    expandLoopStartToPreviousSection = 0x30190B,
    expandLoopStartToPreviousNoteOrSubSection = 0x30190C,
    expandLoopEndToNextNoteOrSubSection = 0x30190D,
    expandLoopEndToNextBar = 0x30190E,
    expandLoopStartToPreviousBar = 0x30190F,
    expandLoopEndBitForward = 0x301912,
    expandLoopStartBitBackward = 0x301913,
    // Directions are the reverse of the expand commands: here the start goes forward and the end
    // goes back.
    reduceLoopStartToNextSection = 0x301914,
    reduceLoopEndToPreviousSection = 0x301915,
    reduceLoopStartToNextNoteOrSubSection = 0x301916,
    reduceLoopEndToPreviousNoteOrSubSection = 0x301917,
    reduceLoopEndToPreviousBar = 0x301918,
    reduceLoopStartToNextBar = 0x301919,
    reduceLoopEndBitBackward = 0x30191C,
    reduceLoopStartBitForward = 0x30191D,
    expandLoopStartToPreviousNote = 0x30191E,
    expandLoopEndToNextNote = 0x30191F,
    reduceLoopStartToNextNote = 0x301920,
    reduceLoopEndToPreviousNote = 0x301921,
    expandLoopEndToNextSubSection = 0x301922,
    expandLoopStartToPreviousSubSection = 0x301923,
    reduceLoopEndToPreviousSubSection = 0x301924,
    reduceLoopStartToNextSubSection = 0x301925,
    setSpeed090 = 0x301926,
    setSpeed080 = 0x301927,
    setSpeed070 = 0x301928,
    setSpeed060 = 0x301929,
    setSpeed040 = 0x30192A,
    setSpeed030 = 0x30192B,
    setSpeed020 = 0x30192C,
    setSpeed010 = 0x30192D,

    // Speed steps in BPM
    speedUp1Bpm = 0x302100,
    // Adding 2 to a speed-up id gives the matching speed-down id: 0x302101 + 2 = 0x302103.
    speedUp5Bpm = 0x302101,
    speedDown1Bpm = 0x302102,
    speedDown5Bpm = 0x302103,

    // Stem mixer
    enableStemMixer = 0x305000,
    // On and off have ids of their own beside toggleStemMixer (0x305028), so a key can be bound to
    // any one of the three.
    disableStemMixer = 0x305001,
    // Solo and mute are two runs of six, nine apart. Track n has solo id stemTrackSolo1 + n - 1
    // and its mute id is 9 higher: track 3 gives 0x305016 and 0x30501F. n has to stay within 1 to
    // 6, as the values right after either run are no track's command.
    stemTrackSolo1 = 0x305014,
    stemTrackSolo2 = 0x305015,
    stemTrackSolo3 = 0x305016,
    stemTrackSolo4 = 0x305017,
    stemTrackSolo5 = 0x305018,
    stemTrackSolo6 = 0x305019,
    stemTrackMute1 = 0x30501D,
    stemTrackMute2 = 0x30501E,
    stemTrackMute3 = 0x30501F,
    stemTrackMute4 = 0x305020,
    stemTrackMute5 = 0x305021,
    stemTrackMute6 = 0x305022,
    resetStemTrackHeights = 0x305026,
    resetStemTrackOrder = 0x305027,
    toggleStemMixer = 0x305028,
    stemsStereoAsMono = 0x305029,
    stemsColourBackground = 0x30502A,

    // Playlist playback
    playPreviousSong = 0x306000,
    playNextSong = 0x306001,
    toggleRandomPlay = 0x306002,
    playFromTop = 0x306003,
    showPlaylist = 0x306004,
    toggleAutoAdvance = 0x306005,

    // Main window sizes
    windowSize1200x768 = 0x390000,
    // The ids do not follow the sizes: this largest window comes second, so sorting by id does not
    // sort by size.
    windowSize1920x1080 = 0x390001,
    windowSize1366x768 = 0x390002,
    windowSize1280x720 = 0x390003,
};
} // namespace CommandIDs
