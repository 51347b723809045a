#pragma once
// Advances every enabled Animator and Animation once a frame, after Update and the routines.
// Registers itself with the frame loop the first time a component of it is enabled; the components
// add themselves when enabled and leave when disabled, so a reset of the world leaves it empty.
#include <cstddef>

namespace engine {

class Animator;
class Animation;

class AnimationSystem {
public:
    static void Add(Animator* animator);
    static void Remove(Animator* animator);
    static void Add(Animation* animation);
    static void Remove(Animation* animation);

    // One frame's evaluation with Time::deltaTime, in the order the components were enabled
    // (animators first, then legacy animations).
    static void Step();
    static size_t animatorCount();
    static size_t animationCount();
};

}  // namespace engine
