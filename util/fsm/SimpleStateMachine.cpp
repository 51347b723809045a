// The machine for the two most common key kinds is compiled once here; other key types instantiate
// the header themselves.
#include "util/fsm/SimpleStateMachine.h"

#include <string>

namespace util {

template class SimpleState<int>;
template class SimpleState<std::string>;
template class SimpleStateMachine<int>;
template class SimpleStateMachine<std::string>;

}  // namespace util
