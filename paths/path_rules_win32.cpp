// Path rules of Windows: '\', '/' (which the file system takes for '\') and
// the drive colon end a folder name. The program holds paths in UTF-8 and
// hands them to the system as UTF-16, so a path is a sequence of UTF-8
// characters, none of whose bytes equals a separator; the lead bytes of code
// page 932 play no part.
#include "paths/path_names.h"

namespace vernolak {

PathRules NativePathRules() { return {"\\/:", PathCodePage::SingleByte}; }

}  // namespace vernolak
