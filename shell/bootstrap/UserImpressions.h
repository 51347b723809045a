#pragma once
// The analytics facade's ad-impression counters kept in the user record (User), saved with it.
#include "shell/analytics/Analytics.h"

namespace shell {

class UserImpressions final : public ImpressionRecord {
public:
    int AdImpressionCount() override;
    void SetAdImpressionCount(int count) override;
    int IsImpressionCount() override;
    void SetIsImpressionCount(int count) override;
    int RvImpressionCount() override;
    void SetRvImpressionCount(int count) override;
    void Save() override;
};

}  // namespace shell
