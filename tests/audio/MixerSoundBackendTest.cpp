/*
 * Exercises the SDL_mixer backend through real decoding, with no sound device needed. The
 * parameterised tests open a new backend each, play the test sounds in one format and then compare
 * the backend's own answers with what SDL_mixer reports for the music or channel. The remaining
 * tests cover opening the library and the silent, once-logged failure of files that can't be
 * played. Effects are looped wherever a test needs their channel to stay occupied while it checks.
 */
#include "engine/audio/MixerSoundBackend.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/MixerLibrary.h"
#include "ChildProcess.h"
#include "engine/core/Log.h"

namespace {

class MixerBackend : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // Has to come before open(): SDL reads the variable when its audio is initialised, so setting
    // it later would leave the choice of driver to the machine.
    audio_test::useDummyAudioDriver();
    std::string whyNot;
    backend = engine::MixerSoundBackend::open(&whyNot);
    // A fatal failure in SetUp keeps the test body from running, so the bodies use `backend`
    // without a null check.
    ASSERT_NE(backend, nullptr) << whyNot;
  }
  std::string sound(const char* name) const { return std::string("sounds/") + name + "." + GetParam(); }

  // Declared before `backend`, so it is destroyed after it: the previous resource root comes back
  // once the backend is gone.
  audio_test::ResourceRoot root{audio_test::testSounds()};
  std::unique_ptr<engine::MixerSoundBackend> backend;
};

TEST_P(MixerBackend, PlaysPausesResumesAndStopsMusic) {
  ASSERT_TRUE(backend->playMusic(sound("music"), true));
  EXPECT_TRUE(backend->isMusicPlaying());
  backend->pauseMusic();
  EXPECT_EQ(Mix_PausedMusic(), 1);
  // Paused music still counts as playing; being paused is a separate state, read here from the
  // mixer itself.
  EXPECT_TRUE(backend->isMusicPlaying());
  backend->resumeMusic();
  EXPECT_EQ(Mix_PausedMusic(), 0);
  backend->rewindMusic();
  backend->stopMusic(false);
  EXPECT_FALSE(backend->isMusicPlaying());
  ASSERT_TRUE(backend->playMusic(sound("music"), false));
  backend->stopMusic(true);
  EXPECT_FALSE(backend->isMusicPlaying());
  // The stop with `true` released the music's data, so this start has to go through loading once
  // more.
  EXPECT_TRUE(backend->playMusic(sound("music"), false));  // loads it again
}

TEST_P(MixerBackend, MusicVolumeIsClampedAndReachesTheMixer) {
  backend->setMusicVolume(0.5f);
  // A volume of -1 asks SDL_mixer for the current value without changing it. With MIX_MAX_VOLUME
  // at 128, 0.5 becomes 64.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  backend->setMusicVolume(7);
  EXPECT_FLOAT_EQ(backend->musicVolume(), 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
}

TEST_P(MixerBackend, EachEffectHasItsOwnHandle) {
  const engine::SoundId first = backend->playEffect(sound("effect"), {.loop = true});
  const engine::SoundId second = backend->playEffect(sound("effect"), {.loop = true});
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  // Handles and mixer channels are different numbers: channelOf translates a live handle, and
  // gives -1 once its effect has stopped.
  const int channel = backend->channelOf(first);
  ASSERT_GE(channel, 0);
  backend->pauseEffect(first);
  EXPECT_EQ(Mix_Paused(channel), 1);
  EXPECT_EQ(Mix_Paused(backend->channelOf(second)), 0);
  backend->resumeEffect(first);
  EXPECT_EQ(Mix_Paused(channel), 0);
  backend->stopEffect(first);
  EXPECT_EQ(backend->channelOf(first), -1);
  EXPECT_GE(backend->channelOf(second), 0);
}

TEST_P(MixerBackend, AStaleHandleDoesNotTouchTheEffectThatReusedItsChannel) {
  const engine::SoundId old = backend->playEffect(sound("effect"), {.loop = true});
  const int channel = backend->channelOf(old);
  backend->stopEffect(old);
  const engine::SoundId reused = backend->playEffect(sound("effect"), {.loop = true});
  // The test means something only if the new effect got the old one's channel, so this is asserted
  // before the old handle is used again.
  ASSERT_EQ(backend->channelOf(reused), channel);
  backend->stopEffect(old);
  backend->pauseEffect(old);
  EXPECT_EQ(backend->channelOf(reused), channel);
  EXPECT_EQ(Mix_Paused(channel), 0);
}

TEST_P(MixerBackend, GainAndEffectsVolumeSetTheChannelVolume) {
  backend->setEffectsVolume(0.5f);
  const engine::SoundId id = backend->playEffect(sound("effect"), {.loop = true, .pan = 1.0f, .gain = 0.5f});
  const int channel = backend->channelOf(id);
  ASSERT_GE(channel, 0);
  // Both factors multiply: 128 * 0.5 (effects volume) * 0.5 (gain) = 32. The full pan to one side
  // does not enter this number.
  EXPECT_EQ(Mix_Volume(channel, -1), 32);
  backend->setEffectsVolume(1);
  // A new effects volume reaches effects that are already playing and keeps their gain: 128 * 1 *
  // 0.5 = 64.
  EXPECT_EQ(Mix_Volume(channel, -1), 64);
}

TEST_P(MixerBackend, UnloadingAnEffectStopsItWhereItPlays) {
  backend->preloadEffect(sound("effect"));
  const engine::SoundId id = backend->playEffect(sound("effect"), {.loop = true});
  ASSERT_GE(backend->channelOf(id), 0);
  backend->unloadEffect(sound("effect"));
  EXPECT_EQ(backend->channelOf(id), -1);
  // Unloading drops the data but does not bar the file: the next play loads it again and returns a
  // valid handle.
  EXPECT_NE(backend->playEffect(sound("effect"), {}), 0u);
}

TEST_P(MixerBackend, PauseAllAndStopAllReachEveryEffect) {
  const engine::SoundId a = backend->playEffect(sound("effect"), {.loop = true});
  const engine::SoundId b = backend->playEffect(sound("effect"), {.loop = true});
  backend->pauseAllEffects();
  EXPECT_EQ(Mix_Paused(backend->channelOf(a)), 1);
  EXPECT_EQ(Mix_Paused(backend->channelOf(b)), 1);
  backend->resumeAllEffects();
  // For channel -1 SDL_mixer returns how many channels are paused, so 0 covers both effects at
  // once.
  EXPECT_EQ(Mix_Paused(-1), 0);
  backend->stopAllEffects();
  EXPECT_EQ(backend->channelOf(a), -1);
  EXPECT_EQ(backend->channelOf(b), -1);
}

// Runs each MixerBackend test twice, as the parameter is the file extension that sound() appends:
// "music" becomes sounds/music.ogg, then sounds/music.mp3.
INSTANTIATE_TEST_SUITE_P(Formats, MixerBackend, testing::Values("ogg", "mp3"));

// A headless run plays nothing, so the mixer library (with its decoders) is
// only opened by the first backend on it. Each test runs in a process of
// its own under CTest; run with the others, an earlier test has opened it.
TEST(MixerLibrary, IsOpenedByTheFirstBackendOnIt) {
  if (engine::MixerLibrary::isLoaded()) GTEST_SKIP() << "opened by an earlier test in this process";
  audio_test::useDummyAudioDriver();
  std::string whyNot;
  {
    const std::unique_ptr<engine::MixerSoundBackend> backend = engine::MixerSoundBackend::open(&whyNot);
    ASSERT_NE(backend, nullptr) << whyNot;
    EXPECT_TRUE(engine::MixerLibrary::isLoaded());
  }
  // The first backend was destroyed at the end of the block above, so this shows that opening
  // works again after a close.
  EXPECT_NE(engine::MixerSoundBackend::open(&whyNot), nullptr) << "opens again: " << whyNot;
}

TEST(MixerBackendFiles, AMissingFileIsSilentWithOneLogLine) {
  audio_test::useDummyAudioDriver();
  audio_test::ResourceRoot root(audio_test::testSounds());
  auto backend = engine::MixerSoundBackend::open();
  ASSERT_NE(backend, nullptr);
  // Captures from here on, after open(), so lines logged while opening do not enter the count
  // below.
  engine::LogCapture log;
  EXPECT_EQ(backend->playEffect("sound/se_missing.mp3", {}), 0u);
  EXPECT_EQ(backend->playEffect("sound/se_missing.mp3", {}), 0u);
  backend->preloadEffect("sound/se_missing.mp3");
  EXPECT_FALSE(backend->playMusic("sound/bgm_missing.mp3", true));
  EXPECT_FALSE(backend->isMusicPlaying());
  // Four requests but two lines: the three for the effect share one, whether played or preloaded,
  // and the music file gets its own.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.contains("sound/se_missing.mp3"));
  EXPECT_TRUE(log.contains("sound/bgm_missing.mp3"));
}

TEST(MixerBackendFiles, AFileThatIsNoSoundIsSilentWithOneLogLine) {
  audio_test::useDummyAudioDriver();
  test_support::TemporaryDirectory scratch;
  const std::string broken = scratch.file("broken.ogg");
  test_support::writeFile(broken, "this is not an Ogg stream");
  auto backend = engine::MixerSoundBackend::open();
  ASSERT_NE(backend, nullptr);
  engine::LogCapture log;
  EXPECT_EQ(backend->playEffect(broken, {}), 0u);
  EXPECT_EQ(backend->playEffect(broken, {}), 0u);
  EXPECT_FALSE(backend->playMusic(broken, false));
  // One line for three failures: the report is kept per file, and effects and music share it.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("can't decode"));
}

}  // namespace
