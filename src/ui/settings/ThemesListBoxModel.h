// The rows of the Themes page's list: the theme file names without extension,
// in the order of the themes folder listing.
#pragma once

#include <JuceHeader.h>
#include <functional>

class ThemesListBoxModel : public juce::ListBoxModel
{
public:
    int getNumRows() override { return names.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;

    juce::StringArray names;
    // Optional: told of a double-clicked row.
    std::function<void (int row)> onDoubleClick;
};
