#pragma once
// The browser has no native stack to walk: log traces in the browser build carry no frames.
#include <cstdlib>

inline int backtrace(void**, int) { return 0; }
inline char** backtrace_symbols(void* const*, int) { return static_cast<char**>(std::calloc(1, sizeof(char*))); }
