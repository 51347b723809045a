/*
 * Shows a rating by switching the picture and colour of each image; a value of 2 lights indexes 0
 * and 1.
 */
#include "kit/widgets/UIStar.h"

namespace kit {

void UIStar::SetStar(int value) {
    for (size_t i = 0; i < images.size(); ++i) {
        engine::Image* image = images[i].get();
        if (!image) continue;
        const bool lit = static_cast<int>(i) < value;
        image->sprite = lit ? on : off;
        image->color = lit ? onColor : offColor;
    }
}

}  // namespace kit
