#include "application/ShutdownSignals.h"

#include <csignal>
#include <unistd.h>

namespace
{
    // A signal handler may only touch a lock-free flag; the timer polls it.
    volatile std::sig_atomic_t g_signalled = 0;

    // The first signal asks for an orderly quit. A second one means the quit
    // is stuck (a busy message thread, a prompt nobody answers): end at once.
    // Files are only ever replaced by renaming complete copies, so none is left
    // half written.
    extern "C" void onShutdownSignal (int signal)
    {
        if (g_signalled != 0)
            _exit (128 + signal);
        g_signalled = 1;
    }
}

ShutdownSignals::ShutdownSignals (std::function<void()> onSignal)
    : m_onSignal (std::move (onSignal))
{
    struct sigaction action {};
    action.sa_handler = onShutdownSignal;
    sigemptyset (&action.sa_mask);
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
    startTimer (100);
}

ShutdownSignals::~ShutdownSignals()
{
    stopTimer();
    std::signal (SIGINT, SIG_DFL);
    std::signal (SIGTERM, SIG_DFL);
}

void ShutdownSignals::timerCallback()
{
    if (g_signalled != 0 && ! m_delivered)
    {
        m_delivered = true;
        if (m_onSignal)
            m_onSignal();
    }
}
