#pragma once
// The interface generator's settings: which name tokens map to which classes, and which to pass over.
// One asset at "UIv2/UIGeneratorSettings", loaded on first use.
#include <string>
#include <vector>

#include "engine/assets/Resources.h"

namespace shell {

class UIGeneratorSettings final : public engine::ScriptableObject {
    ENGINE_TYPE(UIGeneratorSettings)
public:
    static constexpr const char* kResourcePath = "UIv2/UIGeneratorSettings";

    struct TokenData {
        std::string Key;
        std::string ClassName;
        std::string Namespace;
        void Fields(engine::FieldVisitor& v);
    };

    // The asset, loaded when first asked for; none (and an error in the log) while it is missing.
    static UIGeneratorSettings* Instance();

    const std::vector<TokenData>& TokenDataList() const { return _tokenDataList; }
    const std::vector<std::string>& IgnoreTokenList() const { return _ignoreTokenList; }

    void Fields(engine::FieldVisitor& v) override;

private:
    std::vector<TokenData> _tokenDataList;
    std::vector<std::string> _ignoreTokenList;
};

}  // namespace shell
