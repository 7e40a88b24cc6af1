// The file dialog the prompt shows: its name field has the keyboard from the
// start, so a name typed at once lands there and Return takes it. Where the
// patterns ask for song packages ("*.tfsong"), a package is one item to open,
// as a file is, not a folder to go into.
#pragma once

#include <JuceHeader.h>

class FileDialog : private juce::FileBrowserListener
{
public:
    enum class Kind { open, save, folder };

    FileDialog (Kind kind, const juce::String& title, const juce::File& start, const juce::String& patterns);
    ~FileDialog() override;

    // Blocks until the user has chosen; an empty File when cancelled.
    juce::File run();

    // Without blocking: shows the dialog in its modal state; done (when
    // given) receives 1 when a file was chosen (result() says which), else 0.
    void show (std::function<void (int)> done = {});
    juce::File result() const;
    juce::TextEditor* nameField() const;
    juce::Button* openButton() const;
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

    // Files by the patterns. Where the dialog asks for packages, the one
    // kind of folder it may choose is a song package.
    struct Filter : juce::FileFilter
    {
        Filter (const juce::String& patterns, const juce::String& folderPatterns, bool withPackages);
        bool isFileSuitable (const juce::File&) const override;
        bool isDirectorySuitable (const juce::File&) const override;
        juce::WildcardFileFilter files;
        const bool packages;
    };

    // A package double-clicked, or Return on it, is chosen, not gone into.
    struct Browser : juce::FileBrowserComponent
    {
        using juce::FileBrowserComponent::FileBrowserComponent;
        void fileDoubleClicked (const juce::File&) override;
        std::function<bool (const juce::File&)> isPackage;      // optional
        std::function<void (const juce::File&)> onPackageChosen; // optional
    };

    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

    void takeKeyboard();
    bool canOpen (const juce::File&) const;
    void updateOpenButton();

    Filter filter;
    Browser browser;
    Box box;

    JUCE_DECLARE_NON_COPYABLE (FileDialog)
};
