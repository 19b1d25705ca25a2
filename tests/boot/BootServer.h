#pragma once
// A master-data server on 127.0.0.1 whose answers each test chooses: the
// status and body of the version document and of the master document. It
// counts the requests of each.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

struct DocumentAnswer {
  int status = 200;
  std::string body;
};

class BootServer {
 public:
  BootServer() {
    // Sent as they are, as a plain static server sends files: compressing
    // a document of megabytes at every request would cost the tests more
    // than the runs themselves.
    server_.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
      const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Get("/json/game-master.json", [this](const httplib::Request&, httplib::Response& response) {
      ++versionRequests;
      answer(version(), response);
    });
    server_.Get("/json/setting-master.json", [this](const httplib::Request&, httplib::Response& response) {
      ++masterRequests;
      answer(master(), response);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~BootServer() {
    server_.stop();
    thread_.join();
  }

  void setAnswers(DocumentAnswer versionAnswer, DocumentAnswer masterAnswer) {
    std::lock_guard lock(mutex_);
    version_ = std::move(versionAnswer);
    master_ = std::move(masterAnswer);
    versionRequests = 0;
    masterRequests = 0;
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // A loopback port where nothing listens.
  static int closedPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
  }

  std::atomic<int> versionRequests{0};
  std::atomic<int> masterRequests{0};

 private:
  DocumentAnswer version() {
    std::lock_guard lock(mutex_);
    return version_;
  }
  DocumentAnswer master() {
    std::lock_guard lock(mutex_);
    return master_;
  }
  static void answer(const DocumentAnswer& chosen, httplib::Response& response) {
    response.status = chosen.status;
    response.set_content(chosen.body, "application/json");
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  DocumentAnswer version_;
  DocumentAnswer master_;
};
