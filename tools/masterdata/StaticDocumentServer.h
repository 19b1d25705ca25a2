#pragma once
// Serves a folder over HTTP on the loopback interface, as a static web
// server does: GET /json/game-master.json answers DIR/json/game-master.json.
// Used by `cleavix-masterdata serve` and, in-process, by the desktop host
// when no --master-url is given.
//
// Nothing is compressed while a request waits: a client that accepts gzip
// gets FILE.gz when the build made one next to FILE (and it is not older),
// every other client the plain file. Compressing a large document on each
// request took the server tens of milliseconds per megabyte.

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

class StaticDocumentServer {
 public:
  StaticDocumentServer();
  ~StaticDocumentServer();  // stops
  StaticDocumentServer(const StaticDocumentServer&) = delete;
  StaticDocumentServer& operator=(const StaticDocumentServer&) = delete;

  // Binds 127.0.0.1:port (0: a free port) and serves in a thread of its own.
  // False, with the reason, when the folder is missing or the port is taken.
  bool start(const std::string& directory, int port, std::string* error);
  // Serves on the calling thread until stop() from another thread.
  bool serveHere(const std::string& directory, int port, std::string* error);
  void stop();

  int port() const { return port_; }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  bool bind(const std::string& directory, int port, std::string* error);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};
