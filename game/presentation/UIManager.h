#pragma once
// Keeps the player's money on the HUD, abbreviated with "K" and "M".
#include <string>

#include "engine/ui/Graphic.h"
#include "game/frame/Singleton.h"

namespace game {

class UIManager final : public Singleton<UIManager> {
    ENGINE_TYPE(UIManager)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Update() override;

    // 150 -> "150", 12345 -> "12.35K", 1234567 -> "1.23M"; empty from a billion on.
    static std::string MoneyString(int money);

    engine::Text* MoneyText() const { return _moneyText.get(); }

private:
    engine::Ref<engine::Text> _moneyText;
    // The amount last formatted and its text: formatting happens only when the amount changes.
    int formattedMoney_ = 0;
    bool hasFormatted_ = false;
    std::string formatted_;
};

}  // namespace game
