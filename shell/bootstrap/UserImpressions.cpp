/*
 * Forwards the analytics facade's impression counters to the static User functions and holds no
 * state of its own. A setter only marks the user record dirty; Save writes it, together with the
 * coin balance.
 */
#include "shell/bootstrap/UserImpressions.h"

#include "shell/bootstrap/User.h"

namespace shell {

int UserImpressions::AdImpressionCount() { return User::AdImpressionCount(); }
void UserImpressions::SetAdImpressionCount(int count) { User::SetAdImpressionCount(count); }
int UserImpressions::IsImpressionCount() { return User::IsImpressionCount(); }
void UserImpressions::SetIsImpressionCount(int count) { User::SetIsImpressionCount(count); }
int UserImpressions::RvImpressionCount() { return User::RvImpressionCount(); }
void UserImpressions::SetRvImpressionCount(int count) { User::SetRvImpressionCount(count); }
void UserImpressions::Save() { User::Save(); }

}  // namespace shell
