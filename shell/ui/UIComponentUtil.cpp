/*
 * Finds descendants by path, with the GameObject and Component overloads reduced to a search from
 * a Transform. FindChild logs only a missing start and leaves an unmatched path to its caller,
 * while the FindComponent templates report both through LogNotFound.
 */
#include "shell/ui/UIComponentUtil.h"

namespace shell {

engine::Transform* UIComponentUtil::FindChild(const engine::Transform* self, const std::string& path) {
    if (!engine::IsAlive(self)) {
        engine::Debug::LogError("[UIv2.UIComponentUtil.FindChild] self 파라메터가 null 입니다.");
        return nullptr;
    }
    return self->Find(path);
}

engine::Transform* UIComponentUtil::FindChild(const engine::GameObject* self, const std::string& path) {
    // A dead object is passed on as null, so the Transform overload logs the error once for all
    // three.
    return FindChild(engine::IsAlive(self) ? self->transform() : nullptr, path);
}

engine::Transform* UIComponentUtil::FindChild(const engine::Component* self, const std::string& path) {
    return FindChild(engine::IsAlive(self) ? self->transform() : nullptr, path);
}

void UIComponentUtil::LogNotFound(const std::string& typeName, const std::string& path) {
    engine::Debug::LogError("[UIv2.UIComponentUtil.FindComponent<" + typeName + ">] 오브젝트를 찾지 못했습니다. path: " +
                            path);
}

}  // namespace shell
