/*
 * Loads, edits, saves and unpacks colour themes and checks the outcome in two places: the theme's
 * own tree, which keeps colours as text, and the look and feel, which holds the colours in use.
 * The fixture points an AppTheme at a themes folder that does not exist yet and fills the tree
 * with defaults; asking for the folder creates it with the built-in files. Tests that add files of
 * their own therefore ask for it first. Other tests compare the built-in files with their sources
 * and with the form the XML writer produces.
 */
#include "LookTestSupport.h"
#include "look/AppTheme.h"

using TC = ThemeColourTable;

namespace
{
    juce::File themeSources() { return testenv::dataDir().getParentDirectory().getParentDirectory().getChildFile ("tools/themes"); }

    // Writes the XML with the default format. A text that equals its own rewrite is in exactly the
    // form the writer produces.
    juce::String rewrite (const juce::XmlElement& xml)
    {
        juce::MemoryOutputStream out;
        xml.writeTo (out, {});
        return out.toString();
    }

    // The order matters: entry i belongs to rows[i] in the test of the file format, so a new theme
    // goes to the same position in both tables.
    const char* const builtInThemes[] = { "A Whiter Shade of Pale", "Black and Blue", "BTW which ones pink",
                                          "Dancing in the Dark", "Green Manalishi", "In the Navy", "Lights",
                                          "Orange Crush", "Prism", "Purple Glaze", "Purple Rain", "Red Hot Chilli",
                                          "Tune Forge", "Tangerine" };

    // The null line ending leaves the text's own line ends alone. A failed assertion here ends
    // this helper, not the test that called it.
    void writeText (const juce::File& f, const juce::String& text) { ASSERT_TRUE (f.replaceWithText (text, false, false, nullptr)); }
}

class AppThemeTest : public LookTest
{
protected:
    void SetUp() override
    {
        LookTest::SetUp();
        // One level below the temporary folder, so a test can place a file beside the themes
        // folder without leaving its own area.
        folder = testenv::makeTempFolder ("themes").getChildFile ("themes");
        theme = std::make_unique<AppTheme> (lnf.get());
        theme->setThemesFolder (folder);
        theme->initialiseTree (*lnf);
    }
    void TearDown() override
    {
        // The theme was given a plain pointer to the look and feel, so it goes before the base
        // class cleans up.
        theme.reset();
        LookTest::TearDown();
    }

    // The text as stored in the tree, whose letter case depends on its source; applied() gives the
    // resulting colour instead.
    juce::String colourText (const juce::String& name) { return theme->getColourAsValue (name).toString(); }
    juce::Colour applied (int index) { return lnf->findColour (TC::colourId (index)); }

    juce::File folder;
    std::unique_ptr<AppTheme> theme;
};

TEST_F (AppThemeTest, BuiltTreeHoldsDefaultsInDefinitionOrderAndAppliesNothing)
{
    EXPECT_EQ (theme->themeTree.getType().toString(), "ColorTheme");
    EXPECT_EQ (theme->themeTree["UiFontName"].toString(), "Roboto; 13.0");
    EXPECT_EQ ((int) theme->themeTree["MarkerColorSchemeName"], 1);
    const auto names = theme->getColourNames();
    // Stops the test on a wrong count, since the loop below indexes 26 names.
    ASSERT_EQ (names.size(), 26);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ (names[i], TC::name (TC::definitionOrder()[(size_t) i]));
    EXPECT_EQ (colourText ("On Primary"), "ff000000");
    EXPECT_EQ (colourText ("Group Title"), "80ceaf5a");
}

TEST_F (AppThemeTest, FallbackTextIsExactAndAppliesItsColours)
{
    const auto& text = AppTheme::getFallbackThemeText();
    // The exact length, the rewrite and the sample lines together pin the text, down to its line
    // ends and the space after the font size.
    EXPECT_EQ (text.length(), 1418);
    auto xml = juce::XmlDocument::parse (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (rewrite (*xml), text); // exactly what the theme writer produces
    EXPECT_EQ (xml->getNumChildElements(), 26);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ColorTheme UiFontName=\"&lt;Monospaced&gt;; 19.1 \" MarkerColorSchemeName=\"1\">\r\n"));
    EXPECT_TRUE (text.contains ("  <COLOR name=\"Bar Line Color\" color=\"CCE3E3E3\"/>\r\n"));
    EXPECT_TRUE (text.endsWith ("</ColorTheme>\r\n"));

    ASSERT_TRUE (theme->loadFromXml (*xml));
    EXPECT_EQ (applied (TC::surface0).getARGB(), 0xff0d0d0du);
    EXPECT_EQ (applied (TC::tooltipSurface).getARGB(), 0x9e141414u);
    EXPECT_EQ (applied (TC::barLineColor).getARGB(), 0xcce3e3e3u);
    // Loading also sets stock JUCE colours, here the text selection.
    EXPECT_EQ (lnf->findColour (juce::TextEditor::highlightColourId).getARGB(), 0xbfceaf5au);
    EXPECT_EQ (theme->themeTree["UiFontName"].toString(), "<Monospaced>; 19.1 ");
}

TEST_F (AppThemeTest, LoadingBuiltInThemesKeepsMissingEntriesAndFollowsTheFile)
{
    // This theme defines the drag line and the next one does not, so the colour noted here must
    // survive the second load.
    ASSERT_TRUE (theme->loadTheme ("Orange Crush")); // 26 entries
    const auto drag = applied (TC::dragReferenceLine);
    EXPECT_EQ (drag.getARGB(), 0xff5cc8f4u);
    ASSERT_TRUE (theme->loadTheme ("Tune Forge.theme")); // 24 entries
    EXPECT_EQ (applied (TC::dragReferenceLine), drag);
    EXPECT_EQ (applied (TC::onSurface).getARGB(), 0xffe6c056u);
    EXPECT_EQ (colourText ("On Surface"), "FFE6C056"); // file text kept as written

    ASSERT_TRUE (theme->loadTheme ("Purple Glaze"));
    // Root attributes behave differently from colours: this file has no marker scheme, so the
    // property disappears instead of keeping its old value.
    EXPECT_FALSE (theme->themeTree.hasProperty ("MarkerColorSchemeName"));
    EXPECT_EQ (theme->themeTree["UiFontName"].toString(), "Roboto; 13.0");

    // The extension of the name is replaced: "Purple Rain.xml" reads "Purple Rain.theme".
    ASSERT_TRUE (theme->loadTheme ("Purple Rain.xml"));
    EXPECT_EQ (applied (TC::controlPrimary).getARGB(), 0xff9b59d0u);
    EXPECT_EQ (theme->getColourNames().size(), 26);
}

TEST_F (AppThemeTest, DocumentTable)
{
    // Creates the folder, so the files below can be written into it.
    theme->getThemesFolder();
    struct Case { const char* name; const char* body; bool loads; uint32_t surface0; };
    // The cases share one theme and run in order, so a load that changes nothing shows the colour
    // of the case before. Thus "wrongroot" and "badcase" still give 0xff010203. The root's name
    // may differ in case, but an entry's name may not. A leading hash is skipped, and a colour
    // without hex digits becomes 0, which the two failing files after it leave in place.
    const Case cases[] = {
        { "lower", "<colortheme><COLOR name=\"Surface 0\" color=\"FF010203\"/></colortheme>", true, 0xff010203 },
        { "wrongroot", "<Theme><COLOR name=\"Surface 0\" color=\"FF040506\"/></Theme>", false, 0xff010203 },
        { "badcase", "<ColorTheme><COLOR name=\"surface 0\" color=\"FF070809\"/><COLOR name=\"Nope\" color=\"1\"/></ColorTheme>", true, 0xff010203 },
        { "hash", "<ColorTheme><COLOR name=\"Surface 0\" color=\"#FFceaf5a\"/></ColorTheme>", true, 0xffceaf5a },
        { "nodigits", "<ColorTheme><COLOR name=\"Surface 0\" color=\"ghost\"/></ColorTheme>", true, 0 },
        { "notxml", "this is <not xml", false, 0 },
        { "empty", "", false, 0 },
    };
    for (auto& c : cases)
    {
        writeText (folder.getChildFile (juce::String (c.name) + ".theme"), c.body);
        EXPECT_EQ (theme->loadTheme (c.name), c.loads) << c.name;
        EXPECT_EQ (applied (TC::surface0).getARGB(), c.surface0) << c.name;
        EXPECT_EQ (theme->getColourNames().size(), 26) << c.name; // no child added or removed
    }
    EXPECT_FALSE (theme->loadTheme ("does not exist"));
}

TEST_F (AppThemeTest, ColourValuesReapplyAtOnce)
{
    // Assigning to the value changes the tree, and the look follows without a load.
    theme->getColourAsValue ("Playhead") = "ff112233";
    EXPECT_EQ (applied (TC::playhead).getARGB(), 0xff112233u);

    theme->themeTree.removeChild (theme->themeTree.getChildWithProperty ("name", "Playhead"), nullptr);
    // A colour whose entry is gone becomes fully transparent; it does not return to its default.
    EXPECT_EQ (applied (TC::playhead).getARGB(), 0u);

    auto v = theme->getColourAsValue ("Playhead"); // appends a new child, applied as transparent
    // 25 entries were left after the removal, and asking for the missing one made it 26 again.
    EXPECT_EQ (theme->getColourNames().size(), 26);
    v = "80ff0000";
    EXPECT_EQ (applied (TC::playhead).getARGB(), 0x80ff0000u);
}

TEST_F (AppThemeTest, NamesFromSettingsStayInsideTheThemesFolder)
{
    theme->getThemesFolder();
    // A valid theme lies just outside the folder: no name may reach it.
    writeText (folder.getParentDirectory().getChildFile ("outside.theme"),
               "<ColorTheme><COLOR name=\"Surface 0\" color=\"FF111111\"/></ColorTheme>");
    // Steps to the parent, bare dots, an empty name, both kinds of slash and absolute paths.
    // Either slash is refused, whatever the platform uses as its separator.
    const juce::StringArray bad { "../outside", "../outside.theme", "..", ".", "", "sub/outside", "..\\outside",
                                  "/tmp/outside", folder.getParentDirectory().getChildFile ("outside").getFullPathName() };
    for (auto& name : bad)
    {
        EXPECT_FALSE (theme->loadTheme (name)) << name;
        // An empty File is the sign for a refused name, so a caller must check for it before
        // reading.
        EXPECT_EQ (AppTheme::themeFileFor (folder, name), juce::File()) << name;
    }
    EXPECT_NE (applied (TC::surface0).getARGB(), 0xff111111u);
    // An ordinary name still works and has its extension replaced.
    EXPECT_EQ (AppTheme::themeFileFor (folder, "Lights.xml"), folder.getChildFile ("Lights.theme"));
}

TEST_F (AppThemeTest, StartupFallsBackOnABadThemeFileAndWritesNothing)
{
    theme->getThemesFolder();
    // The XML breaks off inside a tag, so the file exists but cannot be parsed.
    writeText (folder.getChildFile ("Broken.theme"), "<ColorTheme><COLOR name=");
    // Counted after the broken file is written, so that any file added by the startup would show.
    const auto before = folder.findChildFiles (juce::File::findFiles, false).size();
    theme->loadStartupTheme ("Broken.theme");
    EXPECT_EQ (applied (TC::surface0).getARGB(), 0xff0d0d0du); // fallback
    EXPECT_EQ (applied (TC::playhead).getARGB(), 0xffceaf5au);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), before);
    // The 14 built-in themes and the broken one, which is listed even though it does not load.
    EXPECT_EQ (theme->themeFiles.size(), 15);

    theme->loadStartupTheme ({}); // the default theme, "Orange Crush"
    EXPECT_EQ (juce::String (AppTheme::defaultThemeFile), "Orange Crush.theme");
    EXPECT_EQ (applied (TC::controlPrimary).getARGB(), 0xffff8c1au);
}

TEST_F (AppThemeTest, BuiltInArchiveUnpacksTheCommittedFiles)
{
    const auto target = testenv::makeTempFolder ("unpack").getChildFile ("mythemes");
    AppTheme::installBuiltInThemes (target);
    auto files = target.findChildFiles (juce::File::findFiles, false, "*.theme");
    EXPECT_EQ (files.size(), 14);
    for (auto* name : builtInThemes)
    {
        const auto unpacked = target.getChildFile (juce::String (name) + ".theme");
        const auto source = themeSources().getChildFile (juce::String (name) + ".theme");
        ASSERT_TRUE (unpacked.existsAsFile()) << name;
        juce::MemoryBlock a, b;
        unpacked.loadFileAsData (a);
        source.loadFileAsData (b);
        // Compares raw bytes, so a difference in line ends alone is enough to fail.
        EXPECT_EQ (a, b) << name << ": rebuild the archive with tools/make_themes_archive";
    }

    // A missing themes folder is recreated with the built-in files.
    theme->getThemesFolder();
    // The folder was just created with its files, so the 14 found next can only come from a second
    // unpacking.
    ASSERT_TRUE (folder.deleteRecursively());
    EXPECT_EQ (theme->getThemesFolder().findChildFiles (juce::File::findFiles, false, "*.theme").size(), 14);
}

TEST (BuiltInThemes, FilesAreInTheThemeFormatWithTheirRootAttributes)
{
    // A null scheme means the attribute is absent from the file, which differs from an empty one.
    // Fonts are compared exactly, including the blank that some files have after the size.
    struct Row { const char* font; const char* scheme; int entries; };
    const Row rows[] = {
        { "Roboto; 13.0 ", "2", 26 }, { "<Monospaced>; 19.1 ", "1", 24 }, { "<Monospaced>; 19.1 ", "1", 24 },
        { "<Monospaced>; 19.1 ", "1", 24 }, { "Roboto; 13.0 ", "2", 24 }, { "<Monospaced>; 19.1 ", "1", 26 },
        { "Roboto; 13.0 ", "2", 24 }, { "<Monospaced>; 19.1 ", "1", 26 }, { "<Monospaced>; 19.1 ", "1", 26 },
        { "Roboto; 13.0", nullptr, 24 }, { "<Monospaced>; 19.1 ", "1", 24 }, { "<Monospaced>; 13.0", nullptr, 24 },
        { "<Monospaced>; 19.1 ", "1", 24 }, { "<Monospaced>; 19.1 ", "1", 24 },
    };
    for (int i = 0; i < 14; ++i)
    {
        const auto file = themeSources().getChildFile (juce::String (builtInThemes[i]) + ".theme");
        const auto text = file.loadFileAsString();
        auto xml = juce::XmlDocument::parse (text);
        ASSERT_NE (xml, nullptr) << builtInThemes[i];
        EXPECT_EQ (rewrite (*xml), text) << builtInThemes[i];
        EXPECT_EQ (xml->getStringAttribute ("UiFontName"), rows[i].font) << builtInThemes[i];
        EXPECT_EQ (xml->hasAttribute ("MarkerColorSchemeName"), rows[i].scheme != nullptr) << builtInThemes[i];
        if (rows[i].scheme != nullptr)
        {
            EXPECT_EQ (xml->getStringAttribute ("MarkerColorSchemeName"), rows[i].scheme);
        }
        EXPECT_EQ (xml->getNumChildElements(), rows[i].entries) << builtInThemes[i];
        if (rows[i].entries == 24)
        {
            // The shorter files leave this entry out, which is why loading one keeps the drag
            // line's earlier colour.
            EXPECT_EQ (xml->getChildByAttribute ("name", "Drag Reference Line"), nullptr);
        }
        // Loading ignores an unknown name without failing, so a misspelt entry would go unnoticed
        // without this check.
        for (auto* c : xml->getChildIterator())
            EXPECT_GE (TC::indexOf (c->getStringAttribute ("name")), 0);
    }

    // "Tune Forge" carries exactly the values of the default theme.
    auto tf = juce::XmlDocument::parse (themeSources().getChildFile ("Tune Forge.theme"));
    ASSERT_NE (tf, nullptr);
    EXPECT_EQ (tf->getChildByAttribute ("name", "Audio Waveform")->getStringAttribute ("color"), "FF178DFA");
    EXPECT_EQ (tf->getChildByAttribute ("name", "Playhead")->getStringAttribute ("color"), "D92EF63D");
}

TEST_F (AppThemeTest, SavedThemeReadsBackTheSame)
{
    ASSERT_TRUE (theme->loadTheme ("Prism"));
    const auto out = testenv::makeTempFolder ("saved").getChildFile ("Mine.xml");
    ASSERT_TRUE (theme->saveToFile (out));
    // The given name ended in .xml; saving replaces the extension just as loading does.
    const auto saved = out.withFileExtension (".theme");
    ASSERT_TRUE (saved.existsAsFile());
    // A 26-entry file written in definition order comes back byte for byte.
    EXPECT_EQ (saved.loadFileAsString(), folder.getChildFile ("Prism.theme").loadFileAsString());

    AppLookAndFeel other;
    // A second theme with its own look, so the colours compared below can only come from the saved
    // file.
    AppTheme second (&other);
    second.setThemesFolder (saved.getParentDirectory());
    second.initialiseTree (other);
    ASSERT_TRUE (second.loadTheme ("Mine"));
    // Goes through the whole colour table, so a colour lost in saving or loading is reported by
    // name.
    for (int i = 0; i < TC::numColours; ++i)
        EXPECT_EQ (other.findColour (TC::colourId (i)), applied (i)) << TC::name (i);
    // An unwritable place is reported by the return value.
    EXPECT_FALSE (theme->saveToFile (juce::File ("/nonexistent-folder/x.theme")));
}
