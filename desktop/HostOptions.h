#pragma once
// The command line of the host.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
  bool headless = false;
  std::optional<std::int64_t> frames;
  int windowWidth = 640;
  int windowHeight = 1136;
  std::string scriptPath;
  std::string tracePath;
  std::string dataDirectory;
  std::string resourceDirectory;
  std::string masterUrl;
  std::string network = "auto";
  std::optional<long> seed;
  bool demo = false;
  bool drawEveryFrame = false;
  bool help = false;

  // A stage opened at once when the data is loaded (--stage N [--bonus]),
  // or a designer's map (--stage-file MAP) with its row from a small sheet
  // (--stage-sheet) or from flags. With either, the script counts its
  // frames from the stage's first frame.
  std::optional<int> stage;
  bool bonus = false;
  std::string stageFile;
  std::string stageSheet;
  std::string level = "easy";
  int cutLimit = 3;
  int crushRate2 = 67;
  int crushRate1 = 34;
  bool watch = false;
  bool opensStage() const { return stage.has_value() || !stageFile.empty() || !stageSheet.empty(); }
};

struct ParsedOptions {
  HostOptions options;
  std::string error;  // empty when the command line is good
};

ParsedOptions parseHostOptions(const std::vector<std::string>& arguments);
std::string hostUsage();

}  // namespace host
