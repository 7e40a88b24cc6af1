/*
 * Edits a folder path held in a shared juce::Value. Typing changes the value through the text
 * field, while the browse button and drops both go through setPath, which turns the choice into a
 * folder and writes it to the field. The row listens to the same value and repaints when it
 * changes.
 */
#include "settings/FilePathPropertyComponent.h"
#include "core/UserPrompt.h"
#include "look/ThemeColourTable.h"

using TC = ThemeColourTable;

FilePathPropertyComponent::FilePathPropertyComponent (const juce::Value& v, const juce::String& name,
                                                      const juce::String& pattern, const juce::File& base)
    : juce::PropertyComponent (name, 25), textField (v, name, 1024, false), wildcard (pattern), baseFolder (base)
{
    // Shares v's source instead of copying it, so changes made elsewhere arrive here too.
    value.referTo (v);
    value.addListener (this);
    init();
}

FilePathPropertyComponent::~FilePathPropertyComponent()
{
    value.removeListener (this);
}

void FilePathPropertyComponent::init()
{
    // Drops must land here (a file becomes its folder), not in the text label.
    textField.setInterestedInFileDrag (false);
    addAndMakeVisible (textField);
    browseButton.setName ("Text");
    addAndMakeVisible (browseButton);
    browseButton.onClick = [this] { browse(); };
}

void FilePathPropertyComponent::lookAndFeelChanged()
{
    juce::PropertyComponent::lookAndFeelChanged();
    repaint();
}

void FilePathPropertyComponent::paintOverChildren (juce::Graphics& g)
{
    // The highlight is drawn over the children because the text field would cover it otherwise.
    if (! dragHover)
        return;
    g.setColour (findColour (TC::colourId (TC::controlPrimary)).withAlpha ((juce::uint8) 0x80));
    g.fillRect (getLookAndFeel().getPropertyComponentContentPosition (textField)
                    + textField.getPosition());
}

void FilePathPropertyComponent::resized()
{
    const int w = getWidth();
    // At 200 wide the button gets 20 and the field 175, with a gap of 5; the jmin calls keep
    // widths from going negative in a tiny row.
    const int b = juce::jmin (w, 20);
    const int r = w - b;
    browseButton.setBounds (r, 0, b, getHeight());
    textField.setBounds (0, 0, r - juce::jmin (r, 5), getHeight());
}

void FilePathPropertyComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    dragHover = true;
    repaint();
}

void FilePathPropertyComponent::fileDragExit (const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

void FilePathPropertyComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // Of several dropped files only the first counts.
    if (! files.isEmpty())
        setPath (files[0]);
    dragHover = false;
    repaint();
}

void FilePathPropertyComponent::valueChanged (juce::Value&)
{
    repaint();
}

void FilePathPropertyComponent::browse()
{
    const auto text = textField.getText();
    // Stays an empty File when the field is blank, or relative with no base folder to resolve it.
    juce::File start;
    if (juce::File::isAbsolutePath (text))
        start = juce::File (text);
    else if (text.isNotEmpty() && baseFolder.getFullPathName().isNotEmpty())
        start = baseFolder.getChildFile (text);

    const auto chosen = UserPrompt::get().chooseFolder ("Select directory", start);
    const auto path = chosen.getFullPathName();
    if (path.isNotEmpty() && chosen.isDirectory())
        setPath (path);
}

void FilePathPropertyComponent::setPath (const juce::String& newPath)
{
    // A relative path has no defined place for juce::File, so it is ignored and the field keeps
    // its text.
    if (! juce::File::isAbsolutePath (newPath))
        return;
    juce::File folder (newPath);
    // Dropping /music/a.wav gives /music.
    if (! folder.isDirectory())
        folder = folder.getParentDirectory();

    // With base /music, the folder /music/live is stored as "live"; without a base the full path
    // is stored.
    const auto text = baseFolder.getFullPathName().isNotEmpty() ? folder.getRelativePathFrom (baseFolder)
                                                                 : folder.getFullPathName();
    textField.setText (text);
}
