// How the master documents travel: the built master-data folder behind nginx
// over https, with a certificate authority made by the test and handed to
// the client as the deployment setting does, and over plain http only from
// the hosts that the setting allows.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ChildProcess.h"
#include "DeploymentSettings.h"
#include "NginxServer.h"
#include "data/ApiAccessor.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace {

using boot_test::kNginx;
using boot_test::Nginx;

const std::string kDocument = "/json/game-master.json";

std::string builtMasterData() { return std::string(CLEAVIX_BINARY_DIR) + "/masterdata"; }

// A certificate authority, and a certificate for 127.0.0.1 that it signed,
// made with the openssl tool in `folder`.
std::optional<boot_test::NginxTls> makeCertificates(const test_support::TemporaryDirectory& folder, std::string* why) {
  // Leaves the tool's error output in `why` on failure. The calls below are chained with ||, so
  // the first failing command ends the chain and its message is the one kept.
  const auto run = [&](std::vector<std::string> arguments) {
    const test_support::ProcessResult result = test_support::runProcess(arguments, 30);
    if (result.exitStatus != 0) *why = result.errors;
    return result.exitStatus == 0;
  };
  test_support::writeFile(folder.file("server.ext"), "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
  const std::vector<std::string> ellipticKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  std::vector<std::string> authority = {"openssl", "req", "-x509", "-days", "2", "-subj", "/CN=Test master-data authority",
                                        "-keyout", folder.file("ca.key"), "-out", folder.file("ca.pem")};
  // The key options go in after the first two words, giving "openssl req -newkey ec ...". -nodes
  // leaves the key unencrypted, so no command stops to ask for a passphrase.
  authority.insert(authority.begin() + 2, ellipticKey.begin(), ellipticKey.end());
  std::vector<std::string> request = {"openssl", "req", "-subj", "/CN=127.0.0.1", "-keyout", folder.file("server.key"),
                                      "-out", folder.file("server.csr")};
  request.insert(request.begin() + 2, ellipticKey.begin(), ellipticKey.end());
  const std::vector<std::string> sign = {"openssl", "x509", "-req", "-days", "2", "-in", folder.file("server.csr"),
                                         "-CA", folder.file("ca.pem"), "-CAkey", folder.file("ca.key"),
                                         "-CAcreateserial", "-extfile", folder.file("server.ext"),
                                         "-out", folder.file("server.pem")};
  // The order matters: signing reads the authority's certificate and key and the server's request,
  // which the two commands before it write. The result holds paths, so `folder` must outlive the
  // server that uses them.
  if (!run(authority) || !run(request) || !run(sign)) return std::nullopt;
  return boot_test::NginxTls{folder.file("server.pem"), folder.file("server.key")};
}

class MasterTransportTest : public ::testing::Test {
 protected:
  // A skip or a failed assertion here keeps the test body from running, so the tests can
  // dereference tls_ without checking it; TearDown runs even then.
  void SetUp() override {
    if (!std::filesystem::exists(kNginx)) GTEST_SKIP() << "nginx is not installed: setup/setup.sh installs it";
    std::string why;
    tls_ = makeCertificates(folder_, &why);
    ASSERT_TRUE(tls_) << why;
  }
  // The authorities and the plain-http hosts are static state of ApiAccessor that outlives a
  // fixture, so they are set back here before the next test.
  void TearDown() override {
    ApiAccessor::setCertificateAuthorities(settings::MASTER_DATA_CA_FILE);
    ApiAccessor::setPlainHttpHosts({"127.0.0.1", "localhost"});
  }

  // The game's request for `url`, run to its completion.
  static engine::WebResponse fetch(const std::string& url) {
    std::optional<engine::WebResponse> answer;
    ApiAccessor::getInstance()->getMasterJson(url.c_str(), ApiAccessor::RequestType::GET, nullptr,
                                              [&](engine::WebFetcher*, const engine::WebResponse& response) {
                                                answer = response;
                                              });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // No game loop runs here, so the test drains the main-thread queue itself until the callback
    // has filled `answer`. The wait is bounded to 20 seconds, after which a failed response with
    // the text "no completion" is returned.
    while (!answer && std::chrono::steady_clock::now() < deadline) {
      engine::main_thread::drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return answer.value_or(engine::WebResponse{false, 0, {}, "no completion"});
  }

  std::string authority() const { return folder_.file("ca.pem"); }

  test_support::TemporaryDirectory folder_;
  std::optional<boot_test::NginxTls> tls_;
};

TEST_F(MasterTransportTest, TheDeploymentDefaultIsHttpsCheckedAgainstTheSystemsAuthorities) {
  EXPECT_EQ(std::string(settings::MASTER_DATA_BASE_URL).rfind("https://", 0), 0u);
  EXPECT_STREQ(settings::MASTER_DATA_CA_FILE, "");
  EXPECT_FALSE(ApiAccessor::transportAllowed("http://master.cleavix.invalid/json/game-master.json"));
  EXPECT_TRUE(ApiAccessor::transportAllowed("http://127.0.0.1:8080/json/game-master.json"));
  EXPECT_FALSE(ApiAccessor::transportAllowed("http://127.0.0.1.example.invalid/json/"));
  EXPECT_FALSE(ApiAccessor::transportAllowed("http://user@evil.invalid:80@127.0.0.1x/"));
  EXPECT_FALSE(ApiAccessor::transportAllowed("ftp://127.0.0.1/json/"));
}

TEST_F(MasterTransportTest, HttpsFromAServerWhoseCertificateTheGivenAuthoritySignedBringsTheDocument) {
  Nginx nginx(builtMasterData(), *tls_);
  ASSERT_TRUE(nginx.running()) << nginx.errors();
  ApiAccessor::setCertificateAuthorities(authority());
  const engine::WebResponse response = fetch(nginx.url() + kDocument);
  EXPECT_TRUE(response.succeeded) << response.errorText;
  EXPECT_EQ(response.body, test_support::readFile(builtMasterData() + kDocument));
  EXPECT_EQ(nginx.requestsOf(kDocument), 1);
}

TEST_F(MasterTransportTest, ACertificateThatNoTrustedAuthoritySignedOrForAnotherNameIsRefused) {
  Nginx nginx(builtMasterData(), *tls_);
  ASSERT_TRUE(nginx.running()) << nginx.errors();
  engine::LogCapture quiet;
  ApiAccessor::setCertificateAuthorities("");
  const engine::WebResponse unknown = fetch(nginx.url() + kDocument);
  EXPECT_FALSE(unknown.succeeded);
  EXPECT_EQ(unknown.statusCode, 0);
  EXPECT_EQ(unknown.body, "");
  // Signed by the authority, but for 127.0.0.1 only.
  ApiAccessor::setCertificateAuthorities(authority());
  // Reaches the same nginx, as localhost resolves to the loopback address, but under a name that
  // the certificate does not carry. The address is built by hand because url() gives 127.0.0.1.
  const engine::WebResponse otherName = fetch("https://localhost:" + std::to_string(nginx.port()) + kDocument);
  EXPECT_FALSE(otherName.succeeded);
  EXPECT_EQ(otherName.statusCode, 0);
  EXPECT_EQ(nginx.requestsOf(kDocument), 0) << "no document is sent over a refused connection";
}

TEST_F(MasterTransportTest, PlainHttpIsSentOnlyToTheHostsThatTheSettingAllows) {
  Nginx nginx(builtMasterData());
  ASSERT_TRUE(nginx.running()) << nginx.errors();
  engine::LogCapture quiet;
  ApiAccessor::setPlainHttpHosts({});
  const engine::WebResponse refused = fetch(nginx.url() + kDocument);
  EXPECT_FALSE(refused.succeeded);
  // The server's own log shows that the request was stopped before sending, and the in-flight
  // count below that the refusal left nothing pending.
  EXPECT_EQ(nginx.requestsOf(kDocument), 0);
  EXPECT_TRUE(quiet.contains("neither https nor plain http from an allowed host"));
  EXPECT_EQ(ApiAccessor::requestsInFlight(), 0);

  // Same server and same address: only the list has changed, so the count going from 0 to 1 is due
  // to the setting alone.
  ApiAccessor::setPlainHttpHosts({"127.0.0.1"});
  const engine::WebResponse allowed = fetch(nginx.url() + kDocument);
  EXPECT_TRUE(allowed.succeeded) << allowed.errorText;
  EXPECT_EQ(nginx.requestsOf(kDocument), 1);
}

}  // namespace
