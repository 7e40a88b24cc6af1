// Keeps ONNX Runtime's usage reporting off. Its Linux library reports to its
// maker unless told not to: at every start it writes a device id and a
// database of events under ~/.cache and uploads them later. Only an
// environment variable read when its first environment is created stops it
// entirely; the API's switch leaves the uploader running.
#pragma once

class OnnxRuntimeTelemetry
{
public:
    // Call before ONNX Runtime's first environment is made, and once early
    // in main while the process has one thread, as setting a variable races
    // with other threads reading the environment. A value the user set is kept.
    static void keepOff();

    static constexpr const char* variable = "ORT_DISABLE_TELEMETRY";
};
