#include "engine/host/FrameCosts.h"

#include <algorithm>
#include <cmath>

namespace engine {

int FrameCosts::BucketOf(double milliseconds) {
    if (!(milliseconds > kLowest)) return 0;
    const double index = std::floor(std::log(milliseconds / kLowest) / std::log(kGrowth));
    return static_cast<int>(std::min(index, static_cast<double>(kBuckets - 1)));
}

void FrameCosts::Add(double milliseconds) {
    ++buckets_[static_cast<size_t>(BucketOf(milliseconds))];
    ++count_;
    total_ += milliseconds;
    max_ = std::max(max_, milliseconds);
}

double FrameCosts::Percentile(double fraction) const {
    if (count_ == 0) return 0.0;
    // The frame at this rank (0-based), as a sorted list of all costs would give it.
    const int64_t rank = std::min(count_ - 1, static_cast<int64_t>(fraction * static_cast<double>(count_)));
    int64_t seen = 0;
    for (int i = 0; i < kBuckets; ++i) {
        seen += buckets_[static_cast<size_t>(i)];
        // The bucket's upper edge, but never above the largest cost seen; the last bucket has no edge.
        if (seen > rank) return i == kBuckets - 1 ? max_ : std::min(max_, kLowest * std::pow(kGrowth, i + 1));
    }
    return max_;
}

}  // namespace engine
