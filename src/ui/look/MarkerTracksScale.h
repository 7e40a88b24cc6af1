// The marker tracks' scale ("MarkerTracksScaleFactor"): track heights and
// marker fonts. One value for the process, set by the application at start
// and by the settings page; read on the message thread.
#pragma once

extern float markerTracksScaleFactor;
