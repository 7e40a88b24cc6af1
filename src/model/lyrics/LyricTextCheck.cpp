/*
 * Scans a file's raw bytes for what text does not contain (zero bytes, control characters, an
 * endless line) and words the first finding as a reason. The file check reads the file under a
 * size limit, hands the bytes to the same scan and wraps the reason in a message; an empty result
 * means accepted.
 */
#include "lyrics/LyricTextCheck.h"
#include "core/BoundedFileReader.h"

juce::String LyricTextCheck::reasonNotText (const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    size_t lineLength = 0;
    for (size_t i = 0; i < size; ++i)
    {
        const auto c = bytes[i];
        if (c == 0)
            return "it holds binary data (a zero byte), not text";
        // The bytes are unsigned, so UTF-8 bytes from 0x80 up pass.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            return "it holds binary data (control characters), not text";
        lineLength = (c == '\n' || c == '\r') ? 0 : lineLength + 1;
        if (lineLength > (size_t) maxLineLength)
            return "it has a line longer than " + juce::String (maxLineLength) + " characters, so it is not a lyric text";
    }
    return {};
}

juce::String LyricTextCheck::refusalMessage (const juce::File& file)
{
    const auto read = BoundedFileReader::read (file, maxFileBytes);
    if (! read.ok())
        return "The file \"" + file.getFileName() + "\" could not be read: " + read.error + ".";
    const auto reason = reasonNotText (read.data.getData(), read.data.getSize());
    if (reason.isEmpty())
        return {};
    return "The file \"" + file.getFileName() + "\" was not imported: " + reason + ".";
}
