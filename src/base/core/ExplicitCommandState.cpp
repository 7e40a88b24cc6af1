/*
 * Lends a wanted on/off state to a command handler through a file-wide pointer that is set only
 * while the synchronous perform call runs.
 */
#include "core/ExplicitCommandState.h"

namespace
{
    struct Request
    {
        juce::CommandID id;
        bool wanted;
    };
    const Request* currentRequest = nullptr;
}

bool ExplicitCommandState::perform (juce::ApplicationCommandTarget& target, juce::CommandID id, bool wanted)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const Request request { id, wanted };
    // Puts the previous pointer back on return, so a nested perform does not lose the outer
    // request and the pointer never outlives the local it points to.
    const juce::ScopedValueSetter<const Request*> scope (currentRequest, &request);
    juce::ApplicationCommandTarget::InvocationInfo info (id);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::direct;
    return target.perform (info);
}

std::optional<bool> ExplicitCommandState::requested (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    // Another command invoked inside the handler has a different id, gets no state and so toggles
    // as usual.
    if (currentRequest != nullptr && currentRequest->id == info.commandID)
        return currentRequest->wanted;
    return std::nullopt;
}
