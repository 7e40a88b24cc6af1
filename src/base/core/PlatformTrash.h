// Moves files and folders to the user's desktop trash ($XDG_DATA_HOME/Trash),
// so they can be restored; nothing is ever deleted when the move fails.
#pragma once

#include <JuceHeader.h>

class PlatformTrash
{
public:
    // The trash folder of the home file system ($XDG_DATA_HOME/Trash).
    static juce::File getTrashFolder();

    // Moves the file or folder into the trash with its ".trashinfo" record.
    // False (and the item left where it is) when it cannot be trashed.
    static bool moveToTrash (const juce::File& item);
};
