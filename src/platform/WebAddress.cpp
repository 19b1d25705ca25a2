/*
 * Judges an address by its text alone: first its characters, then the scheme, then the host.
 */
#include "platform/WebAddress.h"

#include <cctype>

namespace {

// `prefix` must be in lower case, because only `text` is lowered.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool isOpenableWebAddress(std::string_view address) {
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  std::string_view rest;
  if (startsWithIgnoringCase(address, "https://")) rest = address.substr(8);
  else if (startsWithIgnoringCase(address, "http://")) rest = address.substr(7);
  else return false;
  const std::size_t authorityEnd = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, authorityEnd);
  // User information alone ("user@") names no host.
  const std::size_t at = authority.rfind('@');
  const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  // A host starting with a colon is a bare port: "user@:80" leaves ":80" and is refused.
  return !host.empty() && host.front() != ':';
}
