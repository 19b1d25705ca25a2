// Every shipped stage with its shipped tuning, started as a test starts it
// (no fade), then played with random strokes: short ones, ones across the
// whole screen, ones through a block, and ones that the pause menu cuts off. Nothing may abort,
// every piece shows its picture, and a stroke that a scene change cancelled
// cuts nothing.

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "PieceDrawing.h"
#include "StageScreensFixture.h"
#include "db/ReviewStageDAO.h"
#include "db/StageDAO.h"
#include "game/PopupMenu.h"
#include "game/StageDisplay.h"

namespace stage_screens_test {
namespace {

using engine::Vec2;

// The rows of one of the master-data sheets, tab-separated, comments left out.
std::vector<std::vector<std::string>> sheetRows(const std::string& name) {
  std::ifstream file(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/sheets/" + name);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::istringstream cellsOf(line);
    for (std::string cell; std::getline(cellsOf, cell, '\t');) cells.push_back(cell);
    rows.push_back(std::move(cells));
  }
  return rows;
}

struct ShippedStage {
  std::string sheet;
  std::vector<std::string> row;  // id, level, cutLimit, crushRate2, crushRate1, map
};
void PrintTo(const ShippedStage& stage, std::ostream* out) { *out << stage.row.back(); }

std::vector<ShippedStage> shippedStages() {
  std::vector<ShippedStage> stages;
  for (const char* sheet : {"stage.tsv", "reviewstage.tsv"}) {
    const auto rows = sheetRows(sheet);
    for (std::size_t i = 1; i < rows.size(); ++i) stages.push_back({sheet, rows[i]});
  }
  return stages;
}

class ShippedStages : public StageScreensFixture, public ::testing::WithParamInterface<ShippedStage> {
 protected:
  void SetUp() override {
    StageScreensFixture::SetUp();
    const auto tuning = sheetRows("physicssetting.tsv");
    ASSERT_EQ(tuning.size(), 2u);
    for (std::size_t column = 1; column < tuning[0].size(); ++column)
      data().setPhysicsParameter(tuning[0][column], std::stof(tuning[1][column]));
  }

  // The stage as shipped, but with `cutLimit` cuts when that is above 0.
  PhysicsWorldScene& startShipped(int cutLimit = 0) {
    const ShippedStage& shipped = GetParam();
    const auto& row = shipped.row;
    const int id = std::stoi(row[0]);
    const std::string map = engine::readWholeFile(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/sheets/" + row[5]).value_or("");
    EXPECT_FALSE(map.empty()) << row[5];
    SQLiteDAO& table = shipped.sheet == "stage.tsv" ? static_cast<SQLiteDAO&>(*StageDAO::getInstance())
                                                    : static_cast<SQLiteDAO&>(*ReviewStageDAO::getInstance());
    table.rows = {{row[0], row[1], cutLimit > 0 ? std::to_string(cutLimit) : row[2], row[3], row[4], map}};
    EXPECT_EQ(table.insertParseData(), 0);
    data().currentStage = id;
    data().isBonusMode = shipped.sheet != "stage.tsv";
    return start();
  }

  // Frames that are played but not drawn: drawing is not what is tested here.
  static void play(int count) {
    for (int i = 0; i < count; ++i) engine::FrameLoop::shared().runFrame(false);
  }

  // Each enemy that is still about has a finite place and speed.
  static void expectEnemiesFinite(PhysicsWorldScene& stage, const std::string& when) {
    for (std::size_t k = 0; k < stage.enemies.size(); ++k) {
      engine::PhysicsBody* body = engine::PhysicsBodyComponent::bodyOf(*stage.enemies[k]);
      if (!body || !body->isInWorld()) continue;
      EXPECT_TRUE(std::isfinite(body->velocity().x) && std::isfinite(body->velocity().y)) << "enemy " << k << " " << when;
      EXPECT_TRUE(std::isfinite(body->position().x) && std::isfinite(body->position().y)) << "enemy " << k << " " << when;
    }
  }

  // Every cut piece in the world shows as much of its picture as its outline
  // less the 2-unit rim; returns how many pieces there are.
  static int expectEveryPieceShown(PhysicsWorldScene& stage, const std::string& when) {
    int pieces = 0;
    for (const auto& body : stage.sliceableBodies) {
      if (!body->isInWorld()) continue;
      const auto* piece = dynamic_cast<const engine::ClipNode*>(body->node());
      if (!piece) continue;
      pieces += 1;
      const std::vector<Vec2> outline = body->worldVertices();
      const float shown = game_test::shownArea(*piece);
      EXPECT_GE(shown, game_test::leastShownArea(outline))
          << "a piece of area " << slicing::polygonArea(outline) << " at " << body->position().x << ", "
          << body->position().y << " " << when;
    }
    return pieces;
  }
};

TEST_P(ShippedStages, StartedWithoutTheFadeItPlaysPastItsEntryFreezeWithoutAnAbort) {
  PhysicsWorldScene& stage = startShipped();
  for (int second = 0; second < 2; ++second) {
    play(60);
    expectEnemiesFinite(stage, "after " + std::to_string(second + 1) + " s");
  }
}

TEST_P(ShippedStages, ThirtySixRandomStrokesCutOnlyAcrossBlocksAndEveryPieceShows) {
  PhysicsWorldScene& stage = startShipped(40);
  std::mt19937 random(static_cast<unsigned>(std::stoi(GetParam().row[0]) * 31 + GetParam().sheet.size()));
  std::uniform_real_distribution<float> x(0, 960), y(150, 1400), turn(0, 2 * engine::kPi), shortLength(3, 40);
  auto& touches = engine::TouchDispatcher::shared();
  int pieces = 0;
  for (int stroke = 0; stroke < 36; ++stroke) {
    Vec2 from{x(random), y(random)}, to;
    const float angle = turn(random);
    switch (stroke % 4) {
      case 0:  // short
        to = from + Vec2(std::cos(angle), std::sin(angle)) * shortLength(random);
        break;
      case 1:  // across the screen
        from.x = -20;
        to = {980, y(random)};
        break;
      default: {
        // Through a block that is still there, when there is one.
        std::vector<Vec2> blocks;
        for (const auto& body : stage.sliceableBodies)
          if (body->isInWorld()) blocks.push_back(body->position());
        if (blocks.empty()) {
          to = {x(random), y(random)};
          break;
        }
        const Vec2 through = blocks[random() % blocks.size()];
        const Vec2 along = Vec2(std::cos(angle), std::sin(angle)) * 160;
        from = through + along;
        to = through - along;
        break;
      }
    }
    const std::string when = "after stroke " + std::to_string(stroke);
    if (stroke % 4 == 3 && !stage.resultShown && engine::SceneStack::shared().depth() == 1) {
      // The pause menu opens under the finger: the stroke is cancelled.
      const int cutsBefore = stage.cutCount;
      touches.dispatch(engine::TouchPhase::Began, {1, from, from, from});
      touches.dispatch(engine::TouchPhase::Moved, {1, to, from, from});
      ASSERT_NE(StageDisplay::of(stage), nullptr);
      StageDisplay::of(stage)->openPauseMenu();
      play(3);
      touches.dispatch(engine::TouchPhase::Ended, {1, to, to, from});
      EXPECT_EQ(stage.cutCount, cutsBefore) << "a cancelled stroke cut, " << when;
      auto* menu = dynamic_cast<PopupMenu*>(engine::SceneStack::shared().runningScene());
      ASSERT_NE(menu, nullptr);
      play(20);
      tap(menu->playButton);
      play(3);
    } else {
      touches.dispatch(engine::TouchPhase::Began, {1, from, from, from});
      touches.dispatch(engine::TouchPhase::Moved, {1, (from + to) * 0.5f, from, from});
      touches.dispatch(engine::TouchPhase::Ended, {1, to, (from + to) * 0.5f, from});
    }
    play(8);
    expectEnemiesFinite(stage, when);
    pieces = std::max(pieces, expectEveryPieceShown(stage, when));
  }
  EXPECT_GT(pieces, 0) << "some stroke cut something";
  RecordProperty("cuts", stage.cutCount);
  RecordProperty("mostPiecesAtOnce", pieces);
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedStages, ::testing::ValuesIn(shippedStages()),
                         [](const ::testing::TestParamInfo<ShippedStage>& info) {
                           std::string name = info.param.row.back();
                           name = name.substr(name.rfind('/') + 1);
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace stage_screens_test
