#pragma once
// HTTP GET for the game's downloads. Requests run on one worker thread; each
// completion is handed to engine::main_thread::post, so it runs on the main
// thread when the frame loop drains the queue (tests drain it themselves).
//
//   engine::WebFetcher::shared().get({url}, [](const WebRequest& request,
//                                              const WebResponse& response) {
//     if (response.succeeded) use(response.body);
//   });
//
// Three limits keep a bad server from hanging a caller for ever: the
// connection time-out (60 s unless changed); the stall time-out, which
// fails a transfer that has received less than a byte a second for that
// long (30 s unless changed, in whole seconds), also on a connection kept
// alive from an earlier request; and the deadline of the whole request
// (2 minutes unless changed). Each way the completion runs with
// succeeded = false. Up to five redirects are followed, to http or https,
// and from https to https only.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct WebRequest {
  std::string url;  // http or https; other schemes fail
  std::string tag;  // the caller's own label, handed back unchanged
};

struct WebResponse {
  bool succeeded = false;  // the whole body arrived with a 2xx status
  long statusCode = 0;     // the HTTP status; 0 when no answer came
  std::string body;        // the bytes received, exactly (also for 4xx/5xx)
  std::string errorText;   // empty on success
};

// The protocols a redirect of a request for `url` may lead to.
std::string redirectProtocolsFor(std::string_view url);

using WebCompletion = std::function<void(const WebRequest&, const WebResponse&)>;

struct WebFetcherLimits {
  std::chrono::milliseconds connectTimeout{60'000};
  std::chrono::milliseconds stallTimeout{30'000};
  std::chrono::milliseconds deadline{120'000};
  std::size_t maximumBodyBytes = 64u << 20;  // a larger body fails the request
  // PEM file of the authorities an https server's certificate must chain
  // to; empty: the system's. The certificate and the host name are always
  // checked.
  std::string certificateAuthorities;
};

class WebFetcher {
 public:
  // The process-wide fetcher that the game's downloads use.
  static WebFetcher& shared();

  explicit WebFetcher(WebFetcherLimits limits = {});
  // Shuts down (see shutdown()).
  ~WebFetcher();
  WebFetcher(const WebFetcher&) = delete;
  WebFetcher& operator=(const WebFetcher&) = delete;

  // For requests sent from now on.
  void setConnectTimeout(std::chrono::milliseconds timeout);
  void setStallTimeout(std::chrono::milliseconds timeout);
  void setCertificateAuthorities(std::string pemFile);
  WebFetcherLimits limits() const;

  // Queues the request; the completion runs on the main thread once, unless
  // the fetcher shuts down first. A completion that throws on a
  // successful response runs once more, with a failed one (the exception's
  // text in errorText), so that the caller's failure route is taken. Safe
  // from any thread.
  void get(WebRequest request, WebCompletion completion);

  // Abandons the requests in flight (their completions never run), stops
  // the worker and waits for it; returns at once when nothing runs. Later
  // requests are refused with a failed completion. Completions already
  // handed to the main thread still run: they hold nothing of the fetcher.
  void shutdown();

 private:
  class Worker;
  std::unique_ptr<Worker> worker_;
};

}  // namespace engine
