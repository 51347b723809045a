// hospital-sim: the game without a window (see engine/host/HeadlessHost.h and the README).
#include "app/AllTypes.h"
#include "engine/host/HeadlessHost.h"

int main(int argc, char** argv) { return engine::HeadlessHost::Main(argc, argv, app::RegisterAllTypes); }
