/*
 * The single shared host is built on the first call.
 */
#include "views/WaveformViewHost.h"

WaveformViewHost& WaveformViewHost::get()
{
    static WaveformViewHost host;
    return host;
}
