/*
 * Writes the children of a marker parent as plain text lines to a file. save settles the target,
 * either from the given path or by asking the user, then makeText walks the children and, if
 * asked, passes each label through toChordLabel. The target is kept in a static inside
 * lastLabFile, so one save decides where the chooser of a later one may start.
 */
#include "music/MarkerLabFile.h"

#include "core/FileSync.h"
#include "core/Identifiers.h"
#include "core/UserPrompt.h"
#include "music/ChordNames.h"

#include <cctype>
#include <charconv>

namespace
{
    const juce::Identifier labFilenameId ("LabFilename");

    // std::to_chars ignores the locale, so the decimal sign is a point on every system. The buffer
    // holds the longest finite float: sign, 39 digits, point and five decimals make 46 characters.
    juce::String fixed5 (float value)
    {
        char buffer[64];
        const auto r = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, 5);
        return juce::String (buffer, (size_t) (r.ptr - buffer));
    }

    // The file last saved to, where the chooser starts when the parent names none.
    juce::File& lastLabFile()
    {
        static juce::File file;
        return file;
    }
}

// Only the quality is reworded: "m7" becomes "min7" and "mm7" becomes "minmaj7". "maj7" also
// starts with an m, but a letter follows it, so it stays as it is.
juce::String MarkerLabFile::toChordLabel (const juce::String& label)
{
    if (label == "N")
        return label;
    std::string root, quality, modifier, bass;
    parseChordLabel (label.toStdString(), root, quality, modifier, bass, nullptr);
    std::string q = quality;
    if (q == "m")
        q = "min";
    else if (q.rfind ("mm", 0) == 0)
        q = "minmaj" + q.substr (2);
    else if (q.size() >= 2 && q[0] == 'm' && ! std::isalpha ((unsigned char) q[1]))
        q = "min" + q.substr (1);
    else if (q == "6")
        q = "maj6";
    std::string out = root;
    if (! q.empty())
        out += ":" + q;
    if (! bass.empty() && bass != "1")
        out += "/" + bass;
    return juce::String::fromUTF8 (out.c_str());
}

juce::String MarkerLabFile::makeText (const juce::ValueTree& markerParent, bool chordLabels)
{
    juce::String text;
    for (const auto& m : markerParent)
    {
        if (! m.hasType (IDs::Marker))
            continue;
        const float start = (float) (double) m.getProperty (IDs::startTime, 0.0);
        const float end = (float) (double) m.getProperty (IDs::endTime, 0.0);
        // Written as a negation so that a time that is not a number drops the marker too. The
        // times are compared as floats, so two that round to the same float count as no length.
        if (! (start < end))
            continue;
        auto label = m.getProperty (IDs::markerText).toString();
        if (chordLabels)
            label = toChordLabel (label);
        // One marker, one line: breaks and tabs in a label become spaces.
        label = label.replaceCharacters ("\r\n\t", "   ");
        text << fixed5 (start) << ' ' << fixed5 (end) << ' ' << label << '\n';
    }
    return text;
}

bool MarkerLabFile::save (std::string path, const juce::ValueTree& markerParent, bool chordLabels)
{
    auto& prompt = UserPrompt::get();
    juce::File file;
    if (path.empty())
    {
        auto start = markerParent.getProperty (labFilenameId).toString();
        const auto startFile = start.isNotEmpty() && juce::File::isAbsolutePath (start) ? juce::File (start) : lastLabFile();
        file = prompt.chooseFileToSave ("Save to lab file", startFile, "*.lab");
        if (file == juce::File())
            return false;
        if (file.getFileExtension().isEmpty())
        {
            // The name changes after the user chose it: "song" turns into "song.lab", a file the
            // user did not pick, so an existing one needs its own question.
            file = file.withFileExtension (".lab");
            if (file.exists()
                && ! prompt.askOkCancel ("File already exists",
                                         "There's already a file called: " + file.getFullPathName()
                                             + "\n\nAre you sure you want to overwrite it?",
                                         "Overwrite", "Cancel", UserPrompt::Icon::warning))
                return false;
        }
    }
    else
        file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path.c_str()));

    lastLabFile() = file;

    const bool ok = FileSync::writeTextThroughTemporary (file, makeText (markerParent, chordLabels), "\n");
    if (! ok)
        prompt.showMessage ("Save to lab file", "Could not write the file:\n" + file.getFullPathName(), UserPrompt::Icon::warning);
    return ok;
}
