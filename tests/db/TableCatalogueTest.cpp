// The eleven table objects: names, columns, initial rows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestDatabase.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The descriptions that the table objects give of themselves are compared with a written-out
// catalogue, and the rows they insert at first start and at later imports are checked in the
// database. The catalogue test runs each description again and creates its table, so SQLite also
// has to accept it. The remaining tests call the insert methods and read the rows back as text,
// which shows the rules for areas, locked stages and settings. Tables must be created before any
// row is inserted, so most tests begin with createAllTables.
class TableCatalogueTest : public db_test::TestDatabase {};

// The columns are pairs of name and type clause in table order. That order matters, because rows
// are inserted and read by position.
struct TableCase {
  SQLiteDAO* (*table)();  // describes the table again, then returns it
  const char* name;
  std::vector<std::pair<std::string, std::string>> columns;
};

// One function per table class with the same signature lets unrelated classes share one list. The
// list holds the function and not its result, so a description is made only when its case is
// reached.
template <typename T>
SQLiteDAO* instance() {
  T::getInstance()->initParam();  // a second description replaces the first
  return T::getInstance();
}

// These are the table store's own constants, so the catalogue checks which clause a column uses
// but not the wording of the clause.
const char* const P = SQLiteDAO::kIntegerPrimaryKey;
const char* const I = SQLiteDAO::kInteger;
const char* const T = SQLiteDAO::kText;
const char* const R = SQLiteDAO::kReal;

TEST_F(TableCatalogueTest, EachTableObjectDescribesItsTable) {
  // The two stage tables share one layout, so a column added to only one of them fails here.
  const std::vector<std::pair<std::string, std::string>> stageColumns = {
      {"id", P}, {"level", T}, {"cutLimit", I}, {"crushRate2str", I}, {"crushRate1str", I}, {"mapData", T}};
  const TableCase cases[] = {
      {instance<MasterDataDAO>, "gamemaster",
       {{"id", P}, {"TWITTER_APP_ID", T}, {"FACEBOOK_APP_ID", T}, {"reviewStr", T}, {"shareStr", T},
        {"imageInsertStr", T}, {"areaAlertStr", T}, {"localPushStr1", T}, {"localPushStr2", T},
        {"localPushStr3", T}, {"displayAdInterval", I}}},
      {instance<StageDAO>, "stage", stageColumns},
      {instance<ReviewStageDAO>, "reviewstage", stageColumns},
      {instance<AdTextDAO>, "adtext", {{"id", P}, {"adText", T}, {"adUrl", T}, {"adUrlAndroid", T}}},
      {instance<PhysicsSettingDAO>, "physicssetting",
       {{"id", P}, {"enemyFriction", R}, {"enemyRestitution", R}, {"enemyDensity", R},
        {"enemyLongitudinalMovement", R}, {"enemyCrosswiseMovement", R}, {"floorFriction", R},
        {"floorRestitution", R}, {"blockFriction", R}, {"blockRestitution", R}, {"blockDensity", R},
        {"worldSpeed", R}, {"cutEffect", R}}},
      {instance<MasterVersionDAO>, "masterversion",
       {{"id", P}, {"version", R}, {"appWeakReqFlag", I}, {"appStrongReqFlag", I}, {"forceUpdate", I}}},
      {instance<SubVersionDAO>, "subversion", {{"id", P}, {"tablename", R}, {"version", R}}},
      {instance<UserStateDAO>, "userstate",
       {{"id", P}, {"playable", I}, {"cleared", I}, {"highScore", I}, {"area", I}}},
      {instance<UserReviewStateDAO>, "userreviewstate", {{"id", P}, {"playable", I}, {"cleared", I}, {"highScore", I}}},
      {instance<UserSettingDAO>, "usersetting",
       {{"id", P}, {"lastPlayedStage", I}, {"isTutorialFinished", I}, {"isReviewDone", I}}},
      {instance<GameSettingDAO>, "gamesetting", {{"id", P}, {"isBgmOn", I}, {"isSeOn", I}, {"isNotificationOn", I}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SQLiteDAO& table = *c.table();
    EXPECT_EQ(table.tableName, c.name);
    // The count is kept apart from the two lists and could drift from them. It would also double
    // if describing a table again added to the old columns instead of replacing them.
    ASSERT_EQ(table.columnCount, static_cast<int>(c.columns.size()));
    // The table object keeps names and types in two parallel lists, so the pairs are split to
    // match.
    std::vector<std::string> names, types;
    for (const auto& [name, type] : c.columns) {
      names.push_back(name);
      types.push_back(type);
    }
    EXPECT_EQ(table.columnNames, names);
    EXPECT_EQ(table.columnTypes, types);
    // A description can equal the catalogue and still be no valid SQL, so the table is really
    // created.
    EXPECT_EQ(table.createTable(), 0);
    EXPECT_TRUE(table.isDBExist());
  }
}

TEST_F(TableCatalogueTest, TableObjectsAreSingletonsThatCanBeMadeAnew) {
  StageDAO* first = StageDAO::getInstance();
  EXPECT_EQ(StageDAO::getInstance(), first);
  // Pointers to two unrelated classes cannot be compared directly, hence the casts to their common
  // base.
  EXPECT_NE(static_cast<SQLiteDAO*>(first), static_cast<SQLiteDAO*>(ReviewStageDAO::getInstance()));
  // Deleting the object must also make getInstance forget it, or the next call would return a dead
  // pointer.
  delete first;
  StageDAO* second = StageDAO::getInstance();
  EXPECT_EQ(StageDAO::getInstance(), second);
  // The new object may land at the old address, so comparing pointers would prove nothing; the
  // missing description does.
  EXPECT_TRUE(second->tableName.empty()) << "a new object is described by initParam again";
}

TEST_F(TableCatalogueTest, FirstImportWithNinetyStagesAndTwelveBonusStages) {
  createAllTables();
  UserStateDAO& state = *UserStateDAO::getInstance();
  UserReviewStateDAO& review = *UserReviewStateDAO::getInstance();
  ASSERT_EQ(state.insertInitData(90), 0);
  ASSERT_EQ(review.insertInitData(12), 0);

  EXPECT_EQ(state.countAllData(), 90);
  // Only stage 1 starts open, whereas the bonus stages below are all open from the beginning.
  EXPECT_EQ(state.countDataBySentence("playable = 1"), 1);
  EXPECT_THAT(state.getDataById(1), ElementsAre("1", "1", "0", "0", "1"));
  EXPECT_THAT(state.getDataById(10), ElementsAre("10", "0", "0", "0", "2"));
  // The area is (id - 1) / 9 + 1 in whole numbers: stage 10 gives 9 / 9 + 1 = 2, and stage 90
  // gives 89 / 9 + 1 = 10.
  EXPECT_THAT(state.getDataById(90), ElementsAre("90", "0", "0", "0", "10"));
  EXPECT_EQ(review.countAllData(), 12);
  EXPECT_EQ(review.countDataBySentence("playable = 1"), 12);
  EXPECT_THAT(review.getDataById(12), ElementsAre("12", "1", "0", "0"));
}

TEST_F(TableCatalogueTest, AreaOfEachInitialRow) {
  createAllTables();
  UserStateDAO& state = *UserStateDAO::getInstance();
  ASSERT_EQ(state.insertInitData(28), 0);
  // The pairs sit on the borders between areas, where a calculation off by one would show: 9 is
  // the last stage of area 1 and 10 the first of area 2.
  const std::pair<int, const char*> cases[] = {{1, "1"}, {9, "1"}, {10, "2"}, {18, "2"}, {19, "3"}, {28, "4"}};
  for (auto [stage, area] : cases) EXPECT_EQ(state.getOneDataById(stage, "area"), area) << "stage " << stage;
}

TEST_F(TableCatalogueTest, StageOneIsInsertedEvenForACountOfZero) {
  createAllTables();
  UserStateDAO& state = *UserStateDAO::getInstance();
  // The count does not govern the first row: the player must have one stage to open. The bonus
  // table below has no such row and stays empty.
  ASSERT_EQ(state.insertInitData(0), 0);
  EXPECT_EQ(state.countAllData(), 1);
  EXPECT_THAT(state.getDataById(1), ElementsAre("1", "1", "0", "0", "1"));
  ASSERT_EQ(UserReviewStateDAO::getInstance()->insertInitData(0), 0);
  EXPECT_EQ(UserReviewStateDAO::getInstance()->countAllData(), 0);
}

TEST_F(TableCatalogueTest, ALaterImportAddsLockedStagesOfTheNewArea) {
  createAllTables();
  UserStateDAO& state = *UserStateDAO::getInstance();
  ASSERT_EQ(state.insertInitData(90), 0);
  // Stages 91 to 99 fill area 11 exactly, since 90 / 9 + 1 and 98 / 9 + 1 both give 11. They are
  // added one by one, which leaves the 90 existing rows alone.
  for (int id = 91; id <= 99; ++id) ASSERT_EQ(state.insertInitDataForID(id), 0);
  EXPECT_EQ(state.countAllData(), 99);
  EXPECT_EQ(state.countDataBySentence("area = 11"), 9);
  EXPECT_EQ(state.countDataBySentence("area = 11 AND playable = 0"), 9);
  EXPECT_THAT(state.getDataById(91), ElementsAre("91", "0", "0", "0", "11"));
  // The primary key refuses a second row, so a repeated import cannot reset a player's progress
  // through this call.
  EXPECT_NE(state.insertInitDataForID(91), 0) << "the id exists already";

  UserReviewStateDAO& review = *UserReviewStateDAO::getInstance();
  ASSERT_EQ(review.insertInitData(3), 0);
  // A bonus stage added later is playable at once, unlike an ordinary stage.
  ASSERT_EQ(review.insertInitDataForID(4), 0);
  EXPECT_THAT(review.getDataById(4), ElementsAre("4", "1", "0", "0"));
}

TEST_F(TableCatalogueTest, SettingsRows) {
  createAllTables();
  ASSERT_EQ(UserSettingDAO::getInstance()->insertInitData(), 0);
  ASSERT_EQ(GameSettingDAO::getInstance()->insertInitData(), 0);
  // The row starts with stage 1 as the last one played, and with tutorial and review both open.
  EXPECT_THAT(UserSettingDAO::getInstance()->getDataById(1), ElementsAre("1", "1", "0", "0"));
  EXPECT_THAT(GameSettingDAO::getInstance()->getDataById(1), ElementsAre("1", "1", "1", "1"));

  // The statements that the screens run against them.
  const std::tuple<SQLiteDAO*, const char*, const char*, std::vector<std::string>> updates[] = {
      {UserSettingDAO::getInstance(), "isTutorialFinished = 1", "id = 1", {"1", "1", "1", "0"}},
      {UserSettingDAO::getInstance(), "lastPlayedStage = 12", "id = 1", {"1", "12", "1", "0"}},
      {UserSettingDAO::getInstance(), "isReviewDone = 1", "id = 1", {"1", "12", "1", "1"}},
      {UserSettingDAO::getInstance(), "isReviewDone = 0", "id = 1", {"1", "12", "1", "0"}},
      {GameSettingDAO::getInstance(), "isBgmOn = 0", "id = 1", {"1", "0", "1", "1"}},
      {GameSettingDAO::getInstance(), "isSeOn = 0", "id = 1", {"1", "0", "0", "1"}},
      {GameSettingDAO::getInstance(), "isNotificationOn = 0", "id = 1", {"1", "0", "0", "0"}},
      {GameSettingDAO::getInstance(), "isBgmOn = 1", "id = 1", {"1", "1", "0", "0"}},
  };
  // The updates build on each other, so their order matters: the second expects isTutorialFinished
  // to be 1 still from the first. Comparing the whole row also shows that no other column was
  // touched.
  for (const auto& [table, assignments, condition, expected] : updates) {
    SCOPED_TRACE(assignments);
    EXPECT_EQ(table->updateData(assignments, condition), 0);
    EXPECT_THAT(table->getDataById(1), ElementsAreArray(expected));
  }
}

TEST_F(TableCatalogueTest, VersionTablesTakeTheVersionCheckStatements) {
  createAllTables();
  MasterVersionDAO& master = *MasterVersionDAO::getInstance();
  SubVersionDAO& sub = *SubVersionDAO::getInstance();
  // The version column is a real, so everything after the second point is lost: 1.2.3 and 1.2.4
  // would be stored as the same number.
  master.rows = {{"1", "1.2.3", "1", "0", "0"}};
  ASSERT_EQ(master.insertParseData(), 0);
  EXPECT_THAT(master.getDataById(1), ElementsAre("1", "1.2", "1", "0", "0")) << "1.2.3 is bound as the number 1.2";
  EXPECT_EQ(master.updateData("appWeakReqFlag = 0", "id = 1"), 0);
  EXPECT_EQ(master.updateData("appStrongReqFlag = 1", "id = 1"), 0);
  EXPECT_THAT(master.getDataById(1), ElementsAre("1", "1.2", "0", "1", "0"));

  // tablename is a real column as well. The first row gives it a word and the second a numeric
  // text, which is stored as 3.0; rows of this table are therefore told apart by id.
  sub.rows = {{"1", "gamemaster", "1.000000"}, {"2", "3.000000", "2"}};
  ASSERT_EQ(sub.insertParseData(), 0);
  EXPECT_THAT(sub.getDataById(1), ElementsAre("1", "0.0", "1.0")) << "a name that is no number is stored as 0.0";
  // Here the number stands in the statement itself instead of being bound, and it reads back in
  // the same form, 3.0.
  EXPECT_EQ(sub.updateData("version = 3.000000", "id = 2"), 0);
  EXPECT_THAT(sub.getDataById(2), ElementsAre("2", "3.0", "3.0"));
}

}  // namespace
