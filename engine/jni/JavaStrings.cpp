/*
 * Converts text between UTF-8 and UTF-16 and carries it into and out of Java strings. Both
 * directions work one code point at a time, joining or splitting surrogate pairs, and put a
 * replacement character where the input is malformed. The JNI functions at the end only add
 * getting and releasing the Java side's characters.
 */
#include "engine/jni/JavaStrings.h"

#include "engine/jni/JavaEnvironment.h"

namespace engine::jni {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one character at `at`, advancing it; a malformed sequence yields
// U+FFFD and advances by one byte.
char32_t decodeUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t value = 0;
  // The least value that needs this length. It rejects overlong forms: C0 80 decodes to 0, which
  // is below 0x80.
  char32_t smallest = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    ++at;
    return kReplacement;
  }
  if (at + length > text.size()) {
    ++at;
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!isContinuation(byte)) {
      // Steps past the lead byte only, so the byte that broke the sequence is decoded afresh: E2
      // 41 42 gives U+FFFD, then "AB".
      ++at;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (byte & 0x3F);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (value < smallest || value > 0x10FFFF || surrogate) {
    ++at;
    return kReplacement;
  }
  at += length;
  return value;
}

// Expects a valid code point. A surrogate would be written as three bytes, so utf16ToUtf8 replaces
// unpaired ones before calling.
void appendUtf8(std::string& out, char32_t value) {
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for every input: a byte yields at most one unit, and a four-byte sequence yields two.
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t value = decodeUtf8(utf8, at);
    if (value < 0x10000) {
      out += static_cast<char16_t>(value);
    } else {
      // U+1F600 leaves offset 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200
      // give DE00.
      const char32_t offset = value - 0x10000;
      out += static_cast<char16_t>(0xD800 + (offset >> 10));
      out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t at = 0; at < utf16.size(); ++at) {
    const char16_t unit = utf16[at];
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 &&
        utf16[at + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(utf16[at + 1]) - 0xDC00));
      // The low surrogate was consumed with the high one; without this step it would be seen again
      // as unpaired.
      ++at;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

LocalReference<jstring> toJavaString(JNIEnv* environment, std::string_view utf8) {
  const std::u16string units = utf8ToUtf16(utf8);
  // The length is passed explicitly, so a zero character inside the text does not cut it short.
  jstring text = environment->NewString(reinterpret_cast<const jchar*>(units.data()),
                                        static_cast<jsize>(units.size()));
  if (!text) clearPendingException(environment, "NewString");
  return LocalReference<jstring>(environment, text);
}

std::string toNativeString(JNIEnv* environment, jstring text) {
  if (!text) return {};
  const jsize length = environment->GetStringLength(text);
  const jchar* units = environment->GetStringChars(text, nullptr);
  if (!units) {
    clearPendingException(environment, "GetStringChars");
    return {};
  }
  // Java's characters carry no promised terminator, so the length bounds the view. The copy must
  // be finished before the release, after which the pointer is invalid.
  std::string out = utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(units),
                                                    static_cast<std::size_t>(length)));
  environment->ReleaseStringChars(text, units);
  return out;
}

}  // namespace engine::jni
