/*
 * Runs SongDocument against real files in the fixture's folders: loading and repairing songs,
 * choosing where a song file lives, loading audio, saving into a ".tfsong" package and asking the
 * user. Tests get a document from makeDocument(), give it a file with loadFrom() or
 * CreateSongFileForAudio(), and activate it where the shared models have to be bound to its tree.
 * Work that activation starts goes on afterwards, so those tests wait with activateAndSettle() or
 * runFor() before they look at the result. Answers to questions are queued in the scripted prompt
 * before the call that asks, and the questions put are then read back from prompt.asked.
 * Deactivate() comes last because the models belong to the fixture and must let go of the
 * document.
 */
#include "SongDocumentFixture.h"

#include "core/PlatformTrash.h"
#include "stems/StemFiles.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace
{
    // Joins the type names of the direct children in tree order, so that one string comparison
    // checks both which children exist and their sequence. A tree with children Markers and Tonal
    // gives "Markers,Tonal"; nested children do not appear.
    juce::String childTypes (const juce::ValueTree& tree)
    {
        juce::StringArray names;
        for (const auto& c : tree)
            names.add (c.getType().toString());
        return names.joinIntoString (",");
    }

    // Creates the parent folders before writing, since writing a file does not create them, and
    // returns the file so that a call can stand inside a larger expression.
    juce::File writeText (const juce::File& f, const juce::String& text)
    {
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }

    // A tree with the attributes the save itself rewrites taken out.
    juce::ValueTree comparable (juce::ValueTree tree)
    {
        // ValueTree is a handle to shared data, so even a parameter passed by value refers to the
        // caller's tree. Without this copy the removals below would alter the document under test.
        tree = tree.createCopy();
        // Only attributes of the root are dropped; everything in the children still takes part in
        // the comparison.
        for (auto id : { IDs::version, IDs::songFormatVersion })
            tree.removeProperty (id, nullptr);
        return tree;
    }
}

using SongDocumentTest = SongDocumentFixture;

// A good song is loaded first so that there is a state to lose. After each failed load the tree,
// the document's file and the bytes of the bad file must all be as they were.
TEST_F (SongDocumentTest, BadFilesFailWithClearErrorsAndChangeNothing)
{
    auto doc = makeDocument();
    const auto good = writeText (songDir.getChildFile ("good.song"),
                                 "<?xml version=\"1.0\"?>\n<SongData songName=\"Kept\"/>");
    ASSERT_TRUE (doc->loadFrom (good, false).wasOk());
    // The snapshot is text, not a second ValueTree handle: a handle would follow later changes to
    // the document and the comparison would prove nothing.
    const auto before = doc->getSongTree().createXml()->toString();

    struct Case
    {
        const char* content;
        const char* error;
    };
    // The cases go from no content, through text without markup and a tag cut off in the middle,
    // to well-formed XML with the wrong root. The last root differs from "SongData" in letter case
    // alone, and it gets a different message from the rest.
    const Case cases[] = {
        { "", "Not a valid song file" },
        { "garbage, not markup at all", "Not a valid song file" },
        { "<SongData songName=\"x", "Not a valid song file" },
        { "<Playlist/>", "Not a valid song file" },
        { "<songdata songName=\"x\"/>", "The document contains errors and couldn't be parsed!" },
    };
    for (const auto& c : cases)
    {
        // The same "bad.song" is rewritten for each case, while the document must go on pointing
        // at "good.song".
        const auto bad = writeText (songDir.getChildFile ("bad.song"), c.content);
        // Read before the load, so that the comparison after it would reveal a loader that
        // rewrites or repairs the file it rejects.
        const auto bytes = bad.loadFileAsString();
        const auto result = doc->loadFrom (bad, false);
        EXPECT_EQ (result.getErrorMessage(), juce::String (c.error)) << c.content;
        EXPECT_EQ (doc->getSongTree().createXml()->toString(), before) << c.content;
        EXPECT_EQ (doc->getFile(), good);
        EXPECT_EQ (bad.loadFileAsString(), bytes);
    }
    // Five failed loads in a row must not mark the song as changed, or closing it would ask about
    // edits nobody made.
    EXPECT_FALSE (doc->hasChangedSinceSaved());
}

// Loads a stored file that lacks parts of the tree, checks what the load adds and removes, then
// writes the result and reads it into a second document to show that the repair is stable.
TEST_F (SongDocumentTest, BindingRepairsOldAndIncompleteFiles)
{
    // Set before the document exists: the value has to turn up in the tree's DspData child after
    // the load. 0.25 is exact in binary, so the step from float to double does not disturb the
    // equality check below.
    dsp.masterVolume = 0.25f;
    auto doc = makeDocument();
    const auto file = testenv::dataDir().getChildFile ("document/legacy-incomplete.song");
    ASSERT_TRUE (file.existsAsFile());
    ASSERT_TRUE (doc->loadFrom (file, false).wasOk());
    auto& tree = doc->getSongTree();

    // Present children keep their places; missing ones follow in the fixed order.
    EXPECT_EQ (childTypes (tree),
               "Beats,Transport,Tonal,TimeSigs,Sections,Markers,Lyric,ControllerData,DspData,Metronome,Keyboard,Stems,"
               "Trainers,KeyTrainer,Workspace,PitchViewer,Analyzers");
    // childTypes() sees the top level only, so the nested WaveView needs a check of its own.
    EXPECT_TRUE (tree.getChildWithName (IDs::Workspace).getChildWithName (IDs::WaveView).isValid());

    // The legacy tempo child with attributes goes and the looper restarts.
    EXPECT_FALSE (tree.getChildWithName ("TempoAdvance").isValid());
    // A missing property reads as a void var, which casts to 0, so an absent repeat count passes
    // here just as a stored zero does.
    EXPECT_EQ ((int) tree.getChildWithName (IDs::Transport).getProperty (IDs::LooperNumRepeats), 0);

    // A bar-0 time signature goes before the stored one at bar 3.
    const auto sigs = tree.getChildWithName (IDs::TimeSigs);
    // An assertion rather than an expectation, because both children are read by index below.
    ASSERT_EQ (sigs.getNumChildren(), 2);
    EXPECT_EQ (sigs.getChild (0).getProperty (IDs::markerText).toString(), "4");
    EXPECT_EQ ((int) sigs.getChild (0).getProperty (IDs::barNumber), 0);
    // The stored signature keeps its own bar number; the insertion in front of it changes its
    // index from 0 to 1 and nothing else.
    EXPECT_EQ ((int) sigs.getChild (1).getProperty (IDs::barNumber), 3);

    const auto uuid = tree.getProperty (IDs::uuid).toString();
    // The length has to be checked as well as the letters, because containsOnly() is also true for
    // an empty string.
    EXPECT_EQ (uuid.length(), 6);
    EXPECT_TRUE (uuid.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    EXPECT_DOUBLE_EQ ((double) tree.getChildWithName (IDs::DspData).getProperty (IDs::masterVolume), 0.25);
    EXPECT_TRUE (doc->IsAnyAnalysisRequested());
    // What the load repairs by itself does not count as an edit by the user.
    EXPECT_FALSE (doc->hasChangedSinceSaved());

    // The identifier survives a write and a second read.
    const auto copy = songDir.getChildFile ("copy.song");
    // Redirects the write to the song folder; without it SaveTreeToFile() would overwrite the
    // stored test file.
    doc->setFile (copy);
    ASSERT_TRUE (doc->SaveTreeToFile().wasOk());
    auto again = makeDocument();
    ASSERT_TRUE (again->loadFrom (copy, false).wasOk());
    // An identifier made afresh on each load would differ here, so this shows that the stored one
    // is reused.
    EXPECT_EQ (again->getSongTree().getProperty (IDs::uuid).toString(), uuid);
    // Still two: a song that already has a signature at bar 0 does not get another one when it is
    // read again.
    EXPECT_EQ (again->getSongTree().getChildWithName (IDs::TimeSigs).getNumChildren(), 2);
}

// Needs no document, as the lookup works from the audio path, the settings and what is on disk.
// Each case sets the mirror option and compares the full path of the answer.
TEST_F (SongDocumentTest, SongFileLocationMirrorsAudioFolders)
{
    // Three things for the lookup to find: a package that holds its song, a package folder with
    // nothing in it, and a stems folder.
    writeText (songDir.getChildFile ("Rock/Band/pkg.tfsong/pkg.song"), "<SongData/>");
    songDir.getChildFile ("Rock/Band/empty.tfsong").createDirectory();
    stemCacheDir.getChildFile ("Live/set.stems").createDirectory();

    struct Case
    {
        bool mirror;
        juce::File audio;
        juce::File expected;
    };
    // With mirroring on, a path below the audio folder or the other folder keeps its subfolders:
    // "Rock/Band/a.mp3" gives "Rock/Band/a.song". Audio elsewhere keeps just the name of its
    // parent folder, so "Elsewhere/Live/b.wav" gives "Live/b.song", and characters such as ';' and
    // ':' are taken out of that name. A package is chosen when its song file exists; the empty
    // package folder is passed over. With mirroring off the result lies directly in the song
    // folder.
    const Case cases[] = {
        { true, audioDir.getChildFile ("Rock/Band/a.mp3"), songDir.getChildFile ("Rock/Band/a.song") },
        { true, audioDir.getChildFile ("Rock/Band/pkg.wav"), songDir.getChildFile ("Rock/Band/pkg.tfsong/pkg.song") },
        { true, audioDir.getChildFile ("Rock/Band/empty.wav"), songDir.getChildFile ("Rock/Band/empty.song") },
        { true, audioDir.getChildFile ("top.wav"), songDir.getChildFile ("top.song") },
        { true, otherDir.getChildFile ("Jazz/b.flac"), songDir.getChildFile ("Jazz/b.song") },
        { true, root.getChildFile ("Elsewhere/Live/b.wav"), songDir.getChildFile ("Live/b.song") },
        { true, root.getChildFile ("Odd;Name:/c.wav"), songDir.getChildFile ("OddName/c.song") },
        { true, stemCacheDir.getChildFile ("Live/set.stems"), songDir.getChildFile ("Live/set.song") },
        { false, audioDir.getChildFile ("Rock/Band/a.mp3"), songDir.getChildFile ("a.song") },
        { false, root.getChildFile ("Elsewhere/Live/b.wav"), songDir.getChildFile ("b.song") },
    };
    for (const auto& c : cases)
    {
        // The settings object is handed to the lookup on each call, so changing the property here
        // is enough to switch between cases.
        appSettings->uiStateTree.setProperty (SettingsKeys::MirrorAudioDirForSongs, c.mirror, nullptr);
        EXPECT_EQ (SongDocument::GetSongFileForAudioFile (c.audio, appSettings.get()).getFullPathName(), c.expected.getFullPathName())
            << c.audio.getFullPathName() << " mirror " << c.mirror;
    }
    // "Jazz" occurs in an expected path but not in the set-up, so the folder could only have come
    // from the lookup.
    EXPECT_FALSE (songDir.getChildFile ("Jazz").exists()); // nothing is created on disk
}

// Follows an audio reference both ways: how a full path is shortened when stored, and in which
// order folders are searched when it is turned back into a full path. The quick reader is checked
// at the end.
TEST_F (SongDocumentTest, AudioReferenceIsStoredRelativeAndResolvedInOrder)
{
    auto doc = makeDocument();
    // No such WAV is written: the song file's place and the stored reference come from the path
    // alone.
    doc->CreateSongFileForAudio (audioDir.getChildFile ("Rock/a.wav"));
    auto& tree = doc->getSongTree();
    EXPECT_EQ (tree.getProperty (IDs::audioFilename).toString(), "Rock/a.wav");

    doc->SetAudioFilename (otherDir.getChildFile ("x/b.wav").getFullPathName());
    EXPECT_EQ (tree.getProperty (IDs::audioFilename).toString(), "x/b.wav");
    // Lies below neither audio folder, so there is nothing to make it relative to and the full
    // path is stored.
    const auto outside = root.getChildFile ("Elsewhere/c.wav").getFullPathName();
    doc->SetAudioFilename (outside);
    EXPECT_EQ (tree.getProperty (IDs::audioFilename).toString(), outside);

    // A change of letter case names another file here, so it counts as a change.
    doc->setChangedFlag (false);
    // The changed flag has just been cleared, so only this call can set it again. A comparison
    // that ignored case would take both names for the same file and leave the flag alone.
    doc->SetAudioFilename (outside.replace ("c.wav", "C.wav"));
    EXPECT_TRUE (doc->hasChangedSinceSaved());

    // Beside the song first, then under the audio folder, then the other folder.
    const auto song = songDir.getChildFile ("s.song");
    // Nothing has been written under that name yet, and a reference that cannot be resolved gives
    // an empty string.
    EXPECT_EQ (SongDocument::ResolveAudioPath ("Sub/x.wav", song, appSettings.get()), juce::String());
    // The files are added from the lowest rank to the highest. Each new one has to take over from
    // the one before it, so the three lookups together prove the whole order.
    writeText (otherDir.getChildFile ("Sub/x.wav"), "o");
    EXPECT_EQ (SongDocument::ResolveAudioPath ("Sub/x.wav", song, appSettings.get()), otherDir.getChildFile ("Sub/x.wav").getFullPathName());
    writeText (audioDir.getChildFile ("Sub/x.wav"), "a");
    EXPECT_EQ (SongDocument::ResolveAudioPath ("Sub/x.wav", song, appSettings.get()), audioDir.getChildFile ("Sub/x.wav").getFullPathName());
    // Beside the song just the file name counts: "Sub/x.wav" is found as "x.wav" next to "s.song",
    // without the "Sub" folder.
    writeText (songDir.getChildFile ("x.wav"), "s");
    EXPECT_EQ (SongDocument::ResolveAudioPath ("Sub/x.wav", song, appSettings.get()), songDir.getChildFile ("x.wav").getFullPathName());
    // An absolute path comes back as it is, although this test writes no such file.
    EXPECT_EQ (SongDocument::ResolveAudioPath ("/abs/y.wav", song, appSettings.get()), "/abs/y.wav");

    // The quick reader: names without audio, and nothing for a foreign file.
    SongFileInfo info;
    const auto peek = writeText (songDir.getChildFile ("peek.song"),
                                 "<SongData songName=\"T\" albumNameMeta=\"A\" artistNameMeta=\"R\"/>");
    // The return value stands for the song's audio file. This song names none, so an empty File
    // comes back while the names are still filled in.
    EXPECT_EQ (SongDocument::ReadSongFileInfo (peek, &info, appSettings.get()), juce::File());
    // Joining the three fields checks them in one go: "T", "A" and "R" give "TAR" only if each
    // value landed in its own field.
    EXPECT_EQ (info.songName + info.albumNameMeta + info.artistNameMeta, "TAR");
    // Filled in beforehand, so that a reader which cleared or overwrote the struct before checking
    // the root element would be noticed.
    SongFileInfo untouched { "keep", {}, {} };
    EXPECT_EQ (SongDocument::ReadSongFileInfo (writeText (songDir.getChildFile ("n.song"), "<Other/>"), &untouched, appSettings.get()), juce::File());
    EXPECT_EQ (untouched.songName, "keep");
}

// Takes a song all the way: made from a WAV, edited through the models, saved into a package and
// read by a second document that has nothing but the file to go on.
TEST_F (SongDocumentTest, NewSongForWavRoundTripsThroughModelsAndPackage)
{
    const auto wav = audioDir.getChildFile ("Rock/tune.wav");
    ASSERT_TRUE (writeWav (wav, 2.0));

    auto doc = makeDocument();
    doc->CreateSongFileForAudio (wav);
    // The song starts with a plain path beside others of its folder. The package path appears with
    // the first save, further down.
    EXPECT_EQ (doc->getFile().getFullPathName(), songDir.getChildFile ("Rock/tune.song").getFullPathName());
    activateAndSettle (*doc);
    EXPECT_EQ (loads.lastStatus, AudioFileLoader::Finished);
    EXPECT_NEAR (viewArea.totalRange.get().getEnd(), 2.0, 1e-6);
    EXPECT_GE (showWaveformCalls, 1);

    // Edits through the models, then the save with its dialog-free first save.
    metronome.tree.setProperty (IDs::MetronomeBPM, 97.0, nullptr);
    // These edits go to the fixture's models and not to the document. They reach the saved file
    // because activation has bound the models to the song's own tree.
    transport.SetLooping (true);
    juce::String key ("Am");
    chords.setKey (key, true, false, &doc->getUndoManager());
    doc->UpdateSongInfo ("Title", "Album", "Artist", false);
    // A single answer, for the question whether to save. The test then expects exactly one
    // question, so this first save must find its place without a file dialog.
    prompt.yesNoCancelAnswers = { UserPrompt::Answer::yes };
    ASSERT_EQ (doc->SaveIfNeededAndUserAgrees(), juce::FileBasedDocument::savedOk);
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].title, "Closing document...");

    // "Rock/tune.song" becomes "Rock/tune.tfsong/tune.song": the package takes the song's name and
    // the file inside keeps it.
    const auto packaged = songDir.getChildFile ("Rock/tune.tfsong/tune.song");
    EXPECT_EQ (doc->getFile(), packaged);
    ASSERT_TRUE (packaged.existsAsFile());
    const auto text = packaged.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_TRUE (text.contains ("version=\"5.0.03\""));
    EXPECT_FALSE (doc->hasChangedSinceSaved());

    // A separate document read from disk, so the comparison covers what was really written and not
    // what is still in memory.
    auto reopened = makeDocument();
    ASSERT_TRUE (reopened->loadFrom (packaged, false).wasOk());
    // Both sides pass through comparable(), since the save itself stamps the version attributes.
    EXPECT_TRUE (comparable (reopened->getSongTree()).isEquivalentTo (comparable (doc->getSongTree())));
    EXPECT_DOUBLE_EQ ((double) reopened->getSongTree().getChildWithName (IDs::Metronome).getProperty (IDs::MetronomeBPM), 97.0);
    EXPECT_EQ (reopened->getSongTree().getChildWithName (IDs::Tonal).getProperty (IDs::Key).toString(), "Am");
    EXPECT_EQ (reopened->GetSongName(), "Title");
    // The song stores a reference relative to the audio folder, and it must lead back to the
    // original WAV even though the song now lies one folder deeper.
    EXPECT_EQ (reopened->GetAudioFile(), wav.getFullPathName());
    // The document title comes from the file name, "tune", while the song name above comes from
    // the song's information, "Title".
    EXPECT_EQ (reopened->getDocumentTitle(), "tune");
    EXPECT_EQ (reopened->getLastDocumentOpened(), packaged);
    doc->Deactivate();
}

// Opens an existing song whose audio is found through the audio folder, and checks that loading it
// counts neither as an edit nor as an undoable step.
TEST_F (SongDocumentTest, ActivationLoadsAudioOnThePoolAndLeavesTheSongUnchanged)
{
    const auto wav = audioDir.getChildFile ("short.wav");
    ASSERT_TRUE (writeWav (wav, 1.5));
    // The stored visible range covers the whole 1.5 seconds. Because the song brings its own
    // range, the test expects no call to show the waveform.
    const auto file = writeText (songDir.getChildFile ("short.tfsong/short.song"),
                                 "<SongData audioFilename=\"short.wav\"><Workspace><WaveView visibleRange=\"0.000000|1.500000\"/></Workspace></SongData>");
    auto doc = makeDocument();
    ASSERT_TRUE (doc->loadFrom (file, false).wasOk());
    activateAndSettle (*doc);

    EXPECT_EQ (loads.lastStatus, AudioFileLoader::Finished);
    EXPECT_NE (audio->getPrimarySource(), nullptr);
    // The player must be given its source exactly once for one load.
    EXPECT_EQ (playerSourceCalls, 1);
    EXPECT_FALSE (doc->hasChangedSinceSaved());
    // Anything the load writes into the tree has to bypass the undo manager, or the user's first
    // undo would take back part of the loading.
    EXPECT_FALSE (doc->getUndoManager().canUndo());
    // The counterpart of the new song in the round-trip test, which has no stored range and needs
    // at least one call.
    EXPECT_EQ (showWaveformCalls, 0);
    // A song without bars asks for every analysis but tuning's own flag.
    const auto analyzers = doc->getSongTree().getChildWithName (IDs::Analyzers);
    for (auto id : { IDs::computeBeats, IDs::computeSections, IDs::computeChords, IDs::computeKey })
        EXPECT_TRUE ((bool) analyzers.getProperty (id)) << id.toString();
    EXPECT_TRUE (analysisCommands.areCommandsEnabled());
    EXPECT_EQ (playCommands, 0);

    doc->Deactivate();
    // Deactivating must let go of the audio as well; a source left in place would outlive the song
    // it belongs to.
    EXPECT_EQ (audio->getPrimarySource(), nullptr);
    EXPECT_NE (transport.playState.get(), PlayState::playing);
}

// The WAV lasts 0.5 seconds against 1.5 in the test before. That is too short for the analyses, so
// their requests must be off, and the lyric file next to it must be read.
TEST_F (SongDocumentTest, ShortAudioSkipsAnalysesAndPicksUpLyricsBesideIt)
{
    const auto wav = audioDir.getChildFile ("clip.wav");
    ASSERT_TRUE (writeWav (wav, 0.5));
    // Found by its name: "clip.lrc" lies in the same folder as "clip.wav". It holds one title tag
    // and two timed lines.
    writeText (audioDir.getChildFile ("clip.lrc"), "[ti:Clip]\n[00:00.10]first line\n[00:00.30]second line\n");
    appSettings->settingsTree.setProperty (SettingsKeys::DownloadLyrics, true, nullptr);

    auto doc = makeDocument();
    doc->CreateSongFileForAudio (wav);
    activateAndSettle (*doc);

    const auto analyzers = doc->getSongTree().getChildWithName (IDs::Analyzers);
    for (auto id : { IDs::computeBeats, IDs::computeSections, IDs::computeChords, IDs::computeKey })
        EXPECT_FALSE ((bool) analyzers.getProperty (id)) << id.toString();
    // The default of true lets a missing property pass, so this fails only if the tuning request
    // was explicitly turned off.
    EXPECT_TRUE ((bool) analyzers.getProperty (IDs::computeTuning, true));
    // The two timed lines after a filler up to the first one.
    EXPECT_EQ (doc->getSongTree().getChildWithName (IDs::Lyric).getNumChildren(), 3);
    EXPECT_TRUE (lyricTrackShown);
    // Without bars every analysis-driven track stays disabled.
    EXPECT_EQ (tracksEnabled, (std::vector<bool> { true, true, true, true, false }));
    // With no analysis requested there is nothing to wait for, and the commands must still become
    // available.
    EXPECT_TRUE (analysisCommands.areCommandsEnabled());
    // Lyrics are in, so the lyric service is not asked, yet the attempt is recorded once.
    EXPECT_EQ (lyricFetches, 0);
    // Equality of ValueTrees means the same underlying node, not equal content. The lyric model
    // therefore works on the document's own child and not on a copy.
    EXPECT_EQ (lyric.tree, doc->getSongTree().getChildWithName (IDs::Lyric));
    EXPECT_EQ (lyric.undoManager, &doc->getUndoManager());

    // Once the song is put away the lyric model holds neither its lines nor its undo history.
    doc->Deactivate();
    // Again a comparison of identity: the model must now hold a different node, and the check on
    // its children shows that this node is empty.
    EXPECT_NE (lyric.tree, doc->getSongTree().getChildWithName (IDs::Lyric));
    EXPECT_EQ (lyric.undoManager, nullptr);
    EXPECT_EQ (lyric.tree.getNumChildren(), 0);
}

// Two blocks with a document each: audio that is not there, and audio that is there but cannot be
// read. Each leads to a question with its own title.
TEST_F (SongDocumentTest, MissingAndUnreadableAudioAskTheUser)
{
    {
        auto doc = makeDocument();
        const auto file = writeText (songDir.getChildFile ("lost.tfsong/lost.song"), "<SongData audioFilename=\"gone.wav\"/>");
        ASSERT_TRUE (doc->loadFrom (file, false).wasOk());
        // The first answer agrees to look for the file, the second gives up when the question
        // returns.
        prompt.okCancelAnswers = { true, false };
        // The picker's answer is an existing file that is not audio, which has to bring the first
        // question up again.
        prompt.fileAnswers = { writeText (root.getChildFile ("notes.txt"), "not audio") };
        // The questions are asked inside this call: they are checked right after it, before any
        // waiting.
        doc->Activate();
        // Three entries are read by index below, so a shorter list has to stop the test here.
        ASSERT_GE (prompt.asked.size(), 3u);
        EXPECT_EQ (prompt.asked[0].title, "Audio file not found");
        EXPECT_TRUE (prompt.asked[0].message.contains ("gone.wav"));
        EXPECT_EQ (prompt.asked[1].title, "Find the missing audio file...");
        EXPECT_EQ (prompt.asked[2].title, "Audio file not found"); // asked again after a non-audio pick
        // Giving up keeps the stored reference, so the song still names the audio it was made for.
        EXPECT_EQ (doc->getSongTree().getProperty (IDs::audioFilename).toString(), "gone.wav");
        runFor (50);
        doc->Deactivate();
    }
    // The count of questions in the second block must not include those of the first.
    prompt.asked.clear();
    {
        // Exists and has the right extension, so it is not reported as missing; the failure comes
        // only when a reader tries the content.
        const auto garbage = writeText (audioDir.getChildFile ("broken.wav"), "RIFF nonsense that no reader takes");
        auto doc = makeDocument();
        doc->CreateSongFileForAudio (garbage);
        activateAndSettle (*doc);
        runFor (50);
        ASSERT_EQ (prompt.asked.size(), 1u);
        EXPECT_EQ (prompt.asked[0].title, "Unable to load Audio file");
        EXPECT_TRUE (prompt.asked[0].message.contains ("broken.wav"));
        doc->Deactivate();
    }
}

// A song stored as a plain file moves into a package on its first save. The old file must end up
// in the trash with its content whole, and the list of recent files must follow the move.
TEST_F (SongDocumentTest, LegacySongMigratesIntoPackageAndOldFileGoesToTrash)
{
    const auto legacy = writeText (songDir.getChildFile ("Old/old.song"), "<SongData songName=\"Old\"/>");
    // An unrelated entry, added to show that only the old path is taken out of the list.
    appSettings->recentFiles.addFile (root.getChildFile ("other.song"));
    appSettings->recentFiles.addFile (legacy);

    auto doc = makeDocument();
    ASSERT_TRUE (doc->loadFrom (legacy, false).wasOk());
    doc->Activate();
    runFor (50);
    // The two arguments of save() switch off the file dialog and the error message, so the result
    // can depend only on the save itself.
    ASSERT_EQ (doc->save (false, false), juce::FileBasedDocument::savedOk);

    const auto packaged = songDir.getChildFile ("Old/old.tfsong/old.song");
    EXPECT_EQ (doc->getFile(), packaged);
    EXPECT_TRUE (packaged.existsAsFile());
    EXPECT_FALSE (legacy.exists());
    const auto trash = PlatformTrash::getTrashFolder();
    // The trashed file sits beside a record of where it came from.
    juce::File trashed;
    // The trash may store the file under another name if the old one is taken, so it is looked up
    // by its origin. The record "old.song.trashinfo" belongs to "old.song" in "files". The newline
    // in the searched text ties the match to the end of the path, so a longer path that begins the
    // same way does not match.
    for (const auto& record : trash.getChildFile ("info").findChildFiles (juce::File::findFiles, false, "*.trashinfo"))
        if (record.loadFileAsString().contains ("Path=" + legacy.getFullPathName() + "\n"))
            trashed = trash.getChildFile ("files").getChildFile (record.getFileNameWithoutExtension());
    EXPECT_TRUE (trashed.existsAsFile());
    EXPECT_EQ (trashed.loadFileAsString(), "<SongData songName=\"Old\"/>");
    // The old path would lead nowhere now. It has to go, and the packaged path takes the first
    // place.
    EXPECT_FALSE (appSettings->recentFiles.getAllFilenames().contains (legacy.getFullPathName()));
    EXPECT_TRUE (appSettings->recentFiles.getAllFilenames().contains (root.getChildFile ("other.song").getFullPathName()));
    EXPECT_EQ (appSettings->recentFiles.getFile (0), packaged);

    // A second save stays in the package and trashes nothing more.
    const int trashCount = trash.getChildFile ("files").getNumberOfChildFiles (juce::File::findFilesAndDirectories);
    ASSERT_EQ (doc->save (false, false), juce::FileBasedDocument::savedOk);
    EXPECT_EQ (doc->getFile(), packaged);
    // A save within the package replaces its own file, which must not be treated as another
    // migration.
    EXPECT_EQ (trash.getChildFile ("files").getNumberOfChildFiles (juce::File::findFilesAndDirectories), trashCount);
    doc->Deactivate();
}

// Provokes a write error partway through a save and checks that the old file survives, the edits
// are still marked as unsaved, and the same document can be saved afterwards.
TEST_F (SongDocumentTest, SaveThatFailsMidwayKeepsTheOldFile)
{
    // Already in a package, so the save writes to this very path and no migration gets in the way.
    const auto file = writeText (songDir.getChildFile ("big.tfsong/big.song"), "<SongData songName=\"Old\"/>");
    const auto before = file.loadFileAsString();
    auto doc = makeDocument();
    ASSERT_TRUE (doc->loadFrom (file, false).wasOk());
    doc->Activate();
    runFor (50);
    auto lyrics = doc->getSongTree().getChildWithName (IDs::Lyric);
    for (int i = 0; i < 2000; ++i)
        lyrics.appendChild (juce::ValueTree (IDs::Marker, { { IDs::markerText, "line " + juce::String (i) } }), nullptr);

    // Writes past 16 KB fail (as on a full disk) while the limit is in place.
    auto* previous = std::signal (SIGXFSZ, SIG_IGN);
    // A process that goes over the file size limit is normally ended by SIGXFSZ. With that signal
    // ignored the write returns an error instead, which is what the save has to handle.
    rlimit old {};
    getrlimit (RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise its
    // limit again afterwards.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    // The result is kept and judged later. An assertion failing here would leave the test with the
    // small limit still in force for whatever runs next.
    const auto result = doc->save (false, false);
    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, previous);

    EXPECT_EQ (result, juce::FileBasedDocument::failedToWriteToFile);
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_TRUE (doc->hasChangedSinceSaved());
    // The package holds "big.song" and nothing else, so a partly written file must be cleaned up
    // when the write fails.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary left

    // The failure must leave nothing behind in the document: with the limit gone, the same call
    // succeeds.
    ASSERT_EQ (doc->save (false, false), juce::FileBasedDocument::savedOk);
    // The last line added is present, so the file was written to its end.
    EXPECT_TRUE (file.loadFileAsString().contains ("line 1999"));
    doc->Deactivate();
}

// A cancelled file dialog has to end as a cancel and not as a failed write, with nothing created
// on disk. A second attempt then shows that the document can still be saved.
TEST_F (SongDocumentTest, CancelledFirstSaveIsACancelAndLeavesNoPackage)
{
    const auto wav = root.getChildFile ("Loose/free.wav");
    ASSERT_TRUE (writeWav (wav, 0.2));
    auto doc = makeDocument();
    doc->CreateSongFileForAudio (wav);
    const auto outside = root.getChildFile ("Desk/free.song");
    // Puts the song in a folder that does not exist and is not the song folder. Its first save
    // therefore has to ask where to go, unlike that of the round-trip test.
    doc->setFile (outside);
    doc->Activate();
    runFor (50);
    doc->UpdateSongInfo ("Free", "", "", false);

    prompt.yesNoCancelAnswers = { UserPrompt::Answer::yes };
    // An empty File stands for a picker closed without a choice.
    prompt.fileAnswers = { juce::File() };
    EXPECT_EQ (doc->SaveIfNeededAndUserAgrees(), juce::FileBasedDocument::userCancelledSave);
    // The last question is the file dialog, so the yes to saving was taken before the cancel.
    EXPECT_EQ (prompt.asked.back().title, "Save Song");
    EXPECT_TRUE (doc->hasChangedSinceSaved());
    // Neither the package nor its parent folder may be created before the user has settled on a
    // place.
    EXPECT_FALSE (root.getChildFile ("Desk").exists());
    // The path proposed in the dialog must not have replaced the document's file.
    EXPECT_EQ (doc->getFile(), outside);

    // Choosing a name without extension saves a plain ".song" there.
    prompt.yesNoCancelAnswers = { UserPrompt::Answer::yes };
    // The extension is added to the chosen name, "mine" becoming "mine.song", and the file goes
    // straight into the chosen folder without a package around it.
    prompt.fileAnswers = { root.getChildFile ("Chosen/mine") };
    root.getChildFile ("Chosen").createDirectory();
    EXPECT_EQ (doc->SaveIfNeededAndUserAgrees(), juce::FileBasedDocument::savedOk);
    EXPECT_TRUE (root.getChildFile ("Chosen/mine.song").existsAsFile());
    doc->Deactivate();
}

// Copying audio into the package depends on the file having been loaded as audio, not merely on
// being named by the song.
TEST_F (SongDocumentTest, OnlyLoadedAudioIsCopiedIntoThePackage)
{
    appSettings->settingsTree.setProperty (IDs::CopyAudioToSongFolder, true, nullptr);
    // A text file outside the song's folders that the song below names by its full path. No reader
    // accepts it, so the save must leave it where it is even with copying switched on.
    const auto secret = writeText (root.getChildFile ("private/secret.txt"), "not for sharing");
    const auto file = writeText (songDir.getChildFile ("got.tfsong/got.song"),
                                 "<SongData audioFilename=\"" + secret.getFullPathName() + "\"/>");
    auto doc = makeDocument();
    ASSERT_TRUE (doc->loadFrom (file, false).wasOk());
    doc->Activate();
    runFor (100);
    ASSERT_EQ (doc->save (false, false), juce::FileBasedDocument::savedOk);
    EXPECT_FALSE (file.getSiblingFile ("secret.txt").exists());
    doc->Deactivate();

    // The other half of the rule: audio that did load is copied.
    const auto wav = audioDir.getChildFile ("real.wav");
    ASSERT_TRUE (writeWav (wav, 1.2));
    auto song = makeDocument();
    song->CreateSongFileForAudio (wav);
    activateAndSettle (*song);
    ASSERT_EQ (song->save (false, false), juce::FileBasedDocument::savedOk);
    const auto copy = songDir.getChildFile ("real.tfsong/real.wav");
    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_EQ (copy.getSize(), wav.getSize());
    // Once the copy lies beside the song, the reference shrinks to the bare file name, which is
    // looked for there first.
    EXPECT_EQ (song->getSongTree().getProperty (IDs::audioFilename).toString(), "real.wav");
    song->Deactivate();
}

// Names of stems come out of the song file and are used to build paths, so one that holds a path
// must not lead out of the stem folder.
TEST_F (SongDocumentTest, StemNamesFromTheSongStayInsideTheStemFolder)
{
    const auto folder = stemCacheDir.getChildFile ("s.stems");
    writeText (folder.getChildFile ("vocals.flac"), "v");
    // Lies exactly where the name "../outside" would lead from "s.stems", so following that name
    // would find a file and make the count two.
    writeText (stemCacheDir.getChildFile ("outside.flac"), "o");
    juce::ValueTree song (IDs::Stems);
    // One ordinary name, one that climbs out of the folder and one that is absolute.
    for (auto name : { "vocals", "../outside", "/etc/passwd" })
        song.appendChild (juce::ValueTree (IDs::StemTrack, { { IDs::StemName, name } }), nullptr);
    stems.LoadFromSong (song);

    const auto found = stems.findStemFilesForTracks (folder.getFullPathName().toStdString());
    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (juce::File (found[0]), folder.getChildFile ("vocals.flac"));
    // A name with a separator in its middle is covered too: "a/b" must not come out as a path into
    // a subfolder.
    for (auto name : { "../outside", "/etc/passwd", "a/b" })
        EXPECT_FALSE (StemFiles::fileNameFor (name).containsAnyOf ("/\\")) << name;
}

// Separates properties that merely describe the view from those that are part of the song, then
// checks how song information is filled in and what happens with the save question turned off.
TEST_F (SongDocumentTest, ChangeTrackingIgnoresViewOnlyProperties)
{
    auto doc = makeDocument();
    doc->CreateSongFileForAudio (audioDir.getChildFile ("x.wav"));
    doc->setChangedFlag (false);
    auto& tree = doc->getSongTree();
    tree.setProperty (IDs::BottomPanelActiveTab, 2, nullptr);
    tree.setProperty (IDs::MainViewerDisplaying, 1, nullptr);
    EXPECT_FALSE (doc->hasChangedSinceSaved());
    // A property name that means nothing to the song still counts as a change, so what is exempt
    // has to be singled out and all else marks the song.
    tree.getChildWithName (IDs::Sections).setProperty ("anything", 1, nullptr);
    EXPECT_TRUE (doc->hasChangedSinceSaved());

    // Song information: fills only gaps when asked to.
    doc->UpdateSongInfo ("T1", "", "", false);
    // With the last argument true only empty fields are filled: the name stays "T1", while the
    // empty album becomes "A".
    doc->UpdateSongInfo ("T2", "A", "", true);
    EXPECT_EQ (doc->GetSongName(), "T1");
    EXPECT_EQ (tree.getProperty (IDs::albumNameMeta).toString(), "A");

    // Prompt-to-save off drops the edits without a question.
    appSettings->settingsTree.setProperty (IDs::PromptToSave, 0, nullptr);
    // The edits above have set the changed flag, so a result of savedOk with no question asked
    // comes from the setting.
    EXPECT_EQ (doc->SaveIfNeededAndUserAgrees(), juce::FileBasedDocument::savedOk);
    EXPECT_TRUE (prompt.asked.empty());
    EXPECT_FALSE (doc->hasChangedSinceSaved());
}

// Destroys the document straight after activation, while its load and any posted follow-up steps
// may still be pending. None of them may touch the player afterwards.
TEST_F (SongDocumentTest, PostedStepsDoNothingAfterTheDocumentIsGone)
{
    const auto wav = audioDir.getChildFile ("gone.wav");
    ASSERT_TRUE (writeWav (wav, 1.0));
    // Mode 2 asks for playback after every load, so a step that still ran would show up in the
    // play counter.
    auto doc = makeDocument (2);
    doc->CreateSongFileForAudio (wav);
    doc->Activate();
    // Deliberately without Deactivate(): the destructor alone has to cut off the pending work.
    doc.reset();
    runFor (300);
    EXPECT_EQ (playCommands, 0);
    EXPECT_EQ (playerSourceCalls, 0);
}

// A model that is given a whole new tree must have it placed in the song at the position of the
// old one, as one step that can be undone.
TEST_F (SongDocumentTest, NotesTreeHandedOverReplacesMarkersInPlaceUndoably)
{
    auto doc = makeDocument();
    // Markers comes first in the file, so its index 0 can be checked; children added by the load
    // follow behind.
    const auto file = writeText (songDir.getChildFile ("n.tfsong/n.song"), "<SongData><Markers/><Tonal/></SongData>");
    ASSERT_TRUE (doc->loadFrom (file, false).wasOk());
    doc->Activate();
    runFor (50);
    auto& tree = doc->getSongTree();
    // Keeps a handle to the original node, so that the undo can be shown to bring back that same
    // node and not an equal copy.
    const auto old = tree.getChildWithName (IDs::Markers);
    ASSERT_EQ (tree.indexOf (old), 0);

    juce::ValueTree fresh (IDs::Markers);
    fresh.appendChild (createMarkerTree ("C4"), nullptr);
    // Starts a transaction of its own, so that the single undo() below takes back this replacement
    // and nothing earlier.
    doc->getUndoManager().beginNewTransaction();
    notes.SetNotesTree (fresh, &doc->getUndoManager());
    // The very tree handed over now sits in slot 0. Removing the old child and appending the new
    // one at the end would fail here.
    EXPECT_EQ (tree.getChild (0), fresh);
    EXPECT_TRUE (doc->hasChangedSinceSaved());

    doc->getUndoManager().undo();
    EXPECT_EQ (tree.getChild (0), old);
    EXPECT_EQ (tree.getChildWithName (IDs::Markers), old);

    // After deactivation the models no longer reach the document.
    doc->Deactivate();
    doc->setChangedFlag (false);
    // The flag was cleared just before, so it stays clear only if the document no longer listens
    // to this model.
    timeSigs.restoreTree (juce::ValueTree (IDs::TimeSigs), nullptr);
    EXPECT_FALSE (doc->hasChangedSinceSaved());
}

// Puts a document into the state "analysis chain under way" without loading audio or running an
// analysis, by setting its members directly.
class SongDocumentTestAccess
{
public:
    // The document takes ownership of a new controller, replacing one it may have had. The flag is
    // then set by hand, since nothing here starts the chain.
    static void startChain (SongDocument& doc, AnalysisCommands& analyzers, ChordsDataModel& chords, SectionsDataModel& sections,
                            BeatsDataModel& bars, AudioDataModel& audio)
    {
        doc.m_algoController = std::make_unique<AlgoController> (analyzers, static_cast<AlgoController::Document&> (doc),
                                                                 nullptr, chords, sections, bars, audio, AlgoController::all);
        doc.m_algoController->running = true;
    }
};

// Runs new and stored songs through the playback modes and counts the play commands after each
// load has settled.
TEST_F (SongDocumentTest, StartPlayingModeDecidesPlaybackAfterTheLoad)
{
    const auto wav = audioDir.getChildFile ("play.wav");
    ASSERT_TRUE (writeWav (wav, 1.2));
    // Looping is switched on in the stored song, so that mode 2 has something to switch off.
    const auto stored = writeText (songDir.getChildFile ("play.tfsong/play.song"),
                                   "<SongData audioFilename=\"play.wav\"><Transport looping=\"1\"/>"
                                   "<Workspace><WaveView visibleRange=\"0.000000|1.000000\"/></Workspace></SongData>");
    struct Case
    {
        bool newSong;
        int mode;
        int expectedPlays;
    };
    // Mode 1 is the one that tells new songs from stored ones: 1 play against 0. Mode 0 keeps even
    // a new song silent, and mode 2 plays even a stored one.
    const Case cases[] = {
        { true, 1, 1 },  // a new song plays when asked to play new songs
        { true, 0, 0 },
        { false, 1, 0 }, // an existing song does not
        { false, 2, 1 }, // unless asked to play always
    };
    for (const auto& c : cases)
    {
        // The counter belongs to the fixture and would otherwise carry over from the case before.
        playCommands = 0;
        auto doc = makeDocument (c.mode);
        if (c.newSong)
            doc->CreateSongFileForAudio (wav);
        else
            ASSERT_TRUE (doc->loadFrom (stored, false).wasOk());
        activateAndSettle (*doc);
        EXPECT_EQ (playCommands, c.expectedPlays) << c.newSong << " mode " << c.mode;
        // Once the first load has settled, loading leaves no changed mark behind.
        EXPECT_FALSE (doc->hasChangedSinceSaved()) << c.newSong << " mode " << c.mode;
        EXPECT_FALSE (doc->getUndoManager().canUndo());
        // A song that starts by itself must not be caught in its stored loop, so looping is off
        // although the file says looping="1".
        if (c.mode == 2)
        {
            EXPECT_FALSE (transport.isLooping.get());
        }
        // Frees the shared models before the next case binds them to another document.
        doc->Deactivate();
    }
}

// A running analysis chain must not let a changed song close without the question, and cancelling
// has to leave the song open and still marked.
TEST_F (SongDocumentTest, ClosingWhileAnalysesRunStillAsksAboutTheUsersEdits)
{
    auto doc = makeDocument();
    doc->CreateSongFileForAudio (audioDir.getChildFile ("x.wav"));
    SongDocumentTestAccess::startChain (*doc, analysisCommands, chords, sections, bars, *audio);
    // A song newly made for an audio file counts as unsaved from the start, which is the
    // precondition for the question.
    ASSERT_TRUE (doc->hasChangedSinceSaved());
    prompt.yesNoCancelAnswers = { UserPrompt::Answer::cancel };
    EXPECT_EQ (doc->SaveIfNeededAndUserAgrees(), juce::FileBasedDocument::userCancelledSave);
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_TRUE (prompt.asked[0].message.contains ("\"x\""));
    EXPECT_TRUE (doc->hasChangedSinceSaved());

    // While the chain runs, key and tuning results clear their requests.
    const auto analyzers = doc->getSongTree().getChildWithName (IDs::Analyzers);
    // The results are delivered by calling the handlers directly, so no analysis has to run to see
    // the requests being cleared.
    doc->keyChanged ("C", 0, "C");
    doc->tuningChanged (440.0f, 0.0f);
    EXPECT_FALSE ((bool) analyzers.getProperty (IDs::computeKey));
    EXPECT_FALSE ((bool) analyzers.getProperty (IDs::computeTuning));
}

// SaveTreeToFile() writes to the document's current path as it is: it makes the missing "Folk"
// folder, but no package, and asks nothing.
TEST_F (SongDocumentTest, PlainWriterMakesTheFolderAndStampsTheVersions)
{
    auto doc = makeDocument();
    doc->CreateSongFileForAudio (audioDir.getChildFile ("Folk/entry.wav"));
    // Long enough together to push the root element's attributes past the wrapping width.
    doc->UpdateSongInfo ("A title long enough to wrap", "An album with a long name", "Someone", false);
    ASSERT_TRUE (doc->SaveTreeToFile().wasOk());

    const auto file = songDir.getChildFile ("Folk/entry.song");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("version=\"5.0.03\""));
    EXPECT_TRUE (text.contains ("songFormatVersion=\"1.0\""));
    // Attribute lists wrap once a line passes 60 characters.
    juce::String rootLine;
    // Keeps the first line that opens the root element; later lines are passed over once it is
    // filled.
    for (const auto& line : juce::StringArray::fromLines (text))
        if (rootLine.isEmpty() && line.startsWith ("<SongData"))
            rootLine = line;
    // A first line that does not end in '>' shows that the tag goes on in the next line.
    EXPECT_FALSE (rootLine.trimEnd().endsWithChar ('>'));
    // The break comes after the limit is passed, so the line may run over by the attribute that
    // passed it. The allowance of 45 covers the longest text set above: albumNameMeta="An album
    // with a long name" takes 41 characters.
    EXPECT_LE (rootLine.length(), 60 + 45);

    SongFileInfo info;
    // The song names an audio file that was never written, so no file is returned, yet the names
    // are read from the wrapped attributes.
    EXPECT_EQ (SongDocument::ReadSongFileInfo (file, &info, appSettings.get()), juce::File());
    EXPECT_EQ (info.songName, "A title long enough to wrap");
}
