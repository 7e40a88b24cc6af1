// The small dialog that names a playlist (and describes it): used to create,
// edit and name playlists and playlist folders.
#pragma once

#include <JuceHeader.h>
#include <functional>

// Removes characters that may not appear in a file name as they are typed.
class FileNameTextFilter : public juce::TextEditor::InputFilter
{
public:
    explicit FileNameTextFilter (juce::String forbiddenCharacters) : forbidden (std::move (forbiddenCharacters)) {}
    juce::String filterNewText (juce::TextEditor&, const juce::String& newInput) override;

private:
    juce::String forbidden;
};

class PlaylistPropertiesDialog : public juce::Component
{
public:
    using Callback = std::function<void (int result, juce::String name, juce::String description)>;

    PlaylistPropertiesDialog (const juce::String& name, const juce::String& description, bool nameOnly);

    // Shows the dialog modally over the window of the component that asks
    // (the screen's centre without one); on dismissal the callback gets 1 for
    // "Ok" and the texts of both fields.
    static void ShowDialog (juce::Component* over, juce::String title, const juce::String& name, const juce::String& description,
                            Callback callback, bool nameOnly);

    juce::Label nameLabel { {}, "Name:" };
    juce::TextEditor nameEditor;
    juce::Label descriptionLabel { {}, "Description:" };
    juce::TextEditor descriptionEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaylistPropertiesDialog)
};
