// Enemies and gondolas from the object layers "enemy" and "machine".

#include <gtest/gtest.h>

#include "StageFixtures.h"
#include "stage/Tiled2stage.h"

namespace {

using Point = DataManager::Point;

TEST(EnemyData, PlacesEnemiesAndReadsTheirProperties) {
  const engine::TileMap map = loadStageFixture("enemies");
  const std::vector<DataManager::enemy> enemies = Tiled2stage::makeEnemyData(map);
  // The count is asserted before any element is read, so a wrong number of enemies ends the test
  // here instead of indexing past the end of the vector.
  ASSERT_EQ(enemies.size(), 2u) << "the object named \"boss\" is not an enemy";
  // Object corner (100, 200): 1.5 tiles right, half a tile down.
  EXPECT_EQ(enemies[0].type, DataManager::kObjectEnemy);
  EXPECT_EQ(enemies[0].position, Point(160, 180));
  EXPECT_TRUE(enemies[0].move);
  EXPECT_TRUE(enemies[0].onlyJump);
  EXPECT_EQ(enemies[1].position, Point(260, 20));
  EXPECT_FALSE(enemies[1].move);
  EXPECT_FALSE(enemies[1].onlyJump) << "colour \"red\"";
}

// The gondola fixture doubles as a map without enemies; an absent layer gives an empty list, not a
// failure. An enemy layer added to that fixture would break this test.
TEST(EnemyData, MapWithoutEnemyLayerHasNone) {
  EXPECT_TRUE(Tiled2stage::makeEnemyData(loadStageFixture("machines")).empty());
}

// A start and its turning point are separate objects, joined by their order in the layer, so
// reordering the objects in the fixture changes which machine gets the return position.
TEST(MachineData, PairsStartsWithTurningPointsInOrder) {
  const engine::TileMap map = loadStageFixture("machines");
  const std::vector<DataManager::machine> machines = Tiled2stage::makeMachineData(map);
  ASSERT_EQ(machines.size(), 2u);
  EXPECT_EQ(machines[0].type, DataManager::kObjectGondola);
  EXPECT_EQ(machines[0].startPosition, Point(140, 100));
  EXPECT_EQ(machines[0].returnPosition, Point(420, 100));
  EXPECT_EQ(machines[0].speed, Point(3, 0));
  EXPECT_FALSE(machines[0].isReturning);
  // Only one G_RETURN: the second machine keeps (0, 0).
  EXPECT_EQ(machines[1].startPosition, Point(140, 220));
  EXPECT_EQ(machines[1].speed, Point(-2, 1));
  EXPECT_EQ(machines[1].returnPosition, Point(0, 0));
}

TEST(MachineData, MapWithoutMachineLayerHasNone) {
  EXPECT_TRUE(Tiled2stage::makeMachineData(loadStageFixture("enemies")).empty());
}

TEST(EnemyData, TextPropertiesReadAsTheirValues) {
  // Designers sometimes type "move" as text and speeds as floats.
  const engine::TileMapLoadResult loaded = engine::loadTileMapText(
      R"(<map width="10" height="8" tilewidth="40" tileheight="40">
           <objectgroup name="enemy">
             <object id="1" name="enemy" x="0" y="0" width="40" height="40">
               <properties><property name="move" value="true"/></properties>
             </object>
           </objectgroup>
           <objectgroup name="machine">
             <object id="2" name="G_START" x="0" y="0" width="40" height="40">
               <properties><property name="speedX" type="float" value="2.9"/><property name="speedY" value="-4"/></properties>
             </object>
           </objectgroup>
         </map>)",
      "stages");
  ASSERT_TRUE(loaded) << loaded.error.message;
  const auto enemies = Tiled2stage::makeEnemyData(*loaded.map);
  ASSERT_EQ(enemies.size(), 1u);
  EXPECT_TRUE(enemies[0].move);
  // The file counts y downwards and the stage upwards. The map is 8 x 40 = 320 high, so the
  // object's lower corner lies at 320 - 0 - 40 = 280; 60 right and 20 down from (0, 280) gives
  // (60, 260).
  EXPECT_EQ(enemies[0].position, Point(60, 260));
  const auto machines = Tiled2stage::makeMachineData(*loaded.map);
  ASSERT_EQ(machines.size(), 1u);
  // The float 2.9 loses its fraction instead of rounding to 3, and the untyped "-4" keeps its
  // sign.
  EXPECT_EQ(machines[0].speed, Point(2, -4)) << "speeds are read as integers";
}

}  // namespace
