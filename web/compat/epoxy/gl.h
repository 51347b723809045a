#pragma once
// The browser build draws with WebGL 2, which is OpenGL ES 3.0: its header stands in for libepoxy's.
#include <GLES3/gl3.h>
