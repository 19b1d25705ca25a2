// SIGTERM and SIGINT end the program cleanly whenever they come: while a
// headless run waits for a server that never answers, and on the title.
// The run ends by itself within moments, with 128 + the signal's number,
// and its trace file is whole.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "BootRunSupport.h"
#include "BootServer.h"
#include "MasterDocuments.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A port that takes connections (the kernel's backlog) and never answers.
class SilentPort {
 public:
  SilentPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(socket_, 8);
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentPort() { ::close(socket_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int socket_ = -1;
  int port_ = 0;
};

struct SignalCase {
  const char* name;
  int signal;
  bool serverAnswers;
};

class HostSignalTest : public boot_test::BootRunTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(HostSignalTest, EndsTheRunCleanlyAtOnce) {
  const SignalCase& c = GetParam();
  SilentPort silent;
  BootServer server;
  server.setAnswers({200, master_documents::versionDocument()}, {200, master_documents::masterDocument()});
  const std::string script = scratch_.file("script.txt");
  const std::string trace = scratch_.file("trace.jsonl");
  test_support::writeFile(script, boot_test::kFirstReturn);
  const std::vector<std::string> arguments = {
      CLEAVIX_EXECUTABLE, "--headless", "--frames", "100000000", "--data-dir", folder, "--network", "on",
      "--script", script, "--trace", trace, "--master-url", c.serverAnswers ? server.url() : silent.url()};

  const pid_t child = boot_test::startInBackground(arguments);
  // The moment: once the loading scene (no answer) or the title is there.
  const std::string awaited = c.serverAnswers ? "TitleScene" : "LoadVersionScene";
  EXPECT_TRUE(boot_test::waitForScene(trace, awaited, 20s)) << awaited << " never came";
  std::this_thread::sleep_for(300ms);
  ::kill(child, c.signal);
  const auto signalled = Clock::now();
  const std::optional<int> ended = boot_test::waitForExit(child, 5s);
  ASSERT_TRUE(ended) << "still running 5 s after the signal";
  EXPECT_LT(Clock::now() - signalled, 3s);
  ASSERT_TRUE(WIFEXITED(*ended)) << "ended by a signal, not by itself";
  EXPECT_EQ(WEXITSTATUS(*ended), 128 + c.signal);
  const std::string text = test_support::readFile(trace);
  EXPECT_TRUE(!text.empty() && text.back() == '\n') << "the trace ends in the middle of a line";
}

INSTANTIATE_TEST_SUITE_P(Signals, HostSignalTest,
                         ::testing::Values(SignalCase{"TermWhileWaitingForAServer", SIGTERM, false},
                                           SignalCase{"IntWhileWaitingForAServer", SIGINT, false},
                                           SignalCase{"TermOnTheTitle", SIGTERM, true},
                                           SignalCase{"IntOnTheTitle", SIGINT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
