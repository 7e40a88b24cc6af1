// A machine whose desktop cannot open a folder or a web page: the musician who
// asks for one is told so, whether the opener is missing or finds no program.
#include "RunningAppFixture.h"

#include "core/CommandIDs.h"

#include <cstdlib>

namespace
{
    // The desktop of a bare test machine, whatever the one the tests run from:
    // no desktop environment, no browser, no program for folders.
    struct BareDesktop
    {
        BareDesktop()
        {
            for (auto* name : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                                "XDG_DATA_DIRS", "BROWSER" })
                if (const char* value = std::getenv (name))
                    saved.emplace_back (name, value);
                else
                    saved.emplace_back (name, std::nullopt);
            for (auto* name : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID" })
                unsetenv (name);
            emptyData = testenv::makeTempFolder ("no-applications");
            setenv ("XDG_DATA_DIRS", emptyData.getFullPathName().toRawUTF8(), 1);
            setenv ("BROWSER", "/bin/false", 1);
        }
        ~BareDesktop()
        {
            for (auto& [name, value] : saved)
                if (value)
                    setenv (name.c_str(), value->c_str(), 1);
                else
                    unsetenv (name.c_str());
        }
        std::vector<std::pair<std::string, std::optional<std::string>>> saved;
        juce::File emptyData;
    };
}

class FailedOpenInApp : public RunningApp
{
protected:
    bool invoke (juce::CommandID id) { return app->getCommandManager().invokeDirectly (id, false); }

    // The warnings the user was shown about opens that failed.
    std::vector<ScriptedPrompt::Asked> openWarnings() const
    {
        std::vector<ScriptedPrompt::Asked> found;
        for (const auto& a : prompt.asked)
            if (a.title == "Cannot Open")
                found.push_back (a);
        return found;
    }
};

TEST_F (FailedOpenInApp, ShowInFolderAndHelpPagesTellTheUserWhenNothingOpens)
{
    BareDesktop desktop;
    auto song = openSong ("reveal", 1.0);
    ASSERT_NE (song, nullptr);
    ASSERT_EQ (song->save (false, false), juce::FileBasedDocument::savedOk);

    struct Case
    {
        juce::CommandID command;
        juce::String shows;
    };
    for (const auto& c : { Case { CommandIDs::showSongInFinder, song->getFile().getParentDirectory().getFullPathName() },
                           Case { CommandIDs::showAudioInFinder, folder.getFullPathName() },
                           Case { CommandIDs::documentation, "https://" } })
    {
        prompt.asked.clear();
        ASSERT_TRUE (invoke (c.command)) << c.command;
        EXPECT_TRUE (runUntil ([this] { return ! openWarnings().empty(); }, 20000)) << c.command;
        const auto warnings = openWarnings();
        ASSERT_EQ (warnings.size(), 1u) << c.command;
        EXPECT_TRUE (warnings[0].message.contains (c.shows)) << warnings[0].message;
        EXPECT_TRUE (warnings[0].message.contains ("xdg-open")) << warnings[0].message;
    }
}
