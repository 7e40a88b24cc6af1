/*
 * Runs real export jobs on a thread pool, writing into a temporary folder, then reads the files
 * back and compares them with the audio that went in. Each test wraps in-memory buffers as
 * sources, hands them to the fixture with their target paths, pumps the message loop until a
 * closing status arrives, and only then looks at the recorded calls and the disk. Small shell
 * scripts take the place of the MP3 encoder where one has to fail, lie or hang. The encoder choice
 * and its time limit live outside the fixture object, so they have to be put back after use.
 */
#include "AudioFixtures.h"
#include "rt/AudioBufferChannelAsAudioSource.h"
#include "audio/Mp3EncoderAudioFormat.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "audio/SaveAudioFilesJob.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "support/MessageLoop.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>

namespace
{
    // The source plays from its own copy, so a temporary buffer may be passed in. The loaded count
    // is set to the full length because nothing fills this buffer progressively.
    std::shared_ptr<juce::PositionableAudioSource> sourceOf (const juce::AudioBuffer<float>& audio, double rate)
    {
        ReferenceCountedBuffer::Ptr b = new ReferenceCountedBuffer ("allAudio", audio.getNumChannels(), audio.getNumSamples(), rate);
        b->buffer.makeCopyOf (audio);
        b->numSamplesLoaded.store (audio.getNumSamples());
        return std::make_shared<ProgressableMemoryAudioSource> (b, 0.0);
    }

    // Searches from up to but not including to, by absolute value. Of equal peaks the first wins,
    // and an empty range gives from.
    int peakIndex (const juce::AudioBuffer<float>& b, int ch, int from, int to)
    {
        int best = from;
        for (int i = from; i < to; ++i)
            if (std::abs (b.getSample (ch, i)) > std::abs (b.getSample (ch, best)))
                best = i;
        return best;
    }
}

class SaveAudioFilesJobTest : public MessageLoopTest
{
protected:
    void SetUp() override
    {
        folder = testenv::makeTempFolder ("export");
        formats.registerBasicFormats();
    }
    // The encoder override is not held by the fixture, so without this a broken script would carry
    // over into later tests.
    void TearDown() override { setMp3EncoderExecutableForTesting ({}); }

    // The callback captures the fixture, which therefore has to outlive the job. The list it
    // appends to has no lock.
    SaveAudioFilesJob::Callback recorder()
    {
        return [this] (std::string name, SaveAudioFilesTask::CallbackStatus s) { calls.emplace_back (name, s); };
    }
    // FileDone means the run goes on; any other status closes it. An empty list counts as still
    // running.
    bool ended() const { return ! calls.empty() && calls.back().second != SaveAudioFilesTask::FileDone; }

    std::shared_ptr<ProgressMonitorTask> save (std::vector<std::shared_ptr<juce::PositionableAudioSource>> sources,
                                               std::vector<std::string> names, bool cancelAtOnce = false)
    {
        // A closing status left from an earlier run would make ended() true at once, which matters
        // where one test saves twice.
        calls.clear();
        auto* job = new SaveAudioFilesJob ("Saving Stems", std::move (sources), std::move (names), recorder(), &formats, {}, 0);
        if (cancelAtOnce)
        {
            // The cancel flag is raised before the job is queued, so the job cannot get ahead of
            // it. This path adds to the underlying pool with a ready-made task; the true lets the
            // pool delete the job when it finishes.
            auto task = std::make_shared<ProgressMonitorTask> ("Saving Stems");
            task->cancelRequested = true;
            job->setTaskProgressMonitor (task);
            pool.getThreadPool().addJob (job, true);
            return task;
        }
        return pool.addJob (job);
    }
    std::string path (const char* name) const { return folder.getChildFile (name).getFullPathName().toStdString(); }

    juce::File folder;
    // Jobs receive a pointer to this, so it stays declared before the pool, which is then
    // destroyed first.
    juce::AudioFormatManager formats;
    ProgressMonitoredThreadPool pool;
    std::vector<std::pair<std::string, SaveAudioFilesTask::CallbackStatus>> calls;
};

TEST_F (SaveAudioFilesJobTest, RoundTripsInEveryFormat)
{
    const auto audio = fixtures::makeSine (2, 50000, 441.0, 44100.0);
    // The test never creates the "sub" folder, so the job has to.
    std::vector<std::string> names { path ("Drums.wav"), path ("Bass.flac"), path ("Vocals.ogg"), path ("sub/Other.mp3") };
    save ({ sourceOf (audio, 44100), sourceOf (audio, 44100), sourceOf (audio, 44100), sourceOf (audio, 44100) }, names);
    ASSERT_TRUE (runUntil ([this] { return ended(); }, 30000));
    ASSERT_EQ (calls.size(), 5u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (calls[i], std::make_pair (names[i], SaveAudioFilesTask::FileDone));
    EXPECT_EQ (calls.back(), std::make_pair (std::string(), SaveAudioFilesTask::AllDone));

    for (auto& name : names)
    {
        SCOPED_TRACE (name);
        double rate = 0;
        auto back = fixtures::readAll (juce::File (name), &rate);
        EXPECT_EQ (rate, 44100.0);
        ASSERT_EQ (back.getNumChannels(), 2);
        if (juce::String (name).endsWith (".mp3"))
        {
            // MP3 holds whole frames of 1152 samples, so the length can run past the input: 50000
            // samples need 44 frames, which hold 50688.
            EXPECT_GE (back.getNumSamples(), 50000);
        }
        else
        {
            EXPECT_EQ (back.getNumSamples(), 50000);
        }
        if (juce::String (name).endsWith (".wav") || juce::String (name).endsWith (".flac"))
        {
            // Only the lossless formats are compared sample by sample. The first and last samples
            // are included to catch a shift or a lost tail; the tolerance equals two 16-bit steps.
            for (int i : { 0, 777, 49999 })
                EXPECT_NEAR (back.getSample (1, i), audio.getSample (1, i), 1.0 / 16384);
        }
        // Covers 30000 samples starting at 10000, clear of both ends, where a lossy codec's delay
        // or padding would change the level.
        EXPECT_NEAR (back.getRMSLevel (0, 10000, 30000), audio.getRMSLevel (0, 10000, 30000), 0.02);
    }
    // Nothing temporary is left beside the files.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 3);
    // The count includes hidden files and does not descend into "sub", so the MP3 is not among the
    // 3.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 3);
}

TEST_F (SaveAudioFilesJobTest, UnknownExtensionAndMissingEncoderFallBackToWav)
{
    setMp3EncoderExecutableForTesting (folder.getChildFile ("no-such-lame"));
    const auto audio = fixtures::makeSine (1, 1000, 441.0, 44100.0);
    std::vector<std::string> names { path ("Keys.xyz"), path ("Guitar.mp3") };
    save ({ sourceOf (audio, 44100), sourceOf (audio, 44100) }, names);
    ASSERT_TRUE (runUntil ([this] { return ended(); }));
    ASSERT_EQ (calls.size(), 3u);
    // The callback reports the path as requested, even though the file on disk ends in .wav.
    EXPECT_EQ (calls[0].first, names[0]);
    EXPECT_EQ (calls[1].first, names[1]);
    EXPECT_EQ (calls[2].second, SaveAudioFilesTask::AllDone);
    EXPECT_EQ (fixtures::readAll (folder.getChildFile ("Keys.wav")).getNumSamples(), 1000);
    EXPECT_EQ (fixtures::readAll (folder.getChildFile ("Guitar.wav")).getNumSamples(), 1000);
    EXPECT_FALSE (folder.getChildFile ("Keys.xyz").exists());
}

TEST_F (SaveAudioFilesJobTest, ChannelOfAManyChannelSongSavesAsMono)
{
    const auto audio = fixtures::makeImpulses (4, 3000, 100);
    ReferenceCountedBuffer::Ptr b = new ReferenceCountedBuffer ("allAudio", 4, 3000, 44100.0);
    b->buffer.makeCopyOf (audio);
    b->numSamplesLoaded.store (3000);
    // Channel index 2 is the third channel, hence the file name. The null source comes second, to
    // show that its failure leaves the first file in place and that no AllDone follows.
    save ({ std::make_shared<AudioBufferChannelAsAudioSource> (2, b), nullptr },
          { path ("Channel3.wav"), path ("Nothing.wav") });
    ASSERT_TRUE (runUntil ([this] { return ended(); }));
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0], std::make_pair (path ("Channel3.wav"), SaveAudioFilesTask::FileDone));
    EXPECT_EQ (calls[1].second, SaveAudioFilesTask::Failed); // no audio held for the second name
    auto back = fixtures::readAll (folder.getChildFile ("Channel3.wav"));
    ASSERT_EQ (back.getNumChannels(), 1);
    EXPECT_NEAR (back.getSample (0, 100), 0.8f / 3, 1e-4);
    EXPECT_FALSE (folder.getChildFile ("Nothing.wav").exists());
}

TEST_F (SaveAudioFilesJobTest, OtherRateIsResampledWithoutShift)
{
    // An impulse every 4800 samples at 48 kHz lands every 4410 samples at 44.1 kHz.
    const auto audio = fixtures::makeImpulses (2, 48000, 4800, 2400);
    save ({ sourceOf (audio, 48000) }, { path ("Clicks.wav") });
    ASSERT_TRUE (runUntil ([this] { return ended(); }));
    EXPECT_EQ (calls.back().second, SaveAudioFilesTask::AllDone);
    double rate = 0;
    auto back = fixtures::readAll (folder.getChildFile ("Clicks.wav"), &rate);
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (back.getNumSamples(), 44100);
    // Each window of 4410 samples holds one impulse at its middle: the first, at 2400, moves to
    // 2400 * 44100 / 48000 = 2205, and for k = 3 the peak is due at 15435.
    for (int k = 0; k < 10; ++k)
        EXPECT_NEAR (peakIndex (back, 0, k * 4410, k * 4410 + 4410), 2205 + k * 4410, 1) << k;
}

TEST_F (SaveAudioFilesJobTest, FailedEncoderKeepsTheOldFileAndReportsFailure)
{
    // An "encoder" that exits with an error, and one that writes something that is not MP3.
    const auto failing = folder.getChildFile ("failing-lame");
    failing.replaceWithText ("#!/bin/sh\nexit 3\n", false, false, "\n");
    const auto lying = folder.getChildFile ("lying-lame");
    // The empty loop leaves the script's final argument in "last", and the text goes to that path.
    // Exit code 0 means the job can only notice the failure from the output itself.
    lying.replaceWithText ("#!/bin/sh\nfor last; do :; done\necho garbage > \"$last\"\nexit 0\n", false, false, "\n");
    for (auto exe : { failing, lying })
    {
        SCOPED_TRACE (exe.getFileName());
        // The script has to be able to start; a missing encoder is a different case, which falls
        // back to WAV.
        ASSERT_TRUE (exe.setExecutePermission (true));
        setMp3EncoderExecutableForTesting (exe);
        const auto target = folder.getChildFile ("Song.mp3");
        target.replaceWithText ("old contents");
        save ({ sourceOf (fixtures::makeSine (2, 5000, 441.0, 44100.0), 44100) }, { target.getFullPathName().toStdString() });
        ASSERT_TRUE (runUntil ([this] { return ended(); }));
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_EQ (calls[0].second, SaveAudioFilesTask::Failed);
        EXPECT_EQ (target.loadFileAsString(), "old contents");
        // The pattern also matches a temporary file named after the target, hidden or not, but
        // neither script.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*Song*"), 1);
    }
}

TEST_F (SaveAudioFilesJobTest, HungEncoderIsStoppedAtItsTimeLimit)
{
    const auto hanging = folder.getChildFile ("hanging-lame");
    // With exec, sleep replaces the shell, so stopping the process stops the sleep too and leaves
    // no child behind.
    hanging.replaceWithText ("#!/bin/sh\nexec sleep 60\n", false, false, "\n");
    ASSERT_TRUE (hanging.setExecutePermission (true));
    setMp3EncoderExecutableForTesting (hanging);
    Mp3EncoderAudioFormat::Writer::setBaseTimeLimitMs (300);
    const auto started = juce::Time::getMillisecondCounter();
    // A tenth of a second of audio adds 100 ms to the limit.
    save ({ sourceOf (fixtures::makeSine (2, 4410, 441.0, 44100.0), 44100) }, { path ("Hung.mp3") });
    ASSERT_TRUE (runUntil ([this] { return ended(); }, 20000));
    // The limit is static and TearDown does not reset it.
    Mp3EncoderAudioFormat::Writer::setBaseTimeLimitMs (60000);
    EXPECT_EQ (calls.back().second, SaveAudioFilesTask::Failed);
    // The bound is far above the 400 ms limit, for slow machines, and far below the 60 s sleep, so
    // passing means the encoder was cut short. Unsigned subtraction stays right if the counter
    // wraps.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 10000u);
    EXPECT_FALSE (folder.getChildFile ("Hung.mp3").exists());
}

TEST_F (SaveAudioFilesJobTest, ExistingFileIsReplacedAndCancelStopsAfterTheFileInProgress)
{
    const auto first = folder.getChildFile ("One.wav");
    first.replaceWithText ("old");
    const auto audio = fixtures::makeSine (2, 20000, 441.0, 44100.0);
    save ({ sourceOf (audio, 44100), sourceOf (audio, 44100), sourceOf (audio, 44100) },
          { path ("One.wav"), path ("Two.wav"), path ("Three.wav") }, true);
    ASSERT_TRUE (runUntil ([this] { return ended(); }));
    // Cancel was already requested when the job began, yet the first file is written in full. Its
    // completion is not reported: Cancelled is the only call.
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].second, SaveAudioFilesTask::Cancelled);
    EXPECT_EQ (fixtures::readAll (first).getNumSamples(), 20000);
    EXPECT_FALSE (folder.getChildFile ("Two.wav").exists());
    EXPECT_FALSE (folder.getChildFile ("Three.wav").exists());
}
