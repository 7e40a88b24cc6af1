// Large input through the running application, each timed against a peer of
// the same kind measured in the same run, so the ratios hold on any machine:
// a song of 5,000 lyric lines out of order against the same lines in order,
// LRC files and playlists of 100,000 lines against ones of 10,000 (per line:
// 1 is linear, 10 quadratic), and an MP3 behind an ID3 tag of 100,000 frames
// against the same MP3 without the tag. Run under a display:
//   TF_TEST_DATA_DIR=tests/data scripts/with-display.sh build/bench/large_input_bench
#include "application/MainComponent.h"
#include "application/MainWindow.h"
#include "application/TheApp.h"
#include "document/AppSettings.h"
#include "core/CommandIDs.h"
#include "core/Identifiers.h"
#include "lyrics/LyricDataModel.h"
#include "views/WaveformWorkArea.h"

#include "support/HostileMp3.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"
#include "support/TestWav.h"

#include <chrono>
#include <cstdio>
#include <functional>

namespace
{
    using Clock = std::chrono::steady_clock;

    // Asks first and dispatches afterwards, so a condition that already holds costs no time. False
    // means that the time limit passed; the message loop has to run meanwhile, because the awaited
    // work is finished on it.
    bool runUntil (const std::function<bool()>& done, double seconds = 600.0)
    {
        const auto end = Clock::now() + std::chrono::duration<double> (seconds);
        while (! done())
        {
            if (Clock::now() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }

    // Seconds the work holds the message thread, with what it posted handled.
    double timeOf (const std::function<void()>& work)
    {
        // The loop is run for 50 ms to handle what the work posted, and these 50 ms are taken off
        // again. Work of 0.2 s with quick messages gives 0.25 - 0.05 = 0.2 s; messages that hold
        // the loop for 0.13 s give 0.28 s. Very short work can therefore come out close to zero.
        const auto start = Clock::now();
        work();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        return std::chrono::duration<double> (Clock::now() - start).count() - 0.05;
    }

    // Both orders hold the same markers, as times and text follow the line's number and not its
    // place in the file. 5000 lines of 0.0004 s fill 2 s, the length of the WAV that main writes
    // under the name used here.
    juce::String songOfLines (int count, bool reversed)
    {
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SongData audioFilename=\"lines.wav\"><Lyric>";
        for (int k = 0; k < count; ++k)
        {
            const int i = reversed ? count - 1 - k : k;
            text << "<Marker startTime=\"" << juce::String (i * 0.0004) << "\" endTime=\"" << juce::String (i * 0.0004 + 0.0004)
                 << "\" markerText=\"line " << i << "\"/>";
        }
        text << "</Lyric></SongData>\n";
        return text.toString();
    }

    juce::String lrcOfLines (int count)
    {
        juce::MemoryOutputStream lrc;
        // The fixed seed makes a file of a given size the same in each run.
        juce::Random random (5);
        for (int i = 0; i < count; ++i)
        {
            // A random time below ten minutes, so the lines are out of order and times can repeat.
            // 12345 becomes 2 minutes, 3 seconds and 45 hundredths, written [02:03.45].
            const int hundredths = random.nextInt (100 * 60 * 10);
            lrc << "[" << juce::String (hundredths / 6000).paddedLeft ('0', 2) << ":"
                << juce::String ((hundredths / 100) % 60).paddedLeft ('0', 2) << "." << juce::String (hundredths % 100).paddedLeft ('0', 2)
                << "]" << juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9l\xc3\xa9ment "), 20) << i << "\n";
        }
        return lrc.toString();
    }

    // The entries name songs in a folder that this program does not create, so the list is
    // measured with entries whose files are absent.
    juce::String playlistOf (const juce::File& folder, int count)
    {
        juce::MemoryOutputStream text;
        text << "# Tune Forge Playlist v1.00\r\n# Name=Huge\r\n";
        for (int i = 0; i < count; ++i)
            text << folder.getChildFile ("missing/Song " + juce::String (i) + ".song").getFullPathName() << "\r\n";
        return text.toString();
    }

    // perItemScale is how many times more items the large input has than its peer. 0.1 s for
    // 10,000 and 1.2 s for 100,000 give 12 / 10 = 1.2 per item. The lower bound on the peer's time
    // prevents a division by zero.
    void report (const char* what, double peerSeconds, double seconds, double perItemScale)
    {
        std::printf ("%-52s %9.3f s  peer %8.3f s  ratio %6.2f\n", what, seconds, peerSeconds,
                     seconds / juce::jmax (peerSeconds, 1e-6) / perItemScale);
        std::fflush (stdout);
    }
}

int main()
{
    testenv::setUpSandbox();
    int status = 0;
    {
        // The inner block destroys the application, the prompt and the JUCE set-up before the
        // sandbox is torn down below.
        juce::ScopedJuceInitialiser_GUI gui;
        ScriptedPrompt prompt;
        ScopedUserPrompt scopedPrompt (prompt);
        // Questions are answered "no" from this list, which is filled before the application
        // starts; a dialog waiting for a person would stop the measurement.
        prompt.yesNoCancelAnswers.assign (64, UserPrompt::Answer::no);

        const auto folder = testenv::sandboxRoot().getChildFile ("bench");
        folder.createDirectory();
        TheApp app;
        app.initialise ({});
        app.cancelPendingUpdate();
        if (app.getMainWindow() == nullptr)
        {
            std::fprintf (stderr, "The application did not start (no display?)\n");
            return 1;
        }
        app.GetAppSettings()->settingsTree.setProperty (IDs::OnAudioSongLoadedStartPlaying, false, nullptr);
        app.getCommandManager().setFirstCommandTarget (app.getMainWindow()->getMainComponent());
        app.showKaraokeWindow();
        // The command toggles, so it is sent only while the track is hidden; otherwise it would
        // hide the lyrics whose handling is to be measured.
        if (app.workArea != nullptr && ! app.workArea->isTrackVisible (WaveformWorkArea::lyricTrack))
            app.getCommandManager().invokeDirectly (CommandIDs::toggleLyricTrack, false);
        auto& window = *app.getMainWindow();

        writeTestWav (folder.getChildFile ("lines.wav"), 2.0);
        // The file is written before the clock starts, so only opening it is timed. A song that is
        // still pending at the time limit sets status, and the remaining measurements go on.
        auto openSong = [&] (const juce::String& name, const juce::String& text) {
            const auto song = folder.getChildFile (name);
            song.replaceWithText (text);
            return timeOf ([&] {
                app.openFiles (song);
                if (! runUntil ([&] { return ! window.isSongPending(); }))
                    status = 1;
            });
        };
        const double ordered = openSong ("Ordered.song", songOfLines (5000, false));
        const double reversed = openSong ("Reversed.song", songOfLines (5000, true));
        report ("song of 5000 lyric lines out of order / in order", ordered, reversed, 1.0);

        // Nothing is waited for here beyond the 50 ms of dispatching in timeOf.
        auto importLrc = [&] (int count) {
            const auto file = folder.getChildFile ("Lines" + juce::String (count) + ".lrc");
            file.replaceWithText (lrcOfLines (count));
            return timeOf ([&] { app.openFiles (file); });
        };
        const double lrcSmall = importLrc (10000);
        const double lrcLarge = importLrc (100000);
        report ("LRC import, 100000 / 10000 lines, per line", lrcSmall, lrcLarge, 10.0);

        auto openPlaylist = [&] (int count) {
            const auto list = folder.getChildFile ("Huge" + juce::String (count) + ".tfpl");
            // The null line ending keeps the \r\n of the text as they are; the two false values
            // ask for neither UTF-16 nor a byte order mark.
            list.replaceWithText (playlistOf (folder, count), false, false, nullptr);
            return timeOf ([&] {
                if (! app.openPlaylistFile (list))
                    status = 1;
            });
        };
        const double listSmall = openPlaylist (10000);
        const double listLarge = openPlaylist (100000);
        report ("playlist, 100000 / 10000 entries, per entry", listSmall, listLarge, 10.0);

        const auto source = testenv::dataDir().getChildFile ("acceptance/pop_c_120.mp3");
        // If the file is refused, the wait is skipped and status is set at once.
        auto openMp3 = [&] (const juce::File& mp3) {
            return timeOf ([&] {
                if (! app.openAudioFile (mp3, false) || ! runUntil ([&] { return ! window.isSongPending(); }))
                    status = 1;
            });
        };
        const auto plain = folder.getChildFile ("plain.mp3");
        // The plain file is copied to the folder that also gets the tagged one, so both are read
        // from the same place.
        source.copyFileTo (plain);
        const double mp3Plain = openMp3 (plain);
        // The tagged file is built while the argument is evaluated, before openMp3 starts its
        // clock.
        const double mp3Tagged = openMp3 (mp3WithManyId3Frames (source, 100000, folder.getChildFile ("tagged.mp3")));
        report ("MP3 behind 100000 ID3 frames / without a tag", mp3Plain, mp3Tagged, 1.0);

        // Shut down while the JUCE set-up and the scripted prompt still exist.
        app.shutdown();
    }
    testenv::tearDownSandbox();
    // The figures are printed even if an input failed, so the exit code is what tells a script
    // that they cannot be relied on.
    if (status != 0)
        std::fprintf (stderr, "Some input did not open\n");
    return status;
}
