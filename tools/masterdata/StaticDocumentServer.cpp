#include "StaticDocumentServer.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>

StaticDocumentServer::StaticDocumentServer() = default;

StaticDocumentServer::~StaticDocumentServer() { stop(); }

bool StaticDocumentServer::bind(const std::string& directory, int port, std::string* error) {
  if (!std::filesystem::is_directory(directory)) {
    if (error) *error = "no folder " + directory;
    return false;
  }
  server_ = std::make_unique<httplib::Server>();
  if (!server_->set_mount_point("/", directory)) {
    if (error) *error = "cannot serve " + directory;
    return false;
  }
  server_->set_file_extension_and_mimetype_mapping("json", "application/json");
  // One request per connection: the game fetches two documents, and a kept
  // connection would hold the server's stop for its whole idle time.
  server_->set_keep_alive_max_count(1);
  if (port == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else if (server_->bind_to_port("127.0.0.1", port)) {
    port_ = port;
  } else {
    port_ = -1;
  }
  if (port_ <= 0) {
    if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port);
    server_.reset();
    port_ = 0;
    return false;
  }
  return true;
}

bool StaticDocumentServer::start(const std::string& directory, int port, std::string* error) {
  if (!bind(directory, port, error)) return false;
  thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

bool StaticDocumentServer::serveHere(const std::string& directory, int port, std::string* error) {
  if (!bind(directory, port, error)) return false;
  return server_->listen_after_bind();
}

void StaticDocumentServer::stop() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}
