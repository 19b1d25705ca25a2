#include "StaticDocumentServer.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// Files read once and kept while their size and modification time stay the
// same: a document is read from memory on every later request.
class FileContents {
 public:
  std::shared_ptr<const std::string> read(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    const auto modified = fs::last_write_time(path, error);
    if (error) return nullptr;
    std::lock_guard lock(mutex_);
    Kept& kept = kept_[path];
    if (!kept.bytes || kept.size != size || kept.modified != modified) {
      std::ifstream in(path, std::ios::binary);
      auto bytes = std::make_shared<std::string>(size, '\0');
      if (!in.read(bytes->data(), static_cast<std::streamsize>(size))) return nullptr;
      kept = {std::move(bytes), size, modified};
    }
    return kept.bytes;
  }

 private:
  struct Kept {
    std::shared_ptr<const std::string> bytes;
    std::uintmax_t size = 0;
    fs::file_time_type modified;
  };
  std::mutex mutex_;
  std::map<fs::path, Kept> kept_;
};

const char* contentTypeOf(const fs::path& path) {
  const std::string extension = path.extension().string();
  if (extension == ".json") return "application/json";
  if (extension == ".html") return "text/html";
  if (extension == ".txt" || extension == ".tsv") return "text/plain";
  return "application/octet-stream";
}

bool acceptsGzip(const httplib::Request& request) {
  const std::string accepted = request.get_header_value("Accept-Encoding");
  return accepted.find("gzip") != std::string::npos;
}

// The file under `root` that a request path names, or nothing for a path
// that climbs out of it or names no regular file.
std::optional<fs::path> fileFor(const fs::path& root, std::string_view requestPath) {
  const fs::path relative = fs::path(requestPath).relative_path().lexically_normal();
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  const fs::path file = root / relative;
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  return file;
}

// A stored .gz that is as new as its file, when the client takes gzip.
std::optional<fs::path> precompressedFor(const fs::path& file, const httplib::Request& request) {
  if (!acceptsGzip(request)) return std::nullopt;
  fs::path packed = file;
  packed += ".gz";
  std::error_code error;
  if (!fs::is_regular_file(packed, error)) return std::nullopt;
  if (fs::last_write_time(packed, error) < fs::last_write_time(file, error) || error) return std::nullopt;
  return packed;
}

void serveFile(const fs::path& root, FileContents& contents, const httplib::Request& request,
               httplib::Response& response) {
  const std::optional<fs::path> file = fileFor(root, request.path);
  if (!file) {
    response.status = 404;
    return;
  }
  const std::optional<fs::path> packed = precompressedFor(*file, request);
  std::shared_ptr<const std::string> body = contents.read(packed ? *packed : *file);
  if (!body) {
    response.status = 404;
    return;
  }
  response.set_header("Vary", "Accept-Encoding");
  if (packed) response.set_header("Content-Encoding", "gzip");
  // Given as a provider of known length, the body goes out as it is: the
  // library compresses only bodies that it is handed whole.
  response.set_content_provider(body->size(), contentTypeOf(*file),
                                [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                  return sink.write(body->data() + offset, length);
                                });
}

}  // namespace

StaticDocumentServer::StaticDocumentServer() = default;

StaticDocumentServer::~StaticDocumentServer() { stop(); }

bool StaticDocumentServer::bind(const std::string& directory, int port, std::string* error) {
  if (!std::filesystem::is_directory(directory)) {
    if (error) *error = "no folder " + directory;
    return false;
  }
  server_ = std::make_unique<httplib::Server>();
  server_->Get(".*", [root = fs::path(directory), contents = std::make_shared<FileContents>()](
                         const httplib::Request& request, httplib::Response& response) {
    serveFile(root, *contents, request, response);
  });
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
