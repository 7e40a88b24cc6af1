// The whole application object in this test process: started as at launch
// (settings, models, audio on the test's JACK server or none, main window),
// without the post-start steps, and shut down after each test.
#pragma once

#include "application/MainComponent.h"
#include "application/MainWindow.h"
#include "application/TheApp.h"
#include "audio/SongAudioPlayer.h"
#include "document/AppSettings.h"
#include "rt/DspProcessor.h"
#include "song/SongDocument.h"

#include "support/MessageLoop.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"
#include "support/TestWav.h"

#include "settings/VersionServiceClient.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <cmath>

class RunningApp : public MessageLoopTest
{
protected:
    void SetUp() override
    {
        if (! testenv::displayAvailable())
            GTEST_SKIP() << "no display";
        folder = testenv::makeTempFolder ("running-app");
        // The start-up version check must not reach out: nothing listens there.
        VersionServiceClient::setServiceAddressForTests ("http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort()));
        app = std::make_unique<TheApp>();
        app->initialise ({});
        // The post-start steps (tip, last song) run only where a test asks for them.
        app->cancelPendingUpdate();
        ASSERT_NE (app->getMainWindow(), nullptr);
        app->getCommandManager().setFirstCommandTarget (window().getMainComponent());
        app->GetAppSettings()->settingsTree.setProperty (IDs::OnAudioSongLoadedStartPlaying, false, nullptr);
    }

    void TearDown() override
    {
        if (app != nullptr)
        {
            app->shutdown();
            app.reset();
        }
    }

    MainWindow& window() { return *app->getMainWindow(); }
    std::shared_ptr<SongDocument> current() { return window().getCurrentSongDocument(); }

    bool waitForSwitch() { return runUntil ([this] { return ! window().isSongPending(); }); }

    // A new song for a new WAV of the given length, loaded.
    std::shared_ptr<SongDocument> openSong (const juce::String& name, double seconds = 1.0)
    {
        EXPECT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile (name + ".wav"), seconds), false));
        EXPECT_TRUE (waitForSwitch());
        return current();
    }

    // The mean RMS of the first output channel over about 600 ms of playing.
    float outputLevel()
    {
        auto& processor = app->getPlayer()->getProcessor();
        runFor (300);   // the meter settles on the new level
        float sum = 0.0f;
        for (int i = 0; i < 10; ++i)
        {
            runFor (30);
            sum += processor.getRmsLevel (0);
        }
        return sum / 10.0f;
    }

    // The level once a change has reached the output. Under load the device
    // may play late, and a fixed wait reads the level from before the change;
    // a song for this plays on for about ten seconds more.
    float outputLevelNear (float target, float reference)
    {
        float level = outputLevel();
        for (int tries = 0; tries < 15 && std::abs (level / reference - target) >= 0.08f; ++tries)
            level = outputLevel();
        return level;
    }

    juce::File folder;
    ScriptedPrompt prompt;
    ScopedUserPrompt scopedPrompt { prompt };
    std::unique_ptr<TheApp> app;
};
