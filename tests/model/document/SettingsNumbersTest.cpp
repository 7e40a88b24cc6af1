/*
 * Feeds damaged and valid numbers to the settings and checks which ones survive. The first test
 * writes a settings file in which the keys of the rule table hold one bad text, loads it through
 * AppSettings, compares the trees with the defaults, and then reads the file again to see what was
 * saved. The second test calls repair directly on a tree in memory.
 */
#include "document/AppSettings.h"
#include "core/Identifiers.h"
#include "core/SafeXmlReader.h"
#include "document/SettingsNumbers.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
    // A settings file whose every numeric key holds the same text.
    juce::String settingsWithEveryNumberAs (const juce::String& value, const juce::String& extra = {})
    {
        // Rules of the same tree type must land in one element, so the map remembers the element
        // made for each type. The pointers do not own anything: root owns its children and must
        // outlive their use.
        std::map<juce::String, juce::XmlElement*> trees;
        juce::XmlElement root ("PROPERTIES");
        for (const auto& rule : SettingsNumbers::rules())
        {
            const auto type = rule.tree.toString();
            if (trees.count (type) == 0)
            {
                // A PropertiesFile stores XML values this way: a VALUE element with the key as its
                // name and the tree's XML as its child.
                auto* entry = root.createNewChildElement ("VALUE");
                entry->setAttribute ("name", type);
                trees[type] = entry->createNewChildElement (type);
            }
            trees[type]->setAttribute (rule.key.toString(), value);
        }
        // This relies on the rule table having at least one AppSettings rule, since looking up a
        // missing type in the map would give a null pointer.
        if (extra.isNotEmpty())
            trees["AppSettings"]->setAttribute ("FutureSetting", extra);
        return root.toString();
    }
}

TEST (SettingsNumbers, EveryNumericKeyFallsBackToItsDefaultOnNonFiniteOrHugeValues)
{
    auto options = AppSettings::getDefaultFileOptions();
    options.folderName = testenv::makeTempFolder ("numbers").getChildFile ("CorvaneSound/TuneForge").getFullPathName();
    const auto file = options.getDefaultFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    // The texts fail in different ways: 1e400 overflows a double, 1e-400x has a trailing letter,
    // and 99999999999 is finite but too large for a 32-bit int.
    for (const auto* bad : { "nan", "NaN", "inf", "-inf", "+Infinity", "1e30", "-1e308", "1e400", "1e-400x", "99999999999", "abc", "" })
    {
        SCOPED_TRACE (bad);
        ASSERT_TRUE (file.replaceWithText (settingsWithEveryNumberAs (bad, "nan")));
        {
            // The inner block destroys settings before the file is opened again below, so the
            // second read sees what was left on disk.
            AppSettings settings (options);
            juce::ValueTree* trees[] { &settings.settingsTree, &settings.uiStateTree, &settings.windowPosTree,
                                       &settings.pianoBarTree, &settings.layoutTree, &settings.songSheetTree };
            for (const auto& rule : SettingsNumbers::rules())
            {
                // A rule is matched to its tree by type. One whose type is in none of the six
                // trees would pass through here without being checked.
                for (auto* tree : trees)
                    if (tree->hasType (rule.tree))
                    {
                        // The version is the exception to the table: after loading it holds the
                        // current version, not the rule's default.
                        const auto expected = rule.tree == IDs::AppSettings && rule.key == IDs::SettingsVersion
                                                  ? (double) SettingsDefaults::CurrentSettingsVersion
                                                  : rule.defaultValue;
                        auto expectedAfterMigration = expected;
                        // Loading also switches on bit 0x200 of this option set, so a default of 0
                        // would be read back as 512.
                        if (rule.key == IDs::MidiExpOptions)
                            expectedAfterMigration = (double) ((int) expected | 0x200);
                        EXPECT_EQ (SettingsNumbers::get (*tree, rule.key), expectedAfterMigration) << rule.key.toString();
                    }
            }
            EXPECT_FALSE (settings.settingsTree.hasProperty ("FutureSetting")) << "a NaN of a key not in the table is dropped";
        }
        // What is saved is the defaults, not the bad values.
        juce::PropertiesFile props (file, options);
        const auto stored = juce::ValueTree::fromXml (*SafeXmlReader::getXmlValue (props, "AppSettings"));
        EXPECT_EQ ((double) stored[IDs::MarkerTracksScaleFactor], 1.0);
        EXPECT_EQ ((double) stored[IDs::BottomPanelScaleFactor], 1.0);
    }
}

TEST (SettingsNumbers, ValuesWithinTheirRangesAreKept)
{
    juce::ValueTree app (IDs::AppSettings);
    app.setProperty (IDs::MarkerTracksScaleFactor, "1.6", nullptr);
    app.setProperty (IDs::BottomPanelScaleFactor, 1.5, nullptr);
    app.setProperty (IDs::CountInNumBars, "4", nullptr);
    app.setProperty (IDs::MetroSubdivisions, 2.5, nullptr);   // not a whole number
    // The name starts like an infinity, which shows that a text setting is not judged by its first
    // letters.
    app.setProperty (IDs::ThemeFilename, "inf.theme", nullptr);

    const auto changed = SettingsNumbers::repair (app);
    // repair returns the names of the keys it changed. 2.5 is not rounded to 2 or 3 but replaced
    // by the default 1.
    EXPECT_EQ (changed, juce::StringArray ("MetroSubdivisions"));
    EXPECT_DOUBLE_EQ (SettingsNumbers::get (app, IDs::MarkerTracksScaleFactor), 1.6);
    EXPECT_DOUBLE_EQ (SettingsNumbers::get (app, IDs::BottomPanelScaleFactor), 1.5);
    EXPECT_EQ (SettingsNumbers::getInt (app, IDs::CountInNumBars), 4);
    EXPECT_EQ (SettingsNumbers::getInt (app, IDs::MetroSubdivisions), 1);
    EXPECT_EQ (app[IDs::ThemeFilename].toString(), "inf.theme") << "text settings are left alone";
}
