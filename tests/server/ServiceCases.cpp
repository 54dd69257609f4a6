// The service's behaviour over real HTTP on loopback, for every store it runs on.
#include <signal.h>

#include <atomic>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "ServiceSuite.h"

namespace score_test {

void ServiceTest::SetUp() {
  db_ = GetParam().freshUrl();
  if (db_.empty()) GTEST_SKIP() << GetParam().name << " is not available: " << GetParam().why();
}

std::unique_ptr<ServiceProcess> ServiceTest::Start(std::vector<std::string> flags) {
  flags.insert(flags.begin(), {"--db", db_});
  auto service = std::make_unique<ServiceProcess>(std::move(flags));
  EXPECT_TRUE(service->running()) << service->why();
  return service;
}

namespace {

const std::string kPost = "/PostScoreQZ.php";
const std::string kWorld = "/GetScoreQZ.php";
const std::string kCountry = "/GetScoreCountryQZ.php";
const std::string kMultiplayer = "/GetDataMultiplayerQZ.php";

std::string List(HttpTestClient& client, const std::string& script, const std::string& extra = "") {
  const Answer answer = client.Post(script, "table=useTrambolt&limit=30" + extra);
  EXPECT_EQ(answer.status, 200) << script << extra << ": " << answer.body;
  return answer.body;
}

void Posted(HttpTestClient& client, const std::string& form) {
  const Answer answer = client.Post(kPost, form);
  ASSERT_EQ(answer.status, 200) << form;
  ASSERT_EQ(answer.body, "Done") << form;
}

std::vector<std::string> Rows(const std::string& list) {
  std::vector<std::string> rows;
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

TEST_P(ServiceTest, BestOnlyRisesWhileNameAvatarAndCountryFollowTheLatestPost) {
  auto service = Start();
  HttpTestClient client(service->port());
  Posted(client, PostForm("ann", "Ann", 500, "VN"));
  // A lower score is still "Done"; it keeps the best but carries the new name and place.
  Posted(client, PostForm("ann", "Annie", 120, "FR", 0, "https%3A%2F%2Fpics.example%2Fa.png"));
  EXPECT_EQ(List(client, kWorld), "Annie;https://pics.example/a.png;500\n");
  EXPECT_EQ(List(client, kCountry, "&country=FR"), "Annie;https://pics.example/a.png;500\n");
  EXPECT_EQ(List(client, kCountry, "&country=VN"), "null");
  Posted(client, PostForm("ann", "Annie", 900, "FR"));
  EXPECT_EQ(List(client, kWorld), "Annie;Null;900\n");
}

TEST_P(ServiceTest, TiesKeepTheEarlierHolderFirstAndTheCountryListFilters) {
  auto service = Start();
  HttpTestClient client(service->port());
  Posted(client, PostForm("b", "Bea", 200, "DE"));
  Posted(client, PostForm("c", "Cid", 200, "VN"));
  Posted(client, PostForm("d", "Dan", 150, "DE"));
  Posted(client, PostForm("b", "Bea", 200, "DE"));  // the same best again: Bea keeps her place
  Posted(client, PostForm("e", "Eve", 200, "DE"));
  EXPECT_EQ(List(client, kWorld), "Bea;Null;200\nCid;Null;200\nEve;Null;200\nDan;Null;150\n");
  EXPECT_EQ(List(client, kCountry, "&country=DE"), "Bea;Null;200\nEve;Null;200\nDan;Null;150\n");
  EXPECT_EQ(List(client, kCountry, "&country=VN"), "Cid;Null;200\n");
  EXPECT_EQ(List(client, kCountry, "&country=Null"), "null");
  // Cid moving to Germany takes his place in time with him.
  Posted(client, PostForm("c", "Cid", 10, "DE"));
  EXPECT_EQ(List(client, kCountry, "&country=DE"),
            "Bea;Null;200\nCid;Null;200\nEve;Null;200\nDan;Null;150\n");
  EXPECT_EQ(List(client, kCountry, "&country=VN"), "null");
}

TEST_P(ServiceTest, MultiplayerRanksByWinsShownInTheScoreColumn) {
  auto service = Start();
  HttpTestClient client(service->port());
  Posted(client, PostForm("f", "Fay", 9000, "Null", 2));
  Posted(client, PostForm("g", "Gus", 10, "Null", 2));
  Posted(client, PostForm("h", "Hal", 50, "Null", 0, "Null", 4, 1));  // never won: not listed
  Posted(client, PostForm("i", "Ivy", 5, "Null", 1));
  EXPECT_EQ(List(client, kMultiplayer), "Fay;Null;2\nGus;Null;2\nIvy;Null;1\n");
  Posted(client, PostForm("g", "Gus", 10, "Null", 1));  // the wins add up: 3
  Posted(client, PostForm("i", "Ivy", 5, "Null", 1));   // 2, reached after Fay's 2
  EXPECT_EQ(List(client, kMultiplayer), "Gus;Null;3\nFay;Null;2\nIvy;Null;2\n");
}

TEST_P(ServiceTest, ListsAnswerNullWhenEmptyAndRowsOfThirtyByDefault) {
  auto service = Start();
  HttpTestClient client(service->port());
  for (const std::string& script : {kWorld, kMultiplayer})
    EXPECT_EQ(List(client, script), "null") << script;
  EXPECT_EQ(List(client, kCountry, "&country=VN"), "null");

  for (int player = 1; player <= 35; ++player)
    Posted(client, PostForm("p" + std::to_string(player), "P" + std::to_string(player), player * 10,
                            "VN", player));
  for (const std::string& script : {kWorld, kMultiplayer, kCountry}) {
    const std::string extra = script == kCountry ? "&country=VN" : "";
    const auto rows = Rows(List(client, script, extra));
    ASSERT_EQ(rows.size(), 30u) << script;
    const bool wins = script == kMultiplayer;
    EXPECT_EQ(rows.front(), wins ? "P35;Null;35" : "P35;Null;350") << script;
    EXPECT_EQ(rows.back(), wins ? "P6;Null;6" : "P6;Null;60") << script;
  }
  struct LimitCase {
    std::string limit;
    size_t rows;
  };
  for (const LimitCase& limit : {LimitCase{"5", 5}, LimitCase{"100", 35}, LimitCase{"0", 30},
                                 LimitCase{"101", 30}, LimitCase{"-3", 30}, LimitCase{"x", 30}}) {
    const Answer answer = client.Post(kWorld, "table=useTrambolt&limit=" + limit.limit);
    EXPECT_EQ(Rows(answer.body).size(), limit.rows) << "limit=" << limit.limit;
  }
}

TEST_P(ServiceTest, EveryBadRequestIsRefusedWithItsStatusAndText) {
  auto service = Start({"--rate-limit", "off", "--base-path", "/scores/"});
  ASSERT_EQ(service->baseAddress(),
            "http://127.0.0.1:" + std::to_string(service->port()) + "/scores/");
  const std::string post = "/scores" + kPost;
  const std::string good = PostForm("u1", "Uma", 10);
  struct Case {
    std::string method, target, body;
    int status;
    std::string text;
  };
  const Case cases[] = {
      {"POST", kPost, good, 404, "Not found"},  // outside the base path
      {"POST", "/scores/Other.php", good, 404, "Not found"},
      {"GET", post, "", 405, "Method not allowed"},
      {"POST", "/health", "", 405, "Method not allowed"},
      {"POST", post, "table=other&idUser=u1", 400, "Bad table"},
      {"POST", post, "idUser=u1", 400, "Bad table"},
      {"POST", post, "table=useTrambolt&a=%zz", 400, "Bad form: bad field value"},
      {"POST", post, "table=useTrambolt&table=useTrambolt", 400, "Bad form: repeated field"},
      {"POST", post, "table=useTrambolt&name=x", 400, "Bad idUser"},
      {"POST", post, PostForm(std::string(129, 'a'), "Uma", 10), 400, "Bad idUser"},
      {"POST", post, PostForm("a%01b", "Uma", 10), 400, "Bad idUser"},
      {"POST", post, PostForm("u1", "Uma", -1), 400, "Bad score"},
      {"POST", post, PostForm("u1", "Uma", 1'000'000'001), 400, "Bad score"},
      {"POST", post, PostForm("u1", "Uma", 10, "vn"), 400, "Bad country"},
      {"POST", post, PostForm("u1", "Uma", 10, "VNM"), 400, "Bad country"},
      {"POST", post, PostForm("u1", "Uma", 10, "Null", 1001), 400, "Bad win"},
      {"POST", post, PostForm("u1", "Uma", 10, "Null", 0, "Null", -1), 400, "Bad lose"},
      {"POST", post, PostForm("u1", "Uma", 10, "Null", 0, "Null", 0, 1001), 400, "Bad fail"},
      {"POST", post, PostForm("u1", "Uma", 10, "Null", 0, "ftp%3A%2F%2Fx"), 400, "Bad avatar"},
      {"POST", post, PostForm("u1", "Uma", 10, "Null", 0, "javascript:x"), 400, "Bad avatar"},
      {"POST", "/scores" + kCountry, "table=useTrambolt&limit=30", 400, "Bad country"},
      {"POST", "/scores" + kCountry, "table=useTrambolt&country=Vietnam", 400, "Bad country"},
      {"POST", post, "table=useTrambolt&" + std::string(17 * 1024, 'a'), 413, "Request too large"},
      {"GET", "/health?" + std::string(9 * 1024, 'a'), "", 431, "Header too large"},
  };
  for (const Case& c : cases) {
    HttpTestClient client(service->port());
    const Answer answer = client.Request(c.method, c.target, c.body);
    EXPECT_EQ(answer.status, c.status)
        << c.method << " " << c.target.substr(0, 40) << " " << c.body.substr(0, 80);
    EXPECT_EQ(answer.body, c.text) << c.target.substr(0, 40) << " " << c.body.substr(0, 80);
  }
  // None of them reached the store; a good post still does, and its name is made safe for
  // the list: no ';', line feeds or control characters.
  HttpTestClient client(service->port());
  EXPECT_EQ(client.Post("/scores" + kWorld, "table=useTrambolt").body, "null");
  EXPECT_EQ(client.Post(post, PostForm("u1", "U%3Bm%0Aa%0D%01", 10, "VN", 0, "")).body, "Done");
  EXPECT_EQ(client.Post("/scores" + kWorld, "table=useTrambolt").body, "Uma;Null;10\n");
}

TEST_P(ServiceTest, RateLimitsAnswer429PerAddressAndPerPlayer) {
  auto service = Start({"--address-rate", "0.001", "--address-burst", "6", "--user-rate", "0.001",
                        "--user-burst", "2"});
  HttpTestClient client(service->port());
  Posted(client, PostForm("u1", "Uma", 1));
  Posted(client, PostForm("u1", "Uma", 2));
  EXPECT_EQ(client.Post(kPost, PostForm("u1", "Uma", 3)).status, 429);  // u1's posts are used up
  EXPECT_EQ(client.Post(kPost, PostForm("u1", "Uma", 3)).body, "Too many requests");
  Posted(client, PostForm("u2", "Ugo", 4));  // another player from the same address
  EXPECT_EQ(List(client, kWorld), "Ugo;Null;4\nUma;Null;2\n");
  EXPECT_EQ(client.Post(kWorld, "table=useTrambolt").status, 429);  // the address's 7th
  EXPECT_EQ(client.Request("GET", "/health", "").status, 200);      // health is not limited
}

TEST_P(ServiceTest, HealthAnswersOkAndSigtermFinishesTheRequestsInFlight) {
  auto service = Start();
  HttpTestClient idle(service->port());
  HttpTestClient client(service->port());
  const Answer health = client.Request("GET", "/health", "");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body, "ok");
  EXPECT_EQ(idle.Request("GET", "/health", "").body, "ok");  // now waiting on keep-alive
  // Half a post is on its way when the service is told to stop: it is still answered.
  const std::string form = PostForm("late", "Lou", 77);
  const std::string head = "POST /PostScoreQZ.php HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                           std::to_string(form.size()) + "\r\n\r\n";
  client.SendRaw(head + form.substr(0, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let it start reading
  service->Signal(SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  client.SendRaw(form.substr(10));
  const Answer late = client.ReadAnswer();
  EXPECT_EQ(late.status, 200);
  EXPECT_EQ(late.body, "Done");
  EXPECT_TRUE(idle.ClosedByPeer(5));
  EXPECT_EQ(service->Wait(), 0);

  auto restarted = Start();
  HttpTestClient after(restarted->port());
  EXPECT_EQ(List(after, kWorld), "Lou;Null;77\n");
}

TEST_P(ServiceTest, SlowAndIdleConnectionsAreDroppedWithoutHoldingOthers) {
  auto service = Start({"--rate-limit", "off", "--timeout", "0.5", "--idle-timeout", "0.5"});
  HttpTestClient slow(service->port());
  slow.SendRaw("POST /GetScoreQZ.php HTTP/1.1\r\nHost: x\r\n");  // and never the rest
  HttpTestClient idle(service->port());
  ASSERT_EQ(idle.Request("GET", "/health", "").body, "ok");
  HttpTestClient other(service->port());
  EXPECT_EQ(List(other, kWorld), "null");
  EXPECT_TRUE(slow.ClosedByPeer(5));
  EXPECT_TRUE(idle.ClosedByPeer(5));
}

// Polls a list on a service (for at most three seconds) until it reads as expected.
std::string ListOnceItReads(HttpTestClient& client, const std::string& script,
                            const std::string& expected) {
  std::string list;
  for (int tries = 0; tries < 150; ++tries) {
    list = List(client, script);
    if (list == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return list;
}

TEST_P(ServiceTest, TwoServicesOnOneStoreShowEachOthersPosts) {
  auto first = Start();
  auto second = Start();
  HttpTestClient one(first->port());
  HttpTestClient two(second->port());
  Posted(one, PostForm("a", "Ada", 300, "Null", 1));
  Posted(two, PostForm("b", "Ben", 300, "Null", 1));  // a tie: Ada was first, on either
  Posted(two, PostForm("a", "Ada", 100, "Null", 1));  // a lower score elsewhere keeps her best
  const std::string world = "Ada;Null;300\nBen;Null;300\n";
  EXPECT_EQ(ListOnceItReads(one, kWorld, world), world);
  EXPECT_EQ(ListOnceItReads(two, kWorld, world), world);
  const std::string wins = "Ada;Null;2\nBen;Null;1\n";
  EXPECT_EQ(ListOnceItReads(one, kMultiplayer, wins), wins);
  EXPECT_EQ(ListOnceItReads(two, kMultiplayer, wins), wins);
}

TEST_P(ServiceTest, AKilledServiceKeepsEveryPostItAnsweredDone) {
  auto service = Start();
  // Each writer posts its players under a country of its own, so that each country's list
  // (at most 100 rows) can show every one of them.
  const std::vector<std::string> countries = {"AA", "BB", "CC", "DD"};
  constexpr int kPostsEach = 100;
  std::mutex mutex;
  std::set<std::string> done;  // "name;Null;score" of every post answered "Done"
  std::atomic<int> doneCount{0};
  std::vector<std::thread> writers;
  for (const std::string& country : countries) {
    writers.emplace_back([&, country] {
      HttpTestClient client(service->port());
      for (int i = 0; i < kPostsEach; ++i) {
        const std::string id = country + std::to_string(i);
        if (client.Post(kPost, PostForm(id, id, 1000 + i, country)).body != "Done") return;
        std::lock_guard lock(mutex);
        done.insert(id + ";Null;" + std::to_string(1000 + i));
        ++doneCount;
      }
    });
  }
  // Kill it in the middle of the posts (a bounded wait; should they all finish first, the
  // check below still holds).
  for (int waited = 0; waited < 500 && doneCount < 40; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  service->Stop(SIGKILL);
  for (std::thread& writer : writers) writer.join();
  ASSERT_FALSE(done.empty());

  auto restarted = Start();
  HttpTestClient client(restarted->port());
  std::set<std::string> kept;
  for (const std::string& country : countries) {
    const auto rows =
        Rows(client.Post(kCountry, "table=useTrambolt&limit=100&country=" + country).body);
    kept.insert(rows.begin(), rows.end());
  }
  for (const std::string& row : done) EXPECT_TRUE(kept.count(row)) << row << " was lost";
}

}  // namespace
}  // namespace score_test
