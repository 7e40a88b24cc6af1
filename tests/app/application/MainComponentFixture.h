// A main component on the application's registered models with a fixture
// song: bar lines every 2 s up to 20 s, then 3/4 bars 1.5 s apart; sections
// every 10 s, sub-sections every 5 s, note markers at 4, 8 and 16 s; 40 s of
// audio. Commands go through the application's command manager.
#pragma once

#include "application/MainComponent.h"
#include "application/TheApp.h"
#include "document/AppSettings.h"
#include "core/ExplicitCommandState.h"
#include "song/SongDocument.h"
#include "support/MessageLoop.h"
#include "support/TestSongHost.h"

#include <gtest/gtest.h>

// SetUp builds in dependency order: app first, then songHost on its models, song on songHost, and
// component last. TearDown releases in the reverse order, so nothing outlives what it was
// constructed from. A test changes state through the helpers below or directly on the models in
// app.
class MainComponentFixture : public MessageLoopTest
{
protected:
    static constexpr double audioLength = 40.0;

    void SetUp() override
    {
        // Runs before TheApp is constructed, so settings stored by an earlier run can't reach this
        // test.
        AppSettings::getDefaultFileOptions().getDefaultFile().deleteFile();
        app = std::make_unique<TheApp>();
        settings = app->GetAppSettings();
        app->registerModels();
        wireModels();

        songHost = std::make_unique<TestSongHost> (settings, app->models, app->analyzers);
        song = std::make_unique<SongDocument> (*songHost, app->audioModel, nullptr, 0);
        song->BindTree();
        // A song whose analyses have run: nothing more is requested.
        auto analyzers = song->getSongTree().getChildWithName (IDs::Analyzers);
        for (auto* id : { &IDs::computeSections, &IDs::computeChords, &IDs::computeBeats, &IDs::computeKey })
            analyzers.setProperty (*id, false, nullptr);

        // Made without the main window's settings argument; the commands use the application's.
        component = std::make_unique<MainComponent> (commands(), nullptr, nullptr, app->transportModel,
                                                     app->beatsModel, app->dspModel, app->viewAreaModel);
        // song.get() hands over only a pointer. The fixture keeps ownership, which is why TearDown
        // resets component before song.
        component->settings = settings;
        component->currentSong = song.get();
        component->setBounds (0, 0, 1280, 720);
        // Registration makes the command ids known to the manager. Naming component as first
        // target then sends each invocation to it directly, whatever has keyboard focus.
        commands().registerAllCommandsForTarget (component.get());
        commands().setFirstCommandTarget (component.get());

        // Comes last because it needs the models and also clears the undo history of song.
        loadFixtureSong();
    }

    void TearDown() override
    {
        // The manager holds a plain pointer to its first target, so it is cleared while component
        // still exists. It must also happen before app goes, since commands() reaches through app.
        commands().setFirstCommandTarget (nullptr);
        component.reset();
        song.reset();
        songHost.reset();
        app.reset();
        settings = nullptr;
    }

    // Both accessors dereference app, so they work only between its creation in SetUp and its
    // reset in TearDown.
    juce::ApplicationCommandManager& commands() { return app->getCommandManager(); }
    TransportModel& transport() { return app->transportModel; }

    // What start-up does beyond making the models; the models themselves
    // come connected from the application object.
    void wireModels()
    {
        app->transportModel.audioDeviceAvailable = true;
    }

    // Each marker ends where the next one starts, and the last ends at the given end. Starts 4, 8
    // and 16 with end 40 give A from 4 to 8, B from 8 to 16 and C from 16 to 40. An empty list of
    // starts gives a tree without children.
    static juce::ValueTree markerList (const juce::Identifier& type, std::initializer_list<double> starts, double end)
    {
        juce::ValueTree list (type);
        std::vector<double> s (starts);
        for (size_t i = 0; i < s.size(); ++i)
        {
            juce::ValueTree m (IDs::Marker);
            m.setProperty (IDs::startTime, s[i], nullptr);
            // The test on i + 1 keeps the last marker from reading past the vector.
            m.setProperty (IDs::endTime, i + 1 < s.size() ? s[i + 1] : end, nullptr);
            m.setProperty (IDs::markerText, juce::String::charToString ((juce::juce_wchar) ('A' + (int) i)), nullptr);
            list.appendChild (m, nullptr);
        }
        return list;
    }

    // Bar numbers count up by one from firstBar, whatever the spacing of the times.
    void setBars (const std::vector<float>& times, int firstBar = 0)
    {
        auto list = std::make_shared<BeatTimings>();
        for (size_t i = 0; i < times.size(); ++i)
            list->push_back ({ times[i], firstBar + (int) i, 1, 0 });
        app->beatsModel.setBarTimings (list, true, nullptr, true);
    }

    void loadFixtureSong()
    {
        app->audioModel.audioLength = audioLength;
        app->beatsModel.audioLength = audioLength;
        app->viewAreaModel.totalRange = juce::Range<double> (0.0, audioLength);
        app->viewAreaModel.SetVisibleRange ({ 0.0, audioLength }, nullptr);

        juce::ValueTree sigs (IDs::TimeSigs);
        sigs.appendChild (TimeSignatureDataModel::createTimeSignatureMarker ({ 0.0, 4, 4, 0, false }), nullptr);
        sigs.appendChild (TimeSignatureDataModel::createTimeSignatureMarker ({ 20.0, 3, 4, 10, false }), nullptr);
        app->timeSignatureModel.restoreTree (sigs, nullptr);

        std::vector<float> times;
        // Inclusive, so this adds 11 lines from 0 to 20 s. The next loop starts at 1 so as not to
        // repeat 20 s, and runs from 21.5 to 39.5 s, just inside the 40 s of audio.
        for (int i = 0; i <= 10; ++i)
            times.push_back (2.0f * (float) i);
        for (int i = 1; i <= 13; ++i)
            times.push_back (20.0f + 1.5f * (float) i);
        setBars (times);

        app->sectionsModel.setSectionTimings (markerList (IDs::SectionTimings, { 0, 10, 20, 30 }, audioLength), nullptr);
        app->sectionsModel.setSubSectionTimings (
            markerList (IDs::SubSectionTimings, { 0, 5, 10, 15, 20, 25, 30, 35 }, audioLength), nullptr);
        // Copies of a ValueTree share their data, so notesTree remains a handle on the list passed
        // to the model.
        notesTree = markerList (IDs::Markers, { 4, 8, 16 }, audioLength);
        app->notesModel.SetNotesTree (notesTree, nullptr);

        transport().playState = PlayState::paused;
        // Last step, so a test that counts or undoes steps starts from an empty history.
        song->getUndoManager().clearUndoHistory();
    }

    // Invokes a command as a key press would, straight through the manager.
    bool invoke (juce::CommandID id) { return commands().invokeDirectly (id, false); }

    // Goes to component itself and not through the manager, and asks for a definite on or off
    // state where invoke would only trigger the command.
    bool invokeWithState (juce::CommandID id, bool wanted)
    {
        return ExplicitCommandState::perform (*component, id, wanted);
    }

    void setPlayhead (double t) { transport().SetPlayheadTime (false, t); }
    // Gives the outer and inner regions the same range, then sets the flag. A test wanting them to
    // differ has to set them on the transport itself.
    void setLoop (float s, float e, bool looping = true)
    {
        transport().SetLoopRegion ({ s, e }, nullptr);
        transport().SetLoopInnerRegion ({ s, e }, nullptr);
        transport().isLooping = looping;
    }
    juce::Range<float> innerLoop() { return transport().loopInnerRegion.get(); }

    // The application's own.
    AppSettings* settings = nullptr;
    // Declared in construction order, so even implicit destruction would release component first
    // and app last.
    std::unique_ptr<TheApp> app;
    std::unique_ptr<TestSongHost> songHost;
    std::unique_ptr<SongDocument> song;
    std::unique_ptr<MainComponent> component;
    juce::ValueTree notesTree;
};
