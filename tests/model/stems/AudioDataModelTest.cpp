/*
 * Checks that AudioDataModel loads a single file or a set of stems in the background, reports to
 * its listeners, fills the waveform summaries and derives the mono analysis audio at 11025 Hz. A
 * test starts a load and runs the message loop until the Recorder has a final status, then reads
 * the recorded events and the shared models. Loads overlap and can be cancelled, so several tests
 * keep the loop running afterwards to catch a report too many. The tests at the end need no model:
 * they compare the ways of making the analysis audio with one plain run over the whole song and
 * demand exact equality.
 */
#include "model/audio/AudioFixtures.h"
#include "audio/AudioDataModel.h"
#include "audio/AudioStemFilesLoader.h"
#include "audio/FileAnalysisAudio.h"
#include "audio/MP3ReaderFast.h"
#include "rt/MultiMixer.h"
#include "rt/ProgressableMemoryAudioSource.h"
#include "document/AudioThumbnailDataModel.h"
#include "core/Identifiers.h"
#include "core/ProgressMonitoredThreadPool.h"
#include "stems/StemsDataModel.h"
#include "support/TestStemsHost.h"
#include "support/MessageLoop.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"
#include "waveform/WaveformDisplay.h"
#include <gtest/gtest.h>
#include <sched.h>
#include <thread>

namespace
{
    // Turns the callbacks into short strings that can be compared. "source 1 0 0" reads as: a
    // source is present, it is not stems, reason 0. Progress reports are left out of the list and
    // only update lastEnd, as their number depends on how the load is cut up.
    struct Recorder : AudioDataModel::Listener
    {
        // Keeps the part after the last slash, because the temporary folder is no fixed part of
        // the expected text.
        void audioFileChanged (juce::String f) override { events.add ("file " + f.fromLastOccurrenceOf ("/", false, false)); }
        void audioSourceChanged (std::shared_ptr<juce::PositionableAudioSource> s, bool stems, int reason, double) override
        {
            events.add ("source " + juce::String (s != nullptr ? 1 : 0) + " " + juce::String ((int) stems) + " " + juce::String (reason));
        }
        void audioDataAdded (std::shared_ptr<juce::PositionableAudioSource>, juce::int64, juce::int64 end) override { lastEnd = end; }
        void audioLoadFinished (int status, std::shared_ptr<juce::PositionableAudioSource>, double length) override
        {
            // Stored apart from the text events, because loadFinished() waits on this list and the
            // tests need the length as a number.
            finished.push_back ({ status, length });
            events.add ("finished " + juce::String (status));
        }
        juce::StringArray events;
        juce::int64 lastEnd = 0;
        std::vector<std::pair<int, double>> finished;
    };
}

// The pool, the stems and the thumbnails are declared before the model that is built from them. A
// new model, listener and folder are set up for each test.
class AudioDataModelTest : public MessageLoopTest
{
protected:
    void SetUp() override
    {
        model = std::make_unique<AudioDataModel> (thumbnails, pool, stems);
        model->addListener (&rec);
        folder = testenv::makeTempFolder ("model");
    }
    // The order matters: the listener goes first so that late reports no longer reach it, then the
    // jobs are stopped, then the loop delivers what they had already posted while the model still
    // exists. Only after that is the model destroyed.
    void TearDown() override
    {
        model->removeListener (&rec);
        pool.StopAllJobs ({});
        runFor (50);
        model.reset();
    }
    // Any final status ends the wait, failures included, so the tests check the status right after
    // it.
    bool loadFinished() const { return ! rec.finished.empty(); }

    ProgressMonitoredThreadPool pool;
    TestStemsHost stemsHost;
    StemsDataModel stems { stemsHost, nullptr, nullptr };
    AudioThumbnailDataModel thumbnails { juce::ValueTree (IDs::AudioThumbnails) };
    std::unique_ptr<AudioDataModel> model;
    Recorder rec;
    juce::File folder;
};

// Follows one stereo file through a complete load: the events, both waveform summaries and the
// analysis audio with its cache.
TEST_F (AudioDataModelTest, PrimaryLoadFillsSummariesAndMonoAnalysisAudio)
{
    const auto file = folder.getChildFile ("song.wav");
    // 441000 samples at 44100 Hz make 10 seconds. The amplitude of 0.25 leaves room to see the
    // analysis audio being scaled up.
    ASSERT_TRUE (fixtures::writeAudio (file, fixtures::makeSine (2, 441000, 441.0, 44100.0, 0.25f), 44100.0));
    auto task = model->LoadPrimaryAudio (file.getFullPathName());
    ASSERT_NE (task, nullptr);
    ASSERT_TRUE (runUntil ([this] { return loadFinished(); }));
    EXPECT_EQ (rec.finished[0].first, AudioFileLoader::Finished);
    EXPECT_NEAR (rec.finished[0].second, 10.0, 1e-9);
    // The first event reports no source at all: the old audio is taken away before the new one
    // arrives.
    EXPECT_EQ (rec.events[0], "source 0 0 6");
    EXPECT_TRUE (rec.events.contains ("file song.wav"));
    EXPECT_TRUE (rec.events.contains ("source 1 0 0"));
    EXPECT_EQ (rec.lastEnd, 441000);
    EXPECT_EQ (stems.getStemState(), 1);

    auto large = thumbnails.largeThumbnail.get();
    ASSERT_NE (large, nullptr);
    // Rounded up, so that a partly filled last cell is counted: 441000 / 1024 is about 430.7,
    // which makes 431 cells.
    EXPECT_EQ (large->data->cellsPerChannel, (441000 + 1023) / 1024);
    EXPECT_EQ (large->data->samplesAdded, 441000);
    EXPECT_NE (large->exactSource, nullptr);
    auto small = thumbnails.smallThumbnail.get();
    ASSERT_NE (small, nullptr);
    EXPECT_EQ (small->data->samplesPerCell, 221);
    EXPECT_EQ (small->data->numChannels, 1);

    auto mono = model->GetMonoAudio11k();
    ASSERT_NE (mono, nullptr);
    // A quarter of the samples, as 44100 is four times 11025.
    EXPECT_EQ (mono->size(), 110250u);
    double peak = 0;
    for (auto v : *mono)
        peak = std::max (peak, std::abs (v));
    // The sine went in with a peak of 0.25, so the result must have been scaled to a peak of 0.99.
    EXPECT_NEAR (peak, 0.99, 1e-9);
    EXPECT_EQ (model->GetMonoAudio11k(), mono); // computed once

    // Clearing the audio has to drop the cached result too, or the next caller would analyse a
    // song that is gone.
    model->ClearAudio();
    EXPECT_EQ (model->GetMonoAudio11k(), nullptr);
}

// Tools analyse a file with the analysis audio the application makes of it
// once loaded, to the bit: an MP3 long enough to be read in spans (decoded
// side by side there) and a WAV (decoded as the resampling follows), and
// either on one processor (resampled a block at a time as it is read).
TEST_F (AudioDataModelTest, AFilesAnalysisAudioIsTheLoadedSongs)
{
    // 45 seconds, long enough for the MP3 to be split into at least the three spans asserted
    // below.
    const int length = 44100 * 45;
    juce::AudioBuffer<float> song (2, length);
    // A fixed seed makes the same song on each run, so a difference can be reproduced.
    juce::Random rng (4);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / 44100.0, since = std::fmod (t, 0.5);
        // A steady 196 Hz tone with a burst of noise every half second that dies away quickly,
        // giving the encoder both tonal and sudden material.
        const float v = (float) (0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 196.0 * t)
                                 + 0.5 * std::exp (-since * 30.0) * (rng.nextFloat() - 0.5f));
        song.setSample (0, i, v);
        // The right channel is quieter than the left, so a decoder that took one channel instead
        // of mixing both would give other values.
        song.setSample (1, i, 0.8f * v);
    }
    const auto wav = folder.getChildFile ("long.wav");
    ASSERT_TRUE (fixtures::writeAudio (wav, song, 44100.0));
    const auto mp3 = folder.getChildFile ("long.mp3");
    juce::ChildProcess lame;
    ASSERT_TRUE (lame.start (juce::StringArray { TF_LAME_EXECUTABLE, "--quiet", "-V", "3", wav.getFullPathName(), mp3.getFullPathName() }));
    lame.waitForProcessToFinish (60000);
    ASSERT_GT (mp3.getSize(), 0);
    {
        auto reader = MP3ReaderFast::createFor (new juce::FileInputStream (mp3), true);
        ASSERT_NE (reader, nullptr);
        // Makes sure the file really takes the path with several spans; with fewer the comparison
        // would pass without covering it.
        ASSERT_GE (dynamic_cast<MP3ReaderFast&> (*reader).getSpanStarts().size(), 3u);
    }

    for (const auto& file : { mp3, wav })
    {
        // Cleared for each file, otherwise the wait below would end at once on the result of the
        // file before.
        rec.finished.clear();
        ASSERT_NE (model->LoadPrimaryAudio (file.getFullPathName()), nullptr);
        ASSERT_TRUE (runUntil ([this] { return loadFinished(); }));
        ASSERT_EQ (rec.finished[0].first, AudioFileLoader::Finished);
        const auto loaded = model->GetMonoAudio11k();
        ASSERT_NE (loaded, nullptr);
        std::string error;
        const auto fromFile = FileAnalysisAudio::decode (file, error);
        ASSERT_NE (fromFile, nullptr) << error;
        // Compares the samples and not the pointers, and exactly: both paths have to carry out the
        // same arithmetic.
        EXPECT_EQ (*fromFile, *loaded) << file.getFileName();

        // On one processor, read through a block at a time.
        cpu_set_t all, one;
        // The present set is saved both to choose from and to restore at the end.
        ASSERT_EQ (sched_getaffinity (0, sizeof (all), &all), 0);
        CPU_ZERO (&one);
        // Takes the first processor this thread may use. Processor 0 need not be in the allowed
        // set, and asking for one outside it would fail.
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET ((size_t) cpu, &all))
            {
                CPU_SET ((size_t) cpu, &one);
                break;
            }
        ASSERT_EQ (sched_setaffinity (0, sizeof (one), &one), 0);
        // Confirms that the decoder sees the restriction; if it did not, the second decode would
        // merely repeat the first.
        EXPECT_EQ (FileAnalysisAudio::allowedProcessors(), 1);
        const auto onOne = FileAnalysisAudio::decode (file, error);
        // Restored before the results are checked, since a failing assertion leaves the test at
        // once and the rest would stay on one processor.
        sched_setaffinity (0, sizeof (all), &all);
        ASSERT_NE (onOne, nullptr) << error;
        EXPECT_EQ (*onOne, *loaded) << file.getFileName() << " on one processor";
    }
}

// A source is put in by hand so that its loaded length can be controlled. Incomplete audio must
// give no result, and silence must not upset the scaling.
TEST_F (AudioDataModelTest, MonoAnalysisAudioOfSilenceIsZerosAndWaitsForCompleteAudio)
{
    ReferenceCountedBuffer::Ptr b = new ReferenceCountedBuffer ("allAudio", 2, 44100, 44100.0);
    b->buffer.clear();
    // 20000 of 44100 samples count as loaded, although the buffer already has its full size.
    b->numSamplesLoaded.store (20000);
    auto source = std::make_shared<ProgressableMemoryAudioSource> (b, 0.0);
    // The path is only a label here; the samples come from the buffer above.
    model->SetAudioSource ("/tmp/silence.wav", source, false, AudioDataModel::LoadStarted);
    EXPECT_EQ (model->GetMonoAudio11k(), nullptr); // still loading: nothing computed or cached
    b->numSamplesLoaded.store (44100);

    std::vector<std::shared_ptr<std::vector<double>>> seen (4);
    std::vector<std::thread> threads;
    // Four threads ask at the same moment. Each writes to its own slot, so the vector needs no
    // lock, and all four must receive the same object.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&, i] { seen[i] = model->GetMonoAudio11k(); });
    for (auto& t : threads)
        t.join();
    ASSERT_NE (seen[0], nullptr);
    EXPECT_EQ (seen[0]->size(), 11025u);
    for (auto& s : seen)
        EXPECT_EQ (s, seen[0]);
    // Scaling to a peak would divide by zero here. A NaN would fail this comparison too, since it
    // is not equal to 0.
    for (auto v : *seen[0])
        ASSERT_EQ (v, 0.0);
    // The live playback position is not touched.
    source->setNextReadPosition (1234);
    model->ClearAudio();
    EXPECT_EQ (source->getNextReadPosition(), 1234);
}

// A file with six channels is not played as one source: each channel becomes a mono track of the
// stems mixer, and no primary source is set.
TEST_F (AudioDataModelTest, ManyChannelFilePlaysAsMonoStems)
{
    const auto file = folder.getChildFile ("six.wav");
    ASSERT_TRUE (fixtures::writeAudio (file, fixtures::makeImpulses (6, 50000, 1000), 44100.0));
    model->LoadPrimaryAudio (file.getFullPathName());
    ASSERT_TRUE (runUntil ([this] { return loadFinished(); }));
    EXPECT_EQ (rec.finished[0].first, AudioFileLoader::Finished);
    // The second number marks the source as stems, and the reason differs from the 0 of an
    // ordinary load.
    EXPECT_TRUE (rec.events.contains ("source 1 1 2"));
    auto mixer = model->getStemsMixer();
    ASSERT_NE (mixer, nullptr);
    EXPECT_EQ (mixer->getNumTracks(), 6);
    EXPECT_EQ (model->getPrimarySource(), nullptr);
    EXPECT_EQ (thumbnails.largeThumbnail.get(), nullptr);
    ASSERT_NE (thumbnails.stemsThumbnail.get(), nullptr);
    // The summary refers to the playing mixer itself, so both draw on the same audio.
    EXPECT_EQ (thumbnails.stemsThumbnail.get()->exactSource, mixer.get());
    EXPECT_EQ (stems.getStemState(), 0);
    EXPECT_EQ (stems.getStemMixer(), mixer);
    auto [lo, hi] = mixer->getMinMax (3, 0, 10);
    // Track 3 must carry the fourth channel: its impulse of 0.8 / 4 = 0.2 lies within the first
    // ten samples.
    EXPECT_NEAR (hi, 0.8f / 4, 1e-4);
    // The analysis audio is read from the buffers: the playing mixer stays where it is.
    mixer->prepareToPlay (512, 44100.0);
    // Sets a position that reading through the mixer would move, so that the check at the end can
    // notice it.
    mixer->setNextReadPosition (1234);
    auto mono = model->GetMonoAudio11k();
    ASSERT_NE (mono, nullptr);
    // 50000 samples at a quarter of the rate make 12500.
    EXPECT_EQ (mono->size(), (size_t) std::nearbyint (50000 * 11025.0 / 44100.0));
    EXPECT_EQ (mixer->getNextReadPosition(), 1234);
}

// Three ways for nothing to change: a missing file leaves the model empty, an overtaken load
// reports nothing, and setting the current file again raises no event.
TEST_F (AudioDataModelTest, FailedLoadsLeaveTheModelEmptyAndStaleLoadsChangeNothing)
{
    model->LoadPrimaryAudio (folder.getChildFile ("missing.wav").getFullPathName());
    ASSERT_TRUE (runUntil ([this] { return loadFinished(); }));
    EXPECT_EQ (rec.finished[0].first, AudioFileLoader::FileNotFound);
    EXPECT_EQ (model->audioLength.get(), 0.0);
    EXPECT_EQ (model->getPrimarySource(), nullptr);

    const auto first = folder.getChildFile ("first.wav"), second = folder.getChildFile ("second.wav");
    ASSERT_TRUE (fixtures::writeAudio (first, fixtures::makeSine (2, 200000, 300.0, 44100.0), 44100.0));
    // 1000 samples against 200000 in the first file, so the length alone tells which load has won.
    ASSERT_TRUE (fixtures::writeAudio (second, fixtures::makeSine (1, 1000, 300.0, 44100.0), 44100.0));
    rec.finished.clear();
    model->LoadPrimaryAudio (first.getFullPathName());
    // Started before the first load can have reported, so the first is out of date from here on.
    model->LoadPrimaryAudio (second.getFullPathName());
    ASSERT_TRUE (runUntil ([this] { return loadFinished(); }));
    // Gives the overtaken load time to report, which would make the count below two.
    runFor (200);
    ASSERT_EQ (rec.finished.size(), 1u);
    EXPECT_NEAR (rec.finished[0].second, 1000 / 44100.0, 1e-9);
    EXPECT_EQ (model->getPrimarySource()->getTotalLength(), 1000);

    rec.events.clear();
    model->SetAudioFile (second.getFullPathName());
    EXPECT_TRUE (rec.events.isEmpty());
}

// Loads four stereo stems of which the second is marked as ignored. It must keep its place in the
// mixer and the display without being read or heard.
TEST_F (AudioDataModelTest, StemsLoadWithAnIgnoredTrack)
{
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped (prompt);
    std::vector<juce::File> files;
    const char* names[] = { "Drums", "Bass", "Vocals", "Other" };
    for (int i = 0; i < 4; ++i)
    {
        files.push_back (folder.getChildFile (juce::String (names[i]) + ".flac"));
        ASSERT_TRUE (fixtures::writeAudio (files.back(), fixtures::makeSine (2, 30000, 200.0 * (i + 1), 44100.0, 0.1f), 44100.0));
        juce::ValueTree t ("StemTrack");
        t.setProperty ("StemName", juce::String (names[i]).toLowerCase(), nullptr);
        // True for index 1 alone, the bass.
        t.setProperty ("StemIgnore", i == 1, nullptr);
        stems.tree.appendChild (t, nullptr);
    }
    auto task = model->LoadStems (folder.getChildFile ("song.tfsong").getFullPathName(), files);
    ASSERT_NE (task, nullptr);
    ASSERT_TRUE (runUntil ([this] { return loadFinished(); }));
    EXPECT_EQ (rec.finished[0].first, AudioFileLoader::Finished);
    EXPECT_TRUE (rec.events.contains ("source 1 1 0"));
    auto mixer = model->getStemsMixer();
    ASSERT_NE (mixer, nullptr);
    ASSERT_EQ (mixer->getNumTracks(), 4);
    // The slot stays, empty but with its channel count, so that the indices of the tracks behind
    // it do not shift.
    EXPECT_EQ (mixer->sources[1], nullptr);
    EXPECT_EQ (mixer->trackChannels[1], 2);
    // The track name has the spelling of the file, with a capital, and not that of the stem entry
    // in the tree.
    EXPECT_EQ (mixer->trackNames[2], "Vocals");
    // Three loaded tracks with two channels each. The display below counts all four tracks and so
    // has 8.
    EXPECT_EQ (mixer->totalChannels, 6);
    EXPECT_EQ (thumbnails.stemsThumbnail.get()->data->numChannels, 8);
    EXPECT_EQ (thumbnails.stemsThumbnail.get()->data->samplesAdded, 30000);
    EXPECT_TRUE (prompt.asked.empty());
    auto mono = model->GetMonoAudio11k();
    ASSERT_NE (mono, nullptr);
    // 30000 samples at a quarter of the rate.
    EXPECT_EQ (mono->size(), 7500u);

    // Mixing: track 1 muted plays only the other three.
    mixer->prepareToPlay (512, 44100.0);
    juce::AudioBuffer<float> out (2, 512);
    mixer->getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 512));
    float expected = 0;
    // Tracks 0, 2 and 3 are sines of 200, 600 and 800 Hz. The 400 Hz of the ignored track must be
    // missing from the sum.
    for (int i : { 0, 2, 3 })
        expected += fixtures::makeSine (2, 512, 200.0 * (i + 1), 44100.0, 0.1f).getSample (0, 100);
    EXPECT_NEAR (out.getSample (0, 100), expected, 1e-3);
}

// Calls the stems loader without the model in three situations: files that cannot be read, an
// empty list, and a cancel while its jobs are still waiting.
TEST_F (AudioDataModelTest, StemsLoaderReportsUnreadableFilesAndCancellation)
{
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped (prompt);
    const auto bad = folder.getChildFile ("bad.wav");
    bad.replaceWithText ("not audio");
    std::vector<std::pair<std::shared_ptr<MultiMixer>, int>> calls;
    // Captures the list by reference, so every job has to be done with it before this scope ends.
    auto completion = [&] (std::shared_ptr<MultiMixer> m, AudioStemFilesLoader::CallbackStatus s, int, int) { calls.emplace_back (m, s); };

    AudioStemFilesLoader::OpenStemAudioFiles (&pool, { bad, folder.getChildFile ("gone.wav") }, completion, 0.0, {}, {});
    ASSERT_TRUE (runUntil ([&] { return ! calls.empty(); }));
    runFor (50);
    // Two bad files, but one report and one message: the failure belongs to the whole set.
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].second, AudioFileLoader::CannotRead);
    EXPECT_EQ (calls[0].first, nullptr);
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].message, "Unable to read all audio files");

    calls.clear();
    // With no files there is nothing to fail. The loader still hands out a mixer with Started and
    // then reports Finished.
    AudioStemFilesLoader::OpenStemAudioFiles (&pool, {}, completion, 0.0, {}, {});
    ASSERT_TRUE (runUntil ([&] { return calls.size() == 2; }));
    EXPECT_EQ (calls[0].second, AudioFileLoader::Started);
    EXPECT_NE (calls[0].first, nullptr);
    EXPECT_EQ (calls[1].second, AudioFileLoader::Finished);

    // Cancelled while the jobs are queued behind busy workers: every job's
    // task is cancelled and the completion hears Cancelled once.
    const auto longFile = folder.getChildFile ("long.wav");
    ASSERT_TRUE (fixtures::writeAudio (longFile, fixtures::makeSine (2, 44100 * 5, 100.0, 44100.0), 44100.0));
    // Occupies one worker of the pool until the event is signalled. The time limit frees the
    // worker even if the test stops early.
    struct Blocker : JobWithTaskMonitoring
    {
        explicit Blocker (juce::WaitableEvent& e) : JobWithTaskMonitoring ("blocker"), release (e) {}
        JobStatus runJob() override { release.wait (10000); return jobHasFinished; }
        juce::WaitableEvent& release;
    };
    juce::WaitableEvent release (true); // manual reset: one signal frees every blocker
    std::vector<std::shared_ptr<ProgressMonitorTask>> blockers;
    // One blocker for each worker, so no loading job can start before the release.
    for (int i = 0; i < ProgressMonitoredThreadPool::numThreads; ++i)
        blockers.push_back (pool.addJob (new Blocker (release)));
    calls.clear();
    auto task = AudioStemFilesLoader::OpenStemAudioFiles (&pool, { longFile, longFile }, completion, 44100.0, {}, {});
    // Waits until both file jobs are listed beside the blockers. A cancel before that could come
    // too early to meet them in the queue.
    ASSERT_TRUE (runUntil ([&] { return pool.getTasks().size() >= (size_t) ProgressMonitoredThreadPool::numThreads + 2; }));
    // Cancelled first and released second; the other way round a worker could begin loading before
    // the cancel arrives.
    task->cancel();
    release.signal();
    ASSERT_TRUE (runUntil ([&] { return ! calls.empty() && calls.back().second != AudioFileLoader::Started; }));
    runFor (300);
    EXPECT_EQ (calls.back().second, AudioFileLoader::Cancelled);
    int finals = 0;
    // Adds 1 for each report other than Started, and after the extra wait above there must be
    // exactly one.
    for (auto& c : calls)
        finals += c.second != AudioFileLoader::Started;
    EXPECT_EQ (finals, 1);
    // The blockers wait on an event of this scope: let them finish first.
    ASSERT_TRUE (runUntil ([&] { return std::all_of (blockers.begin(), blockers.end(), [] (auto& t) { return t->isFinished(); }); }));
    // Empties the pool while the files and the variables the completion refers to still exist.
    pool.getThreadPool().removeAllJobs (true, 10000);
}

// Made while another thread still decodes, the analysis audio is the same to
// the bit, and no sample is read before it is there.
TEST (AudioDataModelAnalysisAudio, MadeWhileDecodingIsTheSame)
{
    const int n = 200000;
    std::vector<float> mono ((size_t) n);
    juce::Random rng (5);
    for (auto& x : mono)
        x = rng.nextFloat() - 0.5f;
    // The reference: the same samples made into analysis audio with everything present from the
    // start.
    const auto whole = AudioDataModel::makeMonoAudio11k (mono.data(), n, 44100.0);

    // Starts out as zeros, so a sample read before it was copied would be 0 and change the result.
    std::vector<float> filling ((size_t) n, 0.0f);
    std::atomic<int> ready { 0 };
    std::thread decoder ([&] {
        for (int i = 0; i < n; i += 1000)
        {
            const int k = std::min (1000, n - i);
            std::copy (mono.begin() + i, mono.begin() + i + k, filling.begin() + i);
            // Published after the copy. The atomic store and the matching load in the callback
            // make the copied samples visible to the other thread; raising the count first would
            // let it read too soon.
            ready.store (i + k);
            std::this_thread::yield();
        }
    });
    int last = 0;
    // The callback is told how far the samples are about to be read, and holds the resampler back
    // until the decoder has got there.
    const auto streamed = AudioDataModel::makeMonoAudio11k (filling.data(), n, 44100.0, [&] (int upTo)
    {
        // The demands never go backwards, so waiting for the latest one also covers all those
        // before it.
        EXPECT_GE (upTo, last);
        last = upTo;
        while (ready.load() < upTo)
            std::this_thread::yield();
    });
    // The thread has to be joined before its std::thread is destroyed, and it works on vectors of
    // this scope.
    decoder.join();
    // The last output reads up to one of the last four samples.
    EXPECT_GT (last, n - 4);
    EXPECT_LE (last, n);
    EXPECT_EQ (*streamed, *whole);
}

// Resampled in stretches side by side, the analysis audio is the same to the
// bit as resampled in one run, at the usual rates and odd ones, and lengths
// that end anywhere in the resampler's period.
TEST (AudioDataModelAnalysisAudio, MadeInParallelIsTheSame)
{
    juce::Random rng (9);
    // 44100, 22050 and 11025 are whole multiples of 11025; the other rates are not and need a
    // resampling ratio with a fraction.
    for (const double rate : { 44100.0, 48000.0, 22050.0, 32000.0, 8000.0, 96000.0, 11025.0, 44056.0 })
        for (const int extra : { 0, 123, 639 })
        {
            // Seven seconds and a remainder: at 44100 Hz with 123 extra that is 308823 samples, so
            // the stretches do not end on a round number.
            const int n = (int) rate * 7 + extra;
            std::vector<float> mono ((size_t) n);
            for (int i = 0; i < n; ++i)
                mono[(size_t) i] = 0.3f * std::sin ((float) i * 0.01f) + 0.2f * (rng.nextFloat() - 0.5f);
            const auto whole = AudioDataModel::makeMonoAudio11k (mono.data(), n, rate);
            // Each thread count cuts the song at other places, so an error at a seam would show in
            // at least one of them.
            for (const int threads : { 2, 3, 8 })
                EXPECT_EQ (*AudioDataModel::makeMonoAudio11kInParallel (mono.data(), n, rate, threads), *whole)
                    << rate << " " << extra << " " << threads;
        }
}

// Read a block at a time, in blocks of 65536 samples or of any lengths given,
// the analysis audio is the same to the bit as made from the whole song, at
// whole multiples of 11025 Hz and at other rates, and nothing is read beyond
// the block asked for; a failed read gives none, at either kind of rate.
TEST (AudioDataModelAnalysisAudio, MadeFromBlocksIsTheSame)
{
    juce::Random rng (11);
    // The lengths cover no samples, a single one, one exact block, and three blocks followed by
    // one, two or three samples.
    for (const double rate : { 44100.0, 22050.0, 48000.0, 32000.0, 44056.0 })
        for (const int n : { 0, 1, 300, 65536, 65536 * 3 + 1, 65536 * 3 + 2, 65536 * 3 + 3 })
            for (const bool irregular : { false, true })
            {
                std::vector<float> mono ((size_t) n);
                for (auto& x : mono)
                    x = 0.4f * (rng.nextFloat() - 0.5f);
                const auto whole = AudioDataModel::makeMonoAudio11k (mono.data(), n, rate);
                // Blocks of odd lengths, some shorter than the resampler's reach, one empty.
                std::vector<juce::int64> ends;
                // For the regular case the list stays empty, which selects the blocks of 65536.
                if (irregular)
                {
                    const int lengths[] = { 7, 0, 40000, 3, 123457, 2 };
                    juce::int64 end = 0;
                    // Adds up the lengths in turn and cuts the last end to the song: 300 samples
                    // give the ends 7, 7 and 300. With no samples the loop does not run and the
                    // list stays empty.
                    for (int i = 0; end < n; ++i)
                        ends.push_back (end = std::min<juce::int64> (n, end + lengths[i % 6]));
                }
                juce::int64 expected = 0;
                const auto blocks = AudioDataModel::makeMonoAudio11kFromBlocks (n, rate, [&] (float* dest, juce::int64 start, int count)
                {
                    // Each block has to begin where the one before ended, so nothing is skipped
                    // and nothing is read twice.
                    EXPECT_EQ (start, expected);
                    expected = start + count;
                    std::copy (mono.begin() + start, mono.begin() + start + count, dest);
                    return true;
                }, ends);
                // The last few samples need not be read once every output is made.
                EXPECT_LE (expected, n);
                EXPECT_GE (expected, n - 65536);
                // An empty song still gives a result, a vector without samples. A null pointer is
                // kept for failed reads.
                ASSERT_NE (blocks, nullptr);
                EXPECT_EQ (*blocks, *whole) << rate << " " << n << " " << irregular;
            }
    // The reader accepts only the block at 0. As 200000 samples need more than one block of 65536,
    // the second read fails, and the part already made must not be returned.
    for (const double rate : { 44100.0, 48000.0 })
        EXPECT_EQ (AudioDataModel::makeMonoAudio11kFromBlocks (200000, rate, [] (float*, juce::int64 start, int) { return start == 0; }),
                   nullptr) << rate;
}
