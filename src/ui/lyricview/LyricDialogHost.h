// What the lyric dialogs and views need of the application: where they keep
// their window positions, folders and view choices (the settings' "AppSettings"
// tree) and which window they open over. The application implements it and
// hands it to each dialog and view it makes.
#pragma once

#include <JuceHeader.h>
#include "look/DialogLaunch.h"

class LyricDialogHost
{
public:
    virtual ~LyricDialogHost() = default;

    virtual juce::ValueTree lyricDialogSettings() = 0;
    // The window dialogs open over; nullptr centres them on the screen.
    virtual juce::Component* dialogParent() = 0;

    // Opens a lyric dialog window over the main window, owning its panel.
    juce::DialogWindow* openWindow (juce::Component* panel, const juce::String& title, bool resizable)
    {
        DialogLaunch options (title, panel, dialogParent());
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
