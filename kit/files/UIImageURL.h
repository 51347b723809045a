#pragma once
// Shows a remote image on an interface image: the default picture while it loads, then the image as a
// picture of its own size in pixels (the engine's pictures have no pivot or pixels-per-unit of their own:
// they are drawn centred, at one interface unit a pixel). An image that arrives for an address the
// component no longer shows is ignored.
#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "kit/files/KTexture.h"

namespace kit {

class UIImageURL final : public engine::Component {
    ENGINE_TYPE(UIImageURL)
public:
    engine::Ref<engine::Image> target;
    engine::Ref<engine::Sprite> defaultImage;
    std::string url;

    void Refresh();
    // A different address replaces url and refreshes; the same one does nothing.
    void SetURL(std::string value);

    // The picture made for the loaded image (its texture: texture()), or null.
    engine::Sprite* loadedSprite() const { return sprite_.get(); }
    const std::shared_ptr<KTexture>& texture() const { return texture_; }

    void Start() override;
    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v("target", target);
        v("defaultImage", defaultImage);
        v("url", url);
    }
    void Methods(engine::MethodTable& m) override {
        Component::Methods(m);
        m.Add("Refresh", &UIImageURL::Refresh);
        m.Add("SetURL", &UIImageURL::SetURL);
    }

private:
    void OnImageLoaded(std::shared_ptr<KTexture> tex);

    std::string loadingUrl_;
    std::unique_ptr<engine::Sprite> sprite_;
    std::shared_ptr<KTexture> texture_;
};

}  // namespace kit
