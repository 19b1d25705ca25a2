#pragma once
// Sends the two master-data requests on the engine's HTTP client. Stateless;
// the completion runs on the main thread.

#include <functional>
#include <string>
#include <vector>

#include "engine/net/WebFetcher.h"

class ApiAccessor {
 public:
  enum class RequestType { GET };
  // The completion: the client that ran the request, and its response.
  using Callback = std::function<void(engine::WebFetcher* client, const engine::WebResponse& response)>;

  static ApiAccessor* getInstance();
  virtual ~ApiAccessor();

  // `target` is not used. A connection that stays silent after connecting
  // fails after the client's stall time-out, so a stalling server takes the
  // failure path instead of holding the loading scene for ever.
  void getMasterJson(const char* url, RequestType type, const void* target, Callback callback);

  // The master-data server's base URL: the deployment setting unless the
  // host overrides it (--master-url).
  static void setBaseUrl(std::string url);
  static const std::string& baseUrl();

  // How the documents may travel: https, checked against these authorities
  // (a PEM file; empty: the system's), or plain http from these hosts only;
  // any other URL fails without a request. The deployment settings unless
  // changed here.
  static void setCertificateAuthorities(std::string pemFile);
  static void setPlainHttpHosts(std::vector<std::string> hosts);
  // Whether a request for `url` may be sent.
  static bool transportAllowed(const std::string& url);

  // Requests sent whose completion has not run yet, and completions still
  // working off the main thread (between the two calls below).
  static int requestsInFlight();
  static void beginCompletionWork();
  static void endCompletionWork();

 private:
  ApiAccessor() = default;
  static ApiAccessor* _m_my_singleton;
};
