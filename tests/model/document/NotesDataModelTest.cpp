/*
 * Checks how a model answers time lookups over a tree of note markers, and how two models on one
 * tree share waveform summaries. makeNotes builds markers that carry just a start time, and
 * makeSummary builds summaries whose destruction can be counted. The lookup tests read the model
 * directly. The listener tests change a tree or a model and then compare what a recorder heard
 * with what the model now returns.
 */
#include "document/AudioThumbnailDataModel.h"
#include "core/Identifiers.h"
#include "document/NotesDataModel.h"

#include <gtest/gtest.h>

namespace
{
    // The models never look inside a summary: a counted token posing as one
    // is enough to follow its lifetime.
    struct Token
    {
        explicit Token (int& liveCount) : live (liveCount) { ++live; }
        ~Token() { --live; }
        int& live;
    };

    // The returned pointer shares ownership with the token but holds its address under another
    // type. Dropping the last copy therefore runs ~Token and lowers the count. Nothing may
    // dereference it as a WaveformDisplay.
    std::shared_ptr<WaveformDisplay> makeSummary (int& live)
    {
        auto token = std::make_shared<Token> (live);
        return std::shared_ptr<WaveformDisplay> (token, reinterpret_cast<WaveformDisplay*> (token.get()));
    }

    juce::ValueTree makeNotes (std::initializer_list<double> starts)
    {
        juce::ValueTree notes (IDs::Markers);
        for (auto s : starts)
        {
            juce::ValueTree marker (IDs::Marker);
            marker.setProperty (IDs::startTime, s, nullptr);
            notes.appendChild (marker, nullptr);
        }
        return notes;
    }
}

TEST (NotesDataModel, LookupsAroundThreeNotes)
{
    NotesDataModel model (makeNotes ({ 1.0, 2.0, 3.0 }));

    struct IndexCase { double time; int index; };
    // A note counts as reached slightly before its start: 1.999995 already gives index 1, while
    // 1.999 still gives 0. Before the first note the index is -1, and after the last it stays at
    // 2.
    for (auto c : { IndexCase { 0.5, -1 }, { 1.0, 0 }, { 1.999, 0 }, { 1.999995, 1 }, { 3.0, 2 }, { 10.0, 2 } })
        EXPECT_EQ (model.GetNoteIndexAtTime (c.time), c.index) << c.time;

    struct PrevCase { double time; bool stop; float expected; };
    // The search is strictly backwards, so 2.0 gives 1.0 and not itself. With no earlier note,
    // stop decides the result: true gives 0, false gives the first note's time.
    for (auto c : { PrevCase { 2.0, true, 1.0f }, { 2.5, true, 2.0f }, { 1.0, true, 0.0f }, { 1.0, false, 1.0f },
                    { 0.5, true, 0.0f }, { 0.5, false, 1.0f } })
        EXPECT_EQ (model.GetPreviousNoteTime (c.stop, c.time), c.expected) << c.time << " stop " << c.stop;

    struct NextCase { double time; float expected; };
    // At 3.0 there is no later note, and the last one is returned again.
    for (auto c : { NextCase { 2.0, 3.0f }, { 2.5, 3.0f }, { 3.0, 3.0f }, { 0.5, 1.0f } })
        EXPECT_EQ (model.GetNextNoteTime (c.time), c.expected) << c.time;

    EXPECT_EQ (model.GetNoteTime (-1), 0.0f);
    EXPECT_EQ (model.GetNoteTime (3), 0.0f);
}

TEST (NotesDataModel, NoNotesOrNoTree)
{
    for (auto tree : { juce::ValueTree (IDs::Markers), juce::ValueTree() })
    {
        NotesDataModel model (tree);
        EXPECT_EQ (model.GetNoteIndexAtTime (4.0), -1);
        EXPECT_EQ (model.GetPreviousNoteTime (false, 4.0), 0.0f);
        EXPECT_EQ (model.GetNextNoteTime (4.0), 0.0f);
        EXPECT_EQ (model.GetNoteTime (0), 0.0f);
    }
}

TEST (NotesDataModel, SetNotesTreeSharesTheSongsTreeAndTellsListeners)
{
    struct Recorder : NotesDataModel::Listener
    {
        juce::ValueTree got;
        juce::UndoManager* um = nullptr;
        void notesTreeChanged (juce::ValueTree& t, juce::UndoManager* u) override { got = t; um = u; }
    } recorder;

    NotesDataModel model (juce::ValueTree (IDs::Markers));
    model.listeners.add (&recorder);
    auto song = makeNotes ({ 4.0 });
    juce::UndoManager undo;
    model.SetNotesTree (song, &undo);

    EXPECT_EQ (recorder.got, song);
    EXPECT_EQ (recorder.um, &undo);
    // A tree node can have one parent only, so the marker is copied out of its temporary tree
    // before it is added. The model then finds 6.0 because it holds the same tree as song, not a
    // copy.
    song.appendChild (makeNotes ({ 6.0 }).getChild (0).createCopy(), nullptr);
    EXPECT_EQ (model.GetNextNoteTime (4.0), 6.0f);
}

TEST (AudioThumbnailDataModel, SummariesAreSharedThroughTheTree)
{
    struct Recorder : AudioThumbnailDataModel::Listener
    {
        int large = 0, small = 0;
        std::shared_ptr<WaveformDisplay> lastSmall;
        void largeThumbnailChanged (std::shared_ptr<WaveformDisplay>) override { ++large; }
        void smallThumbnailChanged (std::shared_ptr<WaveformDisplay> p) override { ++small; lastSmall = p; }
    } first, second;

    int live = 0;
    juce::ValueTree tree (IDs::AudioThumbnails);
    AudioThumbnailDataModel model (tree);
    model.listeners.add (&first);

    auto summary = makeSummary (live);
    model.largeThumbnail = summary;
    // Storing the same pointer again is not a change, so the count stays at 1.
    model.largeThumbnail = summary;
    EXPECT_EQ (first.large, 1);

    // A second model on the same tree starts with what is stored and hears later changes.
    AudioThumbnailDataModel overview (model.tree);
    overview.listeners.add (&second);
    EXPECT_EQ (overview.largeThumbnail.get(), summary);
    model.smallThumbnail = makeSummary (live);
    EXPECT_EQ (second.small, 1);
    EXPECT_EQ (second.lastSmall, model.smallThumbnail.get());
    EXPECT_EQ (first.small, 1);

    // Replacing a summary frees the old one once nobody holds it.
    const std::weak_ptr<WaveformDisplay> old = summary;
    // The local owner has to let go first, or the weak pointer could not expire when the tree's
    // value is replaced.
    summary.reset();
    model.largeThumbnail = makeSummary (live);
    EXPECT_TRUE (old.expired());
    EXPECT_EQ (overview.largeThumbnail.get(), model.largeThumbnail.get());

    // The recorders keep the small summary alive, so they must release it before the count means
    // anything. They are also declared before live and so outlive it.
    second.lastSmall.reset();
    first.lastSmall.reset();
    model.smallThumbnail = nullptr;
    // Three summaries were made: the first large one went when it was replaced, the small one with
    // the nullptr, which leaves 1.
    EXPECT_EQ (live, 1);   // only the current large summary is left
    EXPECT_EQ (overview.smallThumbnail.get(), nullptr);
}
