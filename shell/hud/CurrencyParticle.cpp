/*
 * Gives a flying icon's position, size, scale, sprite and opacity through components that may be
 * absent: setters then do nothing and getters answer a neutral default, such as scale 1 or zero
 * size. Init returns the icon to its parked, free state.
 */
#include "shell/hud/CurrencyParticle.h"

#include "engine/scene/GameObject.h"

namespace shell {

engine::Vector2 CurrencyParticle::AnchoredPosition() const {
    return _rectTransform ? _rectTransform->anchoredPosition() : engine::Vector2::zero;
}

void CurrencyParticle::SetAnchoredPosition(engine::Vector2 value) {
    if (_rectTransform) _rectTransform->SetAnchoredPosition(value);
}

engine::Vector2 CurrencyParticle::SizeDelta() const {
    return _rectTransform ? _rectTransform->sizeDelta() : engine::Vector2::zero;
}

void CurrencyParticle::SetSizeDelta(engine::Vector2 value) {
    if (_rectTransform) _rectTransform->SetSizeDelta(value);
}

float CurrencyParticle::LocalScale() const {
    // Reading x is enough, since SetLocalScale writes the same value to all three axes.
    return _rectTransform ? _rectTransform->transform()->localScale().x : 1.0f;
}

void CurrencyParticle::SetLocalScale(float value) {
    if (_rectTransform) _rectTransform->transform()->SetLocalScale(engine::Vector3(value, value, value));
}

engine::Sprite* CurrencyParticle::IconSprite() const { return _icon ? _icon->sprite.get() : nullptr; }

void CurrencyParticle::SetIconSprite(engine::Sprite* value) {
    if (_icon) _icon->sprite = value;
}

float CurrencyParticle::Alpha() const { return _group ? _group->alpha() : 1.0f; }

void CurrencyParticle::SetAlpha(float value) {
    if (_group) _group->SetAlpha(value);
}

// Parks by moving the icon to PARK_X and making it transparent, without deactivating its object.
// Sprite and size stay as the last use left them.
void CurrencyParticle::Init() {
    SetAnchoredPosition(engine::Vector2(PARK_X, 0.0f));
    SetLocalScale(1.0f);
    SetAlpha(0.0f);
    _isUsed = false;
}

}  // namespace shell
