// The default row of the file browser's list: an icon, the file name and, on
// wide lists, the size and date of a file.
#pragma once

#include "library/DirectoryList_Searchable.h"

#include <JuceHeader.h>

class FileListBox_Searchable;

class FileListBoxItem : public juce::Component,
                        public juce::TimeSliceClient,
                        public juce::AsyncUpdater
{
public:
    // From this width on a file row shows its size and date.
    static constexpr int wideRowWidth = 451;

    explicit FileListBoxItem (FileListBox_Searchable& owner);
    ~FileListBoxItem() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    virtual void update (const juce::File& folder, const DirectoryList_Searchable::FileInfo* info, int index,
                         bool highlighted);

    int useTimeSlice() override;
    void handleAsyncUpdate() override;

    const juce::String& getFile() const noexcept { return file; }
    const juce::String& getSizeText() const noexcept { return fileSize; }
    const juce::String& getTimeText() const noexcept { return modTime; }
    int getIndex() const noexcept { return index; }
    bool isHighlighted() const noexcept { return highlighted; }
    bool isFolder() const noexcept { return isDirectory; }

    // The song or audio image the look-and-feel holds for a path's extension;
    // null for other files.
    static juce::Image kindIconFor (const juce::String& path, juce::LookAndFeel& lf);

protected:
    void updateIcon (bool onlyFromCache);

    FileListBox_Searchable& owner;
    juce::String file, fileSize, modTime;
    juce::Image icon;
    int index = 0;
    bool highlighted = false;
    bool isDirectory = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileListBoxItem)
};
