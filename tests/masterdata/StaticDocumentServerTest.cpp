// The built-in master-data server on the loopback interface: documents go
// out as stored, the gzip copy made at build time to clients that take it,
// the plain file to the rest, never compressed while the client waits.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "StaticDocumentServer.h"

namespace {

using test_support::TemporaryDirectory;
using test_support::writeFile;

// Not real gzip: the server must hand over the stored bytes untouched.
constexpr const char* kPlain = R"({"v_0":{"stage":[]}})";
// It differs from the plain text, so the body of an answer tells which of the two files was sent.
constexpr const char* kStoredGzip = "stored gzip bytes";

// Each test gets a running server over a fresh folder. The folder is declared before the server
// and is therefore destroyed after it.
class StaticDocumentServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(document("json"));
    writeFile(document("json/game-master.json"), kPlain);
    // Written after the plain file, so the copy is not the older of the two and may be served.
    writeFile(document("json/game-master.json.gz"), kStoredGzip);
    writeFile(document("json/plain-only.json"), kPlain);
    // This file lies beside the served folder. It exists, so a 404 for a path that climbs to it
    // comes from the server's refusal and not from a missing file.
    writeFile(folder.file("outside.json"), kPlain);
    std::string error;
    // Port 0 lets the system choose a free one, which get() then asks the server for.
    ASSERT_TRUE(server.start(folder.file("served"), 0, &error)) << error;
  }

  httplib::Result get(const std::string& path, const std::string& acceptEncoding) {
    httplib::Client client("127.0.0.1", server.port());
    // The client must pass on the body as it came: the stored bytes are not real gzip, and
    // unpacking them would fail.
    client.set_decompress(false);
    httplib::Headers headers;
    headers.emplace("Accept-Encoding", acceptEncoding);
    return client.Get(path.c_str(), headers);
  }

  std::string document(const std::string& name) const { return folder.file("served/" + name); }

  TemporaryDirectory folder;
  StaticDocumentServer server;
};

struct Case {
  const char* path;
  const char* acceptEncoding;
  // The header lookup also gives an empty text for a header that is absent.
  const char* encoding;  // of the answer, "" for none
  const char* body;
};

TEST_F(StaticDocumentServerTest, AnswersWithTheStoredGzipOrThePlainFile) {
  // The copy is sent when gzip is among the accepted encodings and the copy exists. A client that
  // takes br alone gets the plain file, and so does one that takes gzip when there is no copy.
  const Case cases[] = {
      {"/json/game-master.json", "gzip, deflate, br", "gzip", kStoredGzip},
      {"/json/game-master.json", "gzip", "gzip", kStoredGzip},
      {"/json/game-master.json", "br", "", kPlain},
      {"/json/game-master.json", "identity", "", kPlain},
      {"/json/plain-only.json", "gzip, br", "", kPlain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " accepting " + c.acceptEncoding);
    httplib::Result answer = get(c.path, c.acceptEncoding);
    // A failed request leaves no answer to look into, so the test stops before reading it.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Encoding"), c.encoding);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(answer->body, c.body);
  }
}

TEST_F(StaticDocumentServerTest, AGzipCopyOlderThanItsFileIsNotServed) {
  const auto now = std::filesystem::last_write_time(document("json/game-master.json"));
  // The time is set from the plain file's own time, not from the clock, and a whole hour apart, so
  // coarse file times cannot make the two equal.
  std::filesystem::last_write_time(document("json/game-master.json.gz"), now - std::chrono::hours(1));
  httplib::Result answer = get("/json/game-master.json", "gzip");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->get_header_value("Content-Encoding"), "");
  EXPECT_EQ(answer->body, kPlain);
}

TEST_F(StaticDocumentServerTest, MissingFilesFoldersAndPathsOutOfTheFolderAreNotFound) {
  // Folders get the same answer as missing files. The last path goes through a folder that exists:
  // its first step up returns to the served folder and its second leaves it.
  for (const char* path : {"/json/none.json", "/json", "/", "/../outside.json", "/json/../../outside.json"}) {
    httplib::Result answer = get(path, "gzip");
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, 404) << path;
  }
}

}  // namespace
