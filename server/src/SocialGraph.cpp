// The graph requests of the sandbox: the profile, pictures, scores and permissions of the
// token's user, and the code exchange that hands out tokens.
#include <algorithm>
#include <charconv>
#include <ctime>

#include <nlohmann/json.hpp>

#include "Log.h"
#include "SocialCrypto.h"
#include "SocialPicture.h"
#include "SocialSandbox.h"

namespace score {

namespace {

using nlohmann::json;

// These codes go out as GraphError's second argument, next to the HTTP status: in this file a bad
// parameter goes with 400, a token problem with 401, a missing permission with 403 and an unknown
// user or path with 404.
constexpr int kBadParameter = 100;
constexpr int kBadToken = 190;
constexpr int kNoPermission = 200;
constexpr int kUnknownObject = 803;
// The largest signed 32-bit number. It has ten digits, so it still fits the length cap in
// WholeNumber.
constexpr long long kMaxScore = 2147483647;
constexpr int kMaxBoard = 100;
constexpr int kDefaultBoard = 30;

long long Now() {
  return static_cast<long long>(std::time(nullptr));
}

// The replace handler turns invalid UTF-8 in a string into the replacement character; with the
// default handler dump would throw instead.
SocialAnswer Json(const json& value) {
  SocialAnswer answer;
  answer.body = value.dump(-1, ' ', false, json::error_handler_t::replace);
  return answer;
}

SocialAnswer NotSaved() {
  LogLine("error: the social database did not commit a write; answered 500");
  return GraphError(500, 2, "Not saved, try again");
}

// Takes plain digits from 0 to max. The test of the first character is there because from_chars
// would accept a minus sign, and the cap of ten characters keeps the value far below overflow.
// Leading zeros pass, so "007" gives 7, while "12a" is refused because parsing stops before the
// end.
std::optional<long long> WholeNumber(std::string_view text, long long max) {
  if (text.empty() || text.size() > 10 || text[0] < '0' || text[0] > '9') return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

// "score,user.limit(30)": the N of limit(N), the default without one, nothing when malformed.
std::optional<int> BoardLimit(const std::string* fields) {
  if (!fields) return kDefaultBoard;
  const size_t start = fields->find("limit(");
  if (start == std::string::npos) return kDefaultBoard;
  // 6 is the length of "limit(". In "score,user.limit(30)" start is 11, open 17 and close 19, so
  // the two characters "30" are parsed. limit(0) and limit(101) both come back as malformed.
  const size_t open = start + 6;
  const size_t close = fields->find(')', open);
  if (close == std::string::npos) return std::nullopt;
  const auto limit = WholeNumber(std::string_view(*fields).substr(open, close - open), kMaxBoard);
  if (!limit || *limit < 1) return std::nullopt;
  return static_cast<int>(*limit);
}

// The RFC 7636 verifier: 43 to 128 of [A-Za-z0-9-._~].
bool IsVerifier(const std::string& text) {
  if (text.size() < 43 || text.size() > 128) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
  });
}

json ScoreEntry(const SocialSeed& seed, const SocialUser& user, long long score) {
  return {{"score", score},
          {"user", {{"name", user.name}, {"id", user.id}}},
          {"application", {{"name", seed.appName}, {"id", seed.appId}}}};
}

}  // namespace

SocialAnswer SocialSandbox::Graph(const SocialRequest& request) {
  const std::vector<std::string>& path = request.path;
  // The exchange is matched before the token check, since its caller is here to get a token and
  // has none to show yet.
  if (path == std::vector<std::string>{"oauth", "access_token"}) {
    if (!request.post) return GraphError(400, kBadParameter, "The exchange is a POST");
    return Exchange(request);
  }
  // A picture of someone other than "me" is public.
  if (path.size() == 2 && path[1] == "picture" && path[0] != "me") {
    if (request.post) return GraphError(400, kBadParameter, "Unsupported request");
    return Picture(path[0]);
  }
  if (path.empty() || path.size() > 2) return GraphError(404, kUnknownObject, "Unknown path");
  SocialAnswer refusal;
  // From here on a token is required. TokenUser fills refusal when it returns null, so that answer
  // can be passed on as it is.
  const SocialUser* me = TokenUser(request, &refusal);
  if (!me) return refusal;
  const std::string edge = path.size() == 2 ? path[1] : "";
  if (request.post) {
    if (path[0] == "me" && edge == "scores") return PostScore(request, *me);
    return GraphError(400, kBadParameter, "Unsupported request");
  }
  if (path[0] == "me" && edge.empty()) return Profile(request, *me);
  if (path[0] == "me" && edge == "picture") return Picture(me->id);
  if (path[0] == "me" && edge == "permissions") return Permissions(*me);
  if (path[0] == "app" && edge == "scores") return AppScores(request, *me);
  // The first segment is now either "me" or taken as a user id; "app" with scores was matched
  // above, so it is not looked up as a user. UserScores decides whether the caller may see the
  // result.
  if (edge == "scores") return UserScores(path[0] == "me" ? me->id : path[0], *me);
  return GraphError(404, kUnknownObject, "Unknown path");
}

// Looks the token up by its SHA-256, the same form in which Exchange stores it. A token whose user
// is not in the seed is refused like an unknown or expired one. *refusal is written exactly when
// the result is null.
const SocialUser* SocialSandbox::TokenUser(const SocialRequest& request, SocialAnswer* refusal) {
  if (request.bearer.empty()) {
    *refusal = GraphError(401, kBadToken, "An access token is required");
    return nullptr;
  }
  const auto userId = store_->TokenUser(Sha256Hex(request.bearer), Now());
  const SocialUser* user = userId ? seed_.ById(*userId) : nullptr;
  if (!user) *refusal = GraphError(401, kBadToken, "The access token is invalid or has expired");
  return user;
}

// Trades a login code for an access token. The order matters: the parameters and the shape of the
// code are checked before the store is touched, but once TakeCode has run, a failure further down
// leaves the code spent and the client has to start over with a new one.
SocialAnswer SocialSandbox::Exchange(const SocialRequest& request) {
  const Form& form = request.body;
  const std::string* clientId = form.Find("client_id");
  const std::string* redirectUri = form.Find("redirect_uri");
  const std::string* code = form.Find("code");
  const std::string* verifier = form.Find("code_verifier");
  if (!clientId || !redirectUri || !code || !verifier)
    return GraphError(400, kBadParameter,
                      "client_id, redirect_uri, code and code_verifier are required");
  // 43 characters are 32 bytes in base64url without padding.
  if (!IsBase64Url(*code, 43, 43)) return GraphError(400, kBadParameter, "Malformed code");
  // Taken at the first try, right or wrong: a code never serves twice.
  const auto stored = store_->TakeCode(Sha256Hex(*code));
  if (!stored) return GraphError(400, kBadParameter, "The code is wrong or was already used");
  // A code counts as expired in the very second it names, not one second later.
  if (stored->expires <= Now()) return GraphError(400, kBadParameter, "The code has expired");
  if (stored->clientId != *clientId || stored->redirectUri != *redirectUri)
    return GraphError(400, kBadParameter, "The code was issued for another client or redirect_uri");
  // The PKCE check: the base64url SHA-256 of the verifier must equal the challenge stored with the
  // code, which ties the exchange to whoever started the login.
  if (!IsVerifier(*verifier) || !SameSecret(Sha256Base64Url(*verifier), stored->challenge))
    return GraphError(400, kBadParameter, "The code_verifier does not match the code_challenge");
  // An empty secret is treated as a failure, or the hash of an empty string would be stored as a
  // token. The store gets just the hash, so this answer is the one place where the token itself is
  // handed out.
  const std::string token = NewSecret();
  if (token.empty() || !store_->AddToken(Sha256Hex(token), stored->userId, Now() + kTokenSeconds))
    return NotSaved();
  return Json({{"access_token", token}, {"token_type", "bearer"}, {"expires_in", kTokenSeconds}});
}

// Draws a user's picture at the first request and serves it from pictures_ afterwards. Unknown ids
// are refused before the cache is reached, so it cannot grow beyond the seed's users. The lock is
// held while drawing and copying, so two simultaneous first requests do not draw the same picture
// twice.
SocialAnswer SocialSandbox::Picture(const std::string& id) {
  const SocialUser* user = seed_.ById(id);
  if (!user) return GraphError(404, kUnknownObject, "Unknown user");
  SocialAnswer answer;
  answer.contentType = "image/png";
  std::lock_guard lock(picturesMutex_);
  auto it = pictures_.find(id);
  if (it == pictures_.end()) it = pictures_.emplace(id, DrawUserPicture(user->colours)).first;
  answer.body = it->second;
  return answer;
}

SocialAnswer SocialSandbox::Profile(const SocialRequest& request, const SocialUser& me) {
  const std::string* fields = request.query.Find("fields");
  const std::string wanted = fields ? *fields : "name,id";
  json profile = json::object();
  // The loop runs while start <= size, so an empty last field is seen too: "name,id" yields "name"
  // and "id" and ends with start at 8, while "name," also yields an empty field, which is refused
  // as unknown. An empty fields parameter is refused the same way.
  for (size_t start = 0; start <= wanted.size();) {
    size_t end = wanted.find(',', start);
    if (end == std::string::npos) end = wanted.size();
    const std::string field = wanted.substr(start, end - start);
    start = end + 1;
    if (field == "id") continue;  // always there
    if (field == "first_name")
      profile["first_name"] = me.firstName;
    else if (field == "name")
      profile["name"] = me.name;
    else
      return GraphError(400, kBadParameter, "Unknown field: " + field.substr(0, 40));
  }
  profile["id"] = me.id;
  return Json(profile);
}

SocialAnswer SocialSandbox::Permissions(const SocialUser& me) {
  // public_profile is reported whether or not it was stored as a grant. Being a set, the list
  // holds it once and comes out sorted.
  std::set<std::string> granted = store_->Grants(me.id);
  granted.insert("public_profile");
  json data = json::array();
  for (const std::string& permission : granted)
    data.push_back({{"permission", permission}, {"status", "granted"}});
  return Json({{"data", data}});
}

SocialAnswer SocialSandbox::PostScore(const SocialRequest& request, const SocialUser& me) {
  if (!store_->Grants(me.id).count("publish_actions"))
    return GraphError(403, kNoPermission, "Posting scores needs the publish_actions permission");
  const std::string* text = request.body.Find("score");
  // A missing score and a malformed one end up as the same empty optional and get the same answer.
  const auto score = text ? WholeNumber(*text, kMaxScore) : std::nullopt;
  if (!score) return GraphError(400, kBadParameter, "score must be a whole number 0-2147483647");
  if (!store_->SetScore(me.id, *score)) return NotSaved();
  return Json({{"success", true}});
}

SocialAnswer SocialSandbox::UserScores(const std::string& id, const SocialUser& me) {
  const SocialUser* user = seed_.ById(id);
  if (!user) return GraphError(404, kUnknownObject, "Unknown user");
  // Compares addresses, not ids, which relies on ById returning the same object for the same id
  // each time. For someone else, friendship and the caller's user_friends grant are both required.
  if (user != &me) {
    if (!seed_.AreFriends(me.id, id))
      return GraphError(403, kNoPermission, "Only your own and your friends' scores can be read");
    if (!store_->Grants(me.id).count("user_friends"))
      return GraphError(403, kNoPermission, "Reading friends' scores needs user_friends");
  }
  const auto score = store_->Score(id);
  json data = json::array();
  // A user without a score gets an empty data list with a normal answer, not an error.
  if (score) data.push_back(ScoreEntry(seed_, *user, *score));
  return Json({{"data", data}});
}

// Builds the leaderboard of the caller and, given the user_friends grant, the caller's friends.
// Without the grant the board is not refused but holds the caller alone. People without a score
// are left out.
SocialAnswer SocialSandbox::AppScores(const SocialRequest& request, const SocialUser& me) {
  const auto limit = BoardLimit(request.query.Find("fields"));
  if (!limit) return GraphError(400, kBadParameter, "limit(N) takes N from 1 to 100");
  std::vector<const SocialUser*> people = {&me};
  if (store_->Grants(me.id).count("user_friends"))
    for (const std::string& id : me.friends)
      if (const SocialUser* friendUser = seed_.ById(id)) people.push_back(friendUser);
  std::vector<std::pair<long long, const SocialUser*>> board;
  for (const SocialUser* person : people)
    if (const auto score = store_->Score(person->id)) board.emplace_back(*score, person);
  // The sort is stable and the caller was put in first, so among equal scores the caller leads and
  // friends keep their list order: caller 50, friends 70 and 50 become 70, caller, 50.
  std::stable_sort(board.begin(), board.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  // Cut after sorting, so that the highest scores stay. The caller gets no reserved place and can
  // drop off the end.
  if (board.size() > static_cast<size_t>(*limit)) board.resize(static_cast<size_t>(*limit));
  json data = json::array();
  for (const auto& [score, person] : board) data.push_back(ScoreEntry(seed_, *person, score));
  return Json({{"data", data}});
}

}  // namespace score
