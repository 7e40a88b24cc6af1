/*
 * Shows a modal file chooser around the framework's file browser and lets song packages, which are
 * folders, be opened like files. The patterns given at construction decide whether packages are
 * on, and that flag then steers the browser's flags, the filter, the double click and the Open
 * button. show returns at once and reports through a callback, while run calls show and then waits
 * in a modal loop. Either way the choice is read from the browser by result.
 */
#include "core/FileDialog.h"

#include "core/SongPackage.h"
#include "core/UserPrompt.h"

namespace
{
    // Only a dialog that names the package extension offers packages.
    bool asksForPackages (FileDialog::Kind kind, const juce::String& patterns)
    {
        if (kind != FileDialog::Kind::open)
            return false;
        // The whole token has to match, in any case: "*.wav;*.TFSONG" turns packages on, "*" alone
        // does not.
        for (auto pattern : juce::StringArray::fromTokens (patterns, ";,", "\"\'"))
            if (pattern.trim().equalsIgnoreCase ("*.tfsong"))
                return true;
        return false;
    }

    int browserFlags (FileDialog::Kind kind, bool packages)
    {
        using FB = juce::FileBrowserComponent;
        switch (kind)
        {
            case FileDialog::Kind::save:   return FB::saveMode | FB::canSelectFiles | FB::warnAboutOverwriting;
            case FileDialog::Kind::folder: return FB::openMode | FB::canSelectDirectories;
            case FileDialog::Kind::open:   break;
        }
        // A package is a folder: the browser chooses it only when it may choose
        // folders, and the filter lets it choose packages alone.
        return FB::openMode | FB::canSelectFiles | (packages ? FB::canSelectDirectories : 0);
    }
}

FileDialog::Filter::Filter (const juce::String& patterns, const juce::String& folderPatterns, bool withPackages)
    : juce::FileFilter ({}),
      files (patterns, folderPatterns, {}),
      packages (withPackages)
{
}

bool FileDialog::Filter::isFileSuitable (const juce::File& f) const
{
    return files.isFileSuitable (f);
}

bool FileDialog::Filter::isDirectorySuitable (const juce::File& f) const
{
    // With packages on, the folder patterns are not consulted: a folder suits only if a package
    // file is resolved from it.
    return packages ? resolveSongPackageFile (f) != juce::File() : files.isDirectorySuitable (f);
}

void FileDialog::Browser::fileDoubleClicked (const juce::File& f)
{
    // isPackage is set only when packages are on; otherwise, and for a plain folder, the browser's
    // own handling applies.
    if (isPackage && isPackage (f))
    {
        // The name goes in first, because the callback reads the selected file back from the
        // browser.
        setFileName (f.getRelativePathFrom (getRoot()));
        if (onPackageChosen)
            onPackageChosen (f);
        return;
    }
    juce::FileBrowserComponent::fileDoubleClicked (f);
}

// A folder dialog accepts any folder and no files; blank patterns in the other kinds mean all
// files. The browser takes the filter's address and its packages flag, and the box takes the
// browser, so the members have to be declared in the order filter, browser, box.
FileDialog::FileDialog (Kind kind, const juce::String& title, const juce::File& start, const juce::String& patterns)
    : filter (kind == Kind::folder ? juce::String() : (patterns.containsNonWhitespaceChars() ? patterns : juce::String ("*")),
              kind == Kind::folder ? juce::String ("*") : juce::String(), asksForPackages (kind, patterns)),
      browser (browserFlags (kind, filter.packages), UserPrompt::startForChooser (start, kind == Kind::save), &filter, nullptr),
      box (title, {}, browser, kind == Kind::save,
           juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::AlertWindow::backgroundColourId))
{
    if (filter.packages)
    {
        browser.isPackage = [] (const juce::File& f) { return resolveSongPackageFile (f) != juce::File(); };
        browser.onPackageChosen = [this] (const juce::File&)
        {
            // Comes before the click, since a disabled button ignores it.
            updateOpenButton();
            if (auto* open = openButton())
                open->triggerClick();
        };
        // Told after the box, which would offer Open for the folder being
        // shown, as a folder dialog does: here only a file or a package opens.
        browser.addListener (this);
        // Sets the button's first state, before any selection change has been reported.
        updateOpenButton();
    }
    // The field keeps Escape for itself otherwise: it cancels, as in the list.
    if (auto* field = nameField())
        field->onEscapeKey = [this] { box.exitModalState (0); };
    box.nameField = [this]() -> juce::Component* { return nameField(); };
    box.setWantsKeyboardFocus (false);
    box.onActivated = [this]
    {
        // Takes the keyboard only when nothing or the bare box has it, so returning to the window
        // does not pull it away from a list or button in use.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused == nullptr || focused == &box)
            takeKeyboard();
    };
}

std::unique_ptr<juce::ComponentTraverser> FileDialog::Box::createKeyboardFocusTraverser()
{
    struct NameFirst : juce::KeyboardFocusTraverser
    {
        explicit NameFirst (std::function<juce::Component*()> f) : field (std::move (f)) {}
        juce::Component* getDefaultComponent (juce::Component* parent) override
        {
            // Only where the field is inside: a click on a list row asks for
            // the row's default, and the list, not the field, takes the keys.
            if (auto* c = field ? field() : nullptr; c != nullptr && c->isVisible() && parent != nullptr && parent->isParentOf (c))
                return c;
            return juce::KeyboardFocusTraverser::getDefaultComponent (parent);
        }
        std::function<juce::Component*()> field;
    };
    return std::make_unique<NameFirst> (nameField);
}

void FileDialog::Box::activeWindowStatusChanged()
{
    juce::FileChooserDialogBox::activeWindowStatusChanged();
    // This is also called when the window loses its active state, which must not move the focus.
    if (isActiveWindow() && onActivated)
        onActivated();
}

FileDialog::~FileDialog()
{
    // Has no effect for a dialog without packages, which never added itself.
    browser.removeListener (this);
}

void FileDialog::selectionChanged()
{
    if (filter.packages)
        updateOpenButton();
}

void FileDialog::updateOpenButton()
{
    if (auto* open = openButton())
        open->setEnabled (canOpen (browser.getSelectedFile (0)));
}

// Searches the browser's direct children by type, as the browser has no accessor for its name
// field. Callers have to handle null.
juce::TextEditor* FileDialog::nameField() const
{
    for (auto* child : browser.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            return field;
    return nullptr;
}

juce::Button* FileDialog::openButton() const
{
    // The box labels its confirming button with the browser's action verb, so the text identifies
    // it. The search goes depth first through nested children and gives null when no button
    // matches; the lambda is held in a std::function so that it can call itself.
    const auto verb = browser.getActionVerb();
    std::function<juce::Button* (juce::Component&)> find = [&] (juce::Component& c) -> juce::Button*
    {
        for (auto* child : c.getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == verb)
                return button;
            if (auto* inner = find (*child))
                return inner;
        }
        return nullptr;
    };
    return find (const_cast<Box&> (box));
}

bool FileDialog::canOpen (const juce::File& f) const
{
    // A typed name that does not exist and a plain folder both leave Open disabled.
    return f.existsAsFile() || (filter.packages && resolveSongPackageFile (f) != juce::File());
}

void FileDialog::show (std::function<void (int)> done)
{
    box.centreWithDefaultSize (nullptr);
    box.setVisible (true);
    // The last argument keeps the framework from deleting the box on dismissal, as it is a member
    // of this object. The keyboard is taken afterwards, because entering the modal state moves the
    // focus itself.
    box.enterModalState (true, done ? juce::ModalCallbackFunction::create (std::move (done)) : nullptr, false);
    takeKeyboard();
}

void FileDialog::takeKeyboard()
{
    // The list takes the keyboard otherwise, and a typed name goes nowhere.
    if (auto* field = nameField(); field != nullptr && field->isShowing())
        field->grabKeyboardFocus();
}

juce::File FileDialog::result() const
{
    // Does not look at how the dialog was closed: a callback given to show has to check its code
    // for 0 before using this.
    return browser.getNumSelectedFiles() > 0 ? browser.getSelectedFile (0) : juce::File();
}

juce::File FileDialog::run()
{
   #if JUCE_MODAL_LOOPS_PERMITTED
    show();
    const juce::Component::SafePointer<juce::Component> alive (&box);
    // Runs once the modal loop delivers messages, to take the focus again after the window has
    // opened. The pointer turns null if the dialog is destroyed before then.
    juce::MessageManager::callAsync ([this, alive] { if (alive != nullptr) takeKeyboard(); });
    // 0 means cancelled, the same code that Escape in the name field sends.
    const bool chosen = box.runModalLoop() != 0;
    box.setVisible (false);
    return chosen ? result() : juce::File();
   #else
    // Without modal loops nothing is shown and the result is the same as for a cancelled dialog.
    return {};
   #endif
}
