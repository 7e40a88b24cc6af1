// The audio server going away while a song plays, in the running application
// on a JACK dummy server of the test's own: the application says the device
// is lost, stops counting the dead device as current, and reconnects when the
// server comes back, or tries again when Play is pressed.
#include "RunningAppFixture.h"

#include "audio/AudioEngine.h"
#include "audio/SongAudioPlayer.h"
#include "core/CommandIDs.h"
#include "support/JackServer.h"
#include "support/Snapshot.h"

#include <unistd.h>

class AudioServerLoss : public RunningApp
{
protected:
    void SetUp() override
    {
        if (! testenv::jackAvailable())
            GTEST_SKIP() << "needs JACK";
        // The server must be up before the application opens its device.
        ASSERT_TRUE (server.start()) << "no JACK server could be started";
        server.becomeDefault();
        RunningApp::SetUp();
    }

    void TearDown() override
    {
        RunningApp::TearDown();
        server.stop();
    }

    AudioEngine& engine() { return *app->getAudioEngine(); }
    SongAudioPlayer& player() { return *app->getPlayer(); }
    PlayState playState() { return app->transportModel.playState.get(); }
    bool invoke (juce::CommandID id) { return app->getCommandManager().invokeDirectly (id, false); }

    int lossMessages() const
    {
        int count = 0;
        for (const auto& asked : prompt.asked)
            count += asked.title == "Audio device was lost" ? 1 : 0;
        return count;
    }

    static juce::Component* findOnDesktop (const juce::String& name)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == name && c->isVisible())
                return c;
        return nullptr;
    }

    // True when the device plays: the song position moves on.
    bool positionMoves()
    {
        const double from = player().getPlayPositionSeconds();
        return runUntil ([&] { return player().getPlayPositionSeconds() > from + 0.3; }, 5000);
    }

    JackServer server { "tf-loss-" + juce::String ((int) getpid()) };
};

TEST_F (AudioServerLoss, PlaybackSaysTheDeviceIsLostAndResumesWhenTheServerReturns)
{
    ASSERT_TRUE (app->openAudioFile (writeTestWav (folder.getChildFile ("song.wav"), 120.0), false));
    ASSERT_TRUE (waitForSwitch());
    ASSERT_TRUE (runUntil ([this] { return app->audioModel.audioLength.get() > 119.9; }));
    ASSERT_NE (engine().getCurrentDevice(), nullptr);
    ASSERT_TRUE (invoke (CommandIDs::playResume));
    ASSERT_EQ (playState(), PlayState::playing);

    struct Loss
    {
        const char* how;
        bool abruptly;       // killed rather than quitting
        bool playWhileAway;  // the user presses Play before the server is back
    };
    const Loss losses[] { { "server quits", false, true }, { "server is killed", true, false } };
    int said = 0;
    for (const auto& loss : losses)
    {
        SCOPED_TRACE (loss.how);
        ASSERT_TRUE (positionMoves());

        server.stop (loss.abruptly);
        // Lost: said once, no device counts as current, and the song is not shown playing.
        EXPECT_TRUE (runUntil ([&] { return lossMessages() > said; }, 10000));
        EXPECT_EQ (engine().getCurrentDevice(), nullptr);
        EXPECT_TRUE (engine().hasNoAudioDevice());
        EXPECT_FALSE (engine().hasOpenDevice());
        EXPECT_EQ (playState(), PlayState::noAudioDevice);
        if (! loss.abruptly && ! prompt.asked.empty())
        {
            testenv::writeSnapshot (window(), testenv::snapshotFile ("tuneforge-acceptance/audio-device-lost.png"));
            // The message as the alert shows it.
            const auto& shown = prompt.asked.back();
            std::unique_ptr<juce::AlertWindow> alert (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
                shown.title, shown.message, "OK", {}, {}, juce::MessageBoxIconType::WarningIcon, 1, nullptr));
            testenv::writeSnapshot (*alert, testenv::snapshotFile ("tuneforge-acceptance/audio-device-lost-message.png"));
        }
        runFor (1500);
        EXPECT_EQ (lossMessages(), said + 1);
        said = lossMessages();
        const double frozen = player().getPlayPositionSeconds();

        if (loss.playWhileAway)
        {
            // The device cannot be reopened yet: the device settings open and ask
            // the user to reconnect it, and nothing plays.
            invoke (CommandIDs::playResume);
            juce::Component* dialog = nullptr;
            EXPECT_TRUE (runUntil ([&] { return (dialog = findOnDesktop ("Audio device was lost - Please reconnect")) != nullptr; }));
            EXPECT_EQ (engine().getCurrentDevice(), nullptr);
            EXPECT_EQ (playState(), PlayState::noAudioDevice);
            if (dialog != nullptr)
                dialog->exitModalState (0);
        }

        // The server comes back: the device is reopened and the song plays on from where it stopped.
        ASSERT_TRUE (server.start());
        ASSERT_TRUE (runUntil ([this] { return engine().getCurrentDevice() != nullptr; }, 15000));
        EXPECT_TRUE (engine().getCurrentDevice()->isOpen());
        EXPECT_GT (engine().getCurrentDevice()->getCurrentSampleRate(), 0.0);
        EXPECT_FALSE (engine().hasNoAudioDevice());
        EXPECT_TRUE (engine().getLostDeviceName().isEmpty());
        ASSERT_TRUE (runUntil ([this] { return playState() == PlayState::playing; }, 5000));
        EXPECT_TRUE (positionMoves());
        EXPECT_GE (player().getPlayPositionSeconds(), frozen);
    }
    EXPECT_EQ (lossMessages(), 2);
    invoke (CommandIDs::playResume);
    EXPECT_EQ (playState(), PlayState::paused);
}
