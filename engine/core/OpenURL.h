#pragma once
// Opening a web address in the desktop's browser. Only http and https addresses are opened; anything
// else (files, other schemes, addresses with spaces or control characters) is refused with an error in
// the log. The address goes to the opener program as one argument, started directly without a shell,
// so nothing in it is ever read as a command.
#include <string>

namespace engine {

class URLOpener {
public:
    static constexpr const char* kDefaultProgram = "xdg-open";
    // Names the opener for a whole process (a test host, a kiosk) without code.
    static constexpr const char* kProgramVariable = "HOSPITAL_URL_OPENER";

    // The program that is handed the address, looked up on PATH: the one set, else $HOSPITAL_URL_OPENER,
    // else "xdg-open".
    static const std::string& program();
    // An empty name restores the default.
    static void SetProgram(const std::string& program);

    // Whether `url` is an address this facility opens: http:// or https:// (any letter case) followed by
    // a host, with no whitespace or control characters.
    static bool IsOpenable(const std::string& url);

    // Starts the opener with `url`; answers whether it was started. A refused address or an opener that
    // cannot be started is logged as an error. The opener runs on its own; its exit is collected in the
    // background.
    static bool Open(const std::string& url);

    // Blocks until every opener started so far has exited (tests; a host before it quits).
    static void WaitForOpeners();
    // How many openers were started since the program began.
    static int OpenedCount();
};

}  // namespace engine
