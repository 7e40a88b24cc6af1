/*
 * Collects written text in the string buffer until a flush, then takes the whole text out under
 * the lock and passes it to the logger as one message, returning success so the stream stays
 * usable.
 */
#include "application/dbg_stream_for_cout.h"

dbg_stream_for_cout::dbg_stream_for_cout() : std::stringbuf (std::ios_base::in | std::ios_base::out) {}

dbg_stream_for_cout::~dbg_stream_for_cout() = default;

int dbg_stream_for_cout::sync()
{
    juce::String message;
    {
        const std::lock_guard<std::recursive_mutex> guard (m_lock);
        message = juce::String::fromUTF8 (str().c_str());
        str ("");
    }
    // Logged outside the lock: a logger that itself prints must not deadlock.
    juce::Logger::writeToLog (message);
    return 0;
}

dbg_stream_for_cout::pos_type dbg_stream_for_cout::seekpos (pos_type pos, std::ios_base::openmode which)
{
    return seekoff (off_type (pos), std::ios_base::beg, which);
}

std::streamsize dbg_stream_for_cout::xsputn (const char_type* s, std::streamsize count)
{
    // The base class may call overflow() from here on the same thread, which locks again, so the
    // mutex has to be recursive.
    const std::lock_guard<std::recursive_mutex> guard (m_lock);
    return std::stringbuf::xsputn (s, count);
}

dbg_stream_for_cout::int_type dbg_stream_for_cout::overflow (int_type ch)
{
    const std::lock_guard<std::recursive_mutex> guard (m_lock);
    return std::stringbuf::overflow (ch);
}
