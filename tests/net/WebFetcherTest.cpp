/*
 * Fetches from a real server on the loopback address and checks what the fetcher hands to its
 * completions: bodies, statuses, error texts, time limits and redirects. Completions arrive
 * through the main-thread queue, so a test has to drain it or it sees nothing. The fixture's
 * fetch() wraps that: it starts a request, drains until the completion has run and returns copies
 * of what it got. Tests of ordering, shutdown and throwing completions call the fetcher directly
 * and drain by hand. Limits are cut to a second or so where a test has to wait for them.
 */
#include "engine/net/WebFetcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "engine/core/MainThreadQueue.h"

using namespace std::chrono_literals;
using engine::WebRequest;
using engine::WebResponse;

namespace {

// Holds copies, so that a test can inspect the request and the response after the completion has
// returned.
struct Outcome {
  WebRequest request;
  WebResponse response;
  std::thread::id thread;
};

class Fetching : public testing::Test {
 protected:
  // Drains the main-thread queue, as the frame loop does, until `done`.
  template <class Done>
  bool drainUntil(Done done, std::chrono::milliseconds limit = 5s) {
    // The steady clock keeps the limit right even if the system's time is set during the test.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      engine::main_thread::drain();
      // Checked straight after the drain, as it is the completions run there that make the
      // condition true.
      if (done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }
  // An empty result means that no completion ran within the limit. A failed request still gives an
  // Outcome, with succeeded false, which is why the tests assert the Outcome first and look at the
  // response afterwards.
  std::optional<Outcome> fetch(const std::string& url, std::chrono::milliseconds limit = 5s) {
    std::optional<Outcome> outcome;
    fetcher->get({url, "tag"}, [&](const WebRequest& request, const WebResponse& response) {
      outcome = Outcome{request, response, std::this_thread::get_id()};
    });
    drainUntil([&] { return outcome.has_value(); }, limit);
    return outcome;
  }

  // Declared before the fetcher and so destroyed after it: the fetcher has ended its requests by
  // the time the server goes down.
  LoopbackServer server;
  std::unique_ptr<engine::WebFetcher> fetcher = std::make_unique<engine::WebFetcher>();
};

struct AnswerCase {
  const char* name;
  const char* path;
  bool succeeded;
  long status;
  const char* body;  // null: not checked
  // Looked for inside the error text, and just for the cases that are to fail.
  const char* errorFragment;
};

class ServerAnswer : public Fetching, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ServerAnswer, ArrivesAsTheResponse) {
  const auto& c = GetParam();
  const auto outcome = fetch(server.url(c.path));
  ASSERT_TRUE(outcome) << "no completion";
  const WebResponse& response = outcome->response;
  EXPECT_EQ(response.succeeded, c.succeeded);
  EXPECT_EQ(response.statusCode, c.status);
  // The cut-off answer has a null body here, as how much of it arrives is left to a test of its
  // own.
  if (c.body) {
    EXPECT_EQ(response.body, c.body);
  }
  if (c.succeeded) {
    EXPECT_EQ(response.errorText, "");
  } else {
    EXPECT_FALSE(response.errorText.empty());
    EXPECT_NE(response.errorText.find(c.errorFragment), std::string::npos) << response.errorText;
  }
  // The completion gets the request back with its URL and tag, by which a caller can tell its
  // requests apart.
  EXPECT_EQ(outcome->request.url, server.url(c.path));
  EXPECT_EQ(outcome->request.tag, "tag");
}

// An error status counts as a failure but still delivers the server's body and status. The cut-off
// body fails with status 200, since the headers had arrived in good order before the connection
// ended; the status alone does not tell success.
INSTANTIATE_TEST_SUITE_P(
    Loopback, ServerAnswer,
    testing::Values(AnswerCase{"Ok", "/json/game-master.json", true, 200, LoopbackServer::kBody, ""},
                    AnswerCase{"NotFound", "/missing", false, 404, "not here", "404"},
                    AnswerCase{"ServerError", "/broken", false, 500, "oops", "500"},
                    AnswerCase{"CutOffBody", "/cut", false, 200, nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fetching, CutOffBodyKeepsOnlyWhatArrivedAndSaysWhy) {
  const auto outcome = fetch(server.url("/cut"));
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->response.succeeded);
  // The server promised 1000 bytes and sent at most 100 of them.
  EXPECT_LT(outcome->response.body.size(), 1000u);
  EXPECT_FALSE(outcome->response.errorText.empty());
}

TEST_F(Fetching, BodyBytesArriveExactly) {
  const auto outcome = fetch(server.url("/binary"));
  ASSERT_TRUE(outcome);
  ASSERT_TRUE(outcome->response.succeeded);
  ASSERT_EQ(outcome->response.body.size(), LoopbackServer::kBinarySize);
  // The bytes include zeros and values above 127, so a body treated as a C string or as text would
  // fail here.
  for (std::size_t i = 0; i < LoopbackServer::kBinarySize; ++i)
    ASSERT_EQ(outcome->response.body[i], static_cast<char>(i * 7)) << i;
}

TEST_F(Fetching, RefusedConnectionFailsWithoutStatus) {
  // With nobody listening there is no HTTP answer at all, which shows as status 0 and an empty
  // body.
  const auto outcome = fetch("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/json/x.json");
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->response.succeeded);
  EXPECT_EQ(outcome->response.statusCode, 0);
  EXPECT_FALSE(outcome->response.errorText.empty());
  EXPECT_TRUE(outcome->response.body.empty());
}

TEST_F(Fetching, StalledBodyFailsAfterTheStallTimeOut) {
  // Far below the 20 s for which the server holds the answer, so it is the fetcher that gives up
  // first.
  fetcher->setStallTimeout(300ms);
  const auto started = std::chrono::steady_clock::now();
  const auto outcome = fetch(server.url("/stall"));
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(outcome) << "the stall was never noticed";
  EXPECT_FALSE(outcome->response.succeeded);
  EXPECT_NE(outcome->response.errorText.find("stalled"), std::string::npos) << outcome->response.errorText;
  // The headers came before the silence, so the status is known although the request failed.
  EXPECT_EQ(outcome->response.statusCode, 200);
  // The lower bound shows that the fetcher did wait out the time-out, the upper one that it ended
  // soon after it.
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 3s);
}

TEST_F(Fetching, ServerThatNeverAnswersFailsAfterTheStallTimeOut) {
  fetcher->setStallTimeout(300ms);
  const auto outcome = fetch(server.url("/silent"));
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->response.succeeded);
  // Unlike /stall, this route sends no headers before it goes quiet, so there is no status to
  // report.
  EXPECT_EQ(outcome->response.statusCode, 0);
  EXPECT_NE(outcome->response.errorText.find("stalled"), std::string::npos);
}

TEST_F(Fetching, DefaultLimitsAreSixtySecondsToConnectAndThirtyOfSilence) {
  EXPECT_EQ(fetcher->limits().connectTimeout, 60s);
  EXPECT_EQ(fetcher->limits().stallTimeout, 30s);
}

TEST_F(Fetching, BodyAboveTheLimitFails) {
  // The binary body has 4096 bytes, over four times this limit. Limits not named in the
  // initializer keep their defaults.
  fetcher = std::make_unique<engine::WebFetcher>(engine::WebFetcherLimits{.maximumBodyBytes = 1000});
  const auto outcome = fetch(server.url("/binary"));
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->response.succeeded);
  EXPECT_NE(outcome->response.errorText.find("larger"), std::string::npos);
}

TEST_F(Fetching, OnlyHttpAndHttpsAreFetched) {
  // A refused scheme is reported through the completion like any other failure, and nothing of the
  // local file reaches the body.
  const auto outcome = fetch("file:///etc/hostname");
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->response.succeeded);
  EXPECT_TRUE(outcome->response.body.empty());
}

TEST_F(Fetching, CompletionsRunOnTheMainThreadOnlyWhenTheQueueIsDrained) {
  // A plain int needs no lock, as the completions that change it run inside drain() on this same
  // thread.
  int completed = 0;
  std::thread::id where;
  for (int i = 0; i < 8; ++i)
    fetcher->get({server.url("/json/game-master.json"), std::to_string(i)},
                 [&](const WebRequest&, const WebResponse& response) {
                   EXPECT_TRUE(response.succeeded);
                   where = std::this_thread::get_id();
                   ++completed;
                 });
  // Gives the requests time to finish while nobody drains. The count must still be 0, which shows
  // that the completions wait in the queue.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(completed, 0);
  ASSERT_TRUE(drainUntil([&] { return completed == 8; }));
  EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(Fetching, ShutdownWithARequestInFlightIsPromptAndSilent) {
  bool completed = false;
  fetcher->get({server.url("/stall")}, [&](const WebRequest&, const WebResponse&) { completed = true; });
  // Lets the request reach the server, so that it is in flight and stalled when the fetcher is
  // destroyed.
  std::this_thread::sleep_for(100ms);
  const auto started = std::chrono::steady_clock::now();
  fetcher.reset();
  // The server would hold the answer for up to 20 s, so a fetcher that waited for the transfer to
  // end by itself would exceed this.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  // Runs whatever the destroyed fetcher may have left in the queue; a completion among it would
  // set the flag.
  engine::main_thread::drain();
  EXPECT_FALSE(completed);
}

TEST_F(Fetching, RequestAfterShutdownFailsAtOnce) {
  // Shut down but not destroyed: the fetcher still takes the request and owes it a completion,
  // which has to arrive within the second given below.
  fetcher->shutdown();
  const auto outcome = fetch(server.url("/json/game-master.json"), 1s);
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->response.succeeded);
  EXPECT_NE(outcome->response.errorText.find("shut down"), std::string::npos);
}

TEST_F(Fetching, AThrowingCompletionDoesNotEndTheDrain) {
  bool second = false;
  // An int is thrown, not a std::exception, so a handler for the standard exceptions alone would
  // let it out of the drain and end the test.
  fetcher->get({server.url("/json/game-master.json")}, [](const WebRequest&, const WebResponse&) { throw 1; });
  fetcher->get({server.url("/json/game-master.json")}, [&](const WebRequest&, const WebResponse&) { second = true; });
  EXPECT_TRUE(drainUntil([&] { return second; }));
}

}  // namespace

namespace {

// A completion that throws on the document it got is handed the failure
// instead, so that its caller's failure route still runs.
TEST_F(Fetching, ACompletionThatThrowsOnASuccessRunsAgainWithAFailure) {
  std::vector<WebResponse> seen;
  fetcher->get({server.url("/json/game-master.json")}, [&](const WebRequest&, const WebResponse& response) {
    // Recorded before the throw, so that the call that throws is counted as well.
    seen.push_back(response);
    if (response.succeeded) throw std::overflow_error("a number out of range");
  });
  ASSERT_TRUE(drainUntil([&] { return seen.size() >= 2; }));
  // One more drain, to bring out a third call if one had been queued.
  engine::main_thread::drain();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].succeeded);
  EXPECT_FALSE(seen[1].succeeded);
  // The second response keeps the status of the answer that did arrive; it is the success flag and
  // the error text that change, the latter to include the exception's message.
  EXPECT_EQ(seen[1].statusCode, seen[0].statusCode);
  EXPECT_NE(seen[1].errorText.find("a number out of range"), std::string::npos) << seen[1].errorText;

  // One that throws on the failure too is not called a third time.
  int calls = 0;
  fetcher->get({server.url("/json/game-master.json")}, [&](const WebRequest&, const WebResponse&) {
    ++calls;
    throw 1;
  });
  // The result is not needed, as the count is checked below. The drain after it would show a third
  // call.
  drainUntil([&] { return calls >= 2; }, 1s);
  engine::main_thread::drain();
  EXPECT_EQ(calls, 2);
}

}  // namespace

namespace {

// A request on a connection kept alive from the one before must fail on a
// stall as a first one does.
TEST_F(Fetching, AStallOnAKeptAliveConnectionFailsAfterTheStallTimeOut) {
  fetcher->setStallTimeout(1s);
  // Must succeed and be finished first, as it is this request that leaves a connection open for
  // the next.
  const auto first = fetch(server.url("/json/game-master.json"));
  ASSERT_TRUE(first && first->response.succeeded);
  const auto started = std::chrono::steady_clock::now();
  // The limit is ten times the stall time-out, so a late failure is told apart from none at all.
  const auto outcome = fetch(server.url("/silent"), 10s);
  ASSERT_TRUE(outcome) << "the stall was never noticed";
  EXPECT_FALSE(outcome->response.succeeded);
  EXPECT_NE(outcome->response.errorText.find("stalled"), std::string::npos) << outcome->response.errorText;
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

// Less than a byte a second is a stall, however long the body keeps coming,
// also when no silence between two bytes is as long as the stall time-out.
TEST_F(Fetching, ABodyThatTricklesSlowerThanAByteASecondFailsAsStalled) {
  // Longer than the 1.8 s between two bytes, so a timer restarted by each byte would never run
  // out. The rate is what fails: 1 byte in 1.8 s is about 0.56 a second.
  fetcher->setStallTimeout(2s);
  const auto started = std::chrono::steady_clock::now();
  const auto outcome = fetch(server.url("/drip-slow"), 20s);
  ASSERT_TRUE(outcome) << "the trickle was never stopped";
  EXPECT_FALSE(outcome->response.succeeded);
  EXPECT_NE(outcome->response.errorText.find("stalled"), std::string::npos) << outcome->response.errorText;
  EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
}


TEST_F(Fetching, ADocumentNotDoneByTheDeadlineFails) {
  // Ten bytes a second are too many for a stall, and all 1000 would take 100 s, so the deadline is
  // what ends this request.
  fetcher = std::make_unique<engine::WebFetcher>(engine::WebFetcherLimits{.deadline = 1s});
  const auto started = std::chrono::steady_clock::now();
  const auto outcome = fetch(server.url("/drip-fast"), 12s);
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(outcome) << "the deadline never came";
  EXPECT_FALSE(outcome->response.succeeded);
  EXPECT_NE(outcome->response.errorText.find("deadline"), std::string::npos) << outcome->response.errorText;
  // A little under the second, to allow for a timer that fires slightly early.
  EXPECT_GE(waited, 900ms);
  EXPECT_LT(waited, 8s);
}

TEST_F(Fetching, TheDefaultDeadlineIsTwoMinutes) { EXPECT_EQ(fetcher->limits().deadline, 120s); }

TEST_F(Fetching, UpToFiveRedirectsAreFollowedToHttpOrHttpsOnly) {
  // /hop/4 uses up the five redirects: to 3, 2, 1, 0 and then the document. /hop/5 needs a sixth
  // and fails. /moved-to-file is a single redirect, refused for its scheme.
  const std::pair<const char*, bool> cases[] = {
      {"/hop/0", true}, {"/hop/4", true}, {"/hop/5", false}, {"/moved-to-file", false}};
  for (const auto& [path, arrives] : cases) {
    const auto outcome = fetch(server.url(path));
    ASSERT_TRUE(outcome) << path;
    EXPECT_EQ(outcome->response.succeeded, arrives) << path << ": " << outcome->response.errorText;
    if (arrives) {
      EXPECT_EQ(outcome->response.body, LoopbackServer::kBody) << path;
    }
  }
}

// A request begun over https may not be led down to plain http, while one begun over http may go
// to either. The scheme is recognized whatever its case.
TEST(RedirectRules, FromHttpsOnlyToHttps) {
  EXPECT_EQ(engine::redirectProtocolsFor("https://example.invalid/json/x.json"), "https");
  EXPECT_EQ(engine::redirectProtocolsFor("HTTPS://example.invalid/"), "https");
  EXPECT_EQ(engine::redirectProtocolsFor("http://127.0.0.1/json/x.json"), "http,https");
}


}  // namespace
