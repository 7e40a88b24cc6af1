/*
 * Keeps one self-owned timer object on the heap, reachable through a single static pointer that
 * its constructor sets and its destructor clears.
 */
#include "application/QuitRetrier.h"

namespace
{
    QuitRetrier* waitingRetrier = nullptr;
}

bool QuitRetrier::start (std::function<bool()> stillBusy, std::function<void()> retry)
{
    if (waitingRetrier != nullptr)
        return false;
    new QuitRetrier (std::move (stillBusy), std::move (retry));
    return true;
}

bool QuitRetrier::isWaiting() noexcept
{
    return waitingRetrier != nullptr;
}

void QuitRetrier::cancel()
{
    delete waitingRetrier;
}

QuitRetrier::QuitRetrier (std::function<bool()> stillBusy, std::function<void()> retry)
    : busy (std::move (stillBusy)), retryQuit (std::move (retry))
{
    waitingRetrier = this;
    startTimer (500);
}

QuitRetrier::~QuitRetrier()
{
    stopTimer();
    if (waitingRetrier == this)
        waitingRetrier = nullptr;
}

void QuitRetrier::timerCallback()
{
    if (busy && busy())
        return;
    // Moved out first because the members die with the object. Deleting before the call also frees
    // the slot, so the retry can start a new retrier.
    auto retry = std::move (retryQuit);
    delete this;
    if (retry)
        retry();
}
