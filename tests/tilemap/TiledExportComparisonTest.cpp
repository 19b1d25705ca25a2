// `cleavix-map dump` against the editor's own JSON export of the same maps:
// our fixtures, the stage fixtures, and the orthogonal example maps that
// Debian's tiled package ships. Both documents are compared in full, after
// decoding the editor's base64 layer data with a decoder of this test's own.

#include <gtest/gtest.h>
#include <picojson.h>
#include <zlib.h>
#include <zstd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit code. A command ended by a signal gives -1,
  // which the callers' comparisons with 0 treat as a failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single quotes keep spaces and other special characters in a path away from the shell.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// --- the editor's layer data, decoded independently of the reader ---------

std::string fromBase64(const std::string& text) {
  // A character's index in this string is its 6-bit value.
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned accumulator = 0;
  int bits = 0;
  for (char c : text) {
    const std::size_t value = alphabet.find(c);
    if (value == std::string::npos) continue;  // padding and white space
    accumulator = (accumulator << 6) | static_cast<unsigned>(value);
    // Bits collect until a whole byte is there, and the rest waits for the next character. In
    // "QUJD", Q (16) and U (20) make 16 * 64 + 20 = 1044 in 12 bits; 1044 >> 4 is 65, an 'A', and
    // 4 bits stay. Fewer than 8 bits left at the end are dropped.
    if ((bits += 6) >= 8) bytes.push_back(static_cast<char>((accumulator >> (bits -= 8)) & 0xFF));
  }
  return bytes;
}

std::string inflated(const std::string& bytes, const std::string& compression) {
  if (compression.empty()) return bytes;
  if (compression == "zstd") {
    // Relies on the frame header stating the unpacked size, since the output is allocated in one
    // piece.
    std::string out(ZSTD_getFrameContentSize(bytes.data(), bytes.size()), '\0');
    out.resize(ZSTD_decompress(out.data(), out.size(), bytes.data(), bytes.size()));
    return out;
  }
  z_stream stream{};
  inflateInit2(&stream, 15 + 32);  // zlib or gzip, told apart by the header
  std::string out;
  char buffer[16384];
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  int status = Z_OK;
  // The end of the stream leaves the loop, and so does an error, such as Z_BUF_ERROR on input that
  // is cut short. Whatever was unpacked by then is returned, so lost data shows up later as an
  // array of the wrong length.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    // avail_out is the room left in the buffer, so only the bytes written in this round are
    // appended.
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  inflateEnd(&stream);
  return out;
}

// Reads unsigned 32-bit little-endian numbers, as the map format stores tile ids. The bytes 01 00
// 00 80 give 1 + 128 * 16777216 = 2147483649, tile 1 with the top flip bit set. A double holds all
// such values exactly, and an incomplete group at the end is ignored.
picojson::value idArray(const std::string& bytes) {
  picojson::array ids;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    const auto byte = [&](std::size_t k) { return static_cast<double>(static_cast<unsigned char>(bytes[i + k])); };
    ids.emplace_back(byte(0) + byte(1) * 256 + byte(2) * 65536 + byte(3) * 16777216.0);
  }
  return picojson::value(ids);
}

// Rewrites the editor's layers in place so that their tile data become plain arrays of numbers,
// the form our dump has to use to compare equal.
void decodeLayers(picojson::value& layers) {
  if (!layers.is<picojson::array>()) return;
  for (picojson::value& layer : layers.get<picojson::array>()) {
    if (!layer.is<picojson::object>()) continue;
    picojson::object& fields = layer.get<picojson::object>();
    // Group layers hold further layers of their own.
    if (fields.count("layers")) decodeLayers(fields["layers"]);
    const bool base64 = fields.count("encoding") && fields["encoding"].to_str() == "base64";
    const std::string compression = fields.count("compression") ? fields["compression"].to_str() : "";
    // Read above, then removed from layers without base64 too: our dump has no such keys, and
    // compare() would report them as missing.
    fields.erase("encoding");
    fields.erase("compression");
    if (!base64) continue;
    if (fields.count("data")) fields["data"] = idArray(inflated(fromBase64(fields["data"].to_str()), compression));
    // Infinite maps store their tiles in chunks, each with its own encoded data, instead of one
    // array for the layer.
    if (fields.count("chunks"))
      for (picojson::value& chunk : fields["chunks"].get<picojson::array>())
        chunk.get<picojson::object>()["data"] =
            idArray(inflated(fromBase64(chunk.get<picojson::object>()["data"].to_str()), compression));
  }
}

// --- comparison ----------------------------------------------------------

// The editor's own version stamps differ from the file's; and without its
// project file it drops the names of custom property types, which we keep.
const std::set<std::string> kIgnored = {"tiledversion", "version"};
const std::set<std::string> kOursMayAdd = {"propertytype"};

// Walks both documents together and collects the differences instead of stopping at the first.
// `path` grows on the way down and names the place, for example ".layers[0].data[3]".
void compare(const picojson::value& ours, const picojson::value& theirs, const std::string& path,
             std::vector<std::string>& differences) {
  // Keeps a badly differing map from flooding the log. An object already being walked can still
  // add its missing keys, so the list may grow somewhat past this limit.
  if (differences.size() > 20) return;
  if (ours.is<picojson::object>() && theirs.is<picojson::object>()) {
    const auto& a = ours.get<picojson::object>();
    const auto& b = theirs.get<picojson::object>();
    // The union of both key sets, so that a key absent on either side is noticed.
    std::set<std::string> keys;
    for (const auto& [key, value] : a) keys.insert(key);
    for (const auto& [key, value] : b) keys.insert(key);
    for (const std::string& key : keys) {
      // Applies at every depth, not just at the top of the document.
      if (kIgnored.count(key)) continue;
      const bool inOurs = a.count(key), inTheirs = b.count(key);
      if (inOurs && inTheirs) compare(a.at(key), b.at(key), path + "." + key, differences);
      else if (inTheirs) differences.push_back(path + "." + key + " missing, the editor has " + b.at(key).serialize());
      else if (!kOursMayAdd.count(key)) differences.push_back(path + "." + key + " is ours only: " + a.at(key).serialize());
    }
    return;
  }
  if (ours.is<picojson::array>() && theirs.is<picojson::array>()) {
    const auto& a = ours.get<picojson::array>();
    const auto& b = theirs.get<picojson::array>();
    // One message about the length replaces a long run of shifted entries that would all differ.
    if (a.size() != b.size()) {
      differences.push_back(path + ": " + std::to_string(a.size()) + " entries, the editor has " + std::to_string(b.size()));
      return;
    }
    for (std::size_t i = 0; i < a.size(); ++i) compare(a[i], b[i], path + "[" + std::to_string(i) + "]", differences);
    return;
  }
  if (ours.is<double>() && theirs.is<double>()) {
    const double x = ours.get<double>(), y = theirs.get<double>();
    // The tolerance is relative for large numbers and absolute below 1, so decimals written with
    // different precision pass: around 1000 it is 0.1, around 0.5 it is 0.0001.
    if (std::fabs(x - y) > 1e-4 * std::max(1.0, std::fabs(y)))
      differences.push_back(path + ": " + ours.serialize() + ", the editor has " + theirs.serialize());
    return;
  }
  // Strings, booleans and nulls must match exactly, and values of different types count as
  // different.
  if (ours != theirs) differences.push_back(path + ": " + ours.serialize() + ", the editor has " + theirs.serialize());
}

class TiledExportComparison : public testing::Test {
 protected:
  void SetUp() override {
    // A missing editor fails the test rather than skipping it, so the comparison can't drop out
    // unnoticed.
    if (run("command -v tiled >/dev/null 2>&1") != 0) GTEST_FAIL() << "the map editor (Debian's tiled) is not installed";
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    work_ = fs::temp_directory_path() / ("cleavix-map-compare-" + std::to_string(::getpid()) + "-" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work_);
    fs::create_directories(work_);
  }
  void TearDown() override { fs::remove_all(work_); }

  // Copies `folder` into the work area, unpacking gzipped files as the
  // editor expects them (Debian compresses its documentation).
  fs::path stage(const fs::path& folder) {
    // The exports are written beside the maps, so the work is done on a copy. `folder` must not
    // end in a slash: filename() would then be empty and the files would land directly in the work
    // area.
    const fs::path copy = work_ / folder.filename();
    fs::copy(folder, copy, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(copy)) {
      if (entry.path().extension() != ".gz") continue;
      gzFile in = gzopen(entry.path().c_str(), "rb");
      // Only the last extension goes: "a.tmx.gz" becomes "a.tmx" next to it. Whether or not the
      // running iteration meets the new file, it no longer ends in .gz and is passed over.
      std::ofstream out(fs::path(entry.path()).replace_extension(""), std::ios::binary);
      char buffer[16384];
      int read = 0;
      while (in && (read = gzread(in, buffer, sizeof buffer)) > 0) out.write(buffer, read);
      if (in) gzclose(in);
    }
    return copy;
  }

  // Every orthogonal map below `folder`, except the reader's error cases.
  static std::vector<fs::path> maps(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.path().extension() != ".tmx" || entry.path().string().find("/errors/") != std::string::npos) continue;
      // A plain text search, not a parse: the attribute has to be written exactly like this for
      // the map to be taken.
      if (readAll(entry.path()).find("orientation=\"orthogonal\"") == std::string::npos) continue;
      found.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes runs repeatable.
    std::sort(found.begin(), found.end());
    return found;
  }

  void compareAll(const fs::path& folder, std::size_t atLeast) {
    const std::vector<fs::path> found = maps(stage(folder));
    // Without a minimum, a moved or emptied folder would pass with nothing compared.
    EXPECT_GE(found.size(), atLeast) << folder;
    for (const fs::path& map : found) {
      SCOPED_TRACE(map.string());
      const fs::path theirsPath = fs::path(map).replace_extension(".tiled.json");
      const fs::path oursPath = fs::path(map).replace_extension(".ours.json");
      // The offscreen platform lets the editor run without a display, and detaching templates
      // writes their objects out in full. A failing command ends the whole comparison, so later
      // maps aren't tried.
      ASSERT_EQ(run("QT_QPA_PLATFORM=offscreen tiled --export-map json --detach-templates " + quoted(map) + " " +
                    quoted(theirsPath) + " >/dev/null 2>&1"),
                0);
      ASSERT_EQ(run(std::string(CLEAVIX_MAP_TOOL) + " dump " + quoted(map) + " > " + quoted(oursPath)), 0);
      picojson::value ours, theirs;
      // picojson::parse returns the error text, so an empty result means success.
      ASSERT_TRUE(picojson::parse(ours, readAll(oursPath)).empty()) << "our dump is not JSON";
      ASSERT_TRUE(picojson::parse(theirs, readAll(theirsPath)).empty());
      // Only the editor's side is decoded; our dump is compared as it was written.
      decodeLayers(theirs.get<picojson::object>()["layers"]);
      std::vector<std::string> differences;
      compare(ours, theirs, "", differences);
      // These failures aren't fatal, so the remaining maps are still compared.
      for (const std::string& difference : differences) ADD_FAILURE() << difference;
    }
  }

  fs::path work_;
};

TEST_F(TiledExportComparison, ReaderFixtures) {
  compareAll(fs::path(CLEAVIX_SOURCE_DIR) / "tests/tilemap/fixtures", 10);
}

TEST_F(TiledExportComparison, StageFixtures) {
  compareAll(fs::path(CLEAVIX_SOURCE_DIR) / "tests/stage/fixtures", 20);
}

// Needs the package's documentation on the machine; without the folder the copy throws and the
// test fails.
TEST_F(TiledExportComparison, EditorExampleMaps) {
  compareAll("/usr/share/doc/tiled/examples", 10);
}

}  // namespace
