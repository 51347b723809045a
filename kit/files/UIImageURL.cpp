/*
 * Loads the picture at url through KImageLoader and, when its texture arrives, shows it on the
 * target as a sprite this component owns. loadingUrl_ keeps the address last asked for, which
 * OnImageLoaded compares with url.
 */
#include "kit/files/UIImageURL.h"

#include "kit/files/KImageLoader.h"

namespace kit {

void UIImageURL::Start() {
    if (!url.empty()) Refresh();
}

void UIImageURL::Refresh() {
    // Set before the load starts, so an empty url or a failed load leaves the default showing.
    if (engine::Image* image = target.get()) image->sprite = defaultImage;
    if (url.empty()) return;
    loadingUrl_ = url;
    KImageLoader::Load(url, KImageLoader::Callback(this, &UIImageURL::OnImageLoaded));
}

void UIImageURL::SetURL(std::string value) {
    if (value == url) return;
    url = std::move(value);
    Refresh();
}

void UIImageURL::OnImageLoaded(std::shared_ptr<KTexture> tex) {
    if (!tex || url != loadingUrl_) return;
    engine::Image* image = target.get();
    if (!image) return;
    auto sprite = std::make_unique<engine::Sprite>();
    sprite->name = loadingUrl_;
    sprite->size = engine::Vector2(static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    image->sprite = sprite.get();
    sprite_ = std::move(sprite);  // the previous picture goes once the image no longer shows it
    texture_ = std::move(tex);
}

}  // namespace kit
