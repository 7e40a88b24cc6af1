// Captures standard output into the log: every flush of std::cout becomes one
// log message. Writers from several threads are serialised by one lock.
#pragma once

#include <JuceHeader.h>

#include <mutex>
#include <sstream>

class dbg_stream_for_cout : public std::stringbuf
{
public:
    dbg_stream_for_cout();
    ~dbg_stream_for_cout() override;

protected:
    int sync() override;
    pos_type seekpos (pos_type pos, std::ios_base::openmode which) override;
    std::streamsize xsputn (const char_type* s, std::streamsize count) override;
    int_type overflow (int_type ch) override;

private:
    std::recursive_mutex m_lock;
};
