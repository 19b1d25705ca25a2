// cleavix-masterdata: the master-data tools.
//   cleavix-masterdata build SRC OUT        the two documents from the sources
//                                           (each stage also played: nothing
//                                           may move before the first touch)
//   cleavix-masterdata serve DIR --port P   DIR over HTTP on 127.0.0.1:P
// Exit status: 0 fine, 1 refused or failed, 2 usage.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "MasterDataBuilder.h"
#include "PlayedMapCheck.h"
#include "StaticDocumentServer.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: cleavix-masterdata build SRC OUT\n"
               "       cleavix-masterdata serve DIR --port P\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  if (command == "build" && argc == 4) {
    PlayedCheckSettings settings{CLEAVIX_DEFAULT_RESOURCE_DIR, std::string(argv[2]) + "/sheets/physicssetting.tsv"};
    settings.lookForUnreachable = false;  // cleavix-map check's warning, too slow for every build
    const MasterDataBuildResult result =
        buildMasterData(argv[2], argv[3], [&settings](const std::string& map) { return checkStageInPlay(map, settings); });
    for (const std::string& note : result.notes) std::printf("%s\n", note.c_str());
    if (!result.ok) {
      std::fprintf(stderr, "%s\n", result.error.c_str());
      return 1;
    }
    std::printf("%s: %d stages, %d bonus stages\n", argv[3], result.stages, result.bonusStages);
    return 0;
  }
  if (command == "serve" && argc == 5 && std::string(argv[3]) == "--port") {
    char* end = nullptr;
    const long port = std::strtol(argv[4], &end, 10);
    if (*end != '\0' || port < 0 || port > 65535) return usage();
    StaticDocumentServer server;
    std::string error;
    std::printf("serving %s on http://127.0.0.1:%ld\n", argv[2], port);
    std::fflush(stdout);
    if (!server.serveHere(argv[2], static_cast<int>(port), &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  return usage();
}
