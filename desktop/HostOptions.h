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
};

struct ParsedOptions {
  HostOptions options;
  std::string error;  // empty when the command line is good
};

ParsedOptions parseHostOptions(const std::vector<std::string>& arguments);
std::string hostUsage();

}  // namespace host
