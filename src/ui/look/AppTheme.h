// The current colour theme: a "ColorTheme" tree of 26 named colours that is
// read from ".theme" files and applied to the application's look-and-feel.
#pragma once

#include <JuceHeader.h>
#include "look/ThemeColourTable.h"

class AppLookAndFeel;

class AppTheme : public juce::ValueTree::Listener
{
public:
    // The colours go to `lookAndFeel`, or to the default look-and-feel when it
    // is an AppLookAndFeel and none is given.
    explicit AppTheme (AppLookAndFeel* lookAndFeel = nullptr);
    ~AppTheme() override;

    // Builds the tree with the default font, scheme 1 and the look-and-feel's
    // current theme colours, then starts listening (so building applies nothing).
    void initialiseTree (const juce::LookAndFeel& lookAndFeel);

    static juce::Font getDefaultFont();
    juce::Value getColourAsValue (const juce::String& name);
    juce::StringArray getColourNames() const;
    void applyThemeColours();
    bool loadFromXml (const juce::XmlElement& xml);
    bool loadTheme (const juce::String& name);
    // The themes folder, created and filled with the built-in themes when missing.
    juce::File getThemesFolder();
    void scanThemeFiles();

    // The theme an empty "ThemeFilename" stands for. Older settings that named
    // "Tune Forge.theme" as their default have that name cleared on migration,
    // so they start with this one too.
    static constexpr const char* defaultThemeFile = "Orange Crush.theme";

    // Start-up: the named theme file (the default one when the name is
    // empty), else the fallback theme from memory. Nothing is written to disk.
    void loadStartupTheme (const juce::String& themeFilename);

    // Writes the tree as a ".theme" file (the extension is forced), through a
    // temporary file in the same folder. Returns false when nothing was written.
    bool saveToFile (const juce::File& file) const;

    // The themes folder used when none was set: "themes" beside the settings file.
    static juce::File getDefaultThemesFolder();
    void setThemesFolder (const juce::File& folder) { themesFolder = folder; }

    // Unpacks the built-in themes archive into `folder` (created when missing);
    // files of the same names are left alone, as the user may have edited them.
    static void installBuiltInThemes (const juce::File& folder);
    // The theme file that a name from the settings refers to, or an invalid
    // File when the name is not a plain file name.
    static juce::File themeFileFor (const juce::File& folder, const juce::String& name);
    static const juce::String& getFallbackThemeText();

    juce::ValueTree themeTree { "ColorTheme" };
    bool m_loadingTheme = false;
    juce::Array<juce::File> themeFiles;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override;
    void valueTreeParentChanged (juce::ValueTree&) override;
    void valueTreeRedirected (juce::ValueTree&) override;

private:
    AppLookAndFeel* const lookAndFeel;   // null: the default look-and-feel's, when it is an AppLookAndFeel
    juce::File themesFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppTheme)
};
