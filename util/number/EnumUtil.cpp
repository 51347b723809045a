/*
 * Reports a failed random draw as an error, writing a null enumeration name as empty text.
 */
#include "util/number/EnumUtil.h"

#include "engine/core/Log.h"

namespace util::enum_util_support {

void LogNoValue(const char* enumName) {
    engine::Debug::LogError(std::string("[EnumUtil.GetRandomValue] 해당 enum 은 값이 하나도 없습니다. enum: ") +
                            (enumName ? enumName : ""));
}

}  // namespace util::enum_util_support
