// The one door for blocking dialogs (questions, alerts, file choosers), so
// tests can replace every answer with a scripted one and never wait on a box.
#pragma once

#include <JuceHeader.h>

class UserPrompt
{
public:
    enum class Icon { none, info, question, warning };
    enum class Answer { yes = 1, no = 2, cancel = 0 };

    virtual ~UserPrompt() = default;

    // OK/Cancel question; true for OK.
    virtual bool askOkCancel (const juce::String& title, const juce::String& message,
                              const juce::String& okText = "OK", const juce::String& cancelText = "Cancel",
                              Icon icon = Icon::question) = 0;

    // Three buttons; the answer says which.
    virtual Answer askYesNoCancel (const juce::String& title, const juce::String& message,
                                   const juce::String& yesText = "Yes", const juce::String& noText = "No",
                                   const juce::String& cancelText = "Cancel", Icon icon = Icon::question) = 0;

    // A message with one button; blocking.
    virtual void showMessage (const juce::String& title, const juce::String& message, Icon icon = Icon::info) = 0;

    // A message with one "OK" button that does not block the caller.
    virtual void showMessageAsync (const juce::String& title, const juce::String& message, Icon icon = Icon::info,
                                   const juce::String& buttonText = "OK");

    // File choosers; an empty File means the user cancelled.
    virtual juce::File chooseFileToOpen (const juce::String& title, const juce::File& start, const juce::String& patterns) = 0;
    virtual juce::File chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String& patterns) = 0;
    virtual juce::File chooseFolder (const juce::String& title, const juce::File& start) = 0;

    // Where a file chooser opens for the start a caller proposes: the start
    // itself when it exists, a file still to be saved in an existing folder
    // as proposed, otherwise its nearest existing folder, and the home folder
    // for no start at all (never the process's working folder).
    static juce::File startForChooser (const juce::File& start, bool saving);

    // The prompt in use: the real dialogs unless a test installed another.
    static UserPrompt& get();
    // Installs a replacement (not owned); nullptr restores the real dialogs.
    static void set (UserPrompt* replacement);
};

// Scoped replacement for tests.
class ScopedUserPrompt
{
public:
    explicit ScopedUserPrompt (UserPrompt& replacement) { UserPrompt::set (&replacement); }
    ~ScopedUserPrompt() { UserPrompt::set (nullptr); }
};
