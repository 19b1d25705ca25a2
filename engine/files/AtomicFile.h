#pragma once
// Replacing a file so that a crash or power loss leaves either the old
// contents or the new, never a mix: the bytes go to a temporary file in the
// same folder, which is flushed to the disk and then renamed over the target
// (a rename within one file system is atomic), and the folder is synced so
// that the rename itself survives.

#include <string>
#include <string_view>

namespace engine {

// False when any step fails; the target is then untouched, the temporary
// file removed, and `whyNot` (when given) says which step failed.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* whyNot = nullptr);

}  // namespace engine
