#pragma once
// nginx, a standard static web server, for the tests that serve the built
// master data as it is deployed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "BootServer.h"
#include "ChildProcess.h"

namespace boot_test {

inline constexpr const char* kNginx = "/usr/sbin/nginx";

inline bool accepting(int port) {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return connected;
}

inline void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A certificate and its key (PEM files) for nginx to serve https with.
struct NginxTls {
  std::string certificate;
  std::string key;
};

// nginx in the foreground as one process, everything it writes (pid file,
// logs, temporary files) in a folder of its own, serving `root` on a free
// loopback port, over https when given a certificate. Stopped with the
// object.
class Nginx {
 public:
  explicit Nginx(const std::string& root, NginxTls tls = {}) : tls_(std::move(tls)) {
    for (int attempt = 0; attempt < 3 && !running(); ++attempt) start(root, BootServer::closedPort());
  }
  ~Nginx() { stop(); }

  bool running() const { return pid_ > 0; }
  std::string url() const { return (tls_.certificate.empty() ? "http://" : "https://") + host_ + ":" + std::to_string(port_); }
  int port() const { return port_; }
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
    listen 127.0.0.1:PORT TLS;
    root ROOT;
  }
}
)";
    replaceAll(config, "DIR", dir);
    replaceAll(config, "PORT", std::to_string(port));
    replaceAll(config, "ROOT", root);
    replaceAll(config, " TLS;", tls_.certificate.empty() ? ";" : " ssl;\n    ssl_certificate " + tls_.certificate +
                                                                   ";\n    ssl_certificate_key " + tls_.key + ";");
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

  NginxTls tls_;
  std::string host_ = "127.0.0.1";
  test_support::TemporaryDirectory folder_;
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace boot_test
