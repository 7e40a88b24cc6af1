// The on/off state a caller asks of a switch command instead of a toggle. The
// framework's invocation record has no field for it (its invocation method
// allows only its own four values), so it rides beside the record for the
// length of one synchronous perform call.
#pragma once

#include <JuceHeader.h>
#include <optional>

class ExplicitCommandState
{
public:
    // Performs the command on the target with the wanted state (message thread only).
    static bool perform (juce::ApplicationCommandTarget& target, juce::CommandID id, bool wanted);
    // The state asked for by a perform call running now for this invocation, if any.
    static std::optional<bool> requested (const juce::ApplicationCommandTarget::InvocationInfo& info);
    // The state a switch command goes to: the one asked for, else the opposite of the current one.
    static bool wanted (const juce::ApplicationCommandTarget::InvocationInfo& info, bool current)
    {
        return requested (info).value_or (! current);
    }
};
