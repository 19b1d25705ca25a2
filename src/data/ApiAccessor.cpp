/*
 * Decides whether a master document may be fetched from a URL, then passes the request to the
 * shared HTTP client and the response to the caller's completion. The base URL and transport rules
 * start from the deployment settings and can be replaced by the setters; the rules are read afresh
 * for each request. A counter rises with each request and falls just before its completion runs,
 * and work carried on elsewhere is added through beginCompletionWork and endCompletionWork. That
 * counter is a plain int without a lock, so it must be changed on one thread only.
 */
#include "data/ApiAccessor.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <string_view>

#include "DeploymentSettings.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

ApiAccessor* ApiAccessor::_m_my_singleton = nullptr;

namespace {

std::string& configuredBaseUrl() {
  static std::string url = settings::MASTER_DATA_BASE_URL;
  return url;
}

int inFlight = 0;

std::vector<std::string> splitList(std::string_view text) {
  std::vector<std::string> items;
  for (std::size_t start = 0; start <= text.size();) {
    // A missing separator gives npos, which min turns into the end of the text; start then passes
    // the size and the loop ends. Empty items are dropped, so "a;;b;" gives "a" and "b".
    const std::size_t end = std::min(text.find(';', start), text.size());
    if (end > start) items.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

struct Transport {
  std::string certificateAuthorities = settings::MASTER_DATA_CA_FILE;
  std::vector<std::string> plainHttpHosts = splitList(settings::MASTER_DATA_PLAIN_HTTP_HOSTS);
};

Transport& transport() {
  static Transport current;
  return current;
}

// The host of an http URL, without user, port or path, lower case.
std::string hostOf(std::string_view url) {
  url.remove_prefix(url.find("://") + 3);
  url = url.substr(0, url.find_first_of("/?#"));
  if (const auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
  // A bracketed IPv6 address contains colons that do not start a port. "[::1]:8080" gives "[::1]",
  // so the host list must name it with its brackets.
  if (!url.empty() && url.front() == '[') url = url.substr(0, url.find(']') + 1);
  else url = url.substr(0, url.find(':'));
  std::string host(url);
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

void ApiAccessor::setCertificateAuthorities(std::string pemFile) { transport().certificateAuthorities = std::move(pemFile); }

void ApiAccessor::setPlainHttpHosts(std::vector<std::string> hosts) { transport().plainHttpHosts = std::move(hosts); }

bool ApiAccessor::transportAllowed(const std::string& url) {
  if (startsWithNoCase(url, "https://")) return true;
  if (!startsWithNoCase(url, "http://")) return false;
  const std::vector<std::string>& hosts = transport().plainHttpHosts;
  // The whole host name must match, so a subdomain needs its own entry. Entries must be in lower
  // case and without a port, because hostOf returns them that way.
  return std::find(hosts.begin(), hosts.end(), hostOf(url)) != hosts.end();
}

int ApiAccessor::requestsInFlight() { return inFlight; }
void ApiAccessor::beginCompletionWork() { ++inFlight; }
void ApiAccessor::endCompletionWork() { --inFlight; }

ApiAccessor* ApiAccessor::getInstance() {
  if (!_m_my_singleton) _m_my_singleton = new ApiAccessor();
  return _m_my_singleton;
}

ApiAccessor::~ApiAccessor() { _m_my_singleton = nullptr; }

void ApiAccessor::setBaseUrl(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  configuredBaseUrl() = std::move(url);
}

const std::string& ApiAccessor::baseUrl() { return configuredBaseUrl(); }

void ApiAccessor::getMasterJson(const char* url, RequestType, const void*, Callback callback) {
  // Calling an empty std::function throws, so a missing callback is replaced by one that does
  // nothing.
  if (!callback) callback = [](engine::WebFetcher*, const engine::WebResponse&) {};
  engine::WebFetcher& client = engine::WebFetcher::shared();
  const std::string target = url ? url : "";
  if (!transportAllowed(target)) {
    engine::logLine("master data: %s is neither https nor plain http from an allowed host; not requested",
                    target.c_str());
    // A refused URL takes the same course as a sent one: it counts as in flight, and its
    // completion comes through the main thread's queue instead of from inside this call.
    ++inFlight;
    engine::main_thread::post([callback = std::move(callback), &client] {
      --inFlight;
      callback(&client, {false, 0, {}, "not an allowed transport"});
    });
    return;
  }
  client.setConnectTimeout(std::chrono::seconds(60));
  client.setCertificateAuthorities(transport().certificateAuthorities);
  ++inFlight;
  // A completion that throws runs a second time with the failure; the
  // request left the flight only once.
  client.get({target, "master"}, [callback = std::move(callback), &client, landed = std::make_shared<bool>(false)](
                                             const engine::WebRequest&, const engine::WebResponse& response) {
    // The flag sits behind a shared pointer, so copies of this completion share it and a second
    // run does not lower the counter again.
    if (!*landed) --inFlight;
    *landed = true;
    callback(&client, response);
  });
}
