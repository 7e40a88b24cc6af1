// A UserPrompt that answers from a script and records every question, so a
// test can check what the user would have been asked.
#pragma once

#include "core/UserPrompt.h"

#include <deque>

// An override first records its question in asked, then takes the front answer of the queue for
// its kind. Nothing is shown and nothing waits, so a test fills the queues before running the code
// and reads asked afterwards.
class ScriptedPrompt : public UserPrompt
{
public:
    struct Asked
    {
        juce::String kind, title, message;
        // Set by the three choosers only; the other kinds leave it an empty File.
        juce::File start = {};  // where a file chooser was asked to open
    };

    std::deque<bool> okCancelAnswers;
    std::deque<Answer> yesNoCancelAnswers;
    // Shared by the open, save and folder choosers, so answers must be queued in the order the
    // code asks, whichever chooser comes next.
    std::deque<juce::File> fileAnswers;
    std::vector<Asked> asked;

    bool askOkCancel (const juce::String& title, const juce::String& message, const juce::String&,
                      const juce::String&, Icon) override
    {
        asked.push_back ({ "okCancel", title, message, {} });
        return pop (okCancelAnswers, false);
    }

    Answer askYesNoCancel (const juce::String& title, const juce::String& message, const juce::String&,
                           const juce::String&, const juce::String&, Icon) override
    {
        asked.push_back ({ "yesNoCancel", title, message, {} });
        return pop (yesNoCancelAnswers, Answer::cancel);
    }

    void showMessage (const juce::String& title, const juce::String& message, Icon) override
    {
        asked.push_back ({ "message", title, message, {} });
    }

    // Recorded during the call itself, so no message loop has to run before a test checks it.
    void showMessageAsync (const juce::String& title, const juce::String& message, Icon, const juce::String&) override
    {
        asked.push_back ({ "asyncMessage", title, message, {} });
    }

    juce::File chooseFileToOpen (const juce::String& title, const juce::File& start, const juce::String&) override
    {
        asked.push_back ({ "open", title, {}, start });
        return pop (fileAnswers, juce::File());
    }

    juce::File chooseFileToSave (const juce::String& title, const juce::File& start, const juce::String&) override
    {
        asked.push_back ({ "save", title, {}, start });
        return pop (fileAnswers, juce::File());
    }

    juce::File chooseFolder (const juce::String& title, const juce::File& start) override
    {
        asked.push_back ({ "folder", title, {}, start });
        return pop (fileAnswers, juce::File());
    }

private:
    // Takes the queue by reference so that an answer is used up. Once a queue is empty the
    // fallback applies: false, Answer::cancel or an empty File, as if the user had backed out.
    template <typename T>
    static T pop (std::deque<T>& q, T fallback)
    {
        if (q.empty())
            return fallback;
        auto v = q.front();
        q.pop_front();
        return v;
    }
};
