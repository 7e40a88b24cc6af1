// The main component's marker, chord and lyric-file commands: tidy, delete
// all and insert markers, chord notation and options, chord simplification,
// lyric import, download and export, and the song's files.
#include "application/MainComponent.h"
#include "core/FileSync.h"
#include "application/TheApp.h"
#include "application/WebLinks.h"

#include "document/AppSettings.h"
#include "core/ExplicitCommandState.h"
#include "song/SongDocument.h"
#include "core/UserPrompt.h"
#include "lyricview/LyricImportDialog.h"
#include "markers/SimplifyChordOptions.h"

using namespace CommandIDs;

// Every id handled here returns true, even if there was no work area to act on. False is kept for
// ids that belong elsewhere.
bool MainComponent::performMarkers (const InvocationInfo& info)
{
    const auto id = info.commandID;
    // This can be null, so each case that uses it tests it first.
    auto* workArea = getWorkArea();

    switch (id)
    {
        case tidySectionMarkers:
            if (workArea != nullptr)
                workArea->tidyUpTimings (WaveformWorkArea::sectionTrack, 2, true);
            return true;
        case tidySubSectionMarkers:
            if (workArea != nullptr)
                workArea->tidyUpTimings (WaveformWorkArea::subSectionTrack, 2, true);
            return true;
        case tidyChordMarkers:
            if (workArea != nullptr)
                workArea->tidyUpTimings (WaveformWorkArea::chordTrack, 7, true);
            return true;
        case deleteAllSectionMarkers:
        {
            // The new transaction has to begin before the markers go. One undo then brings back
            // the whole set, without joining it to the edit made before.
            auto& undo = currentSong->getUndoManager();
            undo.beginNewTransaction ("delete all section markers");
            // The flag picks the track: true clears the sections, false the sub-sections.
            sections.clearSections (true, &undo);
            return true;
        }
        case deleteAllSubSectionMarkers:
        {
            auto& undo = currentSong->getUndoManager();
            undo.beginNewTransaction ("delete all sub-section markers");
            sections.clearSections (false, &undo);
            return true;
        }
        case deleteAllChordMarkers:
        {
            auto& undo = currentSong->getUndoManager();
            undo.beginNewTransaction ("delete all chord markers");
            chords.clearChords (&undo);
            return true;
        }
        case insertNoteMarker:
            if (workArea != nullptr)
                workArea->addMarkerAtTime (WaveformWorkArea::noteTrack, transport.playheadTime.get());
            return true;

        case chordNotationTraditional: chords.setChordNotationFormat (0); return true;
        case chordNotationNashville:   chords.setChordNotationFormat (1); return true;
        case chordNotationRoman:       chords.setChordNotationFormat (2); return true;
        case playChordWhenClicked:
        case autoPlayChords:
        case autoTidyChords:
        {
            // Without a workspace the command counts as handled, but no setting is read or
            // changed.
            if (workspace == nullptr)
                return true;
            // Three switches share one path and differ only in the key they flip.
            const auto& key = id == playChordWhenClicked ? SettingsKeys::ClickPlaysChords
                            : id == autoPlayChords       ? SettingsKeys::AutoPlayChords
                                                         : IDs::AutoTidyChords;
            const bool value = ExplicitCommandState::wanted (info, settingFlag (key, id == playChordWhenClicked));
            setSettingFlag (key, value);
            // Turning auto play off also hands the piano bar an empty chord. Turning it on leaves
            // the bar alone, as do the other two settings.
            if (id == autoPlayChords && ! value)
                pianoBar.playChord ({}, 0, false);
            return true;
        }
        case simplifyAllChords:
            if (workArea != nullptr)
                workArea->simplifyChords (true, true);
            return true;
        case simplifyChordsDialog:
            showSimplifyChordsDialog();
            return true;

        case importLyricLrc:
        case importLyricText:
        {
            // This one flag picks the dialog's title, format and file pattern, and later the
            // import method, so the two commands cannot drift apart.
            const bool lrc = id == importLyricLrc;
            // Copied into the callback, which therefore works with the length the audio had when
            // the dialog was opened.
            const auto length = (float) audio.audioLength.get();
            LyricImportDialog::ShowDialog (TheApp::getInstance()->getContext(), lyric, lrc ? "Import LRC/Synchronized Lyric" : "Import TEXT Lyric",
                                           lrc ? "LRC" : "TEXT", lrc ? "*.lrc" : "*.txt",
                                           [&lyric = lyric, lrc, length, safe = juce::Component::SafePointer<MainComponent> (this)]
                                           (int result, const juce::String& text) {
                                               // An untouched box holds no text: nothing is imported.
                                               if (result != 1 || text.trim().isEmpty())
                                                   return;
                                               // Reached only with result 1 and text that is more
                                               // than white space.
                                               if (lrc)
                                                   lyric.ImportLrcLyrics (text, length);
                                               else
                                                   lyric.ImportTextLyrics (text, length);
                                               // What was imported is shown, as after a dropped lyric file.
                                               auto* area = safe != nullptr ? safe->getWorkArea() : nullptr;
                                               // The area is null if the component was deleted
                                               // while the dialog was open, or if it has no work
                                               // area. The track is shown only if there are lines
                                               // and it is hidden, so a visible track is not set
                                               // again.
                                               if (area != nullptr && lyric.getNumLines() > 0
                                                   && ! area->isTrackVisible (WaveformWorkArea::lyricTrack))
                                                   area->setTrackVisible (WaveformWorkArea::lyricTrack, true);
                                           });
            return true;
        }
        case downloadLyrics:
            lyric.FetchAndImportLyrics (true, true);
            return true;
        case exportLyricLrc:
            exportLyric (IDs::LyricExpLrcDir, ".lrc", "Save lyric to LRC file...", "*.lrc", true);
            return true;
        case exportLyricText:
            exportLyric (IDs::LyricExpTextDir, ".txt", "Export lyric text to file...", "*.txt", false);
            return true;
        case showSongInFinder:
            revealInFileManager (currentSong->getFile());
            return true;
        case showAudioInFinder:
            // With no audio file the path is empty, and revealInFileManager ignores it.
            revealInFileManager (juce::File (currentSong->GetAudioFile()));
            return true;
        case replaceAudio:
            currentSong->BrowseForAudioFile ("Select Audio file");
            return true;
        default:
            return false;
    }
}

// Opens a folder and does not select the file in it: for a file the folder around it is opened. A
// path that does not exist is no directory either, so its parent is used. An empty or relative
// path does nothing.
void MainComponent::revealInFileManager (const juce::File& file)
{
    // Opened by absolute path as one argument: a folder name is never read by a shell.
    if (file.getFullPathName().isNotEmpty() && juce::File::isAbsolutePath (file.getFullPathName()))
        WebLinks::openFolder (file.isDirectory() ? file : file.getParentDirectory());
}

// Proposes a file named after the audio, asks where to save it, remembers that folder and writes
// the text. Each format passes its own folderKey, so LRC and text exports remember separate
// folders.
void MainComponent::exportLyric (const juce::Identifier& folderKey, const juce::String& extension,
                                 const juce::String& title, const juce::String& pattern, bool lrc)
{
    const juce::File audioFile (currentSong->GetAudioFile());
    auto tree = appSettingsTree();
    juce::File folder (tree.getProperty (folderKey).toString());
    // A folder that was never stored reads as an empty path. That and a relative path fall back to
    // the folder of the audio file.
    if (folder.getFullPathName().isEmpty() || ! juce::File::isAbsolutePath (folder.getFullPathName()))
        folder = audioFile.getParentDirectory();

    // Only the last extension is replaced: song.mp3 with .lrc proposes song.lrc.
    const auto proposed = folder.getChildFile (audioFile.getFileNameWithoutExtension() + extension);
    const auto chosen = UserPrompt::get().chooseFileToSave (title, proposed, pattern);
    // An empty file means the dialog was cancelled. Nothing is written, and the remembered folder
    // stays.
    if (chosen == juce::File())
        return;
    // Stored before the write, so the choice of folder is kept even if writing fails.
    if (tree.isValid())
        tree.setProperty (folderKey, chosen.getParentDirectory().getFullPathName(), nullptr);

    auto text = lrc ? lyric.ExportLrc() : lyric.ExportText (true);
    // The order matters. Everything is brought to a plain \n first, because replacing \n directly
    // would turn an existing \r\n into \r\r\n.
    text = text.replace ("\r\n", "\n").replace ("\n", "\r\n");

    if (! FileSync::writeTextThroughTemporary (chosen, text))
        juce::Logger::writeToLog ("Lyric export: could not write " + chosen.getFullPathName());
}

// Opens the dialog with the present level and bass choice. All else happens in the callback, which
// stores the choice and then either simplifies the labels in place or offers a new analysis.
void MainComponent::showSimplifyChordsDialog()
{
    const bool showBass = settingFlag (IDs::SimplifyChordsShowBass, true);
    juce::Component::SafePointer<MainComponent> safe (this);
    SimplifyChordOptions::ShowDialog (chords.simplifyTo.get(), showBass, [safe, &chords = chords] (int result, int level, bool bass) {
        auto* self = safe.getComponent();
        // The component may be gone by the time the dialog answers, and there is then nothing left
        // to update.
        if (self == nullptr)
            return;
        auto tree = self->appSettingsTree();
        // Both old values must be read before they are overwritten just below, since the later
        // comparison needs them. With nothing stored, level 2 with bass is assumed.
        const int previousLevel = (int) tree.getProperty (IDs::SimplifyChords, 2);
        const bool previousBass = (bool) tree.getProperty (IDs::SimplifyChordsShowBass, true);
        if (tree.isValid())
        {
            tree.setProperty (IDs::SimplifyChords, level, nullptr);
            tree.setProperty (IDs::SimplifyChordsShowBass, bass, nullptr);
        }
        if (chords.simplifyTo.get() != level)
            chords.simplifyTo = level;
        // Below 1 the chords are left untouched, while the level and bass choice stored above
        // stay.
        if (result < 1)
            return;

        // A higher level or a returning bass asks for detail the labels no longer hold. Going from
        // 1 to 3 needs an analysis; going from 3 to 1 does not. The clamp makes a stored 7 count
        // as 3.
        if (juce::jlimit (0, 3, previousLevel) < level || (bass && ! previousBass))
        {
            // The labels have lost what the new level would show: only a new analysis brings it back.
            if (UserPrompt::get().askOkCancel ("Simplify Chords",
                                               "By continuing this action any changes you made to chords will be lost.\n\nContinue?"))
                self->commandManager.invokeDirectly (CommandIDs::reAnalyzeChords, true);
            // Leaves on both answers. After a refusal the labels stay as they are.
            return;
        }
        // At the same or a lower level the present labels hold enough to be reduced in place.
        if (auto* workArea = self->getWorkArea())
            workArea->simplifyChords (true, true);
    });
}
