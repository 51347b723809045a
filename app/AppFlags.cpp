/*
 * Strips --dev and --release from the command line, records the choice in the shared build setting
 * path and builds an argv from what is left. Both mains call ApplyAppFlags before the host starts,
 * so the path is already set by then.
 */
#include "app/AppFlags.h"

#include <algorithm>
#include <cstdio>

#include "shell/bootstrap/BuildSetting.h"

namespace app {

std::vector<std::string> TakeAppFlags(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    for (const std::string& arg : args) {
        if (arg == "--dev") shell::BuildSetting::resourcePath = "Marrowind/BuildSetting_Dev";
        else if (arg == "--release") shell::BuildSetting::resourcePath = shell::BuildSetting::kDefaultPath;
        else rest.push_back(arg);
    }
    return rest;
}

std::string AppFlagsUsage() {
    return "--dev runs the development build settings (Marrowind/BuildSetting_Dev: full log, error reporter,\n"
           "no release version checks); --release (the default) runs Marrowind/BuildSetting.\n";
}

Arguments ApplyAppFlags(int argc, char** argv) {
    Arguments out;
    out.strings.push_back(argc > 0 ? argv[0] : "");
    // With argc 0 the min keeps the start of the range from passing its end.
    const std::vector<std::string> rest = TakeAppFlags(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    out.strings.insert(out.strings.end(), rest.begin(), rest.end());
    // These pointers aim into out.strings, so they are taken after the last insertion; growing
    // that vector later would leave them dangling.
    for (std::string& s : out.strings) out.argv.push_back(s.data());
    if (std::find(rest.begin(), rest.end(), "--help") != rest.end() || std::find(rest.begin(), rest.end(), "-h") != rest.end())
        std::atexit([] { std::fputs(AppFlagsUsage().c_str(), stdout); });
    return out;
}

}  // namespace app
