/*
 * Shows the real dialogs behind the prompt interface and picks which prompt callers get.
 * UserPrompt::get returns the installed replacement if there is one, otherwise a single shared
 * DialogPrompt, which sends questions to JUCE alert windows and file choices to FileDialog. The
 * replacement pointer is the only state that set changes.
 */
#include "core/UserPrompt.h"

#include "core/FileDialog.h"

namespace
{
    juce::MessageBoxIconType toJuce (UserPrompt::Icon icon)
    {
        switch (icon)
        {
            case UserPrompt::Icon::info:     return juce::MessageBoxIconType::InfoIcon;
            case UserPrompt::Icon::question: return juce::MessageBoxIconType::QuestionIcon;
            case UserPrompt::Icon::warning:  return juce::MessageBoxIconType::WarningIcon;
            case UserPrompt::Icon::none:     break;
        }
        return juce::MessageBoxIconType::NoIcon;
    }

    class DialogPrompt final : public UserPrompt
    {
    public:
        bool askOkCancel (const juce::String& title, const juce::String& message, const juce::String& okText,
                          const juce::String& cancelText, Icon icon) override
        {
            // The last two arguments are the parent component and the callback; with no callback
            // the box runs modally and its result is returned here.
            return juce::AlertWindow::showOkCancelBox (toJuce (icon), title, message, okText, cancelText, nullptr, nullptr);
        }

        Answer askYesNoCancel (const juce::String& title, const juce::String& message, const juce::String& yesText,
                               const juce::String& noText, const juce::String& cancelText, Icon icon) override
        {
            const int r = juce::AlertWindow::showYesNoCancelBox (toJuce (icon), title, message, yesText, noText,
                                                                 cancelText, nullptr, nullptr);
            // JUCE reports 1 for the first button, 2 for the second and 0 for the third; any other
            // result also counts as cancel.
            return r == 1 ? Answer::yes : (r == 2 ? Answer::no : Answer::cancel);
        }

        void showMessage (const juce::String& title, const juce::String& message, Icon icon) override
        {
            juce::AlertWindow::showMessageBox (toJuce (icon), title, message);
        }

        juce::File chooseFileToOpen (const juce::String& title, const juce::File& start, const juce::String& patterns) override
        {
            return FileDialog (FileDialog::Kind::open, title, start, patterns).run();
        }

        juce::File chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String& patterns) override
        {
            return FileDialog (FileDialog::Kind::save, title, start, patterns).run();
        }

        juce::File chooseFolder (const juce::String& title, const juce::File& start) override
        {
            return FileDialog (FileDialog::Kind::folder, title, start, {}).run();
        }
    };

    // Not owned and not locked: the installed object must outlive its use here, until set is
    // called with another pointer or nullptr.
    UserPrompt* g_replacement = nullptr;
}

// Has a body in the base class, so a replacement that does not override it still opens a real box.
void UserPrompt::showMessageAsync (const juce::String& title, const juce::String& message, Icon icon,
                                   const juce::String& buttonText)
{
    juce::AlertWindow::showMessageBoxAsync (toJuce (icon), title, message, buttonText);
}

juce::File UserPrompt::startForChooser (const juce::File& start, bool saving)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto path = start.getFullPathName();
    // A default File has an empty path; it is caught here, before the walk up the parents.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return home;
    if (start.exists())
        return start;

    // Climbs to the nearest existing folder. The root is its own parent, which ends the loop when
    // nothing on the way exists. With only "/a" present, "/a/b/x.song" gives "/a/x.song" for
    // saving and "/a" for opening.
    auto folder = start.getParentDirectory();
    while (! folder.isDirectory() && folder != folder.getParentDirectory())
        folder = folder.getParentDirectory();
    if (! folder.isDirectory())
        folder = home;
    // A name proposed for saving is kept; a missing folder (a name without
    // an extension) would otherwise be offered as the file name.
    if (saving && start.getFileExtension().isNotEmpty())
        return folder.getChildFile (start.getFileName());
    return folder;
}

UserPrompt& UserPrompt::get()
{
    // Built on the first call, even when a replacement is installed, and shared by all later
    // calls.
    static DialogPrompt dialogs;
    return g_replacement != nullptr ? *g_replacement : dialogs;
}

void UserPrompt::set (UserPrompt* replacement)
{
    // Affects later calls to get only; a reference obtained earlier still points to the previous
    // prompt.
    g_replacement = replacement;
}
