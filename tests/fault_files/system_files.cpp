// The system's own file layer, compiled a second time under the namespace
// vernolak_system, so that the fault-injecting layer can take the engine's
// place at link time and still reach the real file calls.
#define vernolak vernolak_system
#include "engine/files/platform_files.h"
#include "engine/files/platform_files_posix.cpp"
// The fault sweep gives its runs no stop descriptor, so nothing waits here
// under node either.
#include "engine/files/platform_files_wait_posix.cpp"
#undef vernolak
