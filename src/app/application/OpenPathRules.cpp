/*
 * Sorts a path by a chain of tests in which the first match wins, so the order of the tests is
 * part of the rules. The name is checked first, then whether a file is there, then MIDI endings,
 * the audio engine and the remaining endings. The command line helper only finds an existing file
 * and leaves its kind to classify.
 */
#include "application/OpenPathRules.h"

#include <cstring>

#include "song/SongDocument.h"

OpenPathRules::Result OpenPathRules::classify (const juce::File& input,
                                               const std::function<bool (const juce::File&)>& canReadAudio)
{
    if (! hasUtf8Name (input))
        return { Kind::unreadableName, input };
    auto path = input;
    if (path != juce::File() && path.isDirectory() && path.hasFileExtension (".tfsong"))
        path = resolveSongPackageFile (path);

    // A .tfsong folder without a song file has become an empty path by now and ends here too.
    if (path == juce::File() || ! path.exists() || path.isDirectory())
        return { Kind::folder, path };

    // Only the exact lower-case endings are MIDI; "Song.MID" is tried as everything else.
    const auto extension = path.getFileExtension();
    if (extension == ".midi" || extension == ".mid")
        return { Kind::midiFile, path };

    // Asked before the endings below, so a file the engine can read counts as audio whatever its
    // name. An empty function skips the test.
    if (canReadAudio != nullptr && canReadAudio (path))
        return { Kind::audioFile, path };
    if (path.hasFileExtension ("song"))
        return { Kind::songFile, path };
    if (path.hasFileExtension ("tfpl"))
        return { Kind::playlist, path };
    if (path.hasFileExtension ("lrc"))
        return { Kind::lyricsLrc, path };
    // Must precede the beat test: "my segments.txt" is a label file, "my beats.txt" a beat file.
    // Both contains() tests are case-sensitive, hasFileExtension is not.
    if (path.hasFileExtension ("lab") || extension.contains ("sec") || path.getFileName().contains ("segment"))
        return { Kind::labelFile, path };
    if (path.hasFileExtension ("beats;txt"))
        return { Kind::beatFile, path };
    return { Kind::notRecognised, path };
}

juce::File OpenPathRules::fileFromCommandLine (const juce::String& commandLine, const juce::File& workingFolder)
{
    const auto line = commandLine.trim();
    if (line.startsWithChar ('-'))
        return {};

    juce::StringArray tokens;
    // Blanks inside double quotes do not split, but the quotes stay on the token, hence unquoted()
    // below.
    tokens.addTokens (line, " \n\r\t", "\"");
    for (auto token : tokens)
    {
        token = token.trim();
        if (token.isEmpty())
            continue;
        token = token.unquoted();
        if (token.isEmpty())
            continue;

        // An absolute token replaces the working folder instead of being appended to it.
        const auto file = workingFolder.getChildFile (token);
        if (file.existsAsFile())
            return file;
    }
    return {};
}

bool OpenPathRules::hasUtf8Name (const juce::File& path)
{
    const auto* bytes = path.getFullPathName().toRawUTF8();
    return juce::CharPointer_UTF8::isValidString (bytes, (int) std::strlen (bytes));
}

juce::String OpenPathRules::printableName (const juce::File& path)
{
    const auto* p = path.getFullPathName().toRawUTF8();
    juce::String shown;
    for (int left = (int) std::strlen (p); left > 0;)
    {
        // The longest run that is UTF-8 text, then one byte that is not.
        int run = left;
        // For the bytes 'a', 0xFF, 'b' the run shrinks from 3 to 1, giving "a", then U+FFFD, then
        // "b".
        while (run > 0 && ! juce::CharPointer_UTF8::isValidString (p, run))
            --run;
        shown += juce::String::fromUTF8 (p, run);
        p += run;
        left -= run;
        if (left > 0)
        {
            shown += juce::String::charToString ((juce::juce_wchar) 0xfffd);
            ++p;
            --left;
        }
    }
    return shown;
}
