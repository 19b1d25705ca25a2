#pragma once
// JSON text from outside (a download, a file), parsed without ever
// throwing or running out of stack.
//
// picojson bounds the nesting of arrays but not of objects, so a document of
// objects nested 100,000 deep would overflow the stack; and a number beyond
// the range of a double (1e999) makes it throw. Either, like any other
// error, reads here as no document.

#include <picojson.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

// Arrays and objects nested deeper than this make a text unparseable; the
// game's own documents nest four or five levels.
inline constexpr std::size_t kMaximumJsonDepth = 64;

std::optional<picojson::value> parseJsonText(std::string_view text);

}  // namespace engine
