#pragma once
// The app shell's side of the executables: its services for this run, and the game's moments reported
// to them (the game itself never includes the shell).
namespace app {
// Starts a new life of the app shell: forgets what the last run in this process knew and puts the
// services in place. Called at the start of every host run.
void StartShell();
// Writes what the services still hold (the analytics queue) when the app ends.
void StopShell();
}
