/*
 * Checks text conversion between UTF-8 and UTF-16, first with plain conversion calls and then by
 * passing strings through Java and back. The conversion tests need no virtual machine. The round
 * trip and the null test take the current Java environment and stop if it is null, so a machine
 * must be running before them. The round trip also computes its expected Java length with
 * utf8ToUtf16, so a decoding error can show up there as well.
 */
#include <gtest/gtest.h>

#include "engine/jni/JavaEnvironment.h"
#include "engine/jni/JavaStrings.h"
#include "engine/jni/StaticMethod.h"

using namespace std::string_literals;
using engine::jni::utf16ToUtf8;
using engine::jni::utf8ToUtf16;

namespace {

struct Utf8Case {
  std::string utf8;
  std::u16string utf16;
};

class Utf8Decoding : public testing::TestWithParam<Utf8Case> {};

// Replacement goes by byte, not by broken sequence: the cut-off E3 82 after x gives two U+FFFD,
// and F4 90 80 80 gives four.
TEST_P(Utf8Decoding, GivesTheUtf16UnitsWithOneReplacementPerBadByte) {
  EXPECT_EQ(utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoding,
    testing::Values(Utf8Case{"", u""}, Utf8Case{"stage", u"stage"},
                    Utf8Case{"ステージ\u3000", u"ステージ\u3000"},
                    Utf8Case{"\xF0\x9F\x8E\xAE", u"\U0001F3AE"},           // beyond the BMP: a surrogate pair
                    Utf8Case{"a\0b"s, u"a\0b"s},                           // an embedded NUL stays
                    Utf8Case{"\xFF", u"\uFFFD"},                           // not a lead byte
                    Utf8Case{"x\xE3\x82", u"x\uFFFD\uFFFD"},               // cut off
                    Utf8Case{"\xC0\xAF", u"\uFFFD\uFFFD"},                 // overlong
                    Utf8Case{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},       // a surrogate in UTF-8
                    Utf8Case{"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
                    Utf8Case{"\xE3(a", u"\uFFFD(a"}));                     // a lead without continuation

TEST(Utf16Encoding, PairsBecomeOneCharacterAndLoneSurrogatesAReplacement) {
  EXPECT_EQ(utf16ToUtf8(u"\U0001F3AE"), "\xF0\x9F\x8E\xAE");
  EXPECT_EQ(utf16ToUtf8(u"ステージ12"), "ステージ12");
  EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD83C)) + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xDF2E))), "\xEF\xBF\xBD");
}

class JavaStringRoundTrip : public testing::TestWithParam<std::string> {};

// Through String.valueOf(Object), which hands the same string back.
TEST_P(JavaStringRoundTrip, TextComesBackUnchangedWithTheRightJavaLength) {
  JNIEnv* environment = engine::jni::currentJavaEnvironment();
  ASSERT_NE(environment, nullptr);
  auto valueOf = engine::jni::StaticMethod::find("java/lang/String", "valueOf", "(Ljava/lang/Object;)Ljava/lang/String;");
  ASSERT_TRUE(valueOf);
  auto text = engine::jni::toJavaString(environment, GetParam());
  ASSERT_TRUE(text);
  // GetStringLength counts UTF-16 units, not bytes or characters. "3 stars " with its two symbols
  // is 15 bytes of UTF-8 but 8 + 2 + 1 = 11 units, as the first symbol needs a surrogate pair.
  EXPECT_EQ(static_cast<std::size_t>(environment->GetStringLength(text.get())), utf8ToUtf16(GetParam()).size());
  EXPECT_EQ(valueOf->callString(text), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, JavaStringRoundTrip,
                         testing::Values(""s, "https://example.test/?q=1&r=2"s, "ステージ12"s,
                                         "cancel\u3000というメソッドを呼ぶ"s, "3 stars \xF0\x9F\x8E\xAE\xE2\xAD\x90"s,
                                         "line\nbreak\ttab"s, "a\0b"s));

TEST(JavaStrings, ANullStringReadsAsEmpty) {
  JNIEnv* environment = engine::jni::currentJavaEnvironment();
  ASSERT_NE(environment, nullptr);
  EXPECT_EQ(engine::jni::toNativeString(environment, nullptr), "");
}

}  // namespace
