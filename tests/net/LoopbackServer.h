#pragma once
// A real HTTP server on 127.0.0.1 and a free port, for the fetcher's tests:
// good answers, error statuses, a body cut off mid-way, answers that stall
// until the test lets them go or trickle a byte at a time, and redirects.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

class LoopbackServer {
 public:
  static constexpr const char* kBody = "{\"VERSION_SHEET\":{}}";
  static constexpr std::size_t kBinarySize = 4096;

  LoopbackServer();
  ~LoopbackServer();

  std::string url(const std::string& path) const;
  // Ends every stalled answer.
  void releaseStalls();
  // A port on 127.0.0.1 where nothing listens.
  static int closedPort();

 private:
  // True when released, false when `longest` passed first.
  bool waitForRelease(std::chrono::milliseconds longest = std::chrono::seconds(20));

  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool releasing_ = false;
};
