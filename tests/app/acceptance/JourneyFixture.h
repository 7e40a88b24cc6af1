// What the acceptance journeys share: the running application with a restart,
// the device output level, the wait for the automatic analysis, component
// lookup, mouse events and pop-up menus, screenshots and hashes of the user's files.
#pragma once

#include "support/Snapshot.h"
#include "beats/AlgoController.h"
#include "application/MainComponent.h"
#include "app/application/RunningAppFixture.h"

#include "audio/SongAudioPlayer.h"
#include "rt/DspProcessor.h"
#include "core/CommandIDs.h"
#include "core/Identifiers.h"
#include "look/DialogPanelWithOkClose.h"
#include "look/ThemeColourTable.h"
#include "settings/SettingsDialog.h"
#include "support/ComponentSearch.h"
#include "support/JackCapture.h"
#include "views/WaveformWorkArea.h"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace journey
{
    // The first component of type T at or below root, depth first.
    template <typename T>
    T* findChild (juce::Component& root) { return testenv::findChild<T> (root); }

    // SHA-256 of every file below folder, by full path.
    inline std::map<juce::String, juce::String> hashTree (const juce::File& folder)
    {
        std::map<juce::String, juce::String> hashes;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
            hashes[entry.getFile().getFullPathName()] = juce::SHA256 (entry.getFile()).toHexString();
        return hashes;
    }

    // A mouse event at pos on c, as the main mouse source delivers it; during a
    // drag, down is where the button went down.
    inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods, int clicks = 1,
                                        std::optional<juce::Point<float>> down = {})
    {
        const auto now = juce::Time::getCurrentTime();
        const auto downAt = down.value_or (pos);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downAt, now,
                                 clicks, pos != downAt);
    }

    // The colour the look in force gives a theme colour index.
    inline juce::uint32 colourInForce (int index)
    {
        return juce::LookAndFeel::getDefaultLookAndFeel().findColour (ThemeColourTable::colourId (index)).getARGB();
    }

    // Start, end and text of a marker, as the song file and exported files hold them.
    struct Mark
    {
        double start, end;
        juce::String text;
        // Times pass through the files' text: equal to its precision.
        bool operator== (const Mark& o) const
        {
            return std::abs (start - o.start) < 1e-4 && std::abs (end - o.end) < 1e-4 && text == o.text;
        }
    };

    inline void PrintTo (const Mark& m, std::ostream* os)
    {
        *os << m.text << " " << m.start << ".." << m.end;
    }

    inline std::vector<Mark> marks (const juce::ValueTree& parent)
    {
        std::vector<Mark> out;
        for (const auto& m : parent)
            out.push_back ({ (double) m[IDs::startTime], (double) m[IDs::endTime], m[IDs::markerText].toString() });
        return out;
    }

    // The first component of type T in any window on the desktop.
    template <typename T>
    T* findOnDesktop()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* t = findChild<T> (*desktop.getComponent (i)))
                return t;
        return nullptr;
    }

    // The menu item titled text in the open pop-up menus (the newest first). A
    // dismissed menu's window lingers hidden until it is deleted; pressing its
    // items does nothing, so they are not taken.
    inline juce::AccessibilityHandler* openMenuItem (const juce::String& text)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            for (auto* child : desktop.getComponent (i)->getChildren())
                if (auto* handler = child->getAccessibilityHandler())
                    if (handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text
                        && child->isShowing())
                        return handler;
        return nullptr;
    }

    // Walks the open pop-up menu along path as a keyboard or screen-reader
    // user does: each sub-menu opened in turn, the last item chosen.
    // False when an item is missing or disabled.
    inline bool chooseFromOpenMenu (const juce::StringArray& path)
    {
        for (int i = 0; i < path.size(); ++i)
        {
            juce::AccessibilityHandler* item = nullptr;
            testenv::runMessageLoopUntil ([&] { return (item = openMenuItem (path[i])) != nullptr; }, 5000);
            if (item == nullptr || ! item->getComponent().isEnabled())
                return false;
            const bool last = i == path.size() - 1;
            const auto action = last ? juce::AccessibilityActionType::press : juce::AccessibilityActionType::showMenu;
            if (! item->getActions().invoke (action))
                return false;
        }
        testenv::runMessageLoopFor (50);
        return true;
    }

    // Opens a pop-up menu with open() and walks it along path, opening it again
    // if it was gone first: the framework closes an open menu when the
    // application loses the focus, as it may for a moment while the window
    // manager hands the focus to a window just opened.
    inline bool openAndChooseFromMenu (const std::function<void()>& open, const juce::StringArray& path)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            open();
            if (chooseFromOpenMenu (path))
                return true;
            testenv::runMessageLoopFor (200);
        }
        return false;
    }

    // The on-screen row of a list box (the component that takes its clicks), or nullptr.
    inline juce::Component* listRow (juce::ListBox& list, int row)
    {
        list.scrollToEnsureRowIsOnscreen (row);
        if (auto* content = list.getViewport() != nullptr ? list.getViewport()->getViewedComponent() : nullptr)
            for (auto* child : content->getChildren())
                if (child->isVisible() && list.getRowNumberOfComponent (child) == row)
                    return child;
        return nullptr;
    }

    // A left click on the centre of a component, as the mouse delivers it.
    inline void click (juce::Component& c)
    {
        const auto at = c.getLocalBounds().getCentre().toFloat();
        c.mouseDown (mouseEvent (c, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
        c.mouseUp (mouseEvent (c, at, {}));
    }

    // Screenshots go to tuneforge-acceptance/NAME.png in the run's snapshot folder, to be looked at.
    inline juce::File saveSnapshot (juce::Component& component, const juce::String& name)
    {
        const auto file = testenv::snapshotFile ("tuneforge-acceptance/" + name + ".png");
        testenv::writeSnapshot (component, file);
        return file;
    }
}

namespace journey
{
    // Watches the real-time processor from a thread of its own, so that a
    // message thread kept busy on a loaded machine cannot miss a short song.
    // A pass starts wherever the playhead jumps back; each holds how far the
    // playhead moved on and the loudest block heard while it moved.
    class PlayRecorder
    {
    public:
        struct Pass
        {
            double start = 0.0, furthest = 0.0;
            bool moved = false;
            float loudest = 0.0f;
        };

        explicit PlayRecorder (DspProcessor& p) : processor (p), thread ([this] { run(); }) {}
        ~PlayRecorder()
        {
            stopping = true;
            thread.join();
        }

        // The passes in which the playhead moved, in order.
        std::vector<Pass> playedPasses() const
        {
            const std::lock_guard<std::mutex> hold (lock);
            std::vector<Pass> played;
            for (const auto& p : passes)
                if (p.moved)
                    played.push_back (p);
            return played;
        }

    private:
        void run()
        {
            int last = -1;
            while (! stopping)
            {
                // The level is read after the position, so it is of a block at or
                // before it; the first 0.2 s of a pass leave out a block that may
                // still be the previous pass's.
                const int position = processor.getPosition();
                const float level = processor.getRmsLevel (0);
                const double seconds = position / (double) SongAudioPlayer::songSampleRate;
                {
                    const std::lock_guard<std::mutex> hold (lock);
                    if (passes.empty() || position < last)
                        passes.push_back ({ seconds, seconds, false, 0.0f });
                    else if (position > last)
                    {
                        auto& pass = passes.back();
                        pass.moved = true;
                        pass.furthest = seconds;
                        if (seconds > pass.start + 0.2)
                            pass.loudest = std::max (pass.loudest, level);
                    }
                }
                last = position;
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        }

        DspProcessor& processor;
        mutable std::mutex lock;
        std::vector<Pass> passes;
        std::atomic<bool> stopping { false };
        std::thread thread;
    };
}

class Journey : public RunningApp
{
protected:
    MainComponent& main() { return *window().getMainComponent(); }

    // A command as its menu item or key runs it.
    bool invoke (juce::CommandID id) { return app->getCommandManager().invokeDirectly (id, false); }

    // A key as the main window's key mappings take it.
    bool press (const juce::KeyPress& key)
    {
        return app->getCommandManager().getKeyMappings()->keyPressed (key, window().getMainComponent());
    }

    // The pop song of the journeys, opened through File > Open audio file and
    // analysed; nullptr where a step fails.
    std::shared_ptr<SongDocument> openPopSong (const juce::String& name = "pop")
    {
        const auto mp3 = folder.getChildFile (name + ".mp3");
        if (! testenv::dataDir().getChildFile ("acceptance/pop_c_120.mp3").copyFileTo (mp3))
            return nullptr;
        prompt.fileAnswers.push_back (mp3);
        if (! invoke (CommandIDs::openAudioFile) || ! waitForSwitch() || ! waitForAnalysis())
            return nullptr;
        runFor (200);
        return current();
    }

    // Separation with the small exact test model instead of the shipped one.
    void useTestModel()
    {
        const auto resources = folder.getChildFile ("Resources");
        resources.createDirectory();
        ASSERT_TRUE (testenv::dataDir().getChildFile ("stems/gain_assets4.dat").copyFileTo (resources.getChildFile ("assets4.dat")));
        app->stemsModel.options.resourcesDir = resources.getFullPathName();
    }

    // The chord and section tracks shown, as their View menu items show them.
    void showChordAndSectionTracks()
    {
        auto* area = app->workArea;
        ASSERT_NE (area, nullptr);
        for (auto [type, command] : { std::pair { (int) WaveformWorkArea::chordTrack, CommandIDs::toggleChordTrack },
                                      std::pair { (int) WaveformWorkArea::sectionTrack, CommandIDs::toggleSectionTrack } })
            if (! area->isTrackVisible (type))
                invoke (command);
        runFor (200);
    }

    // Closes the application as the user does and starts it again in the same
    // home, settings and song folders; whileClosed runs in between.
    void restart (const std::function<void()>& whileClosed = {})
    {
        app->shutdown();
        app.reset();
        if (whileClosed)
            whileClosed();
        app = std::make_unique<TheApp>();
        app->initialise ({});
        app->cancelPendingUpdate();
        ASSERT_NE (app->getMainWindow(), nullptr);
        app->getCommandManager().setFirstCommandTarget (window().getMainComponent());
    }

    // The settings window, opened by its command as the menu and its keys do.
    juce::DialogWindow* openSettings()
    {
        EXPECT_TRUE (app->getCommandManager().invokeDirectly (CommandIDs::settings, false));
        juce::DialogWindow* dialog = nullptr;
        runUntil ([&] { return (dialog = SettingsDialog::getOpenDialog()) != nullptr && dialog->isShowing(); });
        return dialog;
    }

    // Clicks the settings page's tab; the page once it shows, else nullptr.
    juce::Component* showSettingsPage (juce::DialogWindow& dialog, int index)
    {
        auto* tabs = journey::findChild<juce::TabbedComponent> (dialog);
        if (tabs == nullptr)
            return nullptr;
        tabs->getTabbedButtonBar().getTabButton (index)->triggerClick();
        runUntil ([&] { return tabs->getCurrentTabIndex() == index; });
        auto* page = tabs->getCurrentContentComponent();
        return page != nullptr && page->isShowing() ? page : nullptr;
    }

    // Ok or Cancel clicked on a dialog built on DialogPanelWithOkClose; true once it has gone.
    bool closeDialog (juce::DialogWindow& dialog, bool ok)
    {
        auto* panel = journey::findChild<DialogPanelWithOkClose> (dialog);
        if (panel == nullptr)
            return false;
        juce::Component::SafePointer<juce::DialogWindow> gone (&dialog);
        (ok ? panel->okButton : panel->cancelButton).triggerClick();
        return runUntil ([&] { return gone == nullptr || ! gone->isShowing(); });
    }

    // Connects capture to what the application plays into the JACK server
    // (its audio device closed and opened again, so its client is told
    // apart) and waits until the device is back. False where either fails.
    bool connectCapture (JackCapture& capture)
    {
        auto& transport = app->transportModel;
        return capture.connect ([this]
               {
                   auto* devices = app->getAudioEngine()->getDeviceManager();
                   devices->closeAudioDevice();
                   devices->restartLastAudioDevice();
               })
            && runUntil ([&] { return transport.audioDeviceAvailable.load() && transport.playState.get() != PlayState::noAudioDevice; }, 10000);
    }

    // The automatic analysis of a newly opened song pushes undo steps and a
    // tempo: edits and checks wait until it is over.
    bool waitForAnalysis (int timeoutMs = 120000)
    {
        auto song = current();
        return song != nullptr
            && runUntil ([&] { return song->getAlgoController() != nullptr; }, 20000)
            && runUntil ([&] { return ! song->getAlgoController()->running; }, timeoutMs);
    }
};
