#pragma once
// The names the host gives the engine for this app: the window's title and
// the user's data folder (<organisation>/<application> under the platform's
// data home), where existing installs keep their database.

namespace host {

inline constexpr const char* kWindowTitle = "Cleavix";
inline constexpr const char* kDataOrganisation = "brenvik";
inline constexpr const char* kDataApplication = "cleavix";

}  // namespace host
