/*
 * Runs the prompt's file chooser and reports the outcome through the callback before returning,
 * treating an empty File as nothing chosen.
 */
#include "library/ui/PlaylistSelectDialog.h"

#include "document/core/UserPrompt.h"

void PlaylistSelectDialog::ShowDialog (juce::String title, juce::File folder, std::function<void (int, juce::String)> callback)
{
    const auto chosen = UserPrompt::get().chooseFileToOpen (title, folder, "*.tfpl");
    if (callback)
    {
        if (chosen == juce::File())
            callback (0, {});
        else
            callback (1, chosen.getFullPathName());
    }
}
