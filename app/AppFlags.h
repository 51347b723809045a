#pragma once
// Flags of the executables themselves, taken out before the host reads the rest:
//   --dev      run the development flavour (build settings "Marrowind/BuildSetting_Dev": full log, chat
//              error reporter, no release version checks)
//   --release  run the release flavour ("Marrowind/BuildSetting", the default)
#include <string>
#include <vector>

namespace app {

// Applies and removes the flags above; the rest comes back in order.
std::vector<std::string> TakeAppFlags(const std::vector<std::string>& args);
// The lines --help adds to the host's own.
std::string AppFlagsUsage();
// main()'s arguments without the app flags, as an argv the hosts take (argv[0] kept).
struct Arguments {
    std::vector<std::string> strings;
    std::vector<char*> argv;
    int argc() const { return static_cast<int>(argv.size()); }
};
Arguments ApplyAppFlags(int argc, char** argv);

}  // namespace app
