/*
 * Checks how label schemes travel between files and label sets: export text, import with its
 * questions and refusals, errors during loading, and the presets embedded in the binary. Most
 * tests build a fixture holding the default sets, a temporary folder and a scripted prompt, write
 * a small XML file and import it. The prompt supplies queued answers and records what was asked,
 * so a test queues its answer before the import and inspects the record afterwards. The preset
 * tests read a zip archive from memory and load its entries as XML, without going through files or
 * dialogs.
 */
#include "BinaryData.h"
#include "core/Identifiers.h"
#include "document/MarkerLabelSets.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
    // Member order matters: the sets are built on settingsTree and the scoped prompt on prompt,
    // and destruction runs backwards, so each user goes before the object it refers to. A test can
    // create a second fixture to get a fresh record of questions.
    struct Fixture
    {
        juce::ValueTree settingsTree { juce::ValueTree::fromXml (*MarkerLabelSets::createDefaultXml()) };
        MarkerLabelSets sets { settingsTree };
        juce::File folder = testenv::makeTempFolder ("mset");
        ScriptedPrompt prompt;
        ScopedUserPrompt scoped { prompt };

        // A failed write is reported but does not stop the test, since a helper that returns a
        // value cannot use the ASSERT macros.
        juce::File write (const juce::String& name, const juce::String& text)
        {
            auto f = folder.getChildFile (name);
            EXPECT_TRUE (f.replaceWithText (text));
            return f;
        }
        juce::File exportTree (const juce::String& name, const juce::ValueTree& t)
        {
            return write (name, MarkerLabelSets::toSchemeFileText (t));
        }
    };

    // Returns null when the resource name is unknown. The stream reads the embedded bytes in place
    // (false means no copy), which works because they live as long as the program; the final true
    // hands the stream to the ZipFile to delete.
    std::unique_ptr<juce::ZipFile> presetArchive()
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource ("LabelSetPresets_zip", size);
        if (data == nullptr)
            return nullptr;
        return std::make_unique<juce::ZipFile> (new juce::MemoryInputStream (data, (size_t) size, false), true);
    }

    // Gives null both for a path that is not in the archive and for an entry that does not parse
    // as XML. The stream for an entry belongs to the caller, hence the unique_ptr.
    std::unique_ptr<juce::XmlElement> presetXml (juce::ZipFile& zip, const juce::String& path)
    {
        const int index = zip.getIndexOfFileName (path);
        if (index < 0)
            return nullptr;
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
        return juce::parseXML (in->readEntireStreamAsString());
    }
}

TEST (LabelSchemeFile, ExportThenImportKeepsLabelsOrderAndColourTexts)
{
    Fixture f;
    auto& set = *f.sets.lyricLabelSet; // mixed-case colour texts and "<default>"
    // The name needs XML escaping, and the mixed-case colour text would change if it were parsed
    // and written again instead of being kept as text.
    set.addLabel ("a & <b>", "FF00aa00", false);
    const auto before = set.tree.toXmlString();

    const auto file = f.exportTree ("lyric.mset", set.tree);
    const auto text = file.loadFileAsString();
    // Pins the exact layout: declaration, an empty line, CRLF line ends and two spaces of
    // indentation.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<LyricLabelSet>\r\n  <Label"));
    EXPECT_TRUE (text.contains ("name=\"&lt;default&gt;\""));

    // Emptying the set first means that equality afterwards can only come from the file, not from
    // labels left behind.
    set.copyFrom ({});
    EXPECT_TRUE (set.importFromFile (file));
    EXPECT_EQ (set.tree.toXmlString(), before);
    // A file of the set's own type is taken without any question.
    EXPECT_TRUE (f.prompt.asked.empty());

    // The whole tree exports and re-imports through replaceAll unchanged too.
    const auto allBefore = f.settingsTree.toXmlString();
    const auto all = f.exportTree ("all.mset", f.settingsTree);
    // The section set is emptied after the export, so replaceAll has something to restore.
    f.sets.sectionLabelSet->copyFrom ({});
    auto xml = juce::parseXML (all);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (f.sets.replaceAll (*xml));
    EXPECT_EQ (f.settingsTree.toXmlString(), allBefore);
}

TEST (LabelSchemeFile, ImportDecisionTable)
{
    using A = std::optional<bool>; // the answer to the one question, if one is asked
    struct Case
    {
        const char* what;
        const char* target;   // set type imported into
        const char* fileText; // file contents (nullptr: missing file)
        A answer;
        bool result;
        const char* askedTitle; // empty: no dialog
        const char* resultingFirstName; // first label name after the import, nullptr: unchanged
    };
    const char* sectionFile = "<SectionLabelSet><Label name='Verse*' color='FF010101'/></SectionLabelSet>";
    // Two lyric sets in one document, so that the row expecting "first" shows which one is taken.
    const char* allWithLyric = "<MarkerLabelSets version='5'><SectionLabelSet/><LyricLabelSet><Label name='first' color='ff01'/></LyricLabelSet>"
                               "<LyricLabelSet><Label name='second' color='ff02'/></LyricLabelSet></MarkerLabelSets>";
    const char* allWithoutLyric = "<MarkerLabelSets version='5'><SectionLabelSet/></MarkerLabelSets>";
    // Whether a foreign set leads to a question depends on the pair of types: sections into chords
    // or chords into waveform ask, while waveform into sections is refused with a notice. For a
    // document of all sets the question comes only if it holds the wanted type. Parse failures and
    // missing files share one title. The trailing space in the "DIFFERENT track " title is part of
    // the expected text, as titles are compared exactly.
    const Case table[] = {
        { "same type", "SectionLabelSet", sectionFile, {}, true, "", "Verse*" },
        { "other track, yes", "ChordLabelSet", sectionFile, true, true, "This file contains the Label-Color scheme for a DIFFERENT track ", "Verse*" },
        { "other track, no", "ChordLabelSet", sectionFile, false, false, "This file contains the Label-Color scheme for a DIFFERENT track ", nullptr },
        { "waveform preset into sections", "SectionLabelSet", "<WaveformLabelSet><Label name='x' color='1'/></WaveformLabelSet>", {}, false,
          "Invalid data file", nullptr },
        { "chord preset into waveform", "WaveformLabelSet", "<ChordLabelSet><Label name='&lt;default&gt;' color='1'/></ChordLabelSet>", false, false,
          "This file contains the Label-Color scheme for a DIFFERENT track ", nullptr },
        { "all sets, yes, first match", "LyricLabelSet", allWithLyric, true, true, "This file contains the Label-Color schemes for ALL tracks", "first" },
        { "all sets, no", "LyricLabelSet", allWithLyric, false, false, "This file contains the Label-Color schemes for ALL tracks", nullptr },
        { "all sets without this set", "LyricLabelSet", allWithoutLyric, {}, false, "Invalid data file", nullptr },
        { "unknown root", "SectionLabelSet", "<Song/>", {}, false, "Invalid data file", nullptr },
        { "malformed", "SectionLabelSet", "<SectionLabelSet><Label", {}, false, "Error reading file", nullptr },
        { "missing file", "SectionLabelSet", nullptr, {}, false, "Error reading file", nullptr },
    };

    for (const auto& c : table)
    {
        Fixture f;
        const juce::Identifier type (c.target);
        auto set = f.sets.createLabelSet (type);
        const auto before = set->tree.toXmlString();
        // Only rows that expect a yes/no question queue an answer; notices and silent imports have
        // none to use.
        if (c.answer.has_value())
            f.prompt.okCancelAnswers.push_back (*c.answer);

        // For the missing-file row the path is formed but nothing is written there.
        const auto file = c.fileText != nullptr ? f.write ("in.mset", c.fileText) : f.folder.getChildFile ("none.mset");
        EXPECT_EQ (set->importFromFile (file), c.result) << c.what;

        if (juce::String (c.askedTitle).isEmpty())
            EXPECT_TRUE (f.prompt.asked.empty()) << c.what;
        else
        {
            // Stops the whole test on a wrong count, because the next line reads the first
            // element.
            ASSERT_EQ (f.prompt.asked.size(), 1u) << c.what;
            EXPECT_EQ (f.prompt.asked[0].title, c.askedTitle) << c.what;
        }

        // Importing another track's scheme takes over its labels, but the set's tree must keep its
        // own type, as when section labels go into a chord set.
        EXPECT_TRUE (set->tree.hasType (type)) << c.what;
        // Comparing the full XML shows that a refused or declined import left no partial change
        // behind.
        if (c.resultingFirstName == nullptr)
            EXPECT_EQ (set->tree.toXmlString(), before) << c.what;
        else
            EXPECT_EQ (set->tree.getChild (0).getProperty (IDs::name).toString(), c.resultingFirstName) << c.what;
    }
}

TEST (LabelSchemeFile, MessagesOfTheImportQuestions)
{
    Fixture f;
    f.prompt.okCancelAnswers = { true };
    const auto file = f.write ("s.mset", "<NoteLabelSet/>");
    EXPECT_TRUE (f.sets.chordLabelSet->importFromFile (file));
    ASSERT_EQ (f.prompt.asked.size(), 1u);
    EXPECT_EQ (f.prompt.asked[0].message, "It contains the NoteLabelSet\n\nDo you still want to import it anyways?");
    EXPECT_EQ (f.sets.chordLabelSet->tree.getNumChildren(), 0); // no labels: the set is emptied

    // A fresh fixture starts with an empty record, so the count of one below covers this import
    // alone.
    Fixture g;
    g.sets.lyricLabelSet->importFromFile (g.write ("a.mset", "<MarkerLabelSets><NoteLabelSet/></MarkerLabelSets>"));
    ASSERT_EQ (g.prompt.asked.size(), 1u);
    // The kind "message" marks a notice without a choice, which is why no answer was queued.
    EXPECT_EQ (g.prompt.asked[0].kind, "message");
    EXPECT_EQ (g.prompt.asked[0].message, "The selected file doesn't contain an individual Label-Color scheme for this track.");

    // A scheme this track cannot take, and a file that is no scheme, are refused with why.
    const std::pair<const char*, const char*> refused[] {
        { "<LyricLabelSet><Label name='x' color='ff01'/></LyricLabelSet>", "of another kind of track (LyricLabelSet)" },
        { "<SongData/>", "not a Label-Color scheme file (its document is <SongData>)" },
    };
    for (const auto& [text, says] : refused)
    {
        Fixture h;
        const auto schemeFile = h.write ("other.mset", text);
        EXPECT_FALSE (h.sets.chordLabelSet->importFromFile (schemeFile));
        ASSERT_EQ (h.prompt.asked.size(), 1u) << text;
        EXPECT_EQ (h.prompt.asked[0].kind, "message");
        EXPECT_TRUE (h.prompt.asked[0].message.contains (says)) << h.prompt.asked[0].message;
        // The notice must also name the file by its full path.
        EXPECT_TRUE (h.prompt.asked[0].message.contains (schemeFile.getFullPathName())) << h.prompt.asked[0].message;
    }
}

TEST (LabelSchemeFile, ErrorsWhileLoadingAreReportedAndLeaveTheSetListening)
{
    // Throws from inside the change notification, so the failure happens in the middle of the
    // import. The flag picks between a std::exception, whose text is expected in the dialog, and a
    // plain int, which carries no text and must lead to the generic message.
    struct Throwing : MarkerLabelSet::Listener
    {
        bool standard = true;
        int calls = 0;
        void labelSetChanged (juce::ValueTree&) override
        {
            ++calls;
            if (standard)
                throw std::runtime_error ("disk on fire");
            throw 42;
        }
    };
    const std::pair<bool, const char*> table[] = {
        { true, "An error occurred while reading the file:\ndisk on fire" },
        { false, "An unknown error occurred while reading the file." },
    };
    for (auto [standard, message] : table)
    {
        Fixture f;
        Throwing listener;
        listener.standard = standard;
        auto& set = *f.sets.noteLabelSet;
        set.addListener (&listener);
        // The exception must not leave importFromFile; it is turned into a dialog and a false
        // result.
        EXPECT_FALSE (set.importFromFile (f.write ("n.mset", "<NoteLabelSet/>")));
        ASSERT_EQ (f.prompt.asked.size(), 1u);
        EXPECT_EQ (f.prompt.asked[0].title, "Error reading file");
        EXPECT_EQ (f.prompt.asked[0].message, message);

        // The failed bulk update must not leave the set deaf to later edits.
        listener.calls = 0;
        // A direct edit has no such handler, so the listener's exception reaches the test. If
        // notifications were still held back after the failed import, nothing would be thrown and
        // the count would stay 0.
        EXPECT_ANY_THROW (set.addLabel ("x", "ff000000", false));
        EXPECT_EQ (listener.calls, 1);
        // The listener is declared after the fixture and destroyed before it, so it has to be
        // unregistered while it still exists.
        set.removeListener (&listener);
    }
}

TEST (LabelSchemeFile, ConfirmOverwriteNamesThePathOnce)
{
    const std::pair<bool, bool> answers[] = { { true, true }, { false, false } };
    for (auto [answer, expected] : answers)
    {
        ScriptedPrompt prompt;
        ScopedUserPrompt scoped (prompt);
        prompt.okCancelAnswers = { answer };
        // The path is only text here, as the test creates no such file. Its folder name FLNM must
        // come through unaltered, and the path must appear in the message a single time.
        EXPECT_EQ (confirmFileOverwrite ("/tmp/FLNM/a.mset"), expected);
        ASSERT_EQ (prompt.asked.size(), 1u);
        EXPECT_EQ (prompt.asked[0].title, "File already exists");
        EXPECT_EQ (prompt.asked[0].message, "There's already a file called: /tmp/FLNM/a.mset\n\nAre you sure you want to overwrite it?");
    }
}

TEST (LabelSchemePresets, ArchiveHoldsTheTwentySevenEntries)
{
    auto zip = presetArchive();
    ASSERT_NE (zip, nullptr);
    // A set makes the comparison independent of the order of entries in the archive.
    std::set<juce::String> names;
    for (int i = 0; i < zip->getNumEntries(); ++i)
        names.insert (zip->getEntry (i)->filename);

    // Folder entries count too: 4 folders, 5 chord, 12 section and 6 stem presets make 27.
    std::set<juce::String> expected { "marker_label_sets/", "marker_label_sets/Chords/", "marker_label_sets/Sections/",
                                      "marker_label_sets/Stems/" };
    for (auto* n : { "Cool", "Dark", "Light", "Sage", "Warm" })
        expected.insert (juce::String ("marker_label_sets/Chords/") + n + "Chords.mset");
    for (auto* n : { "AccessibleOkabeIto", "AcousticEarth", "BrightStage", "DesertDusk", "HighContrastFriendly", "JewelTones",
                     "MonoAccent", "MutedPro", "NeonNight", "OceanGlass", "SoftContrast", "StudioPastels" })
        expected.insert (juce::String ("marker_label_sets/Sections/") + n + ".mset");
    for (auto* n : { "AltHue", "IceFire", "Neon", "PrismSwap", "RoseCircuit", "Studio" })
        expected.insert (juce::String ("marker_label_sets/Stems/") + n + "Stems.mset");
    EXPECT_EQ (names, expected);
}

TEST (LabelSchemePresets, PresetsImportIntoTheirSetsWithTheirColours)
{
    auto zip = presetArchive();
    ASSERT_NE (zip, nullptr);
    Fixture f;

    // Every section preset carries the default labels in order with a palette of its own.
    const auto defaultNames = f.sets.sectionLabelSet->getLabelNames (true);
    // Holds one string per preset, built from its colours in label order; two presets with
    // identical colours would give the same string.
    std::set<juce::String> palettes;
    for (int i = 0; i < zip->getNumEntries(); ++i)
    {
        const auto path = zip->getEntry (i)->filename;
        // Skips the other kinds and the folder entry itself, which has the prefix but not the
        // extension.
        if (! path.startsWith ("marker_label_sets/Sections/") || ! path.endsWith (".mset"))
            continue;
        auto xml = presetXml (*zip, path);
        ASSERT_NE (xml, nullptr) << path;
        // Each preset gets an empty tree of its own, so no labels carry over from the one before.
        juce::ValueTree t (IDs::SectionLabelSet);
        MarkerLabelSet set (t);
        ASSERT_TRUE (set.loadFromXml (*xml)) << path;
        EXPECT_EQ (set.getLabelNames (true), defaultNames) << path;
        juce::String palette;
        for (auto c : set.getColours())
            palette << MarkerLabelSet::colourToText (c) << ",";
        // The second member of insert's result is false when the string was already present.
        EXPECT_TRUE (palettes.insert (palette).second) << path << " repeats another palette";
    }
    EXPECT_EQ (palettes.size(), 12u);

    // StudioPastels equals the default section set.
    auto studio = presetXml (*zip, "marker_label_sets/Sections/StudioPastels.mset");
    juce::ValueTree st (IDs::SectionLabelSet);
    MarkerLabelSet studioSet (st);
    studioSet.loadFromXml (*studio);
    EXPECT_EQ (studioSet.getColours(), f.sets.sectionLabelSet->getColours());

    const std::pair<const char*, juce::uint32> chords[] = {
        { "Cool", 0xFFD8ECFF }, { "Dark", 0xFF4A4A4A }, { "Light", 0xFFF7F7F7 }, { "Sage", 0xFFE1E8C9 }, { "Warm", 0xFFFFE2A8 } };
    for (auto [n, argb] : chords)
    {
        auto xml = presetXml (*zip, juce::String ("marker_label_sets/Chords/") + n + "Chords.mset");
        ASSERT_NE (xml, nullptr) << n;
        // The same chord set is reused, so each load has to replace the colours of the previous
        // preset.
        ASSERT_TRUE (f.sets.chordLabelSet->loadFromXml (*xml)) << n;
        // The {} fallback is a fully transparent colour with value 0, so a text that matched
        // nothing could not pass for a preset colour.
        EXPECT_EQ (f.sets.chordLabelSet->getColourForText ("A:min", {}).getARGB(), argb) << n;
    }

    auto neon = presetXml (*zip, "marker_label_sets/Stems/NeonStems.mset");
    ASSERT_TRUE (f.sets.waveformLabelSet->loadFromXml (*neon));
    // The entry "drums 2" checks that a numbered track name still finds its stem's label.
    const std::pair<const char*, juce::uint32> stems[] = { { "vocals", 0xFFFFFF33 }, { "drums 2", 0xFFFF2BA6 }, { "guitar", 0xFF39FF14 },
                                                           { "bass", 0xFF2B6CFF }, { "piano", 0xFF00F5FF }, { "the rest", 0xFFFF8C1A } };
    for (auto [text, argb] : stems)
        EXPECT_EQ (f.sets.waveformLabelSet->getColourForText (text, {}).getARGB(), argb) << text;
}
