// The built master-data folder behind nginx, a standard static web server,
// as the documents are deployed: a first start imports them and reaches the
// title; a second start finds its data current and does not download the
// master document again.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "BootRunSupport.h"
#include "BootServer.h"
#include "ShippedSheets.h"

namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";

bool accepting(int port) {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return connected;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// nginx in the foreground as one process, everything it writes (pid file,
// logs, temporary files) in a folder of its own, serving `root` on a free
// loopback port. Stopped with the object.
class Nginx {
 public:
  explicit Nginx(const std::string& root) {
    for (int attempt = 0; attempt < 3 && !running(); ++attempt) start(root, BootServer::closedPort());
  }
  ~Nginx() { stop(); }

  bool running() const { return pid_ > 0; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string errors() const { return test_support::readFile(folder_.file("error.log")); }
  int requestsOf(const std::string& path) const {
    const std::string log = test_support::readFile(folder_.file("access.log"));
    int count = 0;
    for (auto at = log.find("GET " + path + " "); at != std::string::npos; at = log.find("GET " + path + " ", at + 1))
      ++count;
    return count;
  }

 private:
  void start(const std::string& root, int port) {
    const std::string& dir = folder_.path();
    std::string config = R"(daemon off;
master_process off;
worker_processes 1;
pid DIR/nginx.pid;
error_log DIR/error.log;
events { worker_connections 64; }
http {
  access_log DIR/access.log;
  client_body_temp_path DIR/body;
  proxy_temp_path DIR/proxy;
  fastcgi_temp_path DIR/fastcgi;
  uwsgi_temp_path DIR/uwsgi;
  scgi_temp_path DIR/scgi;
  types { application/json json; }
  server {
    listen 127.0.0.1:PORT;
    root ROOT;
  }
}
)";
    replaceAll(config, "DIR", dir);
    replaceAll(config, "PORT", std::to_string(port));
    replaceAll(config, "ROOT", root);
    test_support::writeFile(folder_.file("nginx.conf"), config);
    const std::vector<std::string> arguments = {kNginx, "-p", dir, "-e", dir + "/error.log", "-c", dir + "/nginx.conf"};
    const pid_t child = fork();
    if (child == 0) {
      std::vector<char*> argv;
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(child, nullptr, WNOHANG) == child) return;  // did not start (the port was taken meanwhile)
      if (accepting(port)) {
        pid_ = child;
        port_ = port;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }

  void stop() {
    if (!running()) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

  test_support::TemporaryDirectory folder_;
  pid_t pid_ = 0;
  int port_ = 0;
};

class NginxBootTest : public boot_test::BootRunTest {};

TEST_F(NginxBootTest, BuiltDocumentsBehindNginxImportOnFirstStartAndStayCurrentOnTheNext) {
  if (!std::filesystem::exists(kNginx))
    GTEST_SKIP() << "nginx is not installed (" << kNginx << "): setup/setup.sh installs it";
  Nginx nginx(std::string(CLEAVIX_BINARY_DIR) + "/masterdata");
  ASSERT_TRUE(nginx.running()) << nginx.errors();

  const boot_test::GameRun first = runGame({nginx.url(), "on", boot_test::kFirstReturn});
  EXPECT_EQ(first.process.exitStatus, 0) << first.process.errors;
  EXPECT_EQ(first.scenes, (boot_test::Scenes{"LoadVersionScene", "LoadScene", "TitleScene"})) << first.process.errors;
  EXPECT_EQ(nginx.requestsOf("/json/game-master.json"), 1);
  EXPECT_EQ(nginx.requestsOf("/json/setting-master.json"), 1);
  EXPECT_EQ(StageDAO::getInstance()->countAllData(), test_support::shippedSheetRows("stage"));
  EXPECT_EQ(ReviewStageDAO::getInstance()->countAllData(), test_support::shippedSheetRows("reviewstage"));
  const auto states = UserStateDAO::getInstance()->getAllDBData();
  ASSERT_EQ(states.size(), std::size_t(test_support::shippedSheetRows("stage")));
  EXPECT_EQ(states[0][1], "1");
  for (size_t i = 1; i < states.size(); ++i) EXPECT_EQ(states[i][1], "0") << "stage " << i + 1;
  // The maps came through whole: the served text is the stored one.
  EXPECT_NE(StageDAO::getInstance()->getOneDataById(1, "mapData").find("</map>"), std::string::npos);

  const boot_test::GameRun second = runGame({nginx.url()});
  EXPECT_EQ(second.scenes, (boot_test::Scenes{"LoadVersionScene", "TitleScene"})) << second.process.errors;
  EXPECT_EQ(nginx.requestsOf("/json/game-master.json"), 2);
  EXPECT_EQ(nginx.requestsOf("/json/setting-master.json"), 1);
}

}  // namespace
