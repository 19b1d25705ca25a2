#pragma once
// Moving a file that can't be used out of the way without losing it: a
// damaged user-defaults file, a database that the key does not open. The
// file is renamed in its folder to "<name>.<label>-<UTC time>" (with a
// counter when that name is taken), so that nothing already set aside is
// ever overwritten and the bytes stay as they were for a later look.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The new path, or nothing when the file could not be moved.
std::optional<std::string> setFileAside(const std::string& path, std::string_view label);

}  // namespace engine
