// Where the lyric dialogs keep their window positions and folders (the
// settings' "AppSettings" tree) and which window they open over. The
// application fills it at start-up; tests fill their own.
#pragma once

#include <JuceHeader.h>
#include <functional>

struct LyricDialogHost
{
    static inline juce::ValueTree settings;
    static inline std::function<juce::Component*()> mainWindow;

    static juce::Component* getMainWindow() { return mainWindow ? mainWindow() : nullptr; }

    // Opens a lyric dialog window over the main window, owning its panel.
    static juce::DialogWindow* openWindow (juce::Component* panel, const juce::String& title, bool resizable)
    {
        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = title;
        options.content.setOwned (panel);
        options.componentToCentreAround = getMainWindow();
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = false;
        options.resizable = resizable;
        return options.create();
    }

    // A stored "x y w h" state moves the window but keeps the given size; any
    // other stored text is returned unchanged.
    static juce::String keepSize (const juce::String& state, int width, int height)
    {
        juce::StringArray parts;
        parts.addTokens (state, " \n\t", {});
        parts.removeEmptyStrings();
        parts.trim();
        if (parts.size() == 4)
        {
            parts.set (2, juce::String (width));
            parts.set (3, juce::String (height));
        }
        return parts.joinIntoString (" ");
    }
};
