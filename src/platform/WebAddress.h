#pragma once
// Which links the game hands to the browser. Links arrive with downloaded
// master data (text advertisements), so a link that is not an absolute http
// or https address (intent:, file:, javascript:, a relative path) is never
// opened.

#include <string_view>

// True for "http://" or "https://" (scheme in any case) followed by a
// non-empty host, with no space or control character anywhere.
bool isOpenableWebAddress(std::string_view address);
