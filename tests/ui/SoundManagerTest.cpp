/*
 * Checks the sound manager by what reaches the engine: a silent backend records the operations,
 * and the tests compare them with the manager's return values and fields. The manager, the sound
 * player, the file locator and the preferences are shared by the whole process, so the fixture
 * puts them into a known state before a test and restores the backend and resource root
 * afterwards. One table of operations is run twice, with the master switch on and with it stored
 * as false. The remaining tests cover how the switch is read, effect settings, the music's life
 * cycle and missing files.
 */
#include "ui/SoundManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/files/FileLocator.h"
#include "engine/files/Preferences.h"

namespace {

// The sound manager over the silent backend, with the user defaults in a
// fresh writable directory; "SOUND_SWITCH" is written into the real file.
// The game's own sound files are found, as the silent backend looks them up.
class SoundManagerFixture : public testing::Test {
 protected:
  SoundManagerFixture() {
    engine::FileLocator::shared().setResourceRoot(std::string(CLEAVIX_SOURCE_DIR) + "/assets/static");
    // The folder, the backend and the manager are member initialisers, so they exist before this
    // body runs. The reload has to follow the change of directory, or values from an earlier
    // test's folder would stay in force.
    engine::FileLocator::shared().setWritableDirectory(folder.path());
    engine::Preferences::shared().reload();
    // The manager outlives the tests, so what an earlier one left in its fields has to be undone
    // here.
    manager->bgmPath.clear();
    manager->bgmSwitch = manager->seSwitch = false;
    manager->bgmNotStarted = true;
  }
  ~SoundManagerFixture() override {
    // Undoes a test's move to the mixer, so that later tests in this process don't inherit it.
    engine::SoundPlayer::shared().useSilentBackend();
    engine::FileLocator::shared().setResourceRoot("");
  }

  // `json` goes into the file as raw JSON: "false" stores a boolean, while "\"no\"" with its own
  // quotes stores a string. The file is replaced as a whole, then reloaded so that the shared
  // preferences see it.
  void storeSoundSwitch(const char* json) {
    test_support::writeFile(folder.file("preferences.json"), std::string("{\"SOUND_SWITCH\":") + json + "}");
    engine::Preferences::shared().reload();
  }
  std::vector<std::string> operations() const { return backend.operations(); }

  test_support::TemporaryDirectory folder;
  engine::RecordingSoundBackend& backend = engine::SoundPlayer::shared().useSilentBackend();
  SoundManager* manager = SoundManager::getInstance();
};

// One row of the table: a call on the manager and the name under which the backend should record
// it.
struct OperationCase {
  const char* name;
  std::function<void(SoundManager&)> call;
  const char* engineOperation;
  // True when a master switch stored as false must stop the call before it reaches the engine.
  bool gated;
};

class ForwardedOperation : public SoundManagerFixture, public testing::WithParamInterface<OperationCase> {
 protected:
  // Starts music on the player directly, past the manager and its switch, because pausing and
  // stopping do nothing without music. The record is then cleared, so that only the call under
  // test is left in it.
  void startMusic() {
    engine::SoundPlayer::shared().playMusic("sound/bgm_main.mp3", true);
    backend.clearCalls();
  }
};

TEST_P(ForwardedOperation, ReachesTheEngineWhileTheMasterSwitchIsOn) {
  startMusic();
  GetParam().call(*manager);
  // The whole list is compared, so an extra engine call fails the test as well.
  EXPECT_EQ(operations(), std::vector<std::string>{GetParam().engineOperation});
}

TEST_P(ForwardedOperation, ReachesTheEngineWithTheSwitchStoredAsFalseOnlyWhenNotGated) {
  // The fixture's folder starts without this key, which counts as on; here it is written before
  // the call.
  storeSoundSwitch("false");
  startMusic();
  GetParam().call(*manager);
  const auto expected = GetParam().gated ? std::vector<std::string>{}
                                         : std::vector<std::string>{GetParam().engineOperation};
  EXPECT_EQ(operations(), expected);
}

// The gated rows are those that start or resume sound. Pausing, stopping, loading and volume
// changes pass even with the switch off, so that sound already playing can still be controlled.
// The last argument turns the row's name into the test's name, which GoogleTest requires to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ForwardedOperation,
    testing::Values(
        OperationCase{"PlayEffect", [](SoundManager& m) { m.playEffect("sound/se_tap.mp3"); }, "playEffect", true},
        OperationCase{"PlayEffectPanned", [](SoundManager& m) { m.playEffect("sound/se_block_stage.mp3", 1, 0.3f); },
                      "playEffect", true},
        OperationCase{"PreloadEffect", [](SoundManager& m) { m.preloadEffect("sound/se_slash.mp3"); },
                      "preloadEffect", false},
        OperationCase{"RemoveLoadedSound", [](SoundManager& m) { m.removeLoadedSound("sound/se_slash.mp3"); },
                      "unloadEffect", false},
        OperationCase{"SetEffectVolume", [](SoundManager& m) { m.setEffectVolume(1); }, "setEffectsVolume", false},
        OperationCase{"PauseEffect", [](SoundManager& m) { m.pauseEffect(3); }, "pauseEffect", false},
        OperationCase{"ResumeEffect", [](SoundManager& m) { m.resumeEffect(3); }, "resumeEffect", true},
        OperationCase{"StopEffect", [](SoundManager& m) { m.stopEffect(3); }, "stopEffect", false},
        OperationCase{"StopAllEffectPausesThem", [](SoundManager& m) { m.stopAllEffect(); }, "pauseAllEffects", false},
        OperationCase{"PreloadBackgroundMusic", [](SoundManager& m) { m.preloadBackgroundMusic("sound/bgm_main.mp3"); },
                      "preloadMusic", false},
        OperationCase{"PlayBackgroundMusic",
                      [](SoundManager& m) { m.playBackgroundMusic("sound/bgm_main.mp3", true); }, "playMusic", true},
        OperationCase{"SetBackgroundMusicVolume", [](SoundManager& m) { m.setBackgroundMusicVolume(0.5f); },
                      "setMusicVolume", false},
        OperationCase{"PauseBackGroundMusic", [](SoundManager& m) { m.pauseBackGroundMusic(); }, "pauseMusic", false},
        OperationCase{"ResumeBackgroundMusic", [](SoundManager& m) { m.resumeBackgroundMusic(); }, "resumeMusic",
                      true},
        OperationCase{"StopBackgroundMusic", [](SoundManager& m) { m.stopBackgroundMusic(); }, "stopMusic", false},
        OperationCase{"RewindBackgroundMusic", [](SoundManager& m) { m.rewindBackgroundMusic(); }, "rewindMusic",
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerFixture, IsOneInstance) { EXPECT_EQ(SoundManager::getInstance(), manager); }

TEST_F(SoundManagerFixture, TheEmptyPathIsTheMusicPathUntilMusicStarts) {
  EXPECT_TRUE(manager->isBackgroundMusicPath(""));
  manager->playBackgroundMusic("sound/bgm_main.mp3", true);
  EXPECT_FALSE(manager->isBackgroundMusicPath(""));
  EXPECT_TRUE(manager->isBackgroundMusicPath("sound/bgm_main.mp3"));
}

TEST_F(SoundManagerFixture, MasterSwitchIsOnWhenTheKeyIsAbsentOrNotABoolean) {
  EXPECT_NE(manager->playEffect("sound/se_tap.mp3"), 0u);
  // A string is not a boolean, so "no" leaves the switch on; only a stored false turns it off. An
  // id of 0 means that nothing was played.
  storeSoundSwitch("\"no\"");
  EXPECT_NE(manager->playEffect("sound/se_tap.mp3"), 0u);
  storeSoundSwitch("true");
  EXPECT_NE(manager->playEffect("sound/se_tap.mp3"), 0u);
}

TEST_F(SoundManagerFixture, MasterSwitchStoredAsFalseSilencesWhateverThePlayerSwitchesSay) {
  storeSoundSwitch("false");
  manager->bgmSwitch = manager->seSwitch = true;
  EXPECT_EQ(manager->playEffect("sound/se_tap.mp3"), 0u);
  EXPECT_EQ(manager->playEffect("sound/se_block_fall.mp3", 1, 0.3f), 0u);
  manager->playBackgroundMusic("sound/bgm_main.mp3", true);
  // A refused start must not record its path: screens start music only when its path isn't the
  // current one, and would otherwise take it as already started.
  EXPECT_EQ(manager->bgmPath, "");
  EXPECT_FALSE(manager->isBackgroundMusic());
  EXPECT_TRUE(operations().empty());
}

TEST_F(SoundManagerFixture, MasterSwitchIsReadOnEveryCall) {
  EXPECT_NE(manager->playEffect("sound/se_tap.mp3"), 0u);
  // Nothing tells the manager about the change, so this fails if it keeps the first answer.
  storeSoundSwitch("false");
  EXPECT_EQ(manager->playEffect("sound/se_tap.mp3"), 0u);
}

TEST_F(SoundManagerFixture, EffectsPlayOnceAtPitchOneWithTheirPanAndGain) {
  const engine::SoundId plain = manager->playEffect("sound/se_tap.mp3");
  // The second argument is the pan and the third the gain; the call above leaves both out and must
  // come through as 0 and 1.
  const engine::SoundId panned = manager->playEffect("sound/se_block_stage.mp3", 1.0f, 0.25f);
  ASSERT_EQ(backend.calls().size(), 2u);
  const auto& first = backend.calls()[0];
  // The id handed to the caller is the engine's own, the one that pausing or stopping this effect
  // needs.
  EXPECT_EQ(first.id, plain);
  EXPECT_EQ(first.path, "sound/se_tap.mp3");
  EXPECT_FALSE(first.settings.loop);
  EXPECT_FLOAT_EQ(first.settings.pitch, 1);
  EXPECT_FLOAT_EQ(first.settings.pan, 0);
  EXPECT_FLOAT_EQ(first.settings.gain, 1);
  const auto& second = backend.calls()[1];
  EXPECT_EQ(second.id, panned);
  EXPECT_FALSE(second.settings.loop);
  EXPECT_FLOAT_EQ(second.settings.pitch, 1);
  EXPECT_FLOAT_EQ(second.settings.pan, 1);
  EXPECT_FLOAT_EQ(second.settings.gain, 0.25f);
}

TEST_F(SoundManagerFixture, PauseAndStopDoNothingWithoutMusic) {
  manager->pauseBackGroundMusic();
  manager->stopBackgroundMusic();
  EXPECT_TRUE(operations().empty());
}

TEST_F(SoundManagerFixture, StopKeepsTheMusicData) {
  manager->playBackgroundMusic("sound/bgm_main.mp3", true);
  manager->stopBackgroundMusic();
  ASSERT_EQ(backend.calls().size(), 2u);
  EXPECT_EQ(backend.calls()[1].operation, "stopMusic");
  // Stopping asks the engine to keep the music's data rather than release it.
  EXPECT_FALSE(backend.calls()[1].releaseData);
  EXPECT_FALSE(manager->isBackgroundMusic());
}

TEST_F(SoundManagerFixture, PlayingTheSamePathAgainRestartsTheMusic) {
  manager->playBackgroundMusic("sound/bgm_main.mp3", true);
  manager->playBackgroundMusic("sound/bgm_main.mp3", true);
  // The second start goes straight to the engine, with no stop recorded in between.
  EXPECT_EQ(operations(), (std::vector<std::string>{"playMusic", "playMusic"}));
  EXPECT_TRUE(backend.calls()[1].loop);
}

// The screens' rule: start "bgm_main.mp3" only when it is not the current
// path and the music switch is on. Once started it is never restarted by a
// screen, even after the settings layer paused it.
TEST_F(SoundManagerFixture, TheScreensMusicRuleStartsTheMusicOnce) {
  const std::string path = std::string("sound/") + "bgm_main.mp3";
  // Plays the part of a screen being entered; both conditions are read afresh at each call.
  auto screenEnters = [&] {
    if (!manager->isBackgroundMusicPath(path) && manager->bgmSwitch) manager->playBackgroundMusic(path, true);
  };
  screenEnters();
  EXPECT_TRUE(operations().empty()) << "switch off: no music";
  manager->bgmSwitch = true;
  screenEnters();
  EXPECT_EQ(manager->bgmPath, path);
  // Pausing leaves bgmPath set, so the two entries below find the path current and add nothing to
  // the record.
  manager->pauseBackGroundMusic();
  screenEnters();
  screenEnters();
  EXPECT_EQ(operations(), (std::vector<std::string>{"playMusic", "pauseMusic"}));
  manager->resumeBackgroundMusic();
  EXPECT_FALSE(backend.isMusicPaused());
}

TEST_F(SoundManagerFixture, AMissingSoundFileIsSilentWithOneLogLine) {
  // SDL's dummy driver lets the mixer open on a machine without a sound device. It has to be set
  // before the mixer starts; the 1 replaces a value that is already there.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(engine::SoundPlayer::shared().useMixerBackend());
  // Starts after the mixer is open, so messages from its start aren't counted.
  engine::LogCapture log;
  EXPECT_EQ(manager->playEffect("sound/se_not_shipped.mp3"), 0u);
  EXPECT_EQ(manager->playEffect("sound/se_not_shipped.mp3"), 0u);
  // Two attempts, one line: the second failure for the same file isn't logged again.
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
