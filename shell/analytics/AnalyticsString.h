#pragma once
// Further analytics vocabulary for callers (ad placements, item types and ids, event placements);
// nothing in the facade reads it. Each enumeration is sent by its name (NameOf).
namespace shell {

class AnalyticsString {
public:
    static constexpr const char* COIN = "coin";

    enum class AD_Placement {
        none, flag, shopcoin, shopopen_cool_, levelend, unlock_cool_, treasurebox, colorchange, levelend_ad3x,
        shop_coin, shop_item_, shadow_open, undo, redo, skinshop, ThemePurchase, special_enter, magic_mid,
        magic_end, bonus_enter, jump_daily, ThemeUnlock, ThemeAdCo
    };
    enum class ItemType { buy, reward, holiday_item };
    enum class ItemID {
        LevelEnd, RoundEnd, LevelendAd3x, LevelendAd, Shop, SkinShop, LevelendPlay, RandomUnlock, TreasureShop, BonusGame
    };
    enum class FB_Placement {
        flag, shopcoin, shopopen_cool_, levelend, unlock_cool_, levelend_ad3x, skinshop, levelend_play,
        skinshop_cute, random_unlock, app_start
    };

    static const char* NameOf(AD_Placement value);
    static const char* NameOf(ItemType value);
    static const char* NameOf(ItemID value);
    static const char* NameOf(FB_Placement value);
};

}  // namespace shell
