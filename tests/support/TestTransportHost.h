// Transport hosts for tests: one the test steers, and the default for a
// transport given nothing (no audio, no player); and empty grids for a
// transport with no bars, note markers or sections.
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

// No bars, notes or sections: snapping leaves times alone and the loop moves
// by markers do nothing. Stateless, so one serves every transport.
struct NoLoopGrids final : TransportModel::BarGrid, TransportModel::NoteGrid, TransportModel::SectionGrid
{
    double getAudioLength() const override { return 0.0; }
    float snapTimeBySetting (double time) const override { return (float) time; }
    BeatTimingsPtr bars() const override { return nullptr; }
    int signatureBeatsPerBarAt (double) const override { return 4; }
    float previousBarLineIn (const BeatTimings&, double) const override { return 0.0f; }
    int getNumNotes() const override { return 0; }
    float GetNextNoteTime (double time) const override { return (float) time; }
    float GetPreviousNoteTime (bool, double time) const override { return (float) time; }
    bool hasSections() const override { return false; }
    float getNextSectionStart (double time) const override { return (float) time; }
    float getPreviousSectionStart (double time) const override { return (float) time; }
};

inline NoLoopGrids& noLoopGrids()
{
    static NoLoopGrids grids;
    return grids;
}
