#include "model/music/BarsFixture.h"
#include "music/CountInPlan.h"

namespace
{
    void setBars (BeatsDataModel& model, const std::vector<float>& times, int firstBar = 0)
    {
        auto list = std::make_shared<BeatTimings>();
        for (size_t i = 0; i < times.size(); ++i)
            list->push_back ({ times[i], firstBar + (int) i, 1, 0 });
        model.setBarTimings (list, true, nullptr, true);
    }
}

// Bar lines every 2 s up to 20 s in 4/4, then 3/4 bars 1.5 s apart: 120 BPM throughout.
class CountInPlanTest : public BarsTest
{
protected:
    CountInPlanTest()
    {
        std::vector<double> times;
        for (int i = 0; i <= 10; ++i)
            times.push_back (2.0 * i);
        for (int i = 1; i <= 13; ++i)
            times.push_back (20.0 + 1.5 * i);
        activate (barsfixture::barTree (times), 60.0,
                  { TimeSignatureDataModel::createTimeSignatureMarker ({ 0.0, 4, 4, 0, false }),
                    TimeSignatureDataModel::createTimeSignatureMarker ({ 20.0, 3, 4, 10, false }) });
    }
};

TEST_F (CountInPlanTest, CountsToTheBeatUnderThePlayhead)
{
    auto plan = CountInPlan::at (model, 5.2, 1.0, 1, 1);   // beat 3 of the 4/4 bar at 4 s
    ASSERT_TRUE (plan.valid);
    EXPECT_EQ (plan.beat, 3);
    EXPECT_EQ (plan.beatsPerBar, 4);
    EXPECT_NEAR (plan.beatStart, 5.0, 0.001);
    EXPECT_EQ (plan.totalTicks, 6);   // four beats of the count bar and two to beat 3
    EXPECT_NEAR (plan.tempo, 120.0f, 0.01f);
    EXPECT_NEAR (plan.beatPeriod, 0.5f, 1e-5f);

    plan = CountInPlan::at (model, 5.2, 0.5, 2, 1);
    EXPECT_NEAR (plan.beatPeriod, 1.0f, 1e-5f);
    EXPECT_NEAR (plan.tickPeriod, 0.5f, 1e-5f);
    EXPECT_EQ (plan.totalTicks, 12);

    // In the 3/4 part: 1.5 s bars are 120 BPM as well, three beats a bar.
    plan = CountInPlan::at (model, 21.6, 1.0, 1, 1);
    EXPECT_EQ (plan.beatsPerBar, 3);
    EXPECT_EQ (plan.beat, 1);
    EXPECT_NEAR (plan.beatStart, 21.5, 0.001);
    EXPECT_EQ (plan.totalTicks, 3);

    // A zero speed has no beat to count.
    EXPECT_FALSE (CountInPlan::at (model, 5.2, 0.0, 1, 1).valid);
}

TEST_F (CountInPlanTest, APickupBarAndASingleBarLine)
{
    // A song with a pickup bar before its first bar line counts to the bar under the playhead.
    std::vector<float> times;
    for (int i = 0; i < 15; ++i)
        times.push_back (1.0f + 2.0f * (float) i);
    setBars (model, times, 1);
    const auto plan = CountInPlan::at (model, 5.7, 1.0, 1, 1);
    ASSERT_TRUE (plan.valid);
    EXPECT_EQ (plan.beat, 2);
    EXPECT_NEAR (plan.beatStart, 5.5, 0.001);
    EXPECT_EQ (plan.totalTicks, 5);

    // A single bar line has no length, so no tempo: no count-in can be planned.
    setBars (model, { 4.0f });
    EXPECT_FALSE (CountInPlan::at (model, 5.7, 1.0, 1, 1).valid);
}
