/*
 * Draws one loop edge as a filled, outlined handle and passes a double-click on to the
 * application's loop toggle.
 */
#include "views/LoopPointMarker.h"

#include "core/CommandIDs.h"

LoopPointMarker::LoopPointMarker (juce::Colour c, Callback down, Callback drag, Callback up, juce::ApplicationCommandManager* commandManager)
    : BaseMarker (std::move (down), std::move (drag), std::move (up)), colour (c), commands (commandManager)
{
}

void LoopPointMarker::mouseDoubleClick (const juce::MouseEvent&)
{
    // A disabled handle serves as a picture and must not toggle the loop. The command is invoked
    // asynchronously, so it runs after this mouse callback has returned.
    if (! isEnabled())
        return;
    if (commands != nullptr)
        commands->invoke (juce::ApplicationCommandTarget::InvocationInfo (CommandIDs::toggleLoop), true);
}

void LoopPointMarker::paint (juce::Graphics& g)
{
    g.setColour (colour);
    g.fillPath (shape);
    g.setColour (juce::Colours::black);
    g.strokePath (shape, juce::PathStrokeType (0.5f));
}

void LoopPointMarker::createShape (juce::Path& path, float x, float y, float w, float h)
{
    path.clear();
    // The sides are inset by 1 and end 6 above the bottom, where the slopes to the tip begin.
    path.startNewSubPath (x + 1.0f, y);
    path.lineTo (x + w - 1.0f, y);
    path.lineTo (x + w - 1.0f, y + h - 6.0f);
    path.lineTo (2.0f * (x + 1.0f) + (w - 2.0f) / 2.0f, y + h);
    path.lineTo (x + 1.0f, y + h - 6.0f);
    path.closeSubPath();
}
