// Packs the built-in colour themes (tools/themes/*.theme) into the archive that
// the program carries: a "themes/" folder entry followed by the fourteen files.
//   make_themes_archive <folder with .theme files> <output .zip>
#include <JuceHeader.h>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: make_themes_archive THEMES_FOLDER OUTPUT_ZIP\n");
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    const char* names[] = { "A Whiter Shade of Pale", "Black and Blue", "BTW which ones pink", "Dancing in the Dark",
                            "Green Manalishi", "In the Navy", "Lights", "Orange Crush", "Prism", "Purple Glaze",
                            "Purple Rain", "Red Hot Chilli", "Tune Forge", "Tangerine" };

    // A fixed time keeps the archive identical from run to run.
    const juce::Time stamp (2024, 0, 1, 12, 0, 0, 0, false);
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (nullptr, 0, false), 0, "themes/", stamp);
    for (auto* name : names)
    {
        const auto file = folder.getChildFile (juce::String (name) + ".theme");
        if (! file.existsAsFile())
        {
            std::fprintf (stderr, "missing: %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        builder.addEntry (new juce::FileInputStream (file), 9, "themes/" + file.getFileName(), stamp);
    }

    juce::TemporaryFile temp (output);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! builder.writeToStream (out, nullptr))
            return 1;
    }
    return temp.overwriteTargetFileWithTemporary() ? 0 : 1;
}
