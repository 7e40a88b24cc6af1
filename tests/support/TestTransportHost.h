// Transport hosts for tests: one the test steers, and the default for a
// transport given nothing (no audio, no player).
#pragma once

#include "document/TransportModel.h"

#include <functional>

class TestTransportHost : public TransportModel::Host
{
public:
    std::function<double()> length;
    std::function<bool()> prepared;

    double audioLength() override { return length ? length() : 0.0; }
    bool playerPrepared() override { return prepared ? prepared() : false; }
};

// Answers the same for every transport, so one serves them all.
inline TransportModel::Host& noTransportHost()
{
    struct None final : TransportModel::Host
    {
        double audioLength() override { return 0.0; }
        bool playerPrepared() override { return false; }
    };
    static None host;
    return host;
}
