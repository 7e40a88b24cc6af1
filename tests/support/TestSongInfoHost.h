// A song information host for tests: each part does what the test gives it,
// and nothing (no document, a cancelled dialog) otherwise.
#pragma once

#include "library/SongInfoDataModel.h"

#include <functional>

// Each function member starts empty and is tested before it is called, because calling an empty
// std::function throws. A test therefore sets only the parts it needs.
class TestSongInfoHost : public SongInfoDataModel::Host
{
public:
    std::function<std::optional<SongInfoDataModel::DocumentNames>()> currentDocument;
    std::function<void (SongInfoDataModel*)> onDocumentSongInfoChanged;
    std::function<void (const juce::String&, const juce::String&, const juce::String&)> onUpdateDocumentNames;
    std::function<void (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                        SongInfoDataModel::DialogCallback)> showDialog;

    std::optional<SongInfoDataModel::DocumentNames> currentDocumentNames() override
    {
        // The function runs anew on each request, so a test can change the document between two
        // calls.
        return currentDocument ? currentDocument() : std::nullopt;
    }
    void documentSongInfoChanged (SongInfoDataModel* model) override
    {
        if (onDocumentSongInfoChanged)
            onDocumentSongInfoChanged (model);
    }
    void updateDocumentNames (const juce::String& title, const juce::String& album, const juce::String& artist) override
    {
        if (onUpdateDocumentNames)
            onUpdateDocumentNames (title, album, artist);
    }
    void showSongInfoDialog (const juce::String& dialogTitle, const juce::String& title, const juce::String& album,
                             const juce::String& artist, SongInfoDataModel::DialogCallback callback) override
    {
        // The test's function receives the callback itself and may answer at once or keep it for
        // later. Without one, the callback runs before this method returns, with result 0 and
        // three empty strings, so the caller is not left waiting.
        if (showDialog)
            showDialog (dialogTitle, title, album, artist, std::move (callback));
        else if (callback)
            callback (0, {}, {}, {});
    }
};
