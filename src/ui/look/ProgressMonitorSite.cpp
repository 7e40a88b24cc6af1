/*
 * Links a thread pool's job events to a gauge laid over a view. A matching job that is added gets
 * a gauge, which showGauge() puts on the parent component, and removeGauge() takes it off when the
 * job finishes. One gauge is held at a time, so a newer one replaces it.
 */
#include "look/ProgressMonitorSite.h"

#include "look/ProgressGaugeGuiAttachment.h"

ProgressMonitorSite::ProgressMonitorSite (std::string filter, std::string title, juce::Component& parent,
                                          ProgressMonitoredThreadPool* p, bool whole)
    : taskNameFilter (std::move (filter)), gaugeTitle (std::move (title)), parentComponent (parent), pool (p), wholeName (whole)
{
    if (pool != nullptr)
        pool->addListener (this);
}

// The pool is used through a plain pointer and so must outlive this object. Unregistering comes
// first, while the gauge still exists.
ProgressMonitorSite::~ProgressMonitorSite()
{
    if (pool != nullptr)
        pool->removeListener (this);
    gauge.reset();
}

bool ProgressMonitorSite::matchesTask (const ProgressMonitorTask& task) const
{
    // Needed for whole names too, where an empty filter would otherwise match only nameless tasks.
    if (taskNameFilter.empty())
        return true;
    return wholeName ? task.name == taskNameFilter : task.name.find (taskNameFilter) != std::string::npos;
}

void ProgressMonitorSite::jobAdded (std::shared_ptr<ProgressMonitorTask> task)
{
    if (task == nullptr || ! matchesTask (*task))
        return;
    std::shared_ptr<GuiAttachment> newGauge = std::make_shared<ProgressGaugeGuiAttachment> (
        juce::String::fromUTF8 (gaugeTitle.c_str(), (int) gaugeTitle.size()), task, false);
    showGauge (newGauge);
}

void ProgressMonitorSite::jobFinished (std::shared_ptr<ProgressMonitorTask> task)
{
    if (task == nullptr || ! matchesTask (*task))
        return;
    removeGauge (gauge);
}

void ProgressMonitorSite::showGauge (std::shared_ptr<GuiAttachment> newGauge)
{
    gauge = std::move (newGauge);
    if (gauge == nullptr)
        return;
    gauge->setVisible (true);
    parentComponent.addAndMakeVisible (gauge.get());
    // False leaves the keyboard focus where it is.
    gauge->toFront (false);
    gauge->setTopLeftPosition (1, 2);
}

// Works on the held gauge, whatever the argument, and does nothing when there is none.
void ProgressMonitorSite::removeGauge (std::shared_ptr<GuiAttachment>)
{
    if (gauge == nullptr)
        return;
    parentComponent.removeChildComponent (gauge.get());
    gauge.reset();
}
