// Makes a written file durable before it replaces the user's: the data of the
// temporary file, and after the rename the folder entry, are flushed to the
// disk, so a crash or power cut right after a save leaves the old file or the
// new one, never an empty or partial one under the user's name.
#pragma once

#include <JuceHeader.h>

#include <functional>

class FileSync
{
public:
    // False when the file cannot be opened or the disk reports an error.
    static bool syncFile (const juce::File& file);
    static bool syncFolder (const juce::File& folder);

    // Syncs the temporary file, renames it over its target and syncs the
    // target's folder; false (the target untouched) when the data could not
    // be made durable or the rename failed.
    static bool replaceTargetWithTemporary (const juce::TemporaryFile& temp);

    // Writes a file through a temporary one beside it (named as the
    // juce::TemporaryFile option flags say): `write` fills the temporary
    // file, which replaces the target as above only when `write` returns
    // true. On any failure the target is untouched and the temporary file is
    // deleted.
    static bool writeThroughTemporary (const juce::File& target, int temporaryFileOptions,
                                       const std::function<bool (const juce::File& temporary)>& write);

    // The same for a text: written in UTF-8 without a byte-order mark, its
    // line ends replaced by lineEndings unless that is null. On failure,
    // `error` (when given) receives the stream's reason, if it gave one.
    static bool writeTextThroughTemporary (const juce::File& target, const juce::String& text,
                                           const char* lineEndings = nullptr, juce::String* error = nullptr);
};
