// Frame costs of a run are kept in constant memory; the percentile is read from 1 % buckets.
#include <gtest/gtest.h>

#include "engine/host/FrameCosts.h"

namespace {

TEST(FrameCosts, MeanAndMaxAreExactAndThePercentileWithinOnePercent) {
    engine::FrameCosts costs;
    for (int ms = 1000; ms >= 1; --ms) costs.Add(ms);  // order does not matter
    EXPECT_EQ(costs.count(), 1000);
    EXPECT_DOUBLE_EQ(costs.mean(), 500.5);
    EXPECT_DOUBLE_EQ(costs.max(), 1000.0);
    // A sorted list would give its 990th entry, 991 ms.
    EXPECT_NEAR(costs.Percentile(0.99), 991.0, 991.0 * 0.01);
    EXPECT_NEAR(costs.Percentile(0.5), 501.0, 501.0 * 0.01);
}

TEST(FrameCosts, ExtremeCostsLandInTheEndBucketsAndNeverAboveTheMax) {
    engine::FrameCosts costs;
    EXPECT_EQ(costs.Percentile(0.99), 0.0) << "no frames";
    costs.Add(0.0);
    costs.Add(1e9);  // beyond the last bucket
    EXPECT_DOUBLE_EQ(costs.Percentile(1.0), 1e9);
    EXPECT_LE(costs.Percentile(0.0), 1e-3 * 1.01);
}

}  // namespace
