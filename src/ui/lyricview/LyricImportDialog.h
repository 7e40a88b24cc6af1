// The lyric import dialog: lyric text typed or pasted into a box, or loaded
// from an LRC or text file, handed back to the caller for import.
#pragma once

#include "lyricview/LyricDialogHost.h"

#include "lyrics/LyricDataModel.h"

#include <JuceHeader.h>
#include <functional>

class LyricImportDialog : public juce::Component
{
public:
    // A text box whose hint stays visible while it has the focus, until text arrives.
    class LyricTextBox : public juce::TextEditor
    {
    public:
        void paintOverChildren (juce::Graphics&) override;
        juce::String hint;
    };

    LyricImportDialog (LyricDialogHost& host, LyricDataModel& model, juce::String kindName, juce::String fileFilter);

    void resized() override;

    // Shows the dialog modally over the main window; on dismissal calls
    // callback (1 for OK, the box's text) and stores the window position
    // under "ImpLy" + kindName.
    static void ShowDialog (LyricDialogHost& host, LyricDataModel& model, juce::String windowTitle, juce::String kindName,
                            juce::String fileFilter, std::function<void (int, juce::String)> callback);

    // The button's action: a chosen file's text replaces the box's text.
    void loadFromFile();

    LyricDialogHost& host;
    LyricDataModel& lyricModel;
    juce::String kindName;
    juce::String fileFilter;
    juce::TextButton loadButton;
    juce::Label textLabel;
    LyricTextBox textBox;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LyricImportDialog)
};
