// The whole application object in this process: song switching in the main
// window, opening files of every kind, the playhead task and the command line.
#include "beats/AlgoController.h"
#include "core/CommandIDs.h"
#include "application/MainComponent.h"
#include "application/MainWindow.h"
#include "application/TheApp.h"
#include "audio/SongAudioPlayer.h"
#include "document/AppSettings.h"
#include "song/SongDocument.h"
#include "views/WaveformWorkArea.h"

#include "RunningAppFixture.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/wavfile.h>

namespace
{
    struct LoopPassCounter : TransportModel::Listener
    {
        int passes = 0;
        void loopPassFinished() override { ++passes; }
    };

    struct SongEndListener : SongAudioPlayer::Listener
    {
        int ends = 0;
        void songEnded() override { ++ends; }
    };
}

class SongSwitching : public RunningApp
{
protected:
    // A song for a new WAV, loaded and saved to its file.
    std::shared_ptr<SongDocument> savedSongFor (const juce::String& name)
    {
        auto song = openSong (name);
        // A function that returns a value cannot use ASSERT, so a null song is reported here and
        // then tested again before it is used.
        EXPECT_NE (song, nullptr);
        if (song != nullptr)
        {
            // The two false arguments mean no file chooser and no message box on failure. The song
            // must therefore already know its file, and a failed write shows only in the result.
            EXPECT_EQ (song->save (false, false), juce::FileBasedDocument::savedOk);
        }
        return song;
    }
};

TEST_F (SongSwitching, ANewSongForAnAudioFileLoadsOnTheTimerAndTitlesTheWindow)
{
    EXPECT_EQ (window().getName(), "Tune Forge 5");
    const auto wav = writeTestWav (folder.getChildFile ("First Take.wav"), 1.0);

    app->openFiles (wav);
    // Deferred: nothing changes until the window's timer runs.
    EXPECT_TRUE (window().isSongPending());
    EXPECT_EQ (current(), nullptr);

    ASSERT_TRUE (waitForSwitch());
    ASSERT_NE (current(), nullptr);
    EXPECT_EQ (window().getName(), "Tune Forge 5 - First Take");
    // The window and its main component each keep track of the song; they must agree on the object
    // itself, not just on a title.
    EXPECT_EQ (window().getMainComponent()->currentSong, current().get());
    EXPECT_FALSE (current()->getFile().existsAsFile()) << "a new song is not read from disk";
    // The loaded audio's information arrives and completes the tab request.
    EXPECT_TRUE (runUntil ([&] { return app->pendingTabRequest == 0 && app->songInfoModel.getTrackInfo() != nullptr; }));
    EXPECT_EQ (app->songInfoModel.getFile(), wav.getFullPathName());

    // The song's own workspace tree now holds the layout.
    auto& workspace = *window().getMainComponent()->workspace;
    // Comparing two ValueTrees with == asks whether they share the same underlying data, not
    // whether their contents match. So this proves that later layout edits go straight into the
    // song's tree rather than into a copy.
    EXPECT_EQ (workspace.tree, current()->getSongTree().getChildWithName (IDs::Workspace));
    EXPECT_TRUE (workspace.tree.getChildWithName (IDs::Layout).isValid());
}

TEST_F (SongSwitching, ASecondSwitchWhileOneIsQueuedIsRefusedAndTheFirstLoads)
{
    auto first = savedSongFor ("one");
    auto second = savedSongFor ("two");
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    const auto firstFile = first->getFile();
    // Drops the test's own hold on the first document; from here on that song is reached only
    // through its path.
    first.reset();

    ASSERT_NE (app->openSongFile (firstFile, 0), nullptr);
    // A null result is how the refusal is reported. The queued song must survive it, which the
    // file and title checks after the wait confirm.
    EXPECT_EQ (app->openSongFile (second->getFile(), 0), nullptr);
    ASSERT_TRUE (waitForSwitch());
    EXPECT_EQ (current()->getFile(), firstFile);
    EXPECT_EQ (window().getName(), "Tune Forge 5 - one");
}

TEST_F (SongSwitching, TheSavePromptDecidesWhetherTheSongIsReplaced)
{
    auto song = savedSongFor ("kept");
    const auto other = writeTestWav (folder.getChildFile ("other.wav"), 1.0);
    // Set here rather than assumed, because settings can carry over from an earlier test in the
    // same process.
    app->GetAppSettings()->settingsTree.setProperty (IDs::PromptToSave, 1, nullptr);

    // Marks the saved song as edited. Without this there would be nothing to lose and the window
    // would have no reason to ask.
    song->changed();
    prompt.yesNoCancelAnswers = { UserPrompt::Answer::cancel };
    ASSERT_TRUE (app->openAudioFile (other, false)); // the document was made; the window refused it
    EXPECT_FALSE (window().isSongPending());
    // Compares the document objects, so a song reloaded from the same file would not pass as the
    // one that was kept.
    EXPECT_EQ (current(), song);
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].title, "Closing document...");

    prompt.yesNoCancelAnswers = { UserPrompt::Answer::no };
    ASSERT_TRUE (app->openAudioFile (other, false));
    ASSERT_TRUE (waitForSwitch());
    EXPECT_EQ (window().getName(), "Tune Forge 5 - other");
    // The test still holds this document, so it has not been destroyed. It is inactive because the
    // switch deactivated it, and a song that stayed active here would share the application's
    // models with its successor.
    EXPECT_FALSE (song->isActive());
}

TEST_F (SongSwitching, EditsMadeWhileTheSwitchWaitsAreOfferedAgain)
{
    auto song = savedSongFor ("edited");
    app->GetAppSettings()->settingsTree.setProperty (IDs::PromptToSave, 1, nullptr);
    const auto other = writeTestWav (folder.getChildFile ("next.wav"), 1.0);

    // The song was saved a moment ago, so this first request passes without a question and the
    // switch is queued. The prompt under test can only come later, when the timer is about to
    // carry the switch out.
    ASSERT_TRUE (app->openAudioFile (other, false));
    ASSERT_TRUE (window().isSongPending());
    song->changed(); // an edit before the timer loads the next song
    prompt.yesNoCancelAnswers = { UserPrompt::Answer::cancel };

    // This returns true as soon as nothing is pending, so it also succeeds when the switch was
    // abandoned. Only the checks that follow tell which of the two happened.
    ASSERT_TRUE (waitForSwitch());
    EXPECT_EQ (current(), song) << "the edited song stays when the user keeps it";
    EXPECT_TRUE (song->hasChangedSinceSaved());
    EXPECT_EQ (window().getName(), "Tune Forge 5 - edited");
}

TEST_F (SongSwitching, AReopenedSongsLastSectionAndChordStillEndWithTheSong)
{
    auto song = openSong ("long", 20.0);
    ASSERT_NE (song, nullptr);
    // The switch is complete before the audio length is known, so the length needs its own wait.
    // The markers below run to 20.0 and are meant to end exactly with the song.
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 19.9; }));
    // The automatic analysis writes sections of its own: ours come after it.
    ASSERT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr && ! song->getAlgoController()->running; }, 60000));
    juce::ValueTree list (IDs::SectionTimings);
    // Two sections that meet at 8.0, the last ending at 20.0 with the audio. The chords below use
    // a different inner boundary, 12.0, so the two tracks cannot be mistaken for each other.
    for (auto [start, end, text] : { std::tuple { 0.0, 8.0, "A" }, std::tuple { 8.0, 20.0, "B" } })
        list.appendChild (juce::ValueTree (IDs::Marker, { { IDs::startTime, start }, { IDs::endTime, end }, { IDs::markerText, text } }), nullptr);
    app->sectionsModel.setSectionTimings (list, nullptr);
    juce::ValueTree chords (IDs::Chords);
    for (auto [start, end, text] : { std::tuple { 0.0, 12.0, "C" }, std::tuple { 12.0, 20.0, "G" } })
        chords.appendChild (juce::ValueTree (IDs::Marker, { { IDs::startTime, start }, { IDs::endTime, end }, { IDs::markerText, text } }), nullptr);
    app->chordsModel.setChordsTree (chords, nullptr);
    ASSERT_EQ (song->save (false, false), juce::FileBasedDocument::savedOk);
    const auto file = song->getFile();

    // Another song of another length in between, then the first again.
    prompt.yesNoCancelAnswers = { UserPrompt::Answer::no, UserPrompt::Answer::no };
    // Leaves a length of about 2.0 in the shared audio model. If the reopened song's markers were
    // fitted to that stale length, the ends at 20.0 would come back changed.
    openSong ("short", 2.0);
    ASSERT_TRUE (runUntil ([this] { return std::abs (app->audioModel.audioLength.get() - 2.0) < 0.1; }));
    // Releases the test's reference to the long song, so that the markers checked below come from
    // the saved file and not from this document.
    song.reset();
    ASSERT_NE (app->openSongFile (file, 0), nullptr);
    ASSERT_TRUE (waitForSwitch());
    // The length was about 2.0 just before, so passing 19.9 proves that the long song's own audio
    // has arrived.
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 19.9; }));
    const auto sections = app->sectionsModel.getSectionTimings();
    ASSERT_EQ (sections.getNumChildren(), 2);
    // The inner boundary has to come back exactly as stored, while the end of the last section may
    // differ from 20.0 by up to 10 ms.
    EXPECT_DOUBLE_EQ ((double) sections.getChild (0)[IDs::endTime], 8.0);
    EXPECT_NEAR ((double) sections.getChild (1)[IDs::endTime], 20.0, 0.01);
    const auto& chordsAgain = app->chordsModel.chordsTree;
    ASSERT_EQ (chordsAgain.getNumChildren(), 2);
    EXPECT_DOUBLE_EQ ((double) chordsAgain.getChild (0)[IDs::endTime], 12.0);
    EXPECT_NEAR ((double) chordsAgain.getChild (1)[IDs::endTime], 20.0, 0.01);
}

TEST_F (SongSwitching, AMissingSongFileLeavesNoSongAndTheBareTitle)
{
    // A song is loaded first so that the null current song below means it was cleared, not that
    // there never was one.
    savedSongFor ("before");
    const auto missing = folder.getChildFile ("gone.song");
    auto document = std::make_shared<SongDocument> (app->getContext(), app->audioModel, &missing, 0);

    // Accepted although the file does not exist: the result says only that the switch was queued.
    // The failure is reported to the user, and the window is then left empty instead of returning
    // to the earlier song.
    ASSERT_TRUE (window().EditDocument (document));
    ASSERT_TRUE (waitForSwitch());
    EXPECT_EQ (current(), nullptr);
    EXPECT_EQ (window().getName(), "Tune Forge 5");
    ASSERT_FALSE (prompt.asked.empty());
    EXPECT_EQ (prompt.asked.back().title, "Failed to open file...");
    EXPECT_TRUE (prompt.asked.back().message.contains (missing.getFullPathName()));
}

TEST_F (SongSwitching, TheLoadWaitsWhileStemsAreBeingSaved)
{
    // The flag is raised by hand in place of a real stem export, which lets the test decide
    // exactly when the saving ends.
    app->stemsModel.savingStems = true;
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("held.wav"), 1.0), false));
    // Gives the window's timer time to run while the flag is up. The switch must stay queued
    // during that time, neither carried out nor dropped.
    runFor (400);
    EXPECT_TRUE (window().isSongPending());
    EXPECT_EQ (current(), nullptr);

    // Clearing the flag is all it takes. Nothing asks for the song a second time, so the waiting
    // switch has to notice the change by itself.
    app->stemsModel.savingStems = false;
    ASSERT_TRUE (waitForSwitch());
    EXPECT_NE (current(), nullptr);
}

TEST_F (SongSwitching, SaveCommandsNeedASongAndACopyKeepsTheSongsOwnFile)
{
    auto& commands = app->getCommandManager();
    juce::ApplicationCommandInfo info (CommandIDs::saveSong);
    window().getCommandInfo (CommandIDs::saveSong, info);
    EXPECT_TRUE ((info.flags & juce::ApplicationCommandInfo::isDisabled) != 0);
    // With no song open the command still reports itself as handled, so a true result says nothing
    // about whether a file was written.
    EXPECT_TRUE (window().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::saveSongCopyTo)));

    auto song = savedSongFor ("original");
    const auto ownFile = song->getFile();
    // The same info object goes in again, still carrying the disabled flag from the first query.
    // The window therefore has to clear that flag when a song is open, not merely leave it alone.
    window().getCommandInfo (CommandIDs::saveSong, info);
    EXPECT_FALSE ((info.flags & juce::ApplicationCommandInfo::isDisabled) != 0);

    // Cancelled: nothing written, the changed flag as it was.
    prompt.fileAnswers = { juce::File() };
    // The false argument runs the command synchronously, so its effects can be checked on the next
    // line without running the message loop.
    EXPECT_TRUE (commands.invokeDirectly (CommandIDs::saveSongCopyTo, false));
    EXPECT_FALSE (song->hasChangedSinceSaved());

    const auto copy = folder.getChildFile ("copy.song");
    prompt.fileAnswers = { copy };
    EXPECT_TRUE (commands.invokeDirectly (CommandIDs::saveSongCopyTo, false));
    EXPECT_TRUE (folder.getChildFile ("copy.tfsong/copy.song").existsAsFile()) << "saved as a song package";
    EXPECT_EQ (song->getFile(), ownFile);
    // The flag was still false after the cancelled copy, so it is the completed copy that raised
    // it. The song keeps its own file and still counts as unsaved there.
    EXPECT_TRUE (song->hasChangedSinceSaved()) << "the song's own file was not written";
    EXPECT_EQ (window().getName(), "Tune Forge 5 - original");
}

// Two windows (two instances on one home folder) with the same song open:
// when the other has saved its edit since this one read the song, saving
// here asks before it replaces that work, from Ctrl+S and from the close;
// without such a change nothing is asked.
TEST_F (SongSwitching, SavingOverAnotherWindowsSaveOfTheSongAsksFirst)
{
    auto song = savedSongFor ("shared");
    ASSERT_NE (song, nullptr);
    const auto file = song->getFile();
    auto& commands = app->getCommandManager();
    // Reads and parses the file anew on each call, so it tells what was last written to disk
    // whatever the open document holds.
    auto savedName = [&] { return juce::ValueTree::fromXml (file.loadFileAsString())[IDs::songName].toString(); };

    // From here the two sides differ: the open song says "Mine" and the file will say "Theirs".
    // The name found on disk then shows whose work was kept after each save.
    song->SetSongName ("Mine", true);
    {
        // The other window's document reads the song and saves its own edit.
        SongDocument other (app->getContext(), app->audioModel, nullptr, 0);
        ASSERT_TRUE (other.loadFrom (file, false).wasOk());
        other.getSongTree().setProperty (IDs::songName, "Theirs", nullptr);
        ASSERT_TRUE (other.SaveTreeToFile().wasOk());
    }

    // False stands for the Cancel button. The command below still returns true, because it was
    // handled even though the user declined the save.
    prompt.okCancelAnswers = { false };
    EXPECT_TRUE (commands.invokeDirectly (CommandIDs::saveSong, false));
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].title, "Song changed on disk");
    EXPECT_TRUE (prompt.asked[0].message.contains (file.getFullPathName()));
    EXPECT_EQ (savedName(), "Theirs");
    {
        // As the real dialog asks it, to be looked at.
        juce::AlertWindow box (prompt.asked[0].title, prompt.asked[0].message, juce::MessageBoxIconType::WarningIcon);
        // The box is only drawn into an image, never run as a dialog. Its title and message are
        // the recorded ones, while the button texts are written out here.
        box.addButton ("Save over it", 1);
        box.addButton ("Cancel", 0);
        testenv::writeSnapshot (box, testenv::snapshotFile ("tuneforge-acceptance/song-changed-on-disk.png"));
    }
    // A declined save must leave the edit marked as unsaved; otherwise closing the window next
    // would lose it without a question.
    EXPECT_TRUE (song->hasChangedSinceSaved());

    // Closing the window: "Save", then keeping their file, keeps the window open.
    prompt.asked.clear();
    // The close asks two questions of different kinds, each answered from its own list: yes to
    // saving the song, then false to replacing the newer file.
    prompt.yesNoCancelAnswers = { UserPrompt::Answer::yes };
    prompt.okCancelAnswers = { false };
    window().closeButtonPressed();
    // Lets anything the close has posted to the message loop run, so that a quit wrongly started
    // would be visible in the checks below.
    runFor (100);
    ASSERT_EQ (prompt.asked.size(), 2u);
    EXPECT_EQ (prompt.asked[0].title, "Closing document...");
    EXPECT_EQ (prompt.asked[1].title, "Song changed on disk");
    // A quitting JUCE application stops its message loop. No stop message means that the declined
    // save called off the whole close, not just the write.
    EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
    EXPECT_EQ (current(), song);
    EXPECT_EQ (savedName(), "Theirs");

    prompt.asked.clear();
    prompt.okCancelAnswers = { true };
    EXPECT_TRUE (commands.invokeDirectly (CommandIDs::saveSong, false));
    EXPECT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (savedName(), "Mine");
    EXPECT_FALSE (song->hasChangedSinceSaved());

    // The song's own saves since then are no change of another's.
    prompt.asked.clear();
    // The save just before replaced the file, so the song must have taken that new state as its
    // own. If it still compared against what it first read, it would now warn about its own work.
    song->SetSongName ("Mine again", true);
    EXPECT_TRUE (commands.invokeDirectly (CommandIDs::saveSong, false));
    // The streamed text is evaluated only when the check fails, and then the list holds at least
    // one entry. On success the index into the empty list is never reached.
    EXPECT_TRUE (prompt.asked.empty()) << prompt.asked[0].title;
    EXPECT_EQ (savedName(), "Mine again");
}

TEST_F (SongSwitching, OpenFilesReportsWhatItCannotOpen)
{
    auto& before = prompt.asked;
    const auto emptyFolder = folder.getChildFile ("empty");
    emptyFolder.createDirectory();
    const auto unknown = folder.getChildFile ("notes.xyz");
    unknown.replaceWithText ("x");
    const auto midi = folder.getChildFile ("song.mid");
    midi.replaceWithText ("x");
    const auto package = folder.getChildFile ("Abc.tfsong");
    package.createDirectory();

    // Only the beginning of each message is compared, so the rest of the wording can change
    // without touching this table.
    struct Case { juce::File path; juce::String title; juce::String messageStart; };
    const Case cases[] = {
        { emptyFolder, "Inadequate Files", "Either Too many or no files were dropped." },
        { package, "Inadequate Files", "Either Too many or no files were dropped." },
        { folder.getChildFile ("missing.wav"), "Inadequate Files", "Either Too many" },
        { unknown, "Invalid File Dropped.", "The file dropped is not a recognized file:\n\n'" + unknown.getFullPathName() },
    };
    for (const auto& c : cases)
    {
        // Emptied for every case, so the size of 1 below counts the messages of this path alone.
        before.clear();
        app->openFiles (c.path);
        ASSERT_EQ (before.size(), 1u) << c.path.getFullPathName();
        EXPECT_EQ (before[0].title, c.title);
        EXPECT_TRUE (before[0].message.startsWith (c.messageStart)) << before[0].message;
    }

    before.clear();
    // The file's content is not MIDI at all, yet no message appears, and nothing is queued either.
    app->openFiles (midi);
    EXPECT_TRUE (before.empty()) << "a .mid file is ignored silently";
    EXPECT_FALSE (window().isSongPending());
}

TEST_F (SongSwitching, AFolderOfAudioFilesBecomesASongWithStemsAndIsFoundAgain)
{
    const auto stems = folder.getChildFile ("band");
    writeTestWav (stems.getChildFile ("bass.wav"), 1.0);
    writeTestWav (stems.getChildFile ("drums.wav"), 1.0);

    app->openFiles (stems);
    ASSERT_TRUE (waitForSwitch());
    auto song = current();
    ASSERT_NE (song, nullptr);
    // The second opening of the folder depends on this save: it is the written song file that gets
    // found again.
    ASSERT_EQ (song->save (false, false), juce::FileBasedDocument::savedOk);
    const auto songFile = song->getFile();

    app->openFiles (stems);
    ASSERT_TRUE (waitForSwitch());
    ASSERT_NE (current(), nullptr);
    // The old document is still held by the test, so its address cannot have been reused. A
    // different pointer therefore does mean a newly made document.
    EXPECT_NE (current(), song) << "the saved song for the folder is read again";
    EXPECT_EQ (current()->getFile(), songFile);
}

TEST_F (SongSwitching, TheSongChooserRemembersItsFolderOnlyAfterASongOpened)
{
    const auto song = savedSongFor ("chosen")->getFile();
    app->lastSongFolder = {};

    prompt.fileAnswers = { juce::File() };
    app->chooseSongFile();
    EXPECT_TRUE (app->lastSongFolder.isEmpty()) << "cancelled";

    prompt.fileAnswers = { folder.getChildFile ("nothing.song") };
    app->chooseSongFile();
    EXPECT_TRUE (app->lastSongFolder.isEmpty()) << "a song that cannot be opened";

    prompt.fileAnswers = { song };
    app->chooseSongFile();
    // Checked before the wait on purpose: the folder is remembered once the song has been
    // accepted, not when the switch is finished.
    EXPECT_EQ (app->lastSongFolder, song.getParentDirectory().getFullPathName());
    ASSERT_TRUE (waitForSwitch());
    EXPECT_EQ (current()->getFile(), song);
}

TEST_F (SongSwitching, TheSystemsCommandLineIsTokenisedAndALeadingOptionIgnored)
{
    const auto spaced = writeTestWav (folder.getChildFile ("with space.wav"), 0.5);
    // Without recent files there is no last song to fall back on, so a pending song below could
    // only come from the command line.
    app->GetAppSettings()->recentFiles.clear();
    // The option discards the whole line, including the existing file named after it.
    app->anotherInstanceStarted ("-x \"" + spaced.getFullPathName() + "\"");
    app->handleAsyncUpdate(); // nothing named: no song (and no last song on a fresh start)
    EXPECT_FALSE (window().isSongPending());

    // The first path is missing and is passed over, so the second one opens. Its name contains a
    // space and would fall into two pieces if the quotes were not respected; the leading blanks
    // must not matter either.
    app->anotherInstanceStarted ("  \"" + folder.getChildFile ("missing.wav").getFullPathName() + "\" \""
                                 + spaced.getFullPathName() + "\"");
    app->GetAppSettings()->settingsTree.setProperty (IDs::LoadLastSong, false, nullptr);
    app->handleAsyncUpdate(); // a named file opens even with "LoadLastSong" off
    ASSERT_TRUE (window().isSongPending());
    ASSERT_TRUE (waitForSwitch());
    EXPECT_EQ (window().getName(), "Tune Forge 5 - with space");
    // The start-up steps can put up a modal window; it is closed here so that it does not outlast
    // the test.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
}

TEST_F (SongSwitching, ThePlayheadFollowsTheAudioAndCountsLoopPasses)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    const auto wav = writeTestWav (folder.getChildFile ("loop.wav"), 3.0);
    ASSERT_TRUE (app->openAudioFile (wav, false));
    ASSERT_TRUE (waitForSwitch());
    auto& transport = app->transportModel;
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 2.9; }));

    LoopPassCounter counter;
    transport.listeners.add (&counter);
    transport.SetLoopRegion ({ 0.5f, 1.0f }, nullptr);
    transport.SetLooping (true);
    transport.SetPlayheadTime (true, 0.5);
    transport.SetPlayState (PlayState::playing);
    // The jump to 0.5 that starts playback must be finished before the counter is read, or it
    // would be counted among the jumps made during the passes.
    ASSERT_TRUE (runUntil ([this] { return ! app->getPlayer()->isSeekPending(); }));

    // The passes are the audio's own: noting them in the transport seeks
    // nothing (a seek there, once the audio has played on, repeats a block
    // and leaves a gap on a busy machine).
    auto& processor = app->getPlayer()->getProcessor();
    const auto seeks = processor.getJumpsApplied();
    // A pass lasts half a second, from 0.5 to 1.0, so three take about 1.5 seconds at normal
    // speed; the limit of 8 leaves room for a slow machine.
    const bool passed = runUntil ([&] { return counter.passes >= 3; }, 8000);
    // Taken before the pause, so that any jump the pause may cause is not counted.
    const auto seeksDuringPasses = processor.getJumpsApplied() - seeks;
    transport.SetPlayState (PlayState::paused);
    transport.listeners.remove (&counter);
    ASSERT_TRUE (passed) << "playhead " << transport.playheadTime.get();
    // The playhead may be anywhere in the loop when it is paused, so the check allows the whole
    // region with 50 ms to spare at either end.
    EXPECT_GE (transport.playheadTime.get(), 0.45);
    EXPECT_LE (transport.playheadTime.get(), 1.05);
    EXPECT_NEAR (transport.playheadJumpedToTime.get(), 0.5, 0.1);
    EXPECT_EQ (seeksDuringPasses, 0u);
}

TEST_F (SongSwitching, PlaybackReachingTheEndTellsThePlayersListeners)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("short.wav"), 1.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 0.9; }));
    auto* player = app->getPlayer();
    ASSERT_NE (player, nullptr);

    SongEndListener ends;
    player->addListener (&ends);
    auto& transport = app->transportModel;
    transport.SetLooping (false);
    // Starting at 0.7 in a one-second file leaves about 0.3 seconds to play before the end.
    transport.SetPlayheadTime (true, 0.7);
    transport.SetPlayState (PlayState::playing);
    const bool ended = runUntil ([&] { return ends.ends > 0; }, 8000);
    transport.SetPlayState (PlayState::paused);
    // The listener lives on this function's stack, so it has to be taken off before the function
    // returns. No ASSERT stands between adding and removing it, so an early return cannot skip
    // this line.
    player->removeListener (&ends);
    EXPECT_TRUE (ended);
    // The window pauses and rewinds through the main component's commands.
    EXPECT_TRUE (runUntil ([&] { return transport.playheadTime.get() == 0.0; }, 2000));
}

TEST_F (SongSwitching, TheSongInfoTabIsShownOnceTheNewSongsInformationArrives)
{
    auto& tabs = window().getMainComponent()->workspace->sideContent;
    auto& workspace = *window().getMainComponent()->workspace;
    workspace.setSidePanelSliding (false);
    tabs.setCurrentTabIndex (0);

    auto& songInfo = app->songInfoModel;
    // In this test 1 means that a request is open and 0 that it has been completed. It is set by
    // hand before each case because a completed request is cleared.
    app->pendingTabRequest = 1;

    // No readable file: no information, the request stays.
    songInfo.audioFileChanged (folder.getChildFile ("missing.wav").getFullPathName());
    EXPECT_EQ (songInfo.getTrackInfo(), nullptr);
    EXPECT_EQ (app->pendingTabRequest, 1);

    // A song without cover art changes no tab but completes the request.
    songInfo.audioFileChanged (writeTestWav (folder.getChildFile ("plain.wav"), 0.2).getFullPathName());
    ASSERT_NE (songInfo.getTrackInfo(), nullptr);
    EXPECT_EQ (app->pendingTabRequest, 0);
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);

    // A song with cover art shows the song information tab.
    auto covered = writeTestWav (folder.getChildFile ("covered.wav"), 0.2);
    {
        juce::Image cover (juce::Image::RGB, 16, 16, true);
        cover.clear (cover.getBounds(), juce::Colours::teal);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (cover, png);
        TagLib::RIFF::WAV::File wav (covered.getFullPathName().toRawUTF8());
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame();
        frame->setMimeType ("image/png");
        // PNG data contains zero bytes, so the length has to be passed along; as a plain C string
        // the picture would be cut short.
        frame->setPicture (TagLib::ByteVector (static_cast<const char*> (png.getData()), (unsigned) png.getDataSize()));
        // The tag takes ownership of the frame, which is why it is created with new and not
        // deleted here.
        wav.ID3v2Tag()->addFrame (frame);
        ASSERT_TRUE (wav.save (TagLib::RIFF::WAV::File::ID3v2));
    }
    app->pendingTabRequest = 1;
    songInfo.audioFileChanged (covered.getFullPathName());
    EXPECT_EQ (tabs.getCurrentTabIndex(), 2);

    // The playlist tab stays when it is showing.
    tabs.setCurrentTabIndex (1);
    app->pendingTabRequest = 1;
    // No file is read here. The model only announces changed texts, which is enough to have the
    // open request looked at again.
    songInfo.setTitleAlbumArtist ("t", "a", "b");
    EXPECT_EQ (tabs.getCurrentTabIndex(), 1);

    // A hidden sliding panel selects nothing.
    tabs.setCurrentTabIndex (0);
    workspace.setSidePanelSliding (true);
    workspace.slidingPanel.setShowing (false);
    app->pendingTabRequest = 1;
    songInfo.setTitleAlbumArtist ("t", "a", "b");
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);
    songInfo.audioFileChanged ({});
}

TEST_F (SongSwitching, SleepPausesAndRemembersWhereTheSongWas)
{
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("sleep.wav"), 2.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 1.9; }));
    auto& transport = app->transportModel;
    auto* player = app->getPlayer();
    // This test has no JACK check, so it also runs without a device; it relies on the state kept
    // by the transport and the player.
    transport.SetPlayheadTime (true, 1.25);
    transport.SetPlayState (PlayState::playing);

    app->suspended();
    // The player has to note that it was playing before it pauses. In the opposite order it would
    // remember a paused song, and nothing would start again on resume.
    EXPECT_TRUE (player->wasPlaying);
    // Playback had already been started, so the position may have moved a little past 1.25; a
    // tenth of a second is allowed for that.
    EXPECT_NEAR (player->savedPlayheadTime, 1.25, 0.1);
    EXPECT_NE (transport.playState.get(), PlayState::playing);
    EXPECT_TRUE (player->restorePending.load());

    // The device comes back and the player puts back what it remembered.
    app->resumed();
    EXPECT_TRUE (runUntil ([&] { return transport.playState.get() == PlayState::playing; }));
    transport.SetPlayState (PlayState::paused);
}

TEST_F (SongSwitching, PostStartStepsReopenTheKaraokeWindowAndSetTheFirstCommandTarget)
{
    app->GetAppSettings()->recentFiles.clear();
    // Undoes what the fixture has set, so that the check below proves the start-up step sets the
    // target itself.
    app->getCommandManager().setFirstCommandTarget (nullptr);
    app->GetAppSettings()->settingsTree.setProperty (IDs::KaraokeShown, true, nullptr);

    app->handleAsyncUpdate();
    EXPECT_TRUE (app->isKaraokeWindowOpen());
    EXPECT_EQ (app->getCommandManager().getFirstCommandTarget (0), window().getMainComponent());
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
}

TEST_F (SongSwitching, AnImportedLrcFileShowsTheLyricTrack)
{
    auto* workArea = window().getMainComponent()->workspace->mainPanels.workArea.get();
    ASSERT_NE (workArea, nullptr);
    // Hidden first, so that the track can be visible later only because of the import. No song has
    // been opened in this test.
    workArea->setTrackVisible (WaveformWorkArea::lyricTrack, false);

    const auto empty = folder.getChildFile ("empty.lrc");
    empty.replaceWithText ("no timed lines here");
    app->openFiles (empty);
    EXPECT_FALSE (workArea->isTrackVisible (WaveformWorkArea::lyricTrack));
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].message, "The file \"empty.lrc\" was not imported: it holds no timed lyric lines.");
    prompt.asked.clear();

    const auto lrc = folder.getChildFile ("words.lrc");
    // The first line is a title tag without a time. The other two are lyric lines at 1.0 and 2.5
    // seconds, and they make this file acceptable where the one before was not.
    lrc.replaceWithText ("[ti:Words]\n[00:01.00]first line\n[00:02.50]second line\n");
    app->openFiles (lrc);
    EXPECT_TRUE (workArea->isTrackVisible (WaveformWorkArea::lyricTrack));
    EXPECT_TRUE (prompt.asked.empty());
}

TEST_F (SongSwitching, TheSpaceKeyCountsInThenThePlayheadAdvances)
{
    if (! testenv::jackAvailable())
        GTEST_SKIP() << "needs the JACK dummy server";
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("count.wav"), 8.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 7.9; }));

    // 4/4 bars two seconds apart: 120 BPM.
    auto bars = std::make_shared<BeatTimings>();
    // Gives bar lines at 0, 2, 4, 6 and 8 seconds, which covers the whole file; the playhead is
    // placed on the second of them.
    for (int i = 0; i <= 4; ++i)
        bars->push_back ({ 2.0f * (float) i, i, 1, 0 });
    app->beatsModel.setBarTimings (bars, true, nullptr, true);
    // As after the analyses have run: a song still waiting for them plays without counting in.
    auto analyzers = current()->getSongTree().getChildWithName (IDs::Analyzers);
    for (auto* id : { &IDs::computeSections, &IDs::computeChords, &IDs::computeBeats, &IDs::computeKey, &IDs::computeTuning })
        analyzers.setProperty (*id, false, nullptr);
    app->metronomeModel.setCountIn (true);
    app->metronomeModel.setCountInBars (1);
    auto& transport = app->transportModel;
    transport.SetPlayheadTime (true, 2.0);

    auto* mappings = app->getCommandManager().getKeyMappings();
    // The key goes directly to the command mappings with the main component as its origin, so the
    // test does not depend on keyboard focus.
    ASSERT_TRUE (mappings->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey), window().getMainComponent()));
    EXPECT_TRUE (app->metronomeModel.countInRunning);
    EXPECT_NE (transport.playState.get(), PlayState::playing) << "the count-in comes first";

    // One bar of count-in at this tempo lasts two seconds, well within the ten allowed.
    ASSERT_TRUE (runUntil ([&] { return transport.playState.get() == PlayState::playing; }, 10000));
    EXPECT_FALSE (app->metronomeModel.countInRunning);
    const double start = transport.playheadTime.get();
    // The window's playhead task copies the audio position into the transport.
    EXPECT_TRUE (runUntil ([&] { return transport.playheadTime.get() > start + 0.3; }, 5000))
        << "playhead stayed at " << transport.playheadTime.get();
    // Playback was to begin at 2.0. A start below 1.9 would mean that the count-in had moved the
    // playhead back.
    EXPECT_GE (start, 1.9);
    transport.SetPlayState (PlayState::paused);
    app->metronomeModel.setCountIn (false);
}
