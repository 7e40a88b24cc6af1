/*
 * Sends text through a std::ostream built on dbg_stream_for_cout and checks what reaches the
 * current juce::Logger. Capture installs a RecordingLogger for its own lifetime, so a test writes,
 * flushes and then reads the recorded messages. The cases are one message per flush, and whole
 * lines when two threads share the buffer.
 */
#include "application/dbg_stream_for_cout.h"

#include <gtest/gtest.h>
#include <iostream>
#include <thread>

namespace
{
    struct RecordingLogger : juce::Logger
    {
        juce::StringArray messages;
        std::mutex lock;
        void logMessage (const juce::String& m) override
        {
            std::lock_guard<std::mutex> g (lock);
            messages.add (m);
        }
    };

    struct Capture
    {
        dbg_stream_for_cout buffer;
        std::ostream out { &buffer };
        RecordingLogger logger;
        Capture() { juce::Logger::setCurrentLogger (&logger); }
        // Has to run before the logger member is destroyed, because juce::Logger keeps only the
        // raw pointer.
        ~Capture() { juce::Logger::setCurrentLogger (nullptr); }
    };
}

TEST (ConsoleCapture, EachFlushIsOneMessage)
{
    Capture c;
    c.out << "abc" << std::endl;
    c.out << "one\n" << "two\n" << std::flush;
    c.out << std::flush;
    c.out << "unflushed";
    ASSERT_EQ (c.logger.messages.size(), 3);
    EXPECT_EQ (c.logger.messages[0], "abc\n");
    EXPECT_EQ (c.logger.messages[1], "one\ntwo\n");
    EXPECT_EQ (c.logger.messages[2], "");
}

TEST (ConsoleCapture, WritesFromSeveralThreadsAreNeverCut)
{
    Capture c;
    const std::string lineA (200, 'a'), lineB (200, 'b');
    auto writer = [&] (const std::string& line)
    {
        // A line and its newline go in as one sputn of 201 characters. The flush is a separate
        // step, so a message may hold lines of both threads or be empty.
        for (int i = 0; i < 500; ++i)
            c.out.rdbuf()->sputn ((line + "\n").data(), (std::streamsize) line.size() + 1), c.out.flush();
    };
    std::thread t1 (writer, lineA), t2 (writer, lineB);
    t1.join();
    t2.join();

    int lines = 0;
    for (const auto& m : c.logger.messages)
        for (const auto& line : juce::StringArray::fromLines (m))
        {
            if (line.isEmpty())
                continue;
            ++lines;
            EXPECT_TRUE (line == juce::String (lineA) || line == juce::String (lineB)) << line;
        }
    EXPECT_EQ (lines, 1000);
}
