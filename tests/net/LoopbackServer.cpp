/*
 * Answers the tests' requests from a thread of its own, with one route for each kind of good,
 * failing, slow or redirected answer. The constructor registers the routes, binds a free port,
 * starts the thread and returns once the server runs, so url() is usable from then on. Handlers
 * that stall block in waitForRelease() on a flag shared with the test's thread under a mutex. The
 * destructor sets that flag before it stops the server and joins the thread.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
  using httplib::DataSink;
  using httplib::Request;
  using httplib::Response;
  server_->Get("/json/game-master.json",
               [](const Request&, Response& res) { res.set_content(kBody, "application/json"); });
  server_->Get("/binary", [](const Request&, Response& res) {
    std::string bytes(kBinarySize, '\0');
    // The cast keeps the low byte, so the pattern wraps: byte 37 is 259, stored as 3. The test
    // computes the same expression to compare.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    res.set_content(bytes, "application/octet-stream");
  });
  server_->Get("/missing", [](const Request&, Response& res) {
    res.status = 404;
    res.set_content("not here", "text/plain");
  });
  server_->Get("/broken", [](const Request&, Response& res) {
    res.status = 500;
    res.set_content("oops", "text/plain");
  });
  // Promises 1000 bytes, sends 100 and hangs up.
  server_->Get("/cut", [](const Request&, Response& res) {
    res.set_content_provider(1000, "application/json", [](std::size_t, std::size_t, DataSink& sink) {
      sink.write(std::string(100, 'x').data(), 100);
      // False aborts the transfer, which leaves the client short of the promised length.
      return false;
    });
  });
  // Sends the headers and a little of the body, then nothing.
  server_->Get("/stall", [this](const Request&, Response& res) {
    res.set_content_provider(1000, "application/json", [this](std::size_t, std::size_t, DataSink& sink) {
      sink.write("{\"v_0\":", 7);
      waitForRelease();
      return false;
    });
  });
  // Accepts the request and never answers at all.
  server_->Get("/silent", [this](const Request&, Response& res) {
    // The wait comes before the handler returns, so the client has not even a status line until
    // then.
    waitForRelease();
    res.set_content("late", "text/plain");
  });
  // A byte of the body now and then, never all of it: every 1.8 s (well
  // below a byte a second) or every 0.1 s.
  for (const auto& [path, gap] : {std::pair{"/drip-slow", 1800}, std::pair{"/drip-fast", 100}}) {
    const int milliseconds = gap;
    server_->Get(path, [this, milliseconds](const Request&, Response& res) {
      res.set_content_provider(1000, "application/json", [this, milliseconds](std::size_t, std::size_t, DataSink& sink) {
        sink.write("x", 1);
        // A wait that times out gives false, which is negated to go on with the next byte; a
        // release ends the answer. At 0.1 s a byte, all 1000 would take 100 s.
        return !waitForRelease(std::chrono::milliseconds(milliseconds));
      });
    });
  }
  // /hop/N answers with a redirect to /hop/N-1; /hop/0 to the version document.
  server_->Get(R"(/hop/(\d+))", [](const Request& req, Response& res) {
    const int hops = std::stoi(req.matches[1]);
    // /hop/N takes N + 1 redirects to reach the document, as /hop/0 redirects too.
    res.set_redirect(hops > 0 ? "/hop/" + std::to_string(hops - 1) : "/json/game-master.json", 302);
  });
  server_->Get("/moved-to-file", [](const Request&, Response& res) { res.set_redirect("file:///etc/hostname", 301); });
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
  // Must come first: a handler still waiting would hold up the join for as long as 20 s.
  releaseStalls();
  server_->stop();
  thread_.join();
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::releaseStalls() {
  std::lock_guard lock(mutex_);
  // Nothing sets this back, so a wait that begins after the release returns at once.
  releasing_ = true;
  released_.notify_all();
}

bool LoopbackServer::waitForRelease(std::chrono::milliseconds longest) {
  std::unique_lock lock(mutex_);
  return released_.wait_for(lock, longest, [this] { return releasing_; });
}

int LoopbackServer::closedPort() {
  const int socketHandle = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free one, which getsockname() then reads back. The socket
  // never listens and is closed again, so a connection to that port is refused.
  address.sin_port = 0;
  bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length);
  close(socketHandle);
  return ntohs(address.sin_port);
}
