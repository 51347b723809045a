#pragma once
// Puts the runtime back to a clean start: no objects, no routines, clocks at zero, no keys held, the
// full log.
// Hosts call it before a run; tests before each case.
namespace engine {
void ResetRuntime();
}
