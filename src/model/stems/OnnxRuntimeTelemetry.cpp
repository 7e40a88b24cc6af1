/*
 * Puts the variable into the process environment unless it already exists.
 */
#include "stems/OnnxRuntimeTelemetry.h"

#include <cstdlib>

void OnnxRuntimeTelemetry::keepOff()
{
    if (std::getenv (variable) == nullptr)
        setenv (variable, "1", 0);
}
