/*
 * Checks the shared sound player in front of its two backends: which starts reach the trace file,
 * and that settings and calls arrive at the backend unchanged. The fixture opens a trace in a
 * scratch directory, a test picks the silent or the mixer backend and makes its calls, and
 * traceText() then closes the trace and reads it. The last tests use a silent backend directly,
 * without the player, to check its music state and the bounded record of calls.
 */
#include "engine/audio/SoundPlayer.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "ChildProcess.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace {

class TracedPlayer : public testing::Test {
 protected:
  // `tracePath` is ready here because members are initialised in declaration order before the
  // constructor body runs: first `scratch`, then the path inside it.
  TracedPlayer() { engine::openTraceFile(tracePath); }
  ~TracedPlayer() override {
    engine::closeTraceFile();
    // The player is shared by the whole process, so a test that chose the mixer must not leave it
    // to the next one.
    engine::SoundPlayer::shared().useSilentBackend();
  }
  std::string traceText() {
    // Closed before reading, so that the text is complete. Call it after the last sound that
    // should be in the trace; a second call reads the same file again.
    engine::closeTraceFile();
    return test_support::readFile(tracePath);
  }

  test_support::TemporaryDirectory scratch;
  std::string tracePath = scratch.file("trace.jsonl");
  engine::SoundPlayer& player = engine::SoundPlayer::shared();
};

TEST_F(TracedPlayer, TracesEveryEffectAndMusicStart) {
  audio_test::ResourceRoot root(audio_test::testSounds());
  engine::RecordingSoundBackend& silent = player.useSilentBackend();
  EXPECT_NE(player.playEffect("sounds/effect.mp3"), 0u);
  EXPECT_TRUE(player.playMusic("sounds/music.mp3", true));
  player.pauseMusic();
  player.preloadEffect("sounds/effect.ogg");
  const std::string text = traceText();
  // The closing brace is part of the searched text, so it also checks that `file` is the last
  // field of the event.
  EXPECT_NE(text.find("\"event\":\"sound\",\"file\":\"sounds/effect.mp3\"}"), std::string::npos) << text;
  EXPECT_NE(text.find("\"event\":\"sound\",\"file\":\"sounds/music.mp3\"}"), std::string::npos) << text;
  EXPECT_EQ(text.find("effect.ogg"), std::string::npos) << "a preload is no start";
  // The backend's record is wider than the trace: pausing and preloading appear here, although
  // they leave no start event.
  EXPECT_EQ(silent.operations(), (std::vector<std::string>{"playEffect", "playMusic", "pauseMusic", "preloadEffect"}));
}

TEST_F(TracedPlayer, ForwardsEffectSettingsToTheBackend) {
  engine::RecordingSoundBackend& silent = player.useSilentBackend();
  // `loop` and `pitch` are left out on purpose of the check below: they must arrive with their
  // defaults, false and 1.
  const engine::SoundId id = player.playEffect("sound/se_block_stage.mp3", {.pan = 1.0f, .gain = 0.25f});
  ASSERT_EQ(silent.calls().size(), 1u);
  const engine::SoundCall& call = silent.calls()[0];
  EXPECT_EQ(call.id, id);
  EXPECT_FLOAT_EQ(call.settings.pan, 1.0f);
  EXPECT_FLOAT_EQ(call.settings.gain, 0.25f);
  EXPECT_FLOAT_EQ(call.settings.pitch, 1.0f);
  EXPECT_FALSE(call.settings.loop);
}

TEST_F(TracedPlayer, AMissingFileIsNeitherHeardNorTraced) {
  audio_test::useDummyAudioDriver();
  ASSERT_TRUE(player.useMixerBackend());
  engine::LogCapture log;
  // The trace follows the outcome, not the request: a backend that returns 0 or false leaves no
  // start event.
  EXPECT_EQ(player.playEffect("sound/se_missing.mp3"), 0u);
  EXPECT_FALSE(player.playMusic("sound/bgm_missing.mp3", true));
  EXPECT_EQ(traceText().find("missing"), std::string::npos);
  EXPECT_EQ(log.lines().size(), 2u);
}

// Headless runs use the silent backend: a sound that ships nowhere must
// show there as it does in a window.
TEST_F(TracedPlayer, TheSilentBackendKeepsAMissingFileSilentAsTheMixerDoes) {
  audio_test::ResourceRoot root(audio_test::testSounds());
  engine::RecordingSoundBackend& silent = player.useSilentBackend();
  engine::LogCapture log;
  EXPECT_EQ(player.playEffect("sound/se/common_btn"), 0u);
  EXPECT_EQ(player.playEffect("sound/se/common_btn"), 0u);
  EXPECT_FALSE(player.playMusic("sound/bgm_missing.mp3", true));
  EXPECT_FALSE(silent.isMusicPlaying());
  EXPECT_EQ(traceText().find("missing"), std::string::npos);
  EXPECT_EQ(traceText().find("common_btn"), std::string::npos);
  // The two tries of the effect share one line and the music adds the second, the same count as
  // with the mixer.
  EXPECT_EQ(log.lines().size(), 2u) << "one line per missing file";
  EXPECT_TRUE(log.contains("no file"));
  // Failed requests are recorded as well, so the record tells what was asked for, not what was
  // heard.
  EXPECT_EQ(silent.operations(), (std::vector<std::string>{"playEffect", "playEffect", "playMusic"}));
}

TEST_F(TracedPlayer, TheMixerBackendTracesARealStart) {
  audio_test::useDummyAudioDriver();
  audio_test::ResourceRoot root(audio_test::testSounds());
  ASSERT_TRUE(player.useMixerBackend());
  EXPECT_NE(player.playEffect("sounds/effect.ogg"), 0u);
  EXPECT_NE(traceText().find("\"file\":\"sounds/effect.ogg\""), std::string::npos);
}

TEST(SilentBackend, KeepsTheMusicStateLikeARealOne) {
  audio_test::ResourceRoot root(audio_test::testSounds());
  engine::RecordingSoundBackend silent;
  EXPECT_FALSE(silent.isMusicPlaying());
  silent.pauseMusic();
  // Pausing with no music loaded must not leave a paused state behind that the next start would
  // inherit.
  EXPECT_FALSE(silent.isMusicPaused());
  silent.playMusic("sounds/music.mp3", true);
  silent.pauseMusic();
  EXPECT_TRUE(silent.isMusicPlaying());
  EXPECT_TRUE(silent.isMusicPaused());
  silent.resumeMusic();
  EXPECT_FALSE(silent.isMusicPaused());
  silent.stopMusic(false);
  EXPECT_FALSE(silent.isMusicPlaying());
  // Resuming after a stop does not revive the music, though its path is still remembered.
  silent.resumeMusic();
  EXPECT_FALSE(silent.isMusicPlaying());
  EXPECT_EQ(silent.musicPath(), "sounds/music.mp3");
}

// A headless run, or a window without an audio device, plays silently for
// hours: the record keeps the latest calls, not every call since the start.
TEST(SilentBackend, KeepsOnlyTheLatestCallsOfALongRun) {
  audio_test::ResourceRoot root(audio_test::testSounds());
  engine::RecordingSoundBackend silent;
  // Each round makes two calls, so with K kept calls the loop makes 20 * K, far beyond the upper
  // limit of 2 * K checked below.
  const std::size_t played = 10 * engine::RecordingSoundBackend::kKeptCalls;
  for (std::size_t i = 0; i < played; ++i) {
    silent.playEffect("sounds/effect.mp3", {});
    silent.stopAllEffects();
  }
  silent.pauseMusic();
  EXPECT_GE(silent.calls().size(), engine::RecordingSoundBackend::kKeptCalls);
  EXPECT_LE(silent.calls().size(), 2 * engine::RecordingSoundBackend::kKeptCalls);
  EXPECT_EQ(silent.calls().back().operation, "pauseMusic");
  // Counted from the end, the record holds pauseMusic, then the last round's stopAllEffects, then
  // its playEffect: hence size - 3.
  const engine::SoundCall& lastEffect = silent.calls()[silent.calls().size() - 3];
  EXPECT_EQ(lastEffect.operation, "playEffect");
  // Handles start at 1 and grow by one per effect, even when old calls are dropped from the
  // record, so the last one equals the number played.
  EXPECT_EQ(lastEffect.id, played) << "handles still count from the start";
}

}  // namespace
