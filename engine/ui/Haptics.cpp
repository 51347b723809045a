/*
 * Each tick raises one counter shared by the whole program, without locking.
 */
#include "engine/ui/Haptics.h"

namespace engine {

namespace {
int tickCount = 0;
}  // namespace

void Haptics::Tick() { ++tickCount; }
int Haptics::TickCount() { return tickCount; }
void Haptics::ResetCount() { tickCount = 0; }

}  // namespace engine
