// Waiting for a drawing under node (the engine built to WebAssembly for the
// converter and its tests): node's file layer cannot poll its descriptors,
// and no signal reaches the module to stop a run, so a read is never waited
// for beforehand: it waits itself.
#include "engine/files/platform_files.h"

namespace vernolak {

bool WaitForInput(FileHandle, FileHandle) { return true; }

bool WaitForOutput(FileHandle, FileHandle) { return true; }

}  // namespace vernolak
