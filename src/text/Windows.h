// <windows.h> for the files that call the Windows API, without its min and max macros and its rarely used
// parts; on other systems nothing. Include this instead of <windows.h>.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
