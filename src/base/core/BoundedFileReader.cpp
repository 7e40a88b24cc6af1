/*
 * Reads a regular file into memory through a single descriptor and words each failure as a phrase
 * for a message. read opens the path, examines what it opened, copies it in chunks and closes it;
 * readText only turns those bytes into a string. A failed read leaves an error and no data.
 * whyNotARegularFile looks at the path without opening it, so its answer can be out of date by the
 * time of a read, which therefore checks again.
 */
#include "core/BoundedFileReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    juce::String describeType (mode_t mode)
    {
        if (S_ISDIR (mode))
            return "it is a folder, not a file";
        if (S_ISFIFO (mode))
            return "it is a named pipe, not a regular file";
        if (S_ISCHR (mode) || S_ISBLK (mode))
            return "it is a device, not a regular file";
        if (S_ISSOCK (mode))
            return "it is a socket, not a regular file";
        return "it is not a regular file";
    }

    // The text in what is used only for errors without a phrase of their own. ENOTDIR counts as
    // missing: it means that a parent in the path is a file.
    juce::String describeError (const char* what, int error)
    {
        if (error == ENOENT || error == ENOTDIR)
            return "it does not exist";
        if (error == EACCES || error == EPERM)
            return "permission to read it is denied";
        return juce::String (what) + " (" + juce::String (std::strerror (error)) + ")";
    }

    juce::String tooLarge (juce::int64 maxBytes)
    {
        return "it is larger than " + BoundedFileReader::describeSize (maxBytes) + ", far more than such a file holds";
    }
}

juce::String BoundedFileReader::describeSize (juce::int64 bytes)
{
    // Whole megabytes only: 67108864 gives "64 MB", while 1572864 (one and a half) gives "1572864
    // bytes".
    if (bytes >= megabytes (1) && bytes % megabytes (1) == 0)
        return juce::String (bytes / megabytes (1)) + " MB";
    return juce::String (bytes) + " bytes";
}

juce::String BoundedFileReader::whyNotARegularFile (const juce::File& file)
{
    if (file == juce::File())
        return "it does not exist";
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return describeError ("it cannot be examined", errno);
    if (! S_ISREG (info.st_mode))
        return describeType (info.st_mode);
    return {};
}

BoundedFileReader::Bytes BoundedFileReader::read (const juce::File& file, juce::int64 maxBytes)
{
    Bytes result;
    if (file == juce::File())
    {
        result.error = "it does not exist";
        return result;
    }
    // Not blocking: opening a named pipe would otherwise wait for its writer.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        result.error = describeError ("it cannot be opened", errno);
        return result;
    }
    struct stat info {};
    // Asks the descriptor, not the path, so the file examined is the one read below even if the
    // path is replaced meanwhile.
    if (::fstat (fd, &info) != 0)
        result.error = describeError ("it cannot be examined", errno);
    else if (! S_ISREG (info.st_mode))
        result.error = describeType (info.st_mode);
    else if ((juce::int64) info.st_size > maxBytes)
        result.error = tooLarge (maxBytes);

    if (result.ok())
    {
        // The size is only a hint (files of /proc say 0, a file may grow): read
        // to the end, one byte past the bound at most.
        juce::MemoryOutputStream out (result.data, false);
        out.preallocate ((size_t) juce::jmax ((juce::int64) 0, (juce::int64) info.st_size));
        constexpr size_t chunk = 1 << 16;
        juce::HeapBlock<char> buffer (chunk);
        juce::int64 total = 0;
        for (;;)
        {
            // With a bound of 100000 the first request is 65536 and the second 100001 - 65536 =
            // 34465; if both are filled, the total of 100001 shows that the file is too large.
            // total never exceeds maxBytes here, so at least one byte is requested and a read of 0
            // can only mean the end.
            const auto wanted = (size_t) juce::jmin ((juce::int64) chunk, maxBytes + 1 - total);
            const auto n = ::read (fd, buffer.get(), wanted);
            // A signal interrupted the read before any byte came; nothing is lost by asking again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                result.error = describeError ("it could not be read", errno);
                break;
            }
            if (n == 0)
                break;
            total += n;
            if (total > maxBytes)
            {
                result.error = tooLarge (maxBytes);
                break;
            }
            out.write (buffer.get(), (size_t) n);
        }
        out.flush();
    }
    ::close (fd);
    // Drops what was copied before a failure, so no caller takes a part for the whole.
    if (! result.ok())
        result.data.reset();
    return result;
}

BoundedFileReader::Text BoundedFileReader::readText (const juce::File& file, juce::int64 maxBytes)
{
    auto bytes = read (file, maxBytes);
    Text result;
    result.error = bytes.error;
    // An empty file gives empty text and no error. The length is passed as an int, so maxBytes has
    // to fit one.
    if (bytes.ok() && bytes.data.getSize() > 0)
        result.text = juce::String::createStringFromData (bytes.data.getData(), (int) bytes.data.getSize());
    return result;
}
