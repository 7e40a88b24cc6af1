// The whole application opening a WAV: the automatic analysis chain finds
// the song's tuning, beats, chords, key and sections on the pool, writes its
// bars, and the bar track draws them; re-analyses are undo steps and aborted
// or late results leave the song alone.
#include "support/TestEnvironment.h"
#include "application/MainComponent.h"
#include "RunningAppFixture.h"

#include "beats/AlgoController.h"
#include "beats/BarReferenceMarkerTrack.h"
#include "analyzer/Analyzers.h"
#include "markers/ChordLabelEditor.h"
#include "markers/ChordMarkerTrack.h"
#include "markers/MarkerEditControl.h"
#include "views/WaveformWorkArea.h"
#include "core/CommandIDs.h"
#include "core/SafeXmlReader.h"
#include "support/SyntheticForm.h"
#include "support/UnanalysableAudio.h"
#include "views/BarTrack.h"
#include "support/Snapshot.h"

namespace
{
    // Drums at 120 BPM over a held A 440 chord: a kick on every beat and a
    // louder one on each bar's first beat; 44.1 kHz stereo.
    juce::File writeDrumWav (const juce::File& file, double seconds)
    {
        juce::Random noise (3);
        return writeStereoWav (file, seconds, [&] (int i)
        {
            const double t = i / 44100.0;
            const int beat = (int) (t / 0.5);
            const double since = t - beat * 0.5;
            const double accent = beat % 4 == 0 ? 0.9 : 0.5;
            double v = 0.08 * (std::sin (2 * juce::MathConstants<double>::pi * 440.0 * t)
                               + std::sin (2 * juce::MathConstants<double>::pi * 554.37 * t));
            v += accent * std::exp (-since * 25.0) * std::sin (2 * juce::MathConstants<double>::pi * (55.0 + 150.0 * std::exp (-since * 40.0)) * since);
            v += 0.2 * std::exp (-since * 120.0) * (noise.nextDouble() * 2.0 - 1.0);
            return (float) juce::jlimit (-1.0, 1.0, v);
        });
    }

    // The section-test form song (120 BPM, chords, timbre and drums per
    // section) as a mono 11025 Hz WAV.
    juce::File writeFormWav (const juce::File& file, const std::string& form, int barsPerSection)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        const auto song = makeSyntheticForm (form, barsPerSection);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), 11025.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> buffer (1, (int) song.audio.size());
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, juce::jlimit (-1.0f, 1.0f, song.audio[(size_t) i]));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        return file;
    }

    juce::String labels (const juce::ValueTree& markers)
    {
        juce::StringArray texts;
        for (const auto& m : markers)
            texts.add (m[IDs::markerText].toString());
        return texts.joinIntoString (" ");
    }

    // Bar lines reach higher than the beat ticks: count the bright runs along a
    // row above the ticks and the bar numbers.
    int countBarLines (const juce::Image& image, int y)
    {
        const float background = image.getPixelAt (25, y).getPerceivedBrightness();
        int lines = 0;
        bool inLine = false;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const bool bright = image.getPixelAt (x, y).getPerceivedBrightness() > background + 0.2f;
            if (bright && ! inLine)
                ++lines;
            inLine = bright;
        }
        return lines;
    }
}

class AnalysisChain : public RunningApp
{
protected:
    void TearDown() override
    {
        app->analyzers.sectionAlgorithm = 0;
        RunningApp::TearDown();
    }

    // Opens the file and waits for the automatic chain to end.
    std::shared_ptr<SongDocument> openAndAnalyse (const juce::File& file)
    {
        EXPECT_TRUE (app->openAudioFile (file, false));
        EXPECT_TRUE (waitForSwitch());
        auto song = current();
        if (song == nullptr)
            return nullptr;
        EXPECT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr; }, 20000));
        EXPECT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr && ! song->getAlgoController()->running; }, 60000));
        return song;
    }

    bool invoke (juce::CommandID id) { return app->getCommandManager().invokeDirectly (id, false); }
};

TEST_F (AnalysisChain, AnOpenedWavGetsItsBarsDetectedAndDrawn)
{
    ASSERT_TRUE (app->openAudioFile (writeDrumWav (folder.getChildFile ("drums.wav"), 12.0), false));
    ASSERT_TRUE (waitForSwitch());
    auto song = current();
    ASSERT_NE (song, nullptr);

    // The chain starts when the audio is in and gives the commands back when done.
    ASSERT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr; }, 20000));
    ASSERT_TRUE (runUntil ([&] { return ! song->getAlgoController()->running; }, 60000));
    EXPECT_TRUE (app->analyzers.areCommandsEnabled());

    const auto bars = app->beatsModel.bars();
    ASSERT_NE (bars, nullptr);
    // 24 beats in 4/4: six bar lines (and maybe a pickup), two seconds apart.
    ASSERT_GE (bars->size(), 5u);
    for (std::size_t i = 2; i < bars->size() - 1; ++i)
        EXPECT_NEAR ((*bars)[i].time - (*bars)[i - 1].time, 2.0f, 0.1f) << i;
    EXPECT_NEAR (app->beatsModel.bpm.get(), 120.0f, 3.0f);
    EXPECT_NEAR (app->chordsModel.estimatedTuning.get(), 440.0f, 2.0f);
    // Sections from the section job, their levels chosen.
    EXPECT_GT (app->sectionsModel.getHierarchy().getNumChildren(), 0);
    EXPECT_GT (app->sectionsModel.getSectionTimings().getNumChildren(), 0);
    // One held A major chord over the whole song, and its key.
    const auto chords = app->chordsModel.chordsTree;
    ASSERT_EQ (chords.getNumChildren(), 1);
    EXPECT_EQ (chords.getChild (0)[IDs::markerText].toString(), "A");
    EXPECT_NEAR ((double) chords.getChild (0)[IDs::endTime], app->audioModel.audioLength.get(), 0.01);
    EXPECT_EQ (app->chordsModel.key.get(), "A");

    // The automatic run leaves the song unchanged.
    EXPECT_TRUE (runUntil ([&] { return ! song->hasChangedSinceSaved(); }, 3000));
    EXPECT_FALSE (song->getUndoManager().canUndo());

    // Drawn on a bar track over the song's bars.
    app->viewAreaModel.SetVisibleRange ({ 0.0, 12.0 }, nullptr);
    BarTrack track (app->getContext(), app->viewAreaModel, app->transportModel, app->beatsModel);
    track.setBounds (0, 0, 1200, 60);
    const auto image = track.createComponentSnapshot (track.getLocalBounds(), true, 1.0f);
    testenv::writePng (image, testenv::snapshotFile ("tuneforge-analysis-chain-bartrack.png"));
    // Six bar lines 200 px apart (the one at 0 under the playhead marker).
    EXPECT_GE (countBarLines (image, 38), 5);
}

TEST_F (AnalysisChain, AFormSongGetsChordsKeyAndSectionsAndEachReAnalysisIsOneUndoStep)
{
    auto song = openAndAnalyse (writeFormWav (folder.getChildFile ("form.wav"), "ABABCB", 4));
    ASSERT_NE (song, nullptr);
    EXPECT_TRUE (app->analyzers.areCommandsEnabled());

    // Chords change with the sections; bars stay two seconds long in 4/4.
    auto& chords = app->chordsModel;
    EXPECT_GE (chords.chordsTree.getNumChildren(), 6) << labels (chords.chordsTree);
    EXPECT_NEAR ((double) chords.chordsTree.getChild (chords.chordsTree.getNumChildren() - 1)[IDs::endTime],
                 app->audioModel.audioLength.get(), 0.01);
    EXPECT_TRUE (chords.key.get().isNotEmpty());
    const auto bars = app->beatsModel.bars();
    ASSERT_NE (bars, nullptr);
    ASSERT_GE (bars->size(), 20u);
    EXPECT_NEAR ((*bars)[10].time - (*bars)[9].time, 2.0f, 0.05f);
    EXPECT_GT (app->sectionsModel.getHierarchy().getNumChildren(), 0);
    EXPECT_TRUE (runUntil ([&] { return ! song->hasChangedSinceSaved(); }, 3000));
    EXPECT_FALSE (song->getUndoManager().canUndo());

    // The whole window with the work area's tracks, to look at.
    window().setSize (1400, 900);
    runFor (300);
    const auto shot = window().createComponentSnapshot (window().getLocalBounds(), true, 1.0f);
    testenv::writePng (shot, testenv::snapshotFile ("tuneforge-analysis-chain-window.png"));

    // A hand edit, then "Re-Analyze Chords": one undo step that gives the edit back.
    auto& undo = song->getUndoManager();
    juce::ValueTree edited (IDs::Chords);
    juce::ValueTree held (IDs::Marker);
    held.setProperty (IDs::startTime, 0.0, nullptr);
    held.setProperty (IDs::endTime, 1.0, nullptr);
    held.setProperty (IDs::markerText, "E", nullptr);
    edited.appendChild (held, nullptr);
    undo.beginNewTransaction ("Edit");
    chords.setChordsTree (edited, &undo);
    ASSERT_EQ (labels (chords.chordsTree), "E");

    ASSERT_TRUE (invoke (CommandIDs::reAnalyzeChords));
    EXPECT_TRUE (app->analyzers.isChordAnalysisRunning());
    ASSERT_TRUE (runUntil ([this] { return ! app->analyzers.isChordAnalysisRunning(); }, 60000));
    EXPECT_GE (chords.chordsTree.getNumChildren(), 6);
    EXPECT_EQ (undo.getUndoDescription(), "Analyze Chords");
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (labels (chords.chordsTree), "E");

    // The chroma section detector: its markers start on bar lines, follow
    // each other without gaps, and are one undo step.
    const auto sectionsBefore = app->sectionsModel.getSectionTimings().createCopy();
    app->analyzers.sectionAlgorithm = 2;
    ASSERT_TRUE (invoke (CommandIDs::reAnalyzeSections));
    ASSERT_TRUE (runUntil ([this] { return ! app->analyzers.isSectionAnalysisRunning(); }, 60000));
    const auto found = app->sectionsModel.getSectionTimings();
    ASSERT_GE (found.getNumChildren(), 3) << found.toXmlString();
    EXPECT_EQ (undo.getUndoDescription(), "Analyze Sections");
    for (int i = 1; i < found.getNumChildren(); ++i)
    {
        const double start = found.getChild (i)[IDs::startTime];
        EXPECT_DOUBLE_EQ ((double) found.getChild (i - 1)[IDs::endTime], start) << i;
        const bool onBarLine = std::any_of (bars->begin(), bars->end(),
                                            [start] (const auto& b) { return std::abs (b.time - start) < 0.01; });
        EXPECT_TRUE (onBarLine) << start;
    }
    EXPECT_NEAR ((double) found.getChild (found.getNumChildren() - 1)[IDs::endTime], app->audioModel.audioLength.get(), 0.01);
    ASSERT_TRUE (undo.undo());
    EXPECT_TRUE (app->sectionsModel.getSectionTimings().isEquivalentTo (sectionsBefore));
}

TEST_F (AnalysisChain, AnAbortedJobEndsTheRunAndLeavesTheSongsData)
{
    EXPECT_TRUE (app->openAudioFile (writeFormWav (folder.getChildFile ("form.wav"), "ABAB", 8), false));
    ASSERT_TRUE (waitForSwitch());
    auto song = current();
    ASSERT_NE (song, nullptr);
    ASSERT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr; }, 20000));
    auto* controller = song->getAlgoController();
    // The gauge's Abort on the chord job, as soon as it runs.
    ASSERT_TRUE (runUntil ([&] { return (controller->started & AlgoController::chords) != 0; }, 60000));
    const auto chordsBefore = app->chordsModel.chordsTree.createCopy();
    const auto keyBefore = app->chordsModel.key.get();
    // The chain's chord job is named after the song's chord track, whose gauge shows it.
    const auto chordJob = app->workArea->getMarkerTrack (WaveformWorkArea::chordTrack)->getTaskNameFilter();
    for (auto& task : app->getThreadPool().getTasks())
        if (task->name == chordJob)
            task->cancel();
    ASSERT_TRUE (runUntil ([&] { return ! controller->running; }, 60000));
    EXPECT_TRUE (app->analyzers.areCommandsEnabled());
    EXPECT_TRUE (app->chordsModel.chordsTree.isEquivalentTo (chordsBefore));
    // Nothing after the chords ran: the key stays as it was.
    EXPECT_EQ (app->chordsModel.key.get(), keyBefore);
}

TEST_F (AnalysisChain, ResultsOfASongReplacedMidRunNeverReachTheNextSong)
{
    EXPECT_TRUE (app->openAudioFile (writeFormWav (folder.getChildFile ("form.wav"), "ABABCB", 8), false));
    ASSERT_TRUE (waitForSwitch());
    auto first = current();
    ASSERT_NE (first, nullptr);
    ASSERT_TRUE (runUntil ([&] { return first->getAlgoController() != nullptr; }, 20000));
    ASSERT_TRUE (runUntil ([&] { return (first->getAlgoController()->started & AlgoController::chords) != 0; }, 60000));
    first.reset();

    // The drum song replaces it (its analysis edits discarded when asked) while its chord and section jobs run.
    prompt.yesNoCancelAnswers.push_back (UserPrompt::Answer::no);
    auto second = openAndAnalyse (writeDrumWav (folder.getChildFile ("drums.wav"), 12.0));
    ASSERT_NE (second, nullptr);
    // Let any late completion of the first song arrive.
    runFor (500);
    EXPECT_TRUE (app->analyzers.areCommandsEnabled());
    EXPECT_EQ (labels (app->chordsModel.chordsTree), "A");
    EXPECT_NEAR (app->audioModel.audioLength.get(), 12.0, 0.01);
    const auto bars = app->beatsModel.bars();
    ASSERT_NE (bars, nullptr);
    // The list closes one bar past the end; the first song's bars went to 96 s.
    EXPECT_LT (bars->back().time, 16.0f);
    EXPECT_NEAR (app->beatsModel.bpm.get(), 120.0f, 3.0f);
}

namespace
{
    // The synthetic form song in 3/4 as the recordings the application opens
    // are kept: 44.1 kHz stereo.
    juce::File writeWaltzWav (const juce::File& file, const std::string& form)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        const auto song = makeSyntheticForm (form, 8, 0.0, 3);
        const int n = (int) song.audio.size() * 4;
        juce::AudioBuffer<float> buffer (2, n);
        juce::LagrangeInterpolator up;
        up.process (0.25, song.audio.data(), buffer.getWritePointer (0), n, (int) song.audio.size(), 0);
        for (int i = 0; i < n; ++i)
            buffer.setSample (0, i, juce::jlimit (-1.0f, 1.0f, buffer.getSample (0, i)));
        buffer.copyFrom (1, 0, buffer, 0, 0, n);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, n);
        return file;
    }

    struct Section
    {
        double start = 0.0, end = 0.0;
        juce::String label;
        int numBars = -1;
    };

    // The sections of a saved song file, as "SectionTimings" keeps them.
    std::vector<Section> savedSections (const juce::File& songFile, juce::String& meter)
    {
        std::vector<Section> out;
        auto xml = SafeXmlReader::parse (songFile, SongDocument::maxSongFileBytes);
        if (xml == nullptr)
            return out;
        const auto song = juce::ValueTree::fromXml (*xml);
        std::function<void (const juce::ValueTree&)> walk = [&] (const juce::ValueTree& t)
        {
            if (t.hasType (IDs::SectionTimings))
                for (const auto& m : t)
                    out.push_back ({ (double) m[IDs::startTime], (double) m[IDs::endTime], m[IDs::markerText].toString(),
                                     m.hasProperty (IDs::numBars) ? (int) m[IDs::numBars] : -1 });
            if (t.hasType (IDs::TimeSigs) && t.getNumChildren() > 0 && meter.isEmpty())
                meter = t.getChild (0)[IDs::markerText].toString();
            for (const auto& child : t)
                walk (child);
        };
        walk (song);
        return out;
    }

    // The ".sections" lines tf_analyse writes.
    std::vector<Section> analysedSections (const juce::File& file)
    {
        std::vector<Section> out;
        juce::StringArray lines;
        file.readLines (lines);
        for (const auto& line : lines)
        {
            const auto parts = juce::StringArray::fromTokens (line, " ", "");
            if (parts.size() >= 3)
                out.push_back ({ parts[0].getDoubleValue(), parts[1].getDoubleValue(), parts[2], -1 });
        }
        return out;
    }
}

// A waltz opened in the application and the same file through tf_analyse: the
// section analysis gets the song's own beats, meter (3) and tempo in both, so
// the saved song and the tool's file hold the same sections, each spanning at
// least one bar.
TEST_F (AnalysisChain, TheSavedSongAndTfAnalyseAgreeOnAWaltzsSections)
{
    const auto tool = testenv::toolsDir()
                          .getParentDirectory().getChildFile ("bin/tf_analyse");
    ASSERT_TRUE (tool.existsAsFile()) << tool.getFullPathName();
    const auto wav = writeWaltzWav (folder.getChildFile ("waltz.wav"), "ABAB");

    ASSERT_TRUE (app->openAudioFile (wav, false));
    ASSERT_TRUE (waitForSwitch());
    auto song = current();
    ASSERT_NE (song, nullptr);
    ASSERT_TRUE (runUntil ([&] { return song->getAlgoController() != nullptr; }, 20000));
    ASSERT_TRUE (runUntil ([&] { return ! song->getAlgoController()->running; }, 120000));
    ASSERT_EQ (song->save (false, false), juce::FileBasedDocument::savedOk);
    juce::String meter;
    const auto saved = savedSections (song->getFile(), meter);

    const auto out = folder.getChildFile ("analysed");
    juce::ChildProcess p;
    ASSERT_TRUE (p.start (juce::StringArray { tool.getFullPathName(), "--only", "sections", wav.getFullPathName(),
                                              out.getFullPathName() },
                          juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = p.readAllProcessOutput();
    p.waitForProcessToFinish (120000);
    ASSERT_EQ (p.getExitCode(), 0u) << output;
    const auto analysed = analysedSections (out.getChildFile ("waltz.sections"));

    EXPECT_EQ (meter, "3/4");
    ASSERT_GE (saved.size(), 2u);
    ASSERT_EQ (saved.size(), analysed.size()) << out.getChildFile ("waltz.sections").loadFileAsString();
    for (size_t i = 0; i < saved.size(); ++i)
    {
        EXPECT_NEAR (saved[i].start, analysed[i].start, 0.002) << i;
        EXPECT_EQ (saved[i].label, analysed[i].label) << i;
        EXPECT_GE (saved[i].numBars, 1) << i << " " << saved[i].start << "-" << saved[i].end;
    }
    EXPECT_NEAR (saved.back().end, analysed.back().end, 0.05);
    // The form's boundaries, every 12 s, start sections.
    for (double boundary : { 12.0, 24.0, 36.0 })
        EXPECT_TRUE (std::any_of (saved.begin(), saved.end(), [boundary] (const Section& s) { return std::abs (s.start - boundary) < 0.6; }))
            << boundary;
}

// Silence and full-scale noise opened in the application: the chain says
// there is nothing to analyse and stores nothing, and so does every
// re-analysis the user asks for.
TEST_F (AnalysisChain, SilenceOrNoiseGetsNothingToAnalyseAndTheSongKeepsNothing)
{
    for (const auto& c : unanalysable::cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder.getChildFile (juce::String (c.what).replaceCharacter (' ', '-') + ".wav");
        ASSERT_TRUE (unanalysable::writeWav (file, c, 30.0, 11));
        prompt.asked.clear();
        const auto saidNothing = [this, &c] {
            int said = 0;
            for (const auto& asked : prompt.asked)
                if (asked.title == "Nothing to analyse" && asked.message.contains (c.reason))
                    ++said;
            return said;
        };
        const auto keptNothing = [this] {
            EXPECT_EQ (app->chordsModel.chordsTree.getNumChildren(), 0);
            EXPECT_EQ (app->chordsModel.key.get(), "-");   // no key
            EXPECT_TRUE (app->chordsModel.estimatedTuning.isUsingDefault());
            EXPECT_EQ (app->sectionsModel.getHierarchy().getNumChildren(), 0);
            EXPECT_EQ (app->sectionsModel.getSectionTimings().getNumChildren(), 0);
            const auto bars = app->beatsModel.bars();
            EXPECT_TRUE (bars == nullptr || bars->size() <= 1) << (bars != nullptr ? (int) bars->size() : 0) << " bar lines";
        };

        auto song = openAndAnalyse (file);
        ASSERT_NE (song, nullptr);
        EXPECT_EQ (saidNothing(), 1);
        keptNothing();
        EXPECT_TRUE (app->analyzers.areCommandsEnabled());
        EXPECT_TRUE (runUntil ([&] { return ! song->hasChangedSinceSaved(); }, 3000));

        // Each analysis asked for again says so and changes nothing.
        int said = 1;
        for (auto command : { CommandIDs::reAnalyzeBeats, CommandIDs::reAnalyzeChords, CommandIDs::reAnalyzeSections,
                              CommandIDs::reRunAllAlgorithms })
        {
            ASSERT_TRUE (invoke (command));
            EXPECT_TRUE (runUntil ([&] { return saidNothing() > said && app->analyzers.areCommandsEnabled()
                                                && ! app->analyzers.isBeatAnalysisRunning()
                                                && ! app->analyzers.isChordAnalysisRunning()
                                                && ! app->analyzers.isSectionAnalysisRunning(); }, 10000)) << command;
            said = saidNothing();
            keptNothing();
        }
        EXPECT_FALSE (song->getUndoManager().canUndo());

        // Nor does the saved song hold any result.
        ASSERT_EQ (song->save (false, false), juce::FileBasedDocument::savedOk);
        juce::String meter;
        EXPECT_TRUE (savedSections (song->getFile(), meter).empty());
        const auto text = song->getFile().loadFileAsString();
        EXPECT_FALSE (text.contains ("EstimatedTuning")) << text.substring (0, 2000);
    }
}

// Re-analyses into new tracks and into the song: each job is named after the
// track it fills, so its gauge shows on that track alone, and once it ends
// every track is enabled again.
TEST_F (AnalysisChain, EachReAnalysisShowsItsGaugeOnTheTrackItFillsAndLeavesTheTracksEnabled)
{
    auto song = openAndAnalyse (writeFormWav (folder.getChildFile ("form.wav"), "ABAB", 4));
    ASSERT_NE (song, nullptr);
    auto* area = app->workArea;
    ASSERT_NE (area, nullptr);
    auto* songBars = area->getBarTrack();
    auto* songChords = area->getMarkerTrack (WaveformWorkArea::chordTrack);
    auto* songSections = area->getMarkerTrack (WaveformWorkArea::sectionTrack);
    ASSERT_TRUE (songBars != nullptr && songChords != nullptr && songSections != nullptr);
    const std::vector<ProgressMonitorSite*> songSites { songBars, songChords, songSections };
    const auto gauges = [&songSites]
    {
        juce::StringArray shown;
        for (auto* site : songSites)
            if (site->getGauge() != nullptr)
                shown.add (juce::String (site->getTaskNameFilter()));
        return shown.joinIntoString (",");
    };
    const auto tracksEnabled = [&] { return songBars->isEnabled() && songChords->isEnabled() && songSections->isEnabled(); };
    const auto idle = [this]
    {
        return ! app->analyzers.isBeatAnalysisRunning() && ! app->analyzers.isChordAnalysisRunning()
               && ! app->analyzers.isSectionAnalysisRunning();
    };
    // The chain's own jobs showed on the song's tracks; their gauges go when they end.
    ASSERT_TRUE (runUntil ([&] { return gauges().isEmpty(); }, 3000)) << gauges();
    ASSERT_TRUE (tracksEnabled());

    struct Case
    {
        const char* what;
        juce::CommandID command;
        bool* newTrackFlag;
        ProgressMonitorSite* songSite;
    };
    const Case cases[] = {
        { "beats", CommandIDs::reAnalyzeBeats, &app->beatsModel.analyzeIntoNewTrack, songBars },
        { "chords", CommandIDs::reAnalyzeChords, &app->chordsModel.analyzeIntoNewTrack, songChords },
        { "sections", CommandIDs::reAnalyzeSections, &app->sectionsModel.analyzeIntoNewTrack, songSections },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // On a new track: the gauge is on the new track, none on the song's.
        *c.newTrackFlag = true;
        const int before = area->getNumReferenceTracks();
        ASSERT_TRUE (invoke (c.command));
        ASSERT_EQ (area->getNumReferenceTracks(), before + 1);
        auto* reference = area->getReferenceTrack (before)->getTrackComponent();
        auto* referenceSite = dynamic_cast<ProgressMonitorSite*> (reference);
        ASSERT_NE (referenceSite, nullptr);
        EXPECT_EQ (reference->getName(), juce::String (referenceSite->getTaskNameFilter()));
        EXPECT_NE (referenceSite->getGauge(), nullptr);
        EXPECT_FALSE (reference->isEnabled());
        EXPECT_EQ (gauges(), "");
        ASSERT_TRUE (runUntil (idle, 60000));
        EXPECT_TRUE (runUntil ([&] { return referenceSite->getGauge() == nullptr; }, 3000));
        EXPECT_TRUE (reference->isEnabled());
        EXPECT_TRUE (tracksEnabled());

        // Into the song: the gauge is on the song's own track, which is
        // enabled again when the analysis is done.
        *c.newTrackFlag = false;
        ASSERT_TRUE (invoke (c.command));
        EXPECT_EQ (gauges(), juce::String (c.songSite->getTaskNameFilter()));
        EXPECT_NE (c.songSite->getGauge(), nullptr);
        ASSERT_TRUE (runUntil (idle, 60000));
        EXPECT_TRUE (runUntil ([&] { return gauges().isEmpty(); }, 3000));
        EXPECT_TRUE (tracksEnabled());
    }
    window().setSize (1400, 1000);
    runFor (300);
    testenv::writePng (window().createComponentSnapshot (window().getLocalBounds(), true, 1.0f),
                       testenv::snapshotFile ("tuneforge-reference-tracks-window.png"));
}

// Label and beat files dropped on a song: chords in the Harte form draw a
// major triad without the major-seventh sign, the editor of a reference
// chord plays that chord, and a beat file whose first beat lies at 0 s
// starts with bar 1.
TEST_F (AnalysisChain, ImportedChordsAndBeatsShowAsWrittenOnTheirReferenceTracks)
{
    auto song = openAndAnalyse (writeDrumWav (folder.getChildFile ("drums.wav"), 12.0));
    ASSERT_NE (song, nullptr);
    auto* area = app->workArea;
    ASSERT_NE (area, nullptr);

    const auto lab = folder.getChildFile ("truth.lab");
    ASSERT_TRUE (lab.replaceWithText ("0 2 C:maj\n2 4 G:maj7\n4 6 A:min\n6 8 F:maj/3\n"));
    app->openFiles (lab);
    ASSERT_EQ (area->getNumReferenceTracks(), 1);
    auto* chords = dynamic_cast<ChordMarkerTrack*> (area->getReferenceTrack (0)->getTrackComponent());
    ASSERT_NE (chords, nullptr);
    ASSERT_EQ (chords->getNumMarkers(), 4);
    const auto codes = [] (const juce::String& text)
    {
        juce::StringArray out;
        for (auto c : text)
            out.add (juce::String ((int) c));
        return out.joinIntoString (" ");
    };
    EXPECT_EQ (codes (chords->getMarker (0)->getDisplayText()), codes ("C"));
    EXPECT_EQ (codes (chords->getMarker (1)->getDisplayText()), codes (juce::String::charToString ('G') + juce::String::charToString (44) + "7"));

    // Its edit window plays its own chords, whatever the song's chord track has selected.
    auto* songChords = area->getMarkerTrack (WaveformWorkArea::chordTrack);
    ASSERT_NE (songChords, nullptr);
    if (songChords->getNumMarkers() > 0)
        songChords->selectMarker (songChords->getMarker (0));
    chords->clearSelection();
    chords->selectMarker (chords->getMarker (2));
    auto* control = chords->editMarkerInDialog (chords->getSelectedMarkers(), 0);
    ASSERT_NE (control, nullptr);
    auto* editor = dynamic_cast<ChordLabelEditor*> (control->getLabelEditor());
    ASSERT_NE (editor, nullptr);
    // The buttons and the Play Chord row, nothing below them: its own
    // 495 x 319 and a margin of 10, however often the dialog is laid out.
    EXPECT_EQ (editor->getPreferredSize(), juce::Point<int> (495, 329));
    EXPECT_EQ (editor->getWidth(), 495);
    EXPECT_EQ (editor->getHeight(), 329);
    std::vector<juce::String> played;
    editor->playChord = [&played] (const juce::String& label, int) { played.push_back (label); };
    editor->m_playButton.setState (juce::Button::buttonDown);
    editor->m_playButton.setState (juce::Button::buttonNormal);
    EXPECT_EQ (played, (std::vector<juce::String> { "A:min", "" }));
    if (auto* dialog = chords->getEditDialog())
        testenv::writePng (dialog->createComponentSnapshot (dialog->getLocalBounds(), true, 1.0f),
                           testenv::snapshotFile ("tuneforge-reference-chord-editor.png"));
    control->closeEditor (false);
    ASSERT_TRUE (runUntil ([chords] { return chords->getEditDialog() == nullptr; }));

    // A numbered beat file starting on a downbeat at 0 s: bar 1 there, a bar 0 before it.
    const auto beats = folder.getChildFile ("truth.beats");
    juce::String text;
    for (int i = 0; i < 16; ++i)
        text << juce::String (i * 0.5, 1) << " " << (i % 4 + 1) << "\n";
    ASSERT_TRUE (beats.replaceWithText (text));
    app->openFiles (beats);
    ASSERT_EQ (area->getNumReferenceTracks(), 2);
    auto* reference = dynamic_cast<BarReferenceMarkerTrack*> (area->getReferenceTrack (1));
    ASSERT_NE (reference, nullptr);
    EXPECT_NE (dynamic_cast<BarTrack*> (reference->getTrackComponent()), nullptr);
    const auto list = reference->bars.bars();
    ASSERT_NE (list, nullptr);
    ASSERT_GE (list->size(), 5u);
    EXPECT_EQ ((*list)[0].bar, 0);
    EXPECT_FLOAT_EQ ((*list)[1].time, 0.0f);
    EXPECT_EQ ((*list)[1].bar, 1);
    EXPECT_FLOAT_EQ ((*list)[2].time, 2.0f);
    EXPECT_EQ ((*list)[2].bar, 2);

    app->viewAreaModel.SetVisibleRange ({ 0.0, 8.0 }, nullptr);
    window().setSize (1400, 1000);
    runFor (300);
    testenv::writePng (window().createComponentSnapshot (window().getLocalBounds(), true, 1.0f),
                       testenv::snapshotFile ("tuneforge-imported-reference-tracks.png"));
}
