// The score service's base address as the load and durability drivers use it: parsed once,
// refused unless it resolves to loopback, and raw HTTP/1.1 requests built against it.

#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/ip/tcp.hpp>

namespace score {

struct Url {
  std::string host;
  std::string port;
  std::string path = "/";  // the base path, ending in '/'
};

// http://HOST:PORT/BASE/ (a missing trailing slash is added).
inline std::optional<Url> ParseUrl(std::string_view text, std::string& why) {
  constexpr std::string_view scheme = "http://";
  if (text.substr(0, scheme.size()) != scheme) {
    why = "the address must start with http://";
    return std::nullopt;
  }
  text.remove_prefix(scheme.size());
  const auto slash = text.find('/');
  const std::string_view authority = text.substr(0, slash);
  Url url;
  if (slash != std::string_view::npos) url.path = std::string(text.substr(slash));
  if (url.path.back() != '/') url.path += '/';
  const auto colon = authority.rfind(':');
  if (colon == std::string_view::npos || colon + 1 == authority.size()) {
    why = "the address needs a port";
    return std::nullopt;
  }
  url.host = std::string(authority.substr(0, colon));
  url.port = std::string(authority.substr(colon + 1));
  if (url.host.size() > 2 && url.host.front() == '[' && url.host.back() == ']') {
    url.host = url.host.substr(1, url.host.size() - 2);
  }
  unsigned port = 0;
  const auto [end, ec] = std::from_chars(url.port.data(), url.port.data() + url.port.size(), port);
  if (ec != std::errc() || end != url.port.data() + url.port.size() || port == 0 || port > 65535) {
    why = "bad port in " + std::string(authority);
    return std::nullopt;
  }
  return url;
}

// Load goes to this machine only.
inline std::optional<boost::asio::ip::tcp::endpoint> ResolveLoopback(const Url& url,
                                                                     std::string& why) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::resolver resolver(io);
  boost::system::error_code ec;
  const auto results = resolver.resolve(url.host, url.port, ec);
  if (ec) {
    why = "cannot resolve " + url.host + ": " + ec.message();
    return std::nullopt;
  }
  for (const auto& entry : results) {
    if (entry.endpoint().address().is_loopback()) return entry.endpoint();
  }
  why = url.host + " is not a loopback address: refused";
  return std::nullopt;
}

inline std::string HostHeader(const Url& url) {
  return url.host + ":" + url.port;
}

inline std::string FormPost(const Url& url, std::string_view script, std::string_view body) {
  std::string request = "POST " + url.path + std::string(script) +
                        " HTTP/1.1\r\nHost: " + HostHeader(url) +
                        "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n";
  request += body;
  return request;
}

// A path from the server's root, outside the base path (a static file, /health).
inline std::string Get(const Url& url, std::string_view path) {
  return "GET " + std::string(path) + " HTTP/1.1\r\nHost: " + HostHeader(url) + "\r\n\r\n";
}

// Two capitals from a player number: a country of its own for each of the first 676 players,
// so that a country list of one row reads back exactly that player's best.
inline std::string CountryOf(long player) {
  return {static_cast<char>('A' + (player / 26) % 26), static_cast<char>('A' + player % 26)};
}

}  // namespace score
