#include "data/ApiAccessor.h"

#include <chrono>
#include <memory>

#include "DeploymentSettings.h"

ApiAccessor* ApiAccessor::_m_my_singleton = nullptr;

namespace {

std::string& configuredBaseUrl() {
  static std::string url = settings::MASTER_DATA_BASE_URL;
  return url;
}

int inFlight = 0;

}  // namespace

int ApiAccessor::requestsInFlight() { return inFlight; }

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
  if (!callback) callback = [](engine::WebFetcher*, const engine::WebResponse&) {};
  engine::WebFetcher& client = engine::WebFetcher::shared();
  client.setConnectTimeout(std::chrono::seconds(60));
  ++inFlight;
  // A completion that throws runs a second time with the failure; the
  // request left the flight only once.
  client.get({url ? url : "", "master"}, [callback = std::move(callback), &client, landed = std::make_shared<bool>(false)](
                                             const engine::WebRequest&, const engine::WebResponse& response) {
    if (!*landed) --inFlight;
    *landed = true;
    callback(&client, response);
  });
}
