/*
 * Defines the one shared scale variable, 1.0 until something sets it.
 */
#include "look/MarkerTracksScale.h"

float markerTracksScaleFactor = 1.0f;
