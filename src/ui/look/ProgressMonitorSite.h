// Mixin for a view that shows a gauge over itself while a matching background
// job runs; the gauge goes away when the job's task finishes.
#pragma once

#include "look/GuiAttachment.h"
#include "core/ProgressMonitoredThreadPool.h"

#include <JuceHeader.h>
#include <memory>
#include <string>

class ProgressMonitorSite : public ProgressMonitoredThreadPool::Listener
{
public:
    // An empty filter matches every task; parentComponent: the view the gauge
    // covers; pool: whose jobs are watched, null for a site that watches none.
    // A task matches when its name contains the filter, or with wholeName when
    // it is the filter (a track named "Chord 1" is not the site of "Chord 12").
    ProgressMonitorSite (std::string taskNameFilter, std::string gaugeTitle, juce::Component& parentComponent,
                         ProgressMonitoredThreadPool* pool, bool wholeName = false);
    ~ProgressMonitorSite() override;

    void jobAdded (std::shared_ptr<ProgressMonitorTask> task) override;
    void jobFinished (std::shared_ptr<ProgressMonitorTask> task) override;
    virtual void showGauge (std::shared_ptr<GuiAttachment> newGauge);
    virtual void removeGauge (std::shared_ptr<GuiAttachment> gaugeToRemove);

    bool matchesTask (const ProgressMonitorTask& task) const;
    // The job name this site shows gauges for.
    const std::string& getTaskNameFilter() const noexcept { return taskNameFilter; }
    const std::shared_ptr<GuiAttachment>& getGauge() const noexcept { return gauge; }

protected:
    std::string taskNameFilter;
    std::string gaugeTitle;
    juce::Component& parentComponent;
    std::shared_ptr<GuiAttachment> gauge;
    ProgressMonitoredThreadPool* const pool;
    const bool wholeName;
};
