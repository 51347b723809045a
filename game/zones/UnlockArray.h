#pragma once
// The records of the progression's level groups.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Methods.h"

namespace game {

// One group of scene objects.
struct Custom2DArray {
    std::vector<engine::Ref<engine::GameObject>> Array;
    void Fields(engine::FieldVisitor& v) { v("Array", Array); }
};

// A level group: shown once, with the actions run when it opens.
struct UnlockArray : Custom2DArray {
    bool IsUnlocked = false;
    engine::EventList UnlockActions;
    void Fields(engine::FieldVisitor& v) {
        Custom2DArray::Fields(v);
        v("IsUnlocked", IsUnlocked);
        v("UnlockActions", UnlockActions);
    }
};

}  // namespace game
