/*
 * Draws one row of the list and passes its mouse events to the list box that owns it. The list box
 * calls update() with the details of a file, or with null for a blank row; update() stores them as
 * text and asks for a repaint only where something differs. paint() works from these stored
 * values. An icon found in the image cache comes in through updateIcon() and a repaint sent later.
 */
#include "browser/FileListBoxItem.h"

#include "browser/FileListBox_Searchable.h"
#include "look/AppLookAndFeel.h"

namespace
{
    // The filename goes first and fullPath is the fallback. An absolute name ignores the folder; a
    // relative one without a folder gives an empty File.
    juce::File childOf (const juce::File& folder, const DirectoryList_Searchable::FileInfo& info)
    {
        const auto& name = info.filename.isNotEmpty() ? info.filename : info.fullPath;
        if (juce::File::isAbsolutePath (name))
            return juce::File (name);
        return folder != juce::File() ? folder.getChildFile (name) : juce::File();
    }

    bool samePath (const juce::String& a, const juce::String& b)
    {
        // Comparing as File ignores a trailing slash, so "/music/" and "/music" match.
        if (juce::File::isAbsolutePath (a) && juce::File::isAbsolutePath (b))
            return juce::File (a) == juce::File (b);
        return a == b;
    }
}

FileListBoxItem::FileListBoxItem (FileListBox_Searchable& listBox) : owner (listBox)
{
}

FileListBoxItem::~FileListBoxItem()
{
    // An AsyncUpdater must not be destroyed with an update pending, and updateIcon() may have
    // triggered one.
    cancelPendingUpdate();
}

void FileListBoxItem::mouseDown (const juce::MouseEvent& e)
{
    const bool popup = e.mods.isPopupMenu();
    if (popup)
    {
        // A menu click keeps a selection it lands in, so the menu acts on all of it.
        if (! owner.isRowSelected (index))
            owner.selectRow (index);
    }
    else
    {
        // Passing true treats the press like a release: a plain click inside a multiple selection
        // leaves just this row selected at once.
        owner.selectRowsBasedOnModifierKeys (index, e.mods, true);
    }
    owner.sendMouseClickMessage (file, e);
}

void FileListBoxItem::mouseDoubleClick (const juce::MouseEvent&)
{
    owner.sendDoubleClickMessage (file);
}

void FileListBoxItem::update (const juce::File& folder, const DirectoryList_Searchable::FileInfo* info, int newIndex,
                              bool isHighlighted)
{
    if (isHighlighted != highlighted || newIndex != index)
    {
        highlighted = isHighlighted;
        index = newIndex;
        repaint();
    }

    juce::String newFile, newSize, newTime;
    if (info != nullptr)
    {
        newFile = childOf (folder, *info).getFullPathName();
        newSize = juce::File::descriptionOfSizeInBytes (info->fileSize);
        newTime = info->modificationTime.formatted ("%d %b '%y %H:%M");
    }

    // Size and time are compared as shown, so a change too small to alter the text causes no
    // repaint. The old icon is dropped here because it may belong to another file.
    if (! samePath (newFile, file) || newSize != fileSize || newTime != modTime)
    {
        file = newFile;
        fileSize = newSize;
        modTime = newTime;
        icon = {};
        isDirectory = info != nullptr && info->isDirectory;
        repaint();
    }

    if (file.isNotEmpty() && icon.isNull() && ! isDirectory)
        updateIcon (true);
}

// An icon is found only if it was cached under this same key, made from the path and the suffix. A
// hit repaints through the AsyncUpdater because useTimeSlice() is run by a background thread.
void FileListBoxItem::updateIcon (bool onlyFromCache)
{
    if (! icon.isNull())
        return;
    const auto key = (juce::int64) (file + "_iconCacheSalt").hashCode();
    auto image = juce::ImageCache::getFromHashCode (key);
    // The platform has no per-file icons here, so only the cache can hold one.
    juce::ignoreUnused (onlyFromCache);
    if (image.isValid())
    {
        icon = image;
        triggerAsyncUpdate();
    }
}

int FileListBoxItem::useTimeSlice()
{
    updateIcon (false);
    // A negative result takes this client off its time-slice thread after one run.
    return -1;
}

void FileListBoxItem::handleAsyncUpdate()
{
    repaint();
}

juce::Image FileListBoxItem::kindIconFor (const juce::String& path, juce::LookAndFeel& lf)
{
    auto* app = dynamic_cast<AppLookAndFeel*> (&lf);
    if (app == nullptr || path.isEmpty())
        return {};
    // Cutting at the last slash first keeps a folder's dot out of it: "/v1.2/Take" has no
    // extension, "/v1.2/Take.WAV" gives ".wav".
    const auto name = path.fromLastOccurrenceOf ("/", false, false);
    const auto extension = name.containsChar ('.') ? name.fromLastOccurrenceOf (".", true, false).toLowerCase() : juce::String();
    if (extension == ".song" || extension == ".tfsong")
        return app->songFileIcon;
    static const juce::StringArray audio { ".wav", ".mp3", ".flac", ".m4a", ".ogg", ".aif", ".aiff" };
    if (audio.contains (extension))
        return app->audioFileIcon;
    return {};
}

void FileListBoxItem::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    auto& lf = getLookAndFeel();

    if (highlighted)
        g.fillAll (owner.findColour (juce::DirectoryContentsDisplayComponent::highlightColourId));

    auto image = kindIconFor (file, lf);
    if (image.isNull())
        image = icon;

    if (image.isValid())
    {
        // Shrinks to fit 28 by h - 4 but does not enlarge. A 56 by 56 image in a row 24 high gets
        // the scale 20/56, so it is 20 square and sits at x 6, y 2. In a row 4 high or less no
        // image is drawn.
        const float scale = juce::jmin (1.0f, 28.0f / (float) image.getWidth(), (float) (h - 4) / (float) image.getHeight());
        if (scale > 0.0f)
        {
            const float iw = (float) image.getWidth() * scale, ih = (float) image.getHeight() * scale;
            g.setOpacity (1.0f);
            g.drawImage (image, { 16.0f - iw * 0.5f, (float) h * 0.5f - ih * 0.5f, iw, ih },
                         juce::RectanglePlacement::stretchToFit);
        }
    }
    else if (auto* drawable = isDirectory ? lf.getDefaultFolderImage() : lf.getDefaultDocumentFileImage())
    {
        drawable->drawWithin (g, juce::Rectangle<int> (2, 2, 28, h - 4).toFloat(),
                              juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }

    g.setColour (owner.findColour (highlighted ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                               : juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont ((float) h * 0.7f);

    const auto name = juce::File::isAbsolutePath (file) ? juce::File (file).getFileName() : file;
    if (w < wideRowWidth || isDirectory)
    {
        g.drawFittedText (name, 32, 0, juce::jmax (w, 37) - 32, h, juce::Justification::centredLeft, 1);
        return;
    }

    // At width 500 the name runs from 32 to 350, the size from 350 to 392 and the date from 400 to
    // 492.
    const int sizeX = juce::roundToInt ((float) w * 0.7f);
    const int dateX = juce::roundToInt ((float) w * 0.8f);
    g.drawFittedText (name, 32, 0, sizeX - 32, h, juce::Justification::centredLeft, 1);
    g.setFont ((float) h * 0.6f);
    g.drawFittedText (fileSize, sizeX, 0, dateX - sizeX - 8, h, juce::Justification::centredRight, 1);
    g.drawFittedText (modTime, dateX, 0, w - dateX - 8, h, juce::Justification::centredRight, 1);
}
