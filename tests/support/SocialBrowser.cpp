// A person at a browser, for tests: the game runs it as $BROWSER with one address. It writes the
// address to $SOCIAL_BROWSER_LOG, takes the next line of $SOCIAL_BROWSER_PLAN and acts on the
// social sandbox's pages as that line says, following the redirects back to the game:
//   ignore | login LOGIN | cancel LOGIN | share LOGIN | invite LOGIN N
// A missing plan, or one with no line left, means ignore.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <curl/curl.h>

namespace {

// Carries out one scripted visit to a web page and reports it through the exit code. The address
// is logged first, then one plan line is taken and parsed, and unless it says ignore, the page is
// fetched and its forms are answered one after another until a page without a form comes back. One
// Browser serves the whole visit, so cookies set by one page are sent with the next request. The
// exit code is 0 for an ignored address or a final 2xx page, 1 for a visit that got stuck, and 2
// for a wrong argument count or an unreadable plan line.
constexpr int kMaxSteps = 8;
// A page that would grow past this makes the whole fetch fail; it is not cut short.
constexpr std::size_t kMaxPageBytes = 1024 * 1024;
// TakePlanLine stops reading once it has this much and rewrites the file from what it read, so a
// plan must be shorter.
constexpr std::size_t kMaxPlanBytes = 64 * 1024;

// The defaults describe an ignored address, which is what an empty plan line gives. `count` is
// read for invite only and stays 0 for the other verbs, so they tick no boxes.
struct Plan {
  std::string verb = "ignore";
  std::string login;
  int count = 0;
};

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    // write may take only part of the text, so the loop goes on with what is left.
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void AppendToLog(const std::string& address) {
  const char* path = std::getenv("SOCIAL_BROWSER_LOG");
  // Without a log path, or when the file cannot be opened, the run carries on unlogged.
  if (!path || !*path) return;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  WriteAll(fd, address + '\n');  // one write: lines of runs that overlap stay whole
  ::close(fd);
}

std::string Trimmed(std::string line) {
  // Everything from a '#' on is a comment: "  login ann # first" becomes "login ann". A login
  // therefore cannot contain that character.
  if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// Takes the first line that says something and leaves the rest in the file, under a lock so
// that two runs at once never take the same line.
std::string TakePlanLine() {
  const char* path = std::getenv("SOCIAL_BROWSER_PLAN");
  if (!path || !*path) return {};
  const int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return {};
  std::string taken;
  // Waits for any other run to finish, and covers both the read and the rewrite below.
  if (::flock(fd, LOCK_EX) == 0) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while (text.size() < kMaxPlanBytes && (n = ::read(fd, buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    std::istringstream lines(text);
    std::string line, rest;
    while (std::getline(lines, line)) {
      // Blank and comment lines ahead of the taken line fall into neither branch and so leave the
      // file with it. From "# a", "login ann", "share ann" the second is taken and only "share
      // ann" stays.
      if (taken.empty() && !Trimmed(line).empty()) {
        taken = Trimmed(line);
      } else if (!taken.empty()) {
        rest += line + '\n';
      }
    }
    // Reading left the offset at the old end. Without the seek back, the rest would be written
    // there, after a gap of zero bytes. When no line was taken the file is not touched.
    if (!taken.empty() && ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0)
      WriteAll(fd, rest);
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return taken;
}

// An empty optional means the line cannot be read. "invite ann 3" gives the verb invite, login ann
// and count 3; "login" alone fails for want of a login, and words beyond those expected are
// ignored.
std::optional<Plan> ReadPlan(const std::string& line) {
  Plan plan;
  if (line.empty()) return plan;
  std::istringstream words(line);
  words >> plan.verb;
  if (plan.verb == "ignore") return plan;
  if (!(words >> plan.login)) return std::nullopt;
  if (plan.verb == "invite" && !(words >> plan.count)) return std::nullopt;
  // The verb is checked last, so an unknown one with a login after it gets this far and is refused
  // here.
  if (plan.verb != "login" && plan.verb != "cancel" && plan.verb != "share" &&
      plan.verb != "invite")
    return std::nullopt;
  return plan;
}

// --- the few parts of a page a person looks at -------------------------------------------

std::string Unescaped(std::string_view text) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      if (text.substr(i, entity.size()) == entity) {
        out += c;
        // Skips the entity except for its last character, which the loop's own step covers.
        // Decoded characters are not looked at again, so "&amp;lt;" becomes "&lt;" and not "<".
        i += entity.size() - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i];
  }
  return out;
}

// The value of attribute `name` in a tag's text; nothing when absent, "" for a bare one.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
  // An attribute can only start after a space, so the tag's own name is never taken for one.
  for (std::size_t at = tag.find(' '); at != std::string_view::npos; at = tag.find(' ', at + 1)) {
    const std::string_view rest = tag.substr(at + 1);
    if (!rest.starts_with(name)) continue;
    const std::string_view after = rest.substr(name.size());
    if (after.starts_with("=\"")) {
      const std::size_t end = after.find('"', 2);
      if (end == std::string_view::npos) return std::nullopt;
      return Unescaped(after.substr(2, end - 2));
    }
    // Only a name that ends here counts as a bare attribute. Looking for "name", a tag with
    // "names" gets past this test and the search moves on to the next space.
    if (after.empty() || after[0] == ' ' || after[0] == '>' || after[0] == '/') return "";
  }
  return std::nullopt;
}

// `kind` also records the visitor's choice: Choose changes it from "checkbox" to "ticked", and
// FormBody sends only ticked boxes.
struct Control {
  std::string kind;  // "hidden", "checkbox", "button", "textarea", ...
  std::string name, value;
};

// Holds copies of the page's text, with the named controls in page order, so it stays valid after
// the page is replaced.
struct Form {
  std::string action;
  std::vector<Control> controls;
};

std::optional<Form> FirstForm(const std::string& page) {
  const std::size_t start = page.find("<form");
  if (start == std::string::npos) return std::nullopt;
  const std::size_t end = page.find("</form>", start);
  // A form that is never closed runs to the end of the page.
  const std::string_view body(page.data() + start,
                              (end == std::string::npos ? page.size() : end) - start);
  Form form;
  form.action = Attribute(body.substr(0, body.find('>')), "action").value_or("");
  // Starts at 1 to step over the form tag's own bracket. Other tags and closing tags reach the
  // `continue` below.
  for (std::size_t at = body.find('<', 1); at != std::string_view::npos;
       at = body.find('<', at + 1)) {
    const std::size_t close = body.find('>', at);
    if (close == std::string_view::npos) break;
    const std::string_view tag = body.substr(at, close - at);
    Control control;
    if (tag.starts_with("<input ")) {
      control.kind = Attribute(tag, "type").value_or("text");
    } else if (tag.starts_with("<button")) {
      control.kind = "button";
    } else if (tag.starts_with("<textarea")) {
      control.kind = "textarea";
    } else {
      continue;
    }
    control.name = Attribute(tag, "name").value_or("");
    // A checkbox without a value is sent as "on", as browsers do.
    control.value = Attribute(tag, "value").value_or(control.kind == "checkbox" ? "on" : "");
    // Browsers do not submit controls without a name, so they are dropped here.
    if (!control.name.empty()) form.controls.push_back(std::move(control));
  }
  return form;
}

// The result points into `form.controls` and holds only while that list is unchanged.
const Control* Button(const Form& form, std::string_view name, std::string_view value) {
  for (const Control& control : form.controls) {
    if (control.kind == "button" && control.name == name && control.value == value) return &control;
  }
  return nullptr;
}

// --- the browser ----------------------------------------------------------------------------

struct Page {
  std::string address, body;
  long status = 0;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  auto& body = *static_cast<std::string*>(out);
  // Taking fewer bytes than offered makes libcurl abort the transfer with an error, so Fetch
  // returns nothing.
  if (body.size() + size * count > kMaxPageBytes) return 0;
  body.append(data, size * count);
  return size * count;
}

// Wraps one libcurl handle that is reused for each request, which is what carries cookies and
// options from page to page.
class Browser {
 public:
  Browser() : easy_(curl_easy_init()) {
    curl_easy_setopt(easy_, CURLOPT_COOKIEFILE, "");  // the session cookie, in memory
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Collect);
  }
  ~Browser() { curl_easy_cleanup(easy_); }

  std::optional<Page> Get(const std::string& address) { return Fetch(address, nullptr); }
  std::optional<Page> Post(const std::string& address, const std::string& form) {
    return Fetch(address, &form);
  }
  std::string Escape(const std::string& text) {
    // libcurl allocates the escaped text, so it has to be freed with curl_free after copying. A
    // failed escape gives an empty string.
    char* escaped = curl_easy_escape(easy_, text.c_str(), static_cast<int>(text.size()));
    std::string out = escaped ? escaped : "";
    curl_free(escaped);
    return out;
  }

 private:
  std::optional<Page> Fetch(const std::string& address, const std::string* form) {
    Page page;
    curl_easy_setopt(easy_, CURLOPT_URL, address.c_str());
    // Set for every request, because the Page that the previous one wrote to may be gone.
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &page.body);
    if (form) {
      // libcurl does not copy this text, so the caller's string must live until the transfer is
      // done. The option also turns the request into a POST, which the other branch switches back.
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, form->c_str());
    } else {
      curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    }
    const CURLcode result = curl_easy_perform(easy_);
    // Only transfer failures end here. A page with an HTTP error status is still returned, and Act
    // judges its status.
    if (result != CURLE_OK) {
      std::cerr << "social_browser: " << curl_easy_strerror(result) << '\n';
      return std::nullopt;
    }
    char* where = nullptr;
    // After redirects this is the address of the page actually received, which a relative form
    // action has to be resolved against. The handle owns the string, so it is copied.
    curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &where);
    page.address = where ? where : address;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &page.status);
    return page;
  }
  CURL* easy_;
};

std::string Resolve(const std::string& base, const std::string& action) {
  CURLU* url = curl_url();
  std::string out = base;
  char* full = nullptr;
  // Setting the URL a second time resolves `action` against the base: "confirm" on a page at
  // /dialog/login gives /dialog/confirm. If any step fails, the base is returned and the form is
  // posted to its own page.
  if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(url, CURLUPART_URL, action.c_str(), 0) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_URL, &full, 0) == CURLUE_OK) {
    out = full;
  }
  curl_free(full);
  curl_url_cleanup(url);
  return out;
}

// Which button a person with this plan presses on this page, and the boxes they tick.
std::optional<std::pair<std::string, std::string>> Choose(const Plan& plan, Form& form) {
  // The order matters: a page offering accounts is answered with the plan's login first, even for
  // cancel, so that the cancel button is pressed on a later page as that person.
  if (Button(form, "login", plan.login)) return std::pair{std::string("login"), plan.login};
  const bool cancel = plan.verb == "cancel";
  if (cancel && Button(form, "choice", "cancel")) return std::pair{"choice", "cancel"};
  for (const char* primary : {"continue", "post", "send"}) {
    if (!Button(form, "choice", primary)) continue;
    // Ticks the first `count` boxes in page order: with a count of 2 and three boxes, the third
    // stays unticked. Fewer boxes than asked for is no error.
    int ticked = 0;
    for (Control& control : form.controls) {
      if (control.kind == "checkbox" && ticked < plan.count) {
        control.kind = "ticked";
        ++ticked;
      }
    }
    return std::pair{std::string("choice"), std::string(primary)};
  }
  return std::nullopt;
}

std::string FormBody(Browser& browser, const Form& form,
                     const std::pair<std::string, std::string>& pressed) {
  std::string body;
  auto add = [&](const std::string& name, const std::string& value) {
    body += (body.empty() ? "" : "&") + browser.Escape(name) + "=" + browser.Escape(value);
  };
  for (const Control& control : form.controls) {
    // Unticked boxes and the buttons not pressed are left out, as in a real submission. A textarea
    // is sent empty, and the pressed button is added last.
    if (control.kind == "hidden" || control.kind == "ticked" || control.kind == "textarea" ||
        control.kind == "text")
      add(control.name, control.kind == "textarea" ? "" : control.value);
  }
  add(pressed.first, pressed.second);
  return body;
}

int Act(const Plan& plan, const std::string& address) {
  Browser browser;
  auto page = browser.Get(address);
  // An empty `page` means the last fetch failed. The eighth pass must already find the page
  // without a form, so at most seven posts can lead to success.
  for (int step = 0; page && step < kMaxSteps; ++step) {
    auto form = FirstForm(page->body);
    if (!form) return page->status >= 200 && page->status < 300 ? 0 : 1;  // back at the game
    const auto pressed = Choose(plan, *form);
    if (!pressed) {
      std::cerr << "social_browser: nothing to press for '" << plan.verb << "' on " << page->address
                << '\n';
      return 1;
    }
    page = browser.Post(Resolve(page->address, form->action), FormBody(browser, *form, *pressed));
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: social_browser ADDRESS\n";
    return 2;
  }
  const std::string address = argv[1];
  // Logged before the plan is read, so ignored visits and unreadable plan lines leave their
  // address too.
  AppendToLog(address);
  const std::string line = TakePlanLine();
  const auto plan = ReadPlan(line);
  if (!plan) {
    std::cerr << "social_browser: cannot read the plan line '" << line << "'\n";
    return 2;
  }
  if (plan->verb == "ignore") return 0;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // The Browser lives inside Act, so its handle is released before libcurl's global cleanup.
  const int result = Act(*plan, address);
  curl_global_cleanup();
  return result;
}
