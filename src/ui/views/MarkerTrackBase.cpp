/*
 * Gets the label font for a pixel height from makeMarkerLabelFont.
 */
#include "views/MarkerTrackBase.h"

#include "look/AppLookAndFeel.h"

juce::Font MarkerTrackBase::getMarkerFont (int heightInPixels) const
{
    return makeMarkerLabelFont (heightInPixels);
}
