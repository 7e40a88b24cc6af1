/*
 * Checks that reference tracks get the right kind of visible track and that this track follows its
 * model. Importing a label file makes Analyzers call the host, whose callbacks pass the new
 * reference track to the ReferenceTrackBuilder for its component and store the track in added. The
 * tests then work on that component: they count and tidy its markers, or replace the tree in the
 * model behind it. SetUp must have connected the host callbacks before the first import.
 */
#include "core/ProgressMonitoredThreadPool.h"
#include "analyzer/ReferenceTrackBuilder.h"
#include "support/TestStemsLink.h"
#include "support/TestTransportHost.h"
#include "support/TestViewSettings.h"
#include "support/TestMarkerTrackHost.h"
#include "support/TestModelNeighbours.h"

#include "analyzer/Analyzers.h"
#include "beats/BarReferenceMarkerTrack.h"
#include "beats/ChordReferenceMarkerTrack.h"
#include "beats/ExtraSectionMarkerTrack.h"
#include "audio/AudioDataModel.h"
#include "document/AudioThumbnailDataModel.h"
#include "document/TransportModel.h"
#include "document/ViewAreaDataModel.h"
#include "core/DataModelStore.h"
#include "core/Identifiers.h"
#include "look/AppLookAndFeel.h"
#include "markers/ChordMarker.h"
#include "markers/ChordMarkerTrack.h"
#include "markers/SectionMarker.h"
#include "markers/SectionMarkerTrack.h"
#include "music/BeatsDataModel.h"
#include "music/ChordsDataModel.h"
#include "core/UserPrompt.h"
#include "support/MessageLoop.h"
#include "support/TestAnalysisHost.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"
#include "support/Snapshot.h"

// Label files imported onto reference tracks, shown by the track kinds of the
// song's own chord and section tracks, over bars every 2 s of a 40 s song.
class ReferenceTrackBuilderTest : public MessageLoopTest
{
public:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once and the test body does not run, so nothing below
        // is needed on a machine without a display.
        if (! testenv::displayAvailable())
            GTEST_SKIP() << "no display";
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        view.totalRange = juce::Range<double> (0.0, 40.0);
        view.visibleRange = juce::Range<double> (0.0, 40.0);
        view.visibleLength = 40.0;
        bars.audioLength = 40.0;
        auto list = std::make_shared<BeatTimings>();
        // Twenty-one entries, as the bar line at the song's end, 40 s, is included.
        for (int i = 0; i <= 20; ++i)
            list->push_back ({ (float) i * 2.0f, i, 1, 0 });
        bars.setBarTimings (list, false, nullptr, false);
        audio.audioLength = 40.0;
        models.Add ("Audio", audio);
        models.Add ("Bars", bars);
        // The type argument is spelled out so that the test's chord model is stored as a
        // ChordsDataModel and not under its own type.
        models.Add<ChordsDataModel> ("Chords", songChords);
        barHost.store = &models;
        barHost.appTree = settingsTree;

        // Imports and tidying write to this one history, which lets the tests undo them from
        // outside.
        host.undo = &undo;
        host.onAddTrack = [this] (std::shared_ptr<ExtraMarkerTrack> t, const juce::String&) { added.push_back (t); };
        host.onMakeChordTrack = [this] (ChordReferenceMarkerTrack& t) { builder.makeChordTrack (t); };
        host.onMakeSectionTrack = [this] (ExtraSectionMarkerTrack& t) { builder.makeSectionTrack (t); };
        host.onMakeBarTrack = [this] (BarReferenceMarkerTrack& t) { builder.makeBarTrack (t); };

        folder = juce::File::createTempFile ("reference-tracks");
        folder.createDirectory();
    }

    void TearDown() override
    {
        // The tracks go first, while the look and feel and the models they were built on still
        // exist. The default look and feel is then reset before the member it points to is
        // destroyed.
        added.clear();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        folder.deleteRecursively();
    }

    // Imports one label file and returns the component built for it, or null if the import is
    // refused, if it does not add exactly one track, or if the component is not a MarkerTrack. The
    // pointer does not own anything: the component belongs to the reference track held in added.
    MarkerTrack* importLabels (const char* name, const char* text)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        const auto before = added.size();
        if (! analyzers.importLabFile (file) || added.size() != before + 1)
            return nullptr;
        auto* track = dynamic_cast<MarkerTrack*> (added.back()->getTrackComponent());
        // 800 pixels over the 40 s visible range come to 20 pixels a second.
        if (track != nullptr)
            track->setBounds (0, 0, 800, 40);
        return track;
    }

    // Start times with one decimal, read from the tree behind the track rather than from its
    // marker components.
    juce::String starts (const MarkerTrack& track) const
    {
        juce::StringArray out;
        for (const auto& m : track.getMarkerParent())
            out.add (juce::String ((double) m[IDs::startTime], 1));
        return out.joinIntoString (" ");
    }

    AppLookAndFeel lookAndFeel;
    juce::ValueTree settingsTree { IDs::AppSettings };
    TransportModel transport { noTransportHost(), juce::ValueTree (IDs::Transport), {}, noLoopGrids(), noLoopGrids(), noLoopGrids() };
    ViewAreaDataModel view { juce::ValueTree (IDs::WaveView), transport, defaultViewSettings() };
    AudioThumbnailDataModel thumbnails { juce::ValueTree (IDs::AudioThumbnails) };
    ProgressMonitoredThreadPool audioLoadPool;
    AudioDataModel audio { thumbnails, audioLoadPool, noStemsLink() };
    TimeSignatureDataModel signatures;
    BeatsDataModel bars { signatures };
    TestChordsModel songChords;
    DataModelStore models;
    juce::UndoManager undo;
    TestBarTrackHost barHost;
    TestAnalysisHost host { models };
    // No analysis steps are supplied, since these tests only import files.
    Analyzers analyzers { host, {} };
    ReferenceTrackBuilder builder { view, transport, bars, host, barHost };
    ScriptedPrompt prompt;
    ScopedUserPrompt scopedPrompt { prompt };
    std::vector<std::shared_ptr<ExtraMarkerTrack>> added;
    juce::File folder;
};

TEST_F (ReferenceTrackBuilderTest, LabelImportsAreShownByTheirTrackKinds)
{
    auto* chordTrack = importLabels ("song.lab", "0 4.3 C\n4.3 10 G:maj\n10 40 A:min\n");
    // A dynamic_cast of a null pointer gives null, so a failed import stops the test here as well
    // as a wrong track kind does.
    ASSERT_NE (dynamic_cast<ChordMarkerTrack*> (chordTrack), nullptr);
    ASSERT_EQ (chordTrack->getNumMarkers(), 3);
    EXPECT_NE (dynamic_cast<ChordMarker*> (chordTrack->getMarker (1)), nullptr);

    auto* sectionTrack = importLabels ("song.sections", "0 7.1 Intro\n7.1 20.8 Verse\n20.8 40 Chorus\n");
    auto* sections = dynamic_cast<SectionMarkerTrack*> (sectionTrack);
    ASSERT_NE (sections, nullptr);
    ASSERT_EQ (sections->getNumMarkers(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE (dynamic_cast<SectionMarker*> (sections->getMarker (i)), nullptr) << i;
    // 21.0 lies just past the start at 20.8, so the lookup must already give the last section.
    EXPECT_EQ (sections->sectionAt (21.0)->markerText.get(), "Chorus");

    // Sections tidy onto bar lines, whatever resolution is asked, as one step of the song's history.
    sections->tidyUpTimings ((int) SnappingValue::Beat, true);
    EXPECT_EQ (starts (*sections), "0.0 8.0 20.0");
    EXPECT_EQ (undo.getUndoDescription(), "Tidy up timings");
    undo.undo();
    EXPECT_EQ (starts (*sections), "0.0 7.1 20.8");
    EXPECT_DOUBLE_EQ ((double) sections->getMarkerParent().getChild (2)[IDs::endTime], 40.0);

    // The picture is for looking at; no expectation reads it.
    const auto image = sections->createComponentSnapshot (sections->getLocalBounds(), true, 1.0f);
    testenv::writePng (image, testenv::snapshotFile ("tuneforge-reference-section-track.png"));
}

TEST_F (ReferenceTrackBuilderTest, AReferenceTrackShowsTheMarkersAnAnalysisPutsInItsModel)
{
    auto* chordTrack = importLabels ("first.lab", "0 10 C\n10 40 G\n");
    ASSERT_NE (chordTrack, nullptr);
    // The reference stays valid after the second import. The vector may move its shared pointers
    // when it grows, but not the tracks they point to.
    auto& chordReference = dynamic_cast<ChordReferenceMarkerTrack&> (*added.back());
    juce::ValueTree analysed (IDs::Chords);
    for (auto [start, label] : { std::pair { 0.0, "A:min" }, std::pair { 8.0, "F" }, std::pair { 16.0, "C" }, std::pair { 24.0, "G" } })
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::endTime, start + 8.0, nullptr);
        m.setProperty (IDs::markerText, label, nullptr);
        analysed.appendChild (m, nullptr);
    }
    // The model receives a whole new tree instead of changes to the old one. The component has to
    // switch over to it, going from the two imported markers to four.
    chordReference.chords.setChordsTree (analysed, &undo);
    EXPECT_EQ (chordTrack->getNumMarkers(), 4);
    // ValueTree equality means the same underlying data, so a copy with equal markers would not
    // pass.
    EXPECT_EQ (chordTrack->getMarkerParent(), chordReference.chords.chordsTree);

    auto* sectionTrack = importLabels ("first.sections", "0 20 Intro\n20 40 Verse\n");
    ASSERT_NE (sectionTrack, nullptr);
    auto& sectionReference = dynamic_cast<ExtraSectionMarkerTrack&> (*added.back());
    juce::ValueTree sections (IDs::SectionTimings);
    for (auto [start, label] : { std::pair { 0.0, "A" }, std::pair { 10.0, "B" }, std::pair { 30.0, "A" } })
    {
        juce::ValueTree m (IDs::Marker);
        m.setProperty (IDs::startTime, start, nullptr);
        m.setProperty (IDs::markerText, label, nullptr);
        sections.appendChild (m, nullptr);
    }
    // This replacement bypasses the undo history, unlike the chord one above, and its markers have
    // no end times. The track must still show all three.
    sectionReference.sections.setSectionTimings (sections, nullptr);
    EXPECT_EQ (sectionTrack->getNumMarkers(), 3);
    EXPECT_EQ (sectionTrack->getMarkerParent(), sectionReference.sections.getSectionTimings());
}
