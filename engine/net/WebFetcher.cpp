/*
 * Runs HTTP GETs through libcurl's multi interface on one background thread and posts the results
 * to the main thread. A submitted request is queued under a mutex with a copy of the current
 * limits; the worker's loop takes it, makes a curl handle for it and drives that handle until
 * libcurl reports an end or the silence check gives up. Both ends go through the same step, which
 * posts the completion, frees the handle and drops the transfer. Shutdown sets a flag that the
 * loop reads once a round, then joins the thread; there is no restart afterwards.
 */
#include "engine/net/WebFetcher.h"

#include <curl/curl.h>

#include <exception>
#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
// The longest wait of one loop round, and so about the precision of the silence check. Traffic or
// a wakeup ends the wait sooner.
constexpr int kPollMilliseconds = 50;

// libcurl's global set-up has to come before its other calls; the once-flag lets several fetchers,
// made on different threads, share one set-up.
void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Rethrowing is the way to look inside an exception_ptr. The pointer must not be null, which holds
// for one taken inside a catch block.
std::string describe(const std::exception_ptr& thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    return "an exception";
  }
}

// The completion runs in the frame loop's drain; an exception must not end
// it, nor vanish: a completion that throws on a response is handed the
// failure instead, so that its caller's failure route runs.
void runCompletion(const WebRequest& request, const WebResponse& response, const WebCompletion& completion) {
  std::exception_ptr thrown;
  try {
    completion(request, response);
    return;
  } catch (...) {
    thrown = std::current_exception();
  }
  const std::string what = describe(thrown);
  logLine("WebFetcher: the completion of %s threw: %s", request.url.c_str(), what.c_str());
  // A failed response has already taken the failure route, so a second call would only repeat it.
  if (!response.succeeded) return;
  WebResponse failed;
  // The second call sees the real status, 200 for example, but succeeded is false and the body is
  // empty.
  failed.statusCode = response.statusCode;
  failed.errorText = "the completion threw on the response: " + what;
  try {
    completion(request, failed);
  } catch (...) {
    logLine("WebFetcher: the completion of %s threw on the failure too", request.url.c_str());
  }
}

// The arguments are moved into the posted closure, so it owns all it needs and can run after the
// fetcher is gone. An empty completion is dropped here, because calling an empty std::function
// throws.
void deliver(WebRequest request, WebResponse response, WebCompletion completion) {
  if (!completion) return;
  main_thread::post([request = std::move(request), response = std::move(response),
                     completion = std::move(completion)] { runCompletion(request, response, completion); });
}

constexpr long kMostRedirects = 5;

// Whole seconds, at least one: libcurl's low-speed time.
long wholeSeconds(std::chrono::milliseconds duration) {
  // Rounds up: 1500 ms gives (1500 + 999) / 1000 = 2 s. A duration of 0 is raised to 1, since a
  // low-speed time of 0 would turn libcurl's check off.
  return std::max(1L, static_cast<long>((duration.count() + 999) / 1000));
}

WebResponse failure(std::string errorText) {
  WebResponse response;
  response.errorText = std::move(errorText);
  return response;
}

}  // namespace

std::string redirectProtocolsFor(std::string_view url) {
  constexpr std::string_view secure = "https:";
  const bool fromSecure = url.size() >= secure.size() && std::equal(secure.begin(), secure.end(), url.begin(),
                                                                    [](char a, char b) { return std::tolower(b) == a; });
  return fromSecure ? "https" : "http,https";
}

// Owns the curl multi handle and the thread that drives it. Everything below
// `mutex_` is shared with callers; the transfers belong to the thread alone.
class WebFetcher::Worker {
 public:
  explicit Worker(WebFetcherLimits limits) : limits_(limits) {
    initialiseCurlOnce();
    multi_ = curl_multi_init();
  }
  ~Worker() {
    // The thread uses multi_ until it ends, so it must be joined before the handle is cleaned up.
    shutdown();
    curl_multi_cleanup(multi_);
  }

  WebFetcherLimits limits() const {
    std::lock_guard lock(mutex_);
    return limits_;
  }
  void setLimits(WebFetcherLimits limits) {
    std::lock_guard lock(mutex_);
    limits_ = limits;
  }

  void submit(WebRequest request, WebCompletion completion) {
    {
      std::lock_guard lock(mutex_);
      // The flag is tested under the same lock that guards the queue and the thread's start, so no
      // thread starts after a stop and two first requests at once start just one.
      if (!stopped_) {
        // The limits are copied into the job here; a later change of the limits doesn't touch it.
        queue_.push_back({std::move(request), std::move(completion), limits_});
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        // Ends the worker's poll early; otherwise a new request could wait up to 50 ms. libcurl
        // allows this call from another thread.
        curl_multi_wakeup(multi_);
        return;
      }
    }
    deliver(std::move(request), failure("the HTTP client has shut down"), std::move(completion));
  }

  void shutdown() {
    {
      std::lock_guard lock(mutex_);
      // The flag is set before the wakeup, so the woken loop finds it. The lock is given up before
      // the join, because the loop needs the mutex to read the flag and would otherwise never end.
      stopped_ = true;
    }
    curl_multi_wakeup(multi_);
    // Not joinable when no request was ever sent or an earlier shutdown has joined it, so the
    // destructor can follow an explicit shutdown.
    if (thread_.joinable()) thread_.join();
  }

 private:
  struct Queued {
    WebRequest request;
    WebCompletion completion;
    WebFetcherLimits limits;
  };
  // One running request. libcurl holds raw pointers to this object and its error buffer, so it
  // lives behind a unique_ptr: its address stays the same when transfers_ grows or shifts.
  struct Transfer {
    Queued job;
    CURL* easy = nullptr;
    std::string body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool connected = false;
    // Tells the size limit from other write errors, which libcurl reports with the same code.
    bool tooLarge = false;
    Clock::time_point lastActivity = Clock::now();
  };

  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    transfer.lastActivity = Clock::now();
    // The limit itself is allowed: with a limit of 100 and 90 bytes held, 10 more pass, while 11
    // more fail the transfer and none of those 11 are kept.
    if (transfer.body.size() + bytes > transfer.job.limits.maximumBodyBytes) {
      transfer.tooLarge = true;
      return 0;  // makes curl fail the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
  }
  // Header lines count as activity, so a server that has sent headers but no body yet isn't
  // silent. Returning less than the full count would make curl abort.
  static std::size_t onHeader(char*, std::size_t size, std::size_t count, void* context) {
    static_cast<Transfer*>(context)->lastActivity = Clock::now();
    return size * count;
  }

  void run() {
    for (;;) {
      std::vector<Queued> arrived;
      {
        std::lock_guard lock(mutex_);
        if (stopped_) break;
        // Taking the whole queue by a swap keeps the lock short: callers don't wait while handles
        // are set up or the network is served.
        arrived.swap(queue_);
      }
      for (auto& job : arrived) start(std::move(job));
      int running = 0;
      curl_multi_perform(multi_, &running);
      // Comes before the silence check, so that a transfer which has just finished is reported by
      // its own result and not as stalled.
      collectFinished();
      failSilent();
      curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
    }
    // Abandoned: nobody hears of these any more.
    for (auto& transfer : transfers_) release(*transfer);
    // release() frees handles but leaves the list alone, which lets the loop above walk it; the
    // transfers themselves go here.
    transfers_.clear();
  }

  void start(Queued job) {
    auto transfer = std::make_unique<Transfer>();
    transfer->job = std::move(job);
    CURL* easy = curl_easy_init();
    if (!easy) {
      deliver(std::move(transfer->job.request), failure("could not start a transfer"),
              std::move(transfer->job.completion));
      return;
    }
    transfer->easy = easy;
    const auto& limits = transfer->job.limits;
    curl_easy_setopt(easy, CURLOPT_URL, transfer->job.request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits.certificateAuthorities.empty())
      curl_easy_setopt(easy, CURLOPT_CAINFO, limits.certificateAuthorities.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    // A stall is less than a byte a second for the stall time-out: this
    // also covers a request on a connection kept alive, and a server that
    // sends a byte now and then for ever.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, wholeSeconds(limits.stallTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.deadline.count()));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMostRedirects);
    // The temporary string ends with this statement; that is fine because libcurl copies string
    // options. The error buffer below is not copied and must live as long as the handle.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocolsFor(transfer->job.request.url).c_str());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    // Lets collectFinished get from a finished handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_multi_add_handle(multi_, easy);
    transfers_.push_back(std::move(transfer));
  }

  void collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      // The result is passed by value because finish removes the handle from multi_, after which
      // the message may no longer be read.
      if (transfer) finish(*transfer, message->data.result);
    }
  }

  void finish(Transfer& transfer, CURLcode result) {
    WebResponse response;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
    const bool statusOk = response.statusCode >= 200 && response.statusCode < 300;
    response.succeeded = result == CURLE_OK && statusOk;
    // Tested first: curl's own result here is just a write error, which would hide the reason.
    if (transfer.tooLarge) {
      response.errorText =
          "the body is larger than " + std::to_string(transfer.job.limits.maximumBodyBytes) + " bytes";
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
      // The low-speed limit and the deadline end a transfer with the same
      // code; only libcurl's message tells them apart.
      const bool tooSlow = std::string_view(transfer.errorBuffer).find("too slow") != std::string_view::npos;
      response.errorText = tooSlow ? "stalled: less than a byte a second for " +
                                         std::to_string(wholeSeconds(transfer.job.limits.stallTimeout)) + " s"
                                   : "not done by the deadline of " +
                                         std::to_string(transfer.job.limits.deadline.count()) + " ms";
    } else if (result != CURLE_OK) {
      response.errorText = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(result);
    } else if (!statusOk) {
      response.errorText = "HTTP status " + std::to_string(response.statusCode);
    }
    response.body = std::move(transfer.body);
    complete(transfer, std::move(response));
  }

  // Nothing at all for the stall time-out once the request is out (at once
  // on a connection kept alive, whose connect time is 0): libcurl's
  // low-speed limit would notice only after several seconds more.
  void failSilent() {
    const auto now = Clock::now();
    // No increment in the header: completing a transfer erases entry i and the next one moves into
    // its place.
    for (std::size_t i = 0; i < transfers_.size();) {
      Transfer& transfer = *transfers_[i];
      if (!transfer.connected) {
        curl_off_t connectMicroseconds = 0, sentMicroseconds = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_CONNECT_TIME_T, &connectMicroseconds);
        curl_easy_getinfo(transfer.easy, CURLINFO_PRETRANSFER_TIME_T, &sentMicroseconds);
        if (connectMicroseconds > 0 || sentMicroseconds > 0) {
          transfer.connected = true;
          // Silence counts from the connection, not from the start of the transfer, and is set
          // back one poll because the connection may be that old. Created at 0 s and seen
          // connected at 20 s, a transfer gets 19.95 s; with a 30 s limit it fails after 49.95 s,
          // not 30 s. The max keeps the time of data that came later.
          transfer.lastActivity = std::max(transfer.lastActivity, now - std::chrono::milliseconds(kPollMilliseconds));
        }
      }
      if (transfer.connected && now - transfer.lastActivity > transfer.job.limits.stallTimeout) {
        WebResponse response = failure("stalled: no data for " +
                                       std::to_string(transfer.job.limits.stallTimeout.count()) + " ms");
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
        response.body = std::move(transfer.body);
        complete(transfer, std::move(response));  // removes transfers_[i]
        continue;
      }
      ++i;
    }
  }

  // The end of a transfer, however it went. The erase destroys the Transfer, so callers must not
  // use their reference afterwards.
  void complete(Transfer& transfer, WebResponse response) {
    deliver(std::move(transfer.job.request), std::move(response), std::move(transfer.job.completion));
    release(transfer);
    std::erase_if(transfers_, [&transfer](const auto& owned) { return owned.get() == &transfer; });
  }

  void release(Transfer& transfer) {
    // The null test makes a second call harmless. Below, the handle has to leave the multi handle
    // before it is cleaned up.
    if (!transfer.easy) return;
    curl_multi_remove_handle(multi_, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
  }

  mutable std::mutex mutex_;
  WebFetcherLimits limits_;
  std::vector<Queued> queue_;
  bool stopped_ = false;
  std::thread thread_;
  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

WebFetcher& WebFetcher::shared() {
  // Made on the first call; its destructor at program exit joins the worker.
  static WebFetcher fetcher;
  return fetcher;
}

WebFetcher::WebFetcher(WebFetcherLimits limits) : worker_(std::make_unique<Worker>(limits)) {}
// Defined here because unique_ptr needs the complete Worker to delete it.
WebFetcher::~WebFetcher() = default;

void WebFetcher::setConnectTimeout(std::chrono::milliseconds timeout) {
  WebFetcherLimits limits = worker_->limits();
  limits.connectTimeout = timeout;
  worker_->setLimits(limits);
}

void WebFetcher::setStallTimeout(std::chrono::milliseconds timeout) {
  WebFetcherLimits limits = worker_->limits();
  limits.stallTimeout = timeout;
  worker_->setLimits(limits);
}

void WebFetcher::setCertificateAuthorities(std::string pemFile) {
  WebFetcherLimits limits = worker_->limits();
  limits.certificateAuthorities = std::move(pemFile);
  worker_->setLimits(limits);
}

WebFetcherLimits WebFetcher::limits() const { return worker_->limits(); }

void WebFetcher::get(WebRequest request, WebCompletion completion) {
  worker_->submit(std::move(request), std::move(completion));
}

// The Worker object stays until the destructor, so get() can still be called and answers with a
// failure.
void WebFetcher::shutdown() { worker_->shutdown(); }

}  // namespace engine
