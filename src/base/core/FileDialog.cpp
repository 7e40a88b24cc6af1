#include "core/FileDialog.h"

#include "core/UserPrompt.h"

namespace
{
    int browserFlags (FileDialog::Kind kind)
    {
        using FB = juce::FileBrowserComponent;
        switch (kind)
        {
            case FileDialog::Kind::save:   return FB::saveMode | FB::canSelectFiles | FB::warnAboutOverwriting;
            case FileDialog::Kind::folder: return FB::openMode | FB::canSelectDirectories;
            case FileDialog::Kind::open:   break;
        }
        return FB::openMode | FB::canSelectFiles;
    }
}

FileDialog::FileDialog (Kind kind, const juce::String& title, const juce::File& start, const juce::String& patterns)
    : filter (kind == Kind::folder ? juce::String() : (patterns.containsNonWhitespaceChars() ? patterns : juce::String ("*")),
              kind == Kind::folder ? juce::String ("*") : juce::String(), {}),
      browser (browserFlags (kind), UserPrompt::startForChooser (start, kind == Kind::save), &filter, nullptr),
      box (title, {}, browser, kind == Kind::save,
           juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::AlertWindow::backgroundColourId))
{
    // The field keeps Escape for itself otherwise: it cancels, as in the list.
    if (auto* field = nameField())
        field->onEscapeKey = [this] { box.exitModalState (0); };
    box.nameField = [this]() -> juce::Component* { return nameField(); };
    box.setWantsKeyboardFocus (false);
    box.onActivated = [this]
    {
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
            if (auto* c = field ? field() : nullptr; c != nullptr && c->isVisible())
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
    if (isActiveWindow() && onActivated)
        onActivated();
}

FileDialog::~FileDialog() = default;

juce::TextEditor* FileDialog::nameField() const
{
    for (auto* child : browser.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            return field;
    return nullptr;
}

void FileDialog::show (std::function<void (int)> done)
{
    box.centreWithDefaultSize (nullptr);
    box.setVisible (true);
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
    return browser.getNumSelectedFiles() > 0 ? browser.getSelectedFile (0) : juce::File();
}

juce::File FileDialog::run()
{
   #if JUCE_MODAL_LOOPS_PERMITTED
    show();
    const juce::Component::SafePointer<juce::Component> alive (&box);
    juce::MessageManager::callAsync ([this, alive] { if (alive != nullptr) takeKeyboard(); });
    const bool chosen = box.runModalLoop() != 0;
    box.setVisible (false);
    return chosen ? result() : juce::File();
   #else
    return {};
   #endif
}
