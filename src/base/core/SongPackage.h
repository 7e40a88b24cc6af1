// A song package: a folder "Abc.tfsong" holding its song file "Abc.song" and
// the song's stems, opened as the song itself wherever a song is chosen.
#pragma once

#include <JuceHeader.h>

// For an existing ".tfsong" folder, the ".song" file of the same name inside
// it when that exists; otherwise no file.
inline juce::File resolveSongPackageFile (const juce::File& packageFolder)
{
    // The name first: rows of a file list ask this as they paint.
    if (! packageFolder.hasFileExtension (".tfsong") || ! packageFolder.isDirectory())
        return {};
    const auto inner = packageFolder.getChildFile (packageFolder.getFileNameWithoutExtension() + ".song");
    return inner.existsAsFile() ? inner : juce::File();
}
