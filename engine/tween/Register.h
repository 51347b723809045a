#pragma once
namespace engine {
// Tweens are made from code, so there are no scene types to add; this sets up the per-frame tween
// pass ahead of the first tween, the way hosts set up every engine library.
void RegisterTweenTypes();
}
