// The master-data builder on a copy of the real sources: it builds them,
// and refuses each kind of bad source with the file and the reason,
// writing nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "ChildProcess.h"
#include "MasterDataBuilder.h"
#include "PlanHeader.h"
#include "ShippedSheets.h"

namespace fs = std::filesystem;

namespace {

// Each test works on its own copy of the sources in a temporary folder, so it can spoil them
// freely. The helpers are public because the spoiling functions of the refusal cases call them
// from outside the class.
class BuilderTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The copy is recursive because the sheets and the stage maps lie in subfolders. The output
    // folder is not made here, so a refused build starts with nothing in it.
    fs::copy(fs::path(CLEAVIX_SOURCE_DIR) / "masterdata", sources(), fs::copy_options::recursive);
  }
  std::string sources() const { return folder_.file("masterdata"); }
  std::string output() const { return folder_.file("out"); }
  std::string sheet(const std::string& name) const { return sources() + "/sheets/" + name + ".tsv"; }
  // The sheet that names a stage's map.
  std::string sheetOf(const std::string& map) const { return sheet(map.rfind("bonus", 0) == 0 ? "reviewstage" : "stage"); }
  std::string knownFailing() const { return sources() + "/known-failing-stages.txt"; }
  // A map of the stage fixtures, with their tileset, beside the stage maps.
  void addFixtureMap(const std::string& map) const {
    const std::string fixtures = std::string(CLEAVIX_SOURCE_DIR) + "/tests/stage/fixtures/";
    // A file that is already there is skipped, as copy_file fails on an existing target. This lets
    // a test add two maps that share the tileset.
    for (const std::string& file : {map, std::string("stage-tiles.tsx"), std::string("stage-tiles.png")})
      if (!fs::exists(sources() + "/stages/" + file)) fs::copy_file(fixtures + file, sources() + "/stages/" + file);
  }

  // The solver's plan beside a map, as its first line tells of it.
  void addPlan(const std::string& map, int stars, int robustness) const {
    // Stars and robustness are left to the caller. The rest is fixed and describes a plan that
    // defeats its one enemy with one cut.
    PlanHeader header;
    header.stageName = "stage 4";
    header.stars = stars;
    header.defeated = header.enemies = 1;
    header.cuts = 1;
    header.resultFrame = 300;
    header.robustness = robustness;
    // The plan takes the map's name with another ending: clean-stage.tmx gets clean-stage.plan.
    const std::string plan = fs::path(map).replace_extension(".plan").string();
    test_support::writeFile(sources() + "/stages/" + plan, formatPlanHeader(header) + "32 swipe 10 700 950 700 6\n");
  }

  // Whatever version the stage sheet has now.
  void setStageSheetVersion(int version) {
    const std::string path = sheet("subversion");
    const std::string text = test_support::readFile(path);
    // With multiline, ^ and $ match at each line of the sheet, so the pattern takes the whole row
    // and not a part of another.
    const std::regex line("^2\tstage\t[0-9]+$", std::regex::multiline);
    // A replacement without a match would return the text unchanged, and the test would go on with
    // the old version.
    ASSERT_TRUE(std::regex_search(text, line)) << text;
    test_support::writeFile(path, std::regex_replace(text, line, "2\tstage\t" + std::to_string(version)));
  }

  // Changes the first match and no later one, so the text to find must be long enough to hit the
  // right cell. A missing text fails the test, because the source would otherwise stay unspoiled.
  // The assertion leaves this helper, not the test that called it.
  void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = test_support::readFile(path);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    test_support::writeFile(path, text);
  }

 private:
  test_support::TemporaryDirectory folder_;
};

TEST_F(BuilderTest, TheSourcesBuildIntoBothDocuments) {
  const MasterDataBuildResult result = buildMasterData(sources(), output());
  ASSERT_TRUE(result.ok) << result.error;
  // The counts come from the sheets themselves, so adding a stage does not break the test.
  EXPECT_EQ(result.stages, test_support::shippedSheetRows("stage"));
  EXPECT_EQ(result.bonusStages, test_support::shippedSheetRows("reviewstage"));
  const std::string master = test_support::readFile(output() + "/json/setting-master.json");
  // The map goes into the document as the text of its XML, not as a path to the file.
  EXPECT_NE(master.find("\"mapData\":\"<?xml"), std::string::npos);
  EXPECT_NE(master.find("\"cutLimit\":3"), std::string::npos) << "integers are numbers";
  const std::string versions = test_support::readFile(output() + "/json/game-master.json");
  EXPECT_NE(versions.find("\"version\":\"1.0.0\""), std::string::npos) << "the version name stays a text";
}

// Until they are redrawn, the stages that fail the check are built and
// named, with the reason the list gives.
TEST_F(BuilderTest, KnownFailingStagesAreBuiltAndNamed) {
  // This replaces the shipped list rather than adding to it, so the one note expected below can
  // come from this map alone. A comment and a blank line come first to show that both are passed
  // over. An entry is the map, a tab and the reason.
  test_support::writeFile(sources() + "/known-failing-stages.txt",
                          "# a comment\n\nstages/floor-under-banner.tmx\tthe floor lies under the banner\n");
  addFixtureMap("floor-under-banner.tmx");
  replaceIn(sheet("stage"), "../stages/stage04.tmx", "../stages/floor-under-banner.tmx");
  // The other stages all get the clean map, so the number of notes does not depend on the state of
  // the shipped maps. sheetOf sends the bonus names to the reviewstage sheet and the others to
  // stage.
  for (const char* other : {"stage01", "stage02", "stage03", "stage05", "stage06", "stage07", "stage08", "stage09",
                            "bonus01", "bonus02", "bonus03"})
    replaceIn(sheetOf(other), std::string("../stages/") + other + ".tmx", "../stages/clean-stage.tmx");
  addFixtureMap("clean-stage.tmx");
  // The clean map is not on the list, so it needs a plan that passes. The listed map is built
  // without one.
  addPlan("clean-stage.tmx", 3, 80);
  const MasterDataBuildResult result = buildMasterData(sources(), output());
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_EQ(result.notes.size(), 1u) << ::testing::PrintToString(result.notes);
  // Finding the prefix at position 0 means that the note starts with it. The number of errors that
  // follows is left open, so a change in the checks does not break this.
  EXPECT_EQ(result.notes[0].rfind("known failing: stages/floor-under-banner.tmx, ", 0), 0u) << result.notes[0];
  EXPECT_NE(result.notes[0].find(" error(s): the floor lies under the banner"), std::string::npos) << result.notes[0];
}

// One way to spoil the sources and what the builder must say about it. The function gets the
// fixture after its copy is made. PrintTo lets a failure show the case's name instead of its raw
// bytes.
struct Refusal {
  const char* name;
  std::function<void(BuilderTest&)> spoil;
  const char* file;    // the file that the message names
  const char* reason;  // a part of the reason
  friend void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }
};

class BuilderRefusalTest : public BuilderTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(BuilderRefusalTest, NamesTheFileAndTheReasonAndWritesNothing) {
  // Spoiling comes before the build and changes one thing in sources that otherwise build, so the
  // refusal can be put down to that change.
  GetParam().spoil(*this);
  const MasterDataBuildResult result = buildMasterData(sources(), output());
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find(GetParam().file), std::string::npos) << result.error;
  EXPECT_NE(result.error.find(GetParam().reason), std::string::npos) << result.error;
  // The refusal must come before the document is written, not after a part of it.
  EXPECT_FALSE(fs::exists(output() + "/json/setting-master.json"));
}

// The last argument takes the test names from the cases, so these must be unique and hold no
// spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Sources, BuilderRefusalTest,
    ::testing::Values(
        Refusal{"MissingColumn",
                [](BuilderTest& t) {
                  // This removes the name from the heading; the rows still have their cell for it
                  // until the loop below has run.
                  t.replaceIn(t.sheet("adtext"), "\tadUrlAndroid", "");
                  // Drop the last cell of every row as well, so only the column is missing.
                  std::string spoiled = test_support::readFile(t.sheet("adtext"));
                  std::string fixed;
                  for (std::string::size_type start = 0; start < spoiled.size();) {
                    auto end = spoiled.find('\n', start);
                    std::string line = spoiled.substr(start, end - start);
                    // Comments and the heading stay whole, and a row loses everything from its
                    // last tab on: cells 7, a, b become 7, a. A cell too many would otherwise be a
                    // second mistake in the sheet.
                    if (!line.empty() && line[0] != '#' && line.rfind("id\t", 0) != 0) line = line.substr(0, line.rfind('\t'));
                    fixed += line + "\n";
                    start = end + 1;
                  }
                  test_support::writeFile(t.sheet("adtext"), fixed);
                },
                "adtext.tsv", "missing column \"adUrlAndroid\""},
        Refusal{"MisspelledColumn",
                [](BuilderTest& t) { t.replaceIn(t.sheet("stage"), "\tcutLimit\t", "\tcutLimt\t"); },
                "stage.tsv", "unknown column \"cutLimt\""},
        Refusal{"TextInAnIntegerColumn",
                [](BuilderTest& t) { t.replaceIn(t.sheet("stage"), "1\teasy\t3\t", "1\teasy\tthree\t"); },
                "stage.tsv", "\"three\" is not a whole number"},
        Refusal{"TextInARealColumn",
                [](BuilderTest& t) { t.replaceIn(t.sheet("physicssetting"), "\t10\t12", "\tfast\t12"); },
                "physicssetting.tsv", "\"fast\" is not a number"},
        Refusal{"VersionNameOfTwoDigits",
                [](BuilderTest& t) { t.replaceIn(t.sheet("masterversion"), "1.0.0", "1.10.0"); },
                "masterversion.tsv", "is not a version"},
        Refusal{"RowWithACellTooFew",
                [](BuilderTest& t) { t.replaceIn(t.sheet("reviewstage"), "2\thard\t3\t", "2\thard\t"); },
                "reviewstage.tsv", "line"},
        Refusal{"DuplicateId",
                [](BuilderTest& t) { t.replaceIn(t.sheet("stage"), "\n3\teasy", "\n2\teasy"); },
                "stage.tsv", "duplicate id 2"},
        Refusal{"MapThatFailsTheCheck",
                [](BuilderTest& t) {
                  t.addFixtureMap("designer-mistakes.tmx");
                  // The map is not on the list of known failures, so its errors must stop the
                  // build instead of becoming a note.
                  t.replaceIn(t.sheet("stage"), "stage04.tmx", "designer-mistakes.tmx");
                },
                "designer-mistakes.tmx", "error"},
        Refusal{"KnownFailingMapThatPassesNow",
                [](BuilderTest& t) {
                  t.addFixtureMap("clean-stage.tmx");
                  // With its plan the map passes in full, which makes its entry on the list out of
                  // date.
                  t.addPlan("clean-stage.tmx", 3, 80);
                  t.replaceIn(t.sheet("stage"), "stage04.tmx", "clean-stage.tmx");
                  // The entry is added after the shipped ones, so that those stay as they are and
                  // the new one is the only change.
                  test_support::writeFile(t.knownFailing(), test_support::readFile(t.knownFailing()) +
                                                                "stages/clean-stage.tmx\tdrawn later\n");
                },
                "known-failing-stages.txt", "\"stages/clean-stage.tmx\" passes the check now: take it off the list"},
        Refusal{"StageWithoutAPlan",
                [](BuilderTest& t) {
                  t.addFixtureMap("clean-stage.tmx");
                  // The same clean map as in the cases with a plan; the missing plan is the whole
                  // difference.
                  t.replaceIn(t.sheet("stage"), "stage04.tmx", "clean-stage.tmx");
                },
                "clean-stage.tmx", "no plan beside the map (clean-stage.plan)"},
        Refusal{"PlanShortOfThreeStars",
                [](BuilderTest& t) {
                  t.addFixtureMap("clean-stage.tmx");
                  // Robustness is high at 90, so the stars alone can be the reason.
                  t.addPlan("clean-stage.tmx", 2, 90);
                  t.replaceIn(t.sheet("stage"), "stage04.tmx", "clean-stage.tmx");
                },
                "clean-stage.tmx", "clean-stage.plan: the plan reaches 2 stars, not 3"},
        Refusal{"PlanThatIsLuck",
                [](BuilderTest& t) {
                  t.addFixtureMap("clean-stage.tmx");
                  // The reverse of the case before: three stars are reached, and 20 falls below
                  // the 50 required.
                  t.addPlan("clean-stage.tmx", 3, 20);
                  t.replaceIn(t.sheet("stage"), "stage04.tmx", "clean-stage.tmx");
                },
                "clean-stage.tmx", "the plan is luck (robustness 20%, below 50%)"},
        Refusal{"KnownFailingMapThatNoSheetUses",
                [](BuilderTest& t) {
                  test_support::writeFile(t.knownFailing(), test_support::readFile(t.knownFailing()) +
                                                                "stages/stage99.tmx\tdrawn later\n");
                },
                "known-failing-stages.txt", "\"stages/stage99.tmx\" is not the map of any stage in the sheets"},
        Refusal{"KnownFailingMapWithoutAReason",
                [](BuilderTest& t) {
                  test_support::writeFile(t.knownFailing(), "stages/stage04.tmx\n");
                },
                "known-failing-stages.txt", "line 1: the map's file needs its reason after it"},
        Refusal{"MissingMap",
                [](BuilderTest& t) { t.replaceIn(t.sheet("reviewstage"), "bonus02.tmx", "bonus99.tmx"); },
                "bonus99.tmx", "cannot be read"},
        Refusal{"SubVersionThatWentDown",
                [](BuilderTest& t) {
                  t.setStageSheetVersion(1000);
                  // The first build has to succeed, so that version 1000 is on record when 999 is
                  // tried.
                  ASSERT_TRUE(buildMasterData(t.sources(), t.output()).ok);
                  // The test expects this document to be missing after the refusal, so the one
                  // from the first build has to go. The rest of that output stays.
                  fs::remove(t.output() + "/json/setting-master.json");
                  t.setStageSheetVersion(999);
                },
                "subversion.tsv", "below 1000"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
