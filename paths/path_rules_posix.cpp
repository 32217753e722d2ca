// Path rules of POSIX systems: '/' ends a folder name; names are bytes, UTF-8
// in practice, whose multi-byte characters never hold a '/' byte.
#include "paths/path_names.h"

namespace vernolak {

PathRules NativePathRules() { return {"/", PathCodePage::SingleByte}; }

}  // namespace vernolak
