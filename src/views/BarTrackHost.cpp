/*
 * The single shared host is built on the first call.
 */
#include "views/BarTrackHost.h"

BarTrackHost& BarTrackHost::get()
{
    static BarTrackHost host;
    return host;
}
