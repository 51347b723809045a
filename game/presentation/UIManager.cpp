#include "game/presentation/UIManager.h"

#include "engine/core/Format.h"
#include "game/player/PlayerManager.h"

namespace game {

void UIManager::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_moneyText", _moneyText);
}

void UIManager::Update() {
    const PlayerManager* player = PlayerManager::Instance();
    if (!player || !_moneyText) return;
    const int money = player->TotalMoney();
    if (!hasFormatted_ || money != formattedMoney_) {
        formatted_ = MoneyString(money);
        formattedMoney_ = money;
        hasFormatted_ = true;
    }
    // Written again whenever it differs, so whatever else wrote on the text is still overwritten each frame.
    if (_moneyText->text != formatted_) _moneyText->text = formatted_;
}

std::string UIManager::MoneyString(int money) {
    if (money <= 999) return std::to_string(money);
    // The number alone, not a composite format: the text is short enough to need no heap.
    if (money <= 999999) return engine::FormatNumber(static_cast<float>(money) / 1000.0f, "0.00") + "K";
    // The upper bound is tested on the float, as the display has always done: amounts just under a
    // billion round up to it and show nothing.
    if (static_cast<float>(money) < 1000000000.0f) {
        return engine::FormatNumber(static_cast<float>(money) / 1000000.0f, "0.00") + "M";
    }
    return {};
}

}  // namespace game
