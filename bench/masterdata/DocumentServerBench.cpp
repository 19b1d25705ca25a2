// The built-in master-data server handing out a 1000-stage master document
// (with the shipped stage maps) on the loopback interface, against a plain
// static server that answers the same bytes from memory without compressing
// them. Each iteration downloads from both, in turns that alternate which
// goes first; the client keeps the bytes as they arrive. The figures are
// the ratios of the summed times, for a client that accepts gzip (the
// built-in server sends the copy stored at build time) and for one that
// does not; the goal for both is at most 1.2.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BenchFigure.h"
#include "MasterDocuments.h"
#include "StaticDocumentServer.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string gzipped(const std::string& bytes) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The folder the built-in server serves: the document and its gzip copy.
struct ServedFolder {
  ServedFolder() {
    std::string pattern = (fs::temp_directory_path() / "cleavix-bench-serve-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    fs::create_directory(root / "json");
    master_documents::MasterOptions options;
    options.stages = 1000;
    for (const auto& entry : fs::directory_iterator(std::string(CLEAVIX_SOURCE_DIR) + "/masterdata/stages"))
      options.maps.push_back(readAll(entry.path()));
    std::sort(options.maps.begin(), options.maps.end());
    document = master_documents::masterDocument(options);
    writeAll(root / "json/setting-master.json", document);
    writeAll(root / "json/setting-master.json.gz", gzipped(document));
  }
  ~ServedFolder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;
  std::string document;
};

// Answers every GET with the document's bytes, as they are.
class PlainStaticServer {
 public:
  explicit PlainStaticServer(const std::string& bytes) {
    server_.Get(".*", [&bytes](const httplib::Request&, httplib::Response& response) {
      response.set_content_provider(bytes.size(), "application/json",
                                    [&bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                                      return sink.write(bytes.data() + offset, length);
                                    });
    });
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PlainStaticServer() {
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// Seconds for one download; the body's size through `bytes`.
double download(int port, const char* acceptEncoding, std::size_t& bytes) {
  httplib::Client client("127.0.0.1", port);
  client.set_decompress(false);
  httplib::Headers headers;
  if (*acceptEncoding) headers.emplace("Accept-Encoding", acceptEncoding);
  const auto start = Clock::now();
  httplib::Result result = client.Get("/json/setting-master.json", headers);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  bytes = result && result->status == 200 ? result->body.size() : 0;
  return seconds;
}

std::map<std::string, double> ratios;

// Argument 0: the client accepts gzip; 1: it does not.
void BuiltInServerAgainstPlainStaticServer(benchmark::State& state) {
  static ServedFolder folder;
  const char* acceptEncoding = state.range(0) == 0 ? "gzip, deflate, br" : "";
  StaticDocumentServer ours;
  std::string error;
  if (!ours.start(folder.root.string(), 0, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  PlainStaticServer plain(folder.document);
  double oursTotal = 0, plainTotal = 0;
  std::size_t oursBytes = 0, plainBytes = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == oursFirst) oursTotal += download(ours.port(), acceptEncoding, oursBytes);
      else plainTotal += download(plain.port(), acceptEncoding, plainBytes);
    }
    oursFirst = !oursFirst;
  }
  if (oursBytes == 0 || plainBytes == 0) state.SkipWithError("a download failed");
  state.counters["ratio"] = plainTotal > 0 ? oursTotal / plainTotal : 0;
  state.counters["sent_bytes"] = static_cast<double>(oursBytes);
  state.counters["plain_bytes"] = static_cast<double>(plainBytes);
  ratios[acceptEncoding] = plainTotal > 0 ? oursTotal / plainTotal : 0;
}
BENCHMARK(BuiltInServerAgainstPlainStaticServer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (!bench::runBenchmarks(argc, argv)) return 1;
  for (const auto& [accept, ratio] : ratios)
    bench::reportFigure(*accept.c_str() ? "built-in server / plain static server, 1000 stages, client takes gzip"
                                        : "built-in server / plain static server, 1000 stages, client takes no gzip",
                        ratio, "ratio", bench::Goal::AtMost, 1.2);
  return 0;
}
