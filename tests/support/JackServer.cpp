/*
 * Runs jackd with its dummy driver as a child process and looks after it from fork to reaping.
 * start() repeats startOnce() until a deadline; startOnce() forks, then watches both for the
 * child's exit and for the server becoming reachable. The methods share pid: above 0 it names a
 * child not yet reaped, and it goes back to -1 once that child has been waited for. The destructor
 * stops the server first, then restores the environment variable becomeDefault() changed.
 */
#include "support/JackServer.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

JackServer::JackServer (juce::String serverName, int rate) : name (std::move (serverName)), sampleRate (rate) {}

JackServer::~JackServer()
{
    stop();
    if (changedDefault)
    {
        if (hadDefault)
            setenv ("JACK_DEFAULT_SERVER", oldDefault.toRawUTF8(), 1);
        else
            unsetenv ("JACK_DEFAULT_SERVER");
    }
}

void JackServer::becomeDefault()
{
    // Only the first call saves the old value; a second would save this server's own name as the
    // one to restore.
    if (! changedDefault)
    {
        const char* old = std::getenv ("JACK_DEFAULT_SERVER");
        // Keeps an unset variable apart from an empty one, so that the destructor unsets it again.
        hadDefault = old != nullptr;
        oldDefault = old != nullptr ? juce::String (old) : juce::String();
        changedDefault = true;
    }
    setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
}

bool JackServer::start (int timeoutMs)
{
    if (isRunning())
        return true;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    juce::Random random;
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        if (startOnce())
            return true;
        // Another program holds the last free server: wait a little and retry.
        juce::Thread::sleep (2000 + random.nextInt (3000));
    }
    return false;
}

bool JackServer::startOnce()
{
    // Made before the fork: the child only calls what is safe there.
    const std::string server = name.toStdString();
    const std::string rate = std::to_string (sampleRate);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        const int null = open ("/dev/null", O_RDWR);
        if (null >= 0)
        {
            dup2 (null, STDIN_FILENO);
            dup2 (null, STDOUT_FILENO);
            dup2 (null, STDERR_FILENO);
        }
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
        execlp ("jackd", "jackd", "--no-realtime", "--name", server.c_str(), "-d", "dummy", "-r", rate.c_str(), "-p", "512",
                static_cast<char*> (nullptr));
        // Reached only when execlp fails: ends the child without running the exit handlers it
        // inherited from the test program.
        _exit (127);
    }
    pid = child;
    for (int i = 0; i < 50; ++i)
    {
        int status = 0;
        // WNOHANG makes this return 0 while the child runs; returning the pid means it has ended
        // and is now reaped.
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            pid = -1;   // it gave up (the limit, or the name still taken)
            return false;
        }
        if (reachable())
            return true;
        juce::Thread::sleep (100);
    }
    // Still running but unreachable after 50 tries: it is ended here, so the next attempt does not
    // leave a second child behind.
    stop();
    return false;
}

bool JackServer::reachable() const
{
    juce::ChildProcess lsp;
    if (! lsp.start (juce::StringArray { "jack_lsp", "-s", name }, 0))
        return false;
    if (! lsp.waitForProcessToFinish (2000))
    {
        lsp.kill();
        return false;
    }
    return lsp.getExitCode() == 0;
}

void JackServer::stop (bool abruptly)
{
    if (pid <= 0)
        return;
    kill (pid, abruptly ? SIGKILL : SIGTERM);
    for (int i = 0; i < 100; ++i)
    {
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            return;
        }
        juce::Thread::sleep (100);
    }
    // About 10 seconds have passed without an exit; SIGKILL cannot be ignored, so the wait below
    // may block.
    kill (pid, SIGKILL);
    int status = 0;
    waitpid (pid, &status, 0);
    pid = -1;
}
