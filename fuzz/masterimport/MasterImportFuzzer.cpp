// Feeds the two master documents, the version document and the master
// document (split at the first NUL byte), to the handlers that read them,
// over a database that a first byte chooses: a completed install or none.
// The database is the real encrypted file, with the table objects' own
// statements, in a folder in memory (tmpfs) where that is available: on a
// disk the syncs allow only a few runs a second.

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "TableObjects.h"
#include "DeploymentSettings.h"
#include "data/DataManager.h"
#include "data/MasterSyncRoutes.h"
#include "engine/core/Log.h"
#include "engine/files/FileLocator.h"
#include "engine/net/WebFetcher.h"

namespace {

std::string folder;

void install() {
  DataManager::createTable();
  for (SQLiteDAO* table : {static_cast<SQLiteDAO*>(UserStateDAO::getInstance()), static_cast<SQLiteDAO*>(UserReviewStateDAO::getInstance()),
                           static_cast<SQLiteDAO*>(UserSettingDAO::getInstance()), static_cast<SQLiteDAO*>(GameSettingDAO::getInstance())})
    table->createTable();
  MasterVersionDAO::getInstance()->rows = {{"1", "1.0.0", "0", "0", "0"}};
  MasterVersionDAO::getInstance()->insertParseData();
  SubVersionDAO::getInstance()->rows = {{"1", "0", "1"}, {"2", "0", "1"}, {"3", "0", "1"}, {"4", "0", "1"}, {"5", "0", "1"}};
  SubVersionDAO::getInstance()->insertParseData();
  UserStateDAO::getInstance()->insertInitData(9);
  UserReviewStateDAO::getInstance()->insertInitData(3);
  UserSettingDAO::getInstance()->insertInitData();
  GameSettingDAO::getInstance()->insertInitData();
}

engine::WebResponse answer(std::string_view body) { return {true, 200, std::string(body), {}}; }

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void emptyFolder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) std::filesystem::remove(entry, ignored);
}

// The database file of a completed install, made once: copying it is much
// faster than installing for every run.
std::string installedImage;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path memory = "/dev/shm";
  std::error_code error;
  const std::filesystem::path base = std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
  std::string pattern = (base / "cleavix-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return 1;
  folder = pattern + "/";
  std::atexit([] { std::filesystem::remove_all(folder); });
  engine::FileLocator::shared().setWritableDirectory(folder);
  setMasterSyncRoutes({});
  {
    engine::LogCapture quiet;
    DataManager::getInstance()->initialize();
    install();
    delete DataManager::getInstance();
    db_test::deleteAllTableObjects();
  }
  installedImage = readAll(folder + SQLiteDAO::kFileName);
  if (installedImage.empty()) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool installed = data[0] & 1;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = rest.find('\0');
  const std::string_view version = rest.substr(0, split);
  const std::string_view master = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);

  engine::LogCapture quiet;
  emptyFolder();
  if (installed) std::ofstream(folder + SQLiteDAO::kFileName, std::ios::binary) << installedImage;
  DataManager& game = *DataManager::getInstance();
  game.initialize();
  game.confirmMasterVersion(nullptr, answer(version));
  game.setMasterData(nullptr, answer(master));
  // The player's tables are never lost to a document.
  if (installed && UserSettingDAO::getInstance()->countAllData() != 1) std::abort();
  delete &game;
  db_test::deleteAllTableObjects();
  return 0;
}
