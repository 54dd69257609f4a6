/*
 * Decides what an HTTP request asks for and turns it into a CheckedRequest, whose kind tells the
 * caller which other fields are filled. CheckRequest goes by the path first: health and geocoding
 * are settled before the base path is looked at. The scripts under the base path then need POST, a
 * form that decodes and the table that belongs to the script. After that CheckPost or CheckList
 * reads the fields of the kinds that have some. The first check that refuses ends the work through
 * Refuse, with a status and a short text.
 */
#include "Request.h"

#include <charconv>
#include <optional>

#include "Form.h"

namespace score {

namespace {

CheckedRequest Refuse(int status, std::string text) {
  CheckedRequest refused;
  refused.kind = RequestKind::Refused;
  refused.status = status;
  refused.refusal = std::move(text);
  return refused;
}

// A whole decimal number in 0..max: digits only, no sign, no spaces.
std::optional<long long> WholeNumber(std::string_view text, long long max) {
  // Eighteen digits always fit a long long, so longer text is turned away before parsing, even
  // when it is mostly leading zeros.
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // from_chars takes a leading minus, so "-0" would pass as 0 without the test of the first
  // character.
  if (text[0] < '0' || text[0] > '9' || value < 0 || value > max) return std::nullopt;
  return value;
}

// Checks the form only: two capital letters, or the literal word Null.
bool IsCountry(std::string_view text) {
  if (text == "Null") return true;
  return text.size() == 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'A' && text[1] <= 'Z';
}

bool IsPrintableId(std::string_view text, size_t maxBytes) {
  if (text.empty() || text.size() > maxBytes) return false;
  // Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where it
  // is unsigned, they fail the second.
  for (const char c : text)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

// The prefix must be given in lowercase, since only the letters of the text are folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::optional<RequestKind> ScriptKind(std::string_view script) {
  if (script == kPostScript) return RequestKind::Post;
  if (script == kWorldScript) return RequestKind::World;
  if (script == kCountryScript) return RequestKind::Country;
  if (script == kMultiplayerScript) return RequestKind::Multiplayer;
  if (script == kMissionsScript) return RequestKind::Missions;
  if (script == kChallengeScript) return RequestKind::Challenge;
  return std::nullopt;
}

std::string_view TableOf(RequestKind kind) {
  if (kind == RequestKind::Missions) return kMissionsTable;
  if (kind == RequestKind::Challenge) return kChallengeTable;
  return kTable;
}

// Reads the fields in a fixed order, and the first bad one decides the refusal. A name that
// consists only of dropped characters is accepted and becomes empty; only a missing one is
// refused.
CheckedRequest CheckPost(const Form& form, const FieldLimits& limits) {
  CheckedRequest checked;
  checked.kind = RequestKind::Post;
  ScorePost& post = checked.post;
  const std::string* idUser = form.Find("idUser");
  if (!idUser || !IsPrintableId(*idUser, limits.idUserBytes)) return Refuse(400, "Bad idUser");
  post.idUser = *idUser;
  const std::string* name = form.Find("name");
  if (!name) return Refuse(400, "Bad name");
  post.name = CleanShownText(*name, limits.nameBytes);
  const std::string* avatar = form.Find("avatar");
  if (!avatar) return Refuse(400, "Bad avatar");
  // An empty avatar and the word Null both end up as Null, so later code meets one spelling of "no
  // picture".
  if (avatar->empty() || *avatar == "Null") {
    post.avatar = "Null";
  } else if (StartsWithNoCase(*avatar, "http://") || StartsWithNoCase(*avatar, "https://")) {
    post.avatar = CleanShownText(*avatar, limits.avatarBytes);
  } else {
    return Refuse(400, "Bad avatar");
  }
  const std::string* scoreText = form.Find("score");
  const auto scoreValue = scoreText ? WholeNumber(*scoreText, limits.maxScore) : std::nullopt;
  if (!scoreValue) return Refuse(400, "Bad score");
  post.score = *scoreValue;
  const std::string* country = form.Find("country");
  if (!country || !IsCountry(*country)) return Refuse(400, "Bad country");
  post.country = *country;
  struct Counter {
    const char* key;
    int* into;
    const char* refusal;
  };
  // Each row ties a form key to the field it fills and to its refusal, so the three counters share
  // one check. The cast to int loses nothing because maxCounter is itself an int.
  for (const Counter& counter :
       {Counter{"win", &post.win, "Bad win"}, Counter{"lose", &post.lose, "Bad lose"},
        Counter{"fail", &post.fail, "Bad fail"}}) {
    const std::string* text = form.Find(counter.key);
    const auto value = text ? WholeNumber(*text, limits.maxCounter) : std::nullopt;
    if (!value) return Refuse(400, counter.refusal);
    *counter.into = static_cast<int>(*value);
  }
  return checked;
}

// A reverse-geocoding query: read only, answered in its own format even when malformed.
CheckedRequest CheckGeocode(std::string_view method, std::string_view target) {
  if (method != "GET") return Refuse(405, "Method not allowed");
  CheckedRequest geocode;
  geocode.kind = RequestKind::Geocode;
  const size_t mark = target.find('?');
  if (mark != std::string_view::npos) geocode.point = ParseGeocodeQuery(target.substr(mark + 1));
  return geocode;
}

CheckedRequest CheckList(RequestKind kind, const Form& form, const FieldLimits& limits) {
  CheckedRequest checked;
  checked.kind = kind;
  const std::string* limit = form.Find("limit");
  const auto rows = limit ? WholeNumber(*limit, limits.maxListRows) : std::nullopt;
  // A missing, malformed, zero or too large limit falls back to the default and is neither refused
  // nor clamped: with the default limits, 101 gives 30 rows, not 100.
  checked.limit = rows && *rows >= 1 ? static_cast<int>(*rows) : limits.defaultListRows;
  if (kind == RequestKind::Country) {
    const std::string* country = form.Find("country");
    if (!country || !IsCountry(*country)) return Refuse(400, "Bad country");
    checked.country = *country;
  }
  return checked;
}

}  // namespace

std::string CleanShownText(std::string_view text, size_t maxBytes) {
  std::string clean;
  clean.reserve(std::min(text.size(), maxBytes));
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Working byte by byte does not break UTF-8, because the bytes of a multibyte character are
    // all 0x80 or above and match none of these tests.
    if (byte < 0x20 || byte == 0x7f || c == ';') continue;
    clean.push_back(c);
  }
  if (clean.size() > maxBytes) {
    // The text is longer than maxBytes here, so clean[cut] exists. If a two-byte character sits at
    // indexes 63 and 64 and maxBytes is 64, clean[64] is a continuation byte, cut drops to 63 and
    // the whole character goes.
    size_t cut = maxBytes;
    // Back off over continuation bytes so that the cut lands between two characters.
    while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80) --cut;
    clean.resize(cut);
  }
  return clean;
}

CheckedRequest CheckRequest(std::string_view method, std::string_view target, std::string_view body,
                            std::string_view basePath, const FieldLimits& limits) {
  // Without a '?', find gives npos and substr keeps the whole target.
  const std::string_view path = target.substr(0, target.find('?'));
  if (path == "/health") {
    if (method != "GET" && method != "HEAD") return Refuse(405, "Method not allowed");
    CheckedRequest health;
    health.kind = RequestKind::Health;
    return health;
  }
  if (path == kGeocodePath) return CheckGeocode(method, target);
  // The size test also refuses the bare base path, which names no script.
  if (path.size() <= basePath.size() || path.substr(0, basePath.size()) != basePath)
    return Refuse(404, "Not found");
  const auto kind = ScriptKind(path.substr(basePath.size()));
  if (!kind) return Refuse(404, "Not found");
  if (method != "POST") return Refuse(405, "Method not allowed");
  std::string why;
  const auto form = Form::Decode(body, &why);
  if (!form) return Refuse(400, "Bad form: " + why);
  const std::string* table = form->Find("table");
  if (!table || *table != TableOf(*kind)) return Refuse(400, "Bad table");
  if (*kind == RequestKind::Post) return CheckPost(*form, limits);
  // These two kinds carry no fields of their own, so a matching table is all they need.
  if (*kind == RequestKind::Missions || *kind == RequestKind::Challenge) {
    CheckedRequest checked;
    checked.kind = *kind;
    return checked;
  }
  return CheckList(*kind, *form, limits);
}

}  // namespace score
