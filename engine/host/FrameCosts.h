#pragma once
// Frame costs of a run in constant memory, however many frames it has: the mean and the maximum
// exactly, percentiles from logarithmic buckets 1 % wide (from 1 microsecond to 100 seconds).
#include <array>
#include <cstdint>

namespace engine {

class FrameCosts {
public:
    void Add(double milliseconds);

    int64_t count() const { return count_; }
    double mean() const { return count_ ? total_ / static_cast<double>(count_) : 0.0; }
    double max() const { return max_; }
    double total() const { return total_; }
    // The cost below which `fraction` of the frames lie, to within 1 %; 0 without frames.
    double Percentile(double fraction) const;

private:
    static constexpr double kLowest = 1e-3;     // milliseconds
    static constexpr double kGrowth = 1.01;
    static constexpr int kBuckets = 1852;       // log(1e8) / log(1.01): up to 100 s
    static int BucketOf(double milliseconds);

    std::array<int64_t, kBuckets> buckets_{};
    int64_t count_ = 0;
    double total_ = 0.0;
    double max_ = 0.0;
};

}  // namespace engine
