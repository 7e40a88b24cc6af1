/*
 * Turns theme names into ".theme" files inside one folder, and copies the built-in themes there
 * from a zip held in the program's binary data. The unpacking puts each archive name through the
 * same name check as a name from the settings, so it writes only directly inside the folder.
 */
#include "document/ThemeFiles.h"
#include "core/FileSync.h"

#include <BinaryData.h>

using namespace juce;

namespace ThemeFiles
{
    File fileFor (const File& folder, const String& name)
    {
        const bool plainName = name.isNotEmpty() && ! name.containsAnyOf ("/\\") && ! name.containsChar (0)
                               && name != "." && name != "..";
        if (! plainName || folder.getFullPathName().isEmpty())
            return {};

        // The extension is replaced, not appended, so "Dark" and "Dark.theme" both give
        // Dark.theme.
        const auto file = folder.getChildFile (name).withFileExtension (".theme");
        // On some platforms getChildFile takes a name such as "~" as an absolute path, so the
        // result still has to prove that it lies directly in the folder.
        if (file.getParentDirectory() != folder || file.getFileName() == ".theme")
            return {};
        return file;
    }

    void installBuiltIn (const File& folder)
    {
        if (! folder.exists())
            folder.createDirectory();
        if (! folder.isDirectory())
            return;

        int size = 0;
        auto* data = BinaryData::getNamedResource ("BuiltInThemes_zip", size);
        if (data == nullptr)
            return;

        MemoryInputStream archiveStream (data, (size_t) size, false);
        // ZipFile borrows the stream and the stream borrows the data, so archiveStream has to
        // outlive zip.
        ZipFile zip (archiveStream);
        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto* entry = zip.getEntry (i);
            const auto fileName = entry->filename.fromLastOccurrenceOf ("/", false, false);
            if (fileName.isEmpty() || ! fileName.endsWithIgnoreCase (".theme"))
                continue;

            std::unique_ptr<InputStream> in (zip.createStreamForEntry (i));
            if (in == nullptr)
                continue;

            // A theme of that name may be the user's own edit: only missing ones are added.
            const auto target = fileFor (folder, fileName);
            if (target == File() || target.exists())
                continue;

            FileSync::writeThroughTemporary (target, 0, [&] (const File& temp) {
                FileOutputStream out (temp);
                const bool ok = out.openedOk() && out.writeFromInputStream (*in, -1) >= 0;
                out.flush();
                return ok && out.getStatus().wasOk();
            });
        }
    }
}
