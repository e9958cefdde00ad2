// The Windows headers for the platform layer, without the macros that would rename the
// layer's own functions (DeleteFile, CopyFile and SetConsoleTitle name A/W variants there).
#pragma once
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef DeleteFile
#undef CopyFile
#undef SetConsoleTitle
