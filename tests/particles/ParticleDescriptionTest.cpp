// Reading particle descriptions: every key, the defaults, and the files
// that are refused.
#include <gtest/gtest.h>

#include "engine/particles/ParticleDescription.h"

namespace {

using namespace engine;

// Wraps the entries in the smallest valid property list, so that a test spells out just the keys
// it is about.
std::string dictionary(const std::string& entries) {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

TEST(ParticleDescriptionTest, ReadsEveryKey) {
  // A value and its variance differ in each pair, as do the start and the end ones, so a key read
  // into its neighbour's field would show. The position variance mixes an integer with a real,
  // since both must be taken as numbers.
  const std::string text = dictionary(R"(
    <key>texture</key><string>particle/dot.png</string>
    <key>maxParticles</key><integer>40</integer>
    <key>duration</key><real>0.5</real>
    <key>emissionRate</key><real>80</real>
    <key>life</key><real>1.5</real><key>lifeVariance</key><real>0.25</real>
    <key>speed</key><real>-30</real><key>speedVariance</key><real>10</real>
    <key>angle</key><real>45</real><key>angleVariance</key><real>5</real>
    <key>gravity</key><array><real>1</real><real>-2</real></array>
    <key>positionVariance</key><array><integer>3</integer><real>4</real></array>
    <key>startSize</key><real>10</real><key>startSizeVariance</key><real>1</real>
    <key>endSize</key><real>20</real><key>endSizeVariance</key><real>2</real>
    <key>spin</key><real>-90</real><key>spinVariance</key><real>9</real>
    <key>startColor</key><array><real>1</real><real>0.5</real><real>0.25</real><real>1</real></array>
    <key>startColorVariance</key><array><real>0.1</real><real>0</real><real>0</real><real>0</real></array>
    <key>endColor</key><array><real>0</real><real>0</real><real>0</real><real>0.5</real></array>
    <key>endColorVariance</key><array><real>0</real><real>0.2</real><real>0</real><real>0</real></array>
    <key>additive</key><true/>
    <key>autoRemove</key><true/>
    <key>positionType</key><string>relative</string>)");
  std::string error;
  const auto d = parseParticleDescription(text, &error);
  // The parser's own message is printed on failure; without it a refused key would be hard to find
  // among so many.
  ASSERT_TRUE(d.has_value()) << error;
  EXPECT_EQ(d->texture, "particle/dot.png");
  EXPECT_EQ(d->maxParticles, 40);
  EXPECT_FLOAT_EQ(d->duration, 0.5f);
  EXPECT_FLOAT_EQ(d->emissionRate, 80);
  EXPECT_FLOAT_EQ(d->life, 1.5f);
  EXPECT_FLOAT_EQ(d->lifeVariance, 0.25f);
  EXPECT_FLOAT_EQ(d->speed, -30);
  EXPECT_FLOAT_EQ(d->speedVariance, 10);
  EXPECT_FLOAT_EQ(d->angle, 45);
  EXPECT_FLOAT_EQ(d->angleVariance, 5);
  // Two-number arrays become vectors in the order x, y, and the four-number ones below become
  // colours.
  EXPECT_EQ(d->gravity, Vec2(1, -2));
  EXPECT_EQ(d->positionVariance, Vec2(3, 4));
  EXPECT_FLOAT_EQ(d->startSize, 10);
  EXPECT_FLOAT_EQ(d->startSizeVariance, 1);
  EXPECT_FLOAT_EQ(d->endSize, 20);
  EXPECT_FLOAT_EQ(d->endSizeVariance, 2);
  EXPECT_FLOAT_EQ(d->spin, -90);
  EXPECT_FLOAT_EQ(d->spinVariance, 9);
  EXPECT_EQ(d->startColor, (ParticleColor{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(d->startColorVariance, (ParticleColor{0.1f, 0, 0, 0}));
  EXPECT_EQ(d->endColor, (ParticleColor{0, 0, 0, 0.5f}));
  EXPECT_EQ(d->endColorVariance, (ParticleColor{0, 0.2f, 0, 0}));
  // Flags are written as an empty true element, not as text; the refused files include one with
  // "yes" in a string.
  EXPECT_TRUE(d->additive);
  EXPECT_TRUE(d->autoRemove);
  EXPECT_EQ(d->positions, ParticlePositions::Relative);
}

TEST(ParticleDescriptionTest, AnEmptyDictionaryGivesTheDefaults) {
  // Null is allowed for the error, for callers that do not want the reason.
  const auto d = parseParticleDescription(dictionary(""), nullptr);
  ASSERT_TRUE(d.has_value());
  // Compared with a default-built description, so most defaults can change without touching this
  // test. The duration is pinned to -1, as that number means endless.
  const ParticleDescription defaults;
  EXPECT_EQ(d->maxParticles, defaults.maxParticles);
  EXPECT_FLOAT_EQ(d->duration, -1) << "endless unless told";
  EXPECT_FALSE(d->autoRemove);
  EXPECT_EQ(d->positions, ParticlePositions::Free);
}

TEST(ParticleDescriptionTest, RefusedFilesSayWhy) {
  // The first field just names the case in failure messages. The last is a part of the expected
  // error, not the whole of it.
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // Most texts are well-formed lists with one thing wrong, so that the reason can be traced to it.
  // Some need more than a number that parses: "1s" begins with a valid one, and "inf" is accepted
  // by common number parsers, so the rest of the text and finiteness have to be checked too. A
  // duration of -1 is the endless default, but -2 is refused.
  const Case cases[] = {
      {"not XML", "<plist><dict>", "not XML"},
      {"no dictionary", "<plist version=\"1.0\"></plist>", "no <plist><dict>"},
      {"unknown key", dictionary("<key>colour</key><real>1</real>"), "unknown key \"colour\""},
      {"value without key", dictionary("<real>1</real>"), "expected a <key>"},
      {"key without value", dictionary("<key>life</key>"), "has no value"},
      {"text for a number", dictionary("<key>life</key><string>long</string>"), "bad value for \"life\""},
      {"number with junk", dictionary("<key>life</key><real>1s</real>"), "bad value for \"life\""},
      {"not finite", dictionary("<key>speed</key><real>inf</real>"), "bad value for \"speed\""},
      {"life of zero", dictionary("<key>life</key><real>0</real>"), "bad value for \"life\""},
      {"negative rate", dictionary("<key>emissionRate</key><real>-1</real>"), "bad value for \"emissionRate\""},
      {"fractional count", dictionary("<key>maxParticles</key><real>2.5</real>"), "bad value for \"maxParticles\""},
      {"too many", dictionary("<key>maxParticles</key><integer>20000</integer>"), "bad value for \"maxParticles\""},
      {"duration below -1", dictionary("<key>duration</key><real>-2</real>"), "bad value for \"duration\""},
      {"short array", dictionary("<key>gravity</key><array><real>1</real></array>"), "bad value for \"gravity\""},
      {"colour above 1", dictionary("<key>endColor</key><array><real>2</real><real>0</real><real>0</real><real>0</real></array>"),
       "bad value for \"endColor\""},
      {"flag as text", dictionary("<key>additive</key><string>yes</string>"), "bad value for \"additive\""},
      {"unknown position type", dictionary("<key>positionType</key><string>grouped</string>"),
       "bad value for \"positionType\""},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so that a message left by the one before cannot satisfy the
    // check.
    std::string error;
    // Both checks are expectations, not assertions, so one wrong case does not hide those after
    // it.
    EXPECT_FALSE(parseParticleDescription(c.text, &error).has_value()) << c.what;
    // The reason includes the key's name where a value is bad, which lets the writer of a file
    // find the entry.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
