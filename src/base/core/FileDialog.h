// The file dialog the prompt shows: its name field has the keyboard from the
// start, so a name typed at once lands there and Return takes it.
#pragma once

#include <JuceHeader.h>

class FileDialog
{
public:
    enum class Kind { open, save, folder };

    FileDialog (Kind kind, const juce::String& title, const juce::File& start, const juce::String& patterns);
    ~FileDialog();

    // Blocks until the user has chosen; an empty File when cancelled.
    juce::File run();

    // Without blocking: shows the dialog in its modal state; done (when
    // given) receives 1 when a file was chosen (result() says which), else 0.
    void show (std::function<void (int)> done = {});
    juce::File result() const;
    juce::TextEditor* nameField() const;
    juce::FileChooserDialogBox& dialogBox() noexcept { return box; }

private:
    // Takes the keyboard for its name field whenever it becomes the active
    // window with the keyboard on itself: the window system activates it
    // after it is shown, and the window would keep the keyboard otherwise.
    struct Box : juce::FileChooserDialogBox
    {
        using juce::FileChooserDialogBox::FileChooserDialogBox;
        void activeWindowStatusChanged() override;
        // The window hands the keyboard on to its name field when it gets it.
        std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
        std::function<void()> onActivated;              // optional
        std::function<juce::Component*()> nameField;    // optional
    };

    void takeKeyboard();

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    Box box;

    JUCE_DECLARE_NON_COPYABLE (FileDialog)
};
