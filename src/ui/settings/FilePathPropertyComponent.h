// A settings row for a folder path: a text field, a "..." button that opens a
// folder chooser, and a drop target for files and folders.
#pragma once

#include <JuceHeader.h>

class FilePathPropertyComponent : public juce::PropertyComponent,
                                  public juce::FileDragAndDropTarget,
                                  public juce::Value::Listener
{
public:
    // With a base folder, paths are stored relative to it.
    FilePathPropertyComponent (const juce::Value& value, const juce::String& name, const juce::String& wildcard,
                               const juce::File& baseFolder);
    ~FilePathPropertyComponent() override;

    void lookAndFeelChanged() override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void refresh() override {}

    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;
    void valueChanged (juce::Value&) override;

    // The "..." button: asks for a folder, starting at the field's path.
    void browse();
    // Puts a path in the field; a path that is not a folder gives its parent folder.
    void setPath (const juce::String& path);

    juce::Value value;
    juce::TextPropertyComponent textField;
    juce::TextButton browseButton { "..." };
    const bool folderMode = true;
    const bool multiplePaths = false;
    bool dragHover = false;
    juce::String wildcard;
    juce::File baseFolder;

private:
    void init();
};
