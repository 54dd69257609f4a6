/*
 * Runs a small HTTP server on loopback sockets that a caller drives by polling. Wait sleeps until
 * a socket has something to read, and Serve then accepts new connections, reads what has arrived,
 * passes each whole request to the handler and closes the connection after the answer. Connections
 * with an unfinished head stay in the list for the next Serve. Open must succeed before the port
 * means anything, and Close drops the listener with every connection still in its list.
 */
#include "platform/GraphSocialListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Error";
  }
}

// The text goes into the markup as it stands, so it must not hold characters that HTML would read
// as tags.
std::string Page(const std::string& text) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Trambolt</title></head>"
         "<body><p>" +
         text + "</p></body></html>\n";
}

// The answer is small; a browser that stops reading loses the rest of it.
void SendAll(int socket, const LoopbackReply& reply) {
  const std::string answer =
      "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
      "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
      std::to_string(reply.page.size()) +
      "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + reply.page;
  std::size_t sent = 0;
  // Each round sends a part or waits up to 10 ms for room, so 50 rounds hold the caller for about
  // half a second at most.
  for (int tries = 0; sent < answer.size() && tries < 50; ++tries) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE could
    // end the process.
    const ssize_t n = ::send(socket, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd writable{socket, POLLOUT, 0};
      ::poll(&writable, 1, 10);
      continue;
    }
    break;
  }
}

}  // namespace

LoopbackReply BackToGamePage() {
  return {200, Page("You can go back to the game now.")};
}

LoopbackReply ErrorPage(int status, const std::string& text) {
  return {status, Page(text)};
}

bool LoopbackListener::Open(std::string* why) {
  // An open listener keeps its port, because redirect addresses already handed out contain it.
  if (isOpen()) return true;
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    if (why) *why = std::string("no socket: ") + std::strerror(errno);
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free one; getsockname below writes the choice back into
  // address.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 16) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The text is built before close, which may change errno.
    if (why) *why = std::string("cannot listen on loopback: ") + std::strerror(errno);
    ::close(listener);
    return false;
  }
  socket_ = listener;
  port_ = ntohs(address.sin_port);
  return true;
}

// Can be called repeatedly: the list is emptied and socket_ becomes -1, which is what isOpen
// tests.
void LoopbackListener::Close() {
  for (Connection& connection : connections_) ::close(connection.socket);
  connections_.clear();
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  port_ = 0;
}

void LoopbackListener::Accept() {
  while (isOpen()) {
    const int client = ::accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // The socket does not block, so an empty queue ends the loop here, as any other accept error
    // does.
    if (client < 0) return;
    if (connections_.size() >= kMaxConnections) {
      ::close(client);  // a browser retries; a flood does not grow the list
      continue;
    }
    connections_.push_back({client, {}, std::chrono::steady_clock::now()});
  }
}

// Takes in what has arrived and parses everything received so far from the start, so a head may
// come in pieces over several calls.
bool LoopbackListener::Read(Connection& connection, const Handler& handle) {
  char buffer[2048];
  for (;;) {
    const ssize_t n = ::recv(connection.socket, buffer, sizeof buffer, 0);
    if (n == 0) return true;
    if (n < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) return true;
      break;
    }
    connection.received.append(buffer, static_cast<std::size_t>(n));
    // Stops a sender that never pauses. With the default 8192 bytes, at most one more buffer of
    // 2048 is held, and the parser then refuses or answers what is there.
    if (connection.received.size() > limits_.maxHeadBytes) break;
  }
  const LoopbackParse parse = ParseLoopbackRequest(connection.received, limits_);
  switch (parse.outcome) {
    case LoopbackParse::Outcome::kIncomplete:
      // The age is checked only when Serve runs, so a silent connection gets its 408 at the first
      // call after kHeadTimeout.
      if (std::chrono::steady_clock::now() - connection.opened < kHeadTimeout) return false;
      SendAll(connection.socket, ErrorPage(408, "The request took too long."));
      return true;
    case LoopbackParse::Outcome::kRefused:
      SendAll(connection.socket, ErrorPage(parse.status, "This request is not answered here."));
      return true;
    case LoopbackParse::Outcome::kRequest:
      SendAll(connection.socket, handle(parse.request));
      return true;
  }
  return true;
}

void LoopbackListener::Serve(const Handler& handle) {
  if (!isOpen()) return;
  Accept();
  // The handler may close the listener (the last flow answered): work on the list taken.
  std::vector<Connection> connections = std::move(connections_);
  connections_.clear();
  std::vector<Connection> kept;
  for (Connection& connection : connections) {
    if (Read(connection, handle)) {
      ::close(connection.socket);
    } else {
      kept.push_back(std::move(connection));
    }
  }
  // Close could not reach the connections taken out of the list, so the unfinished ones are closed
  // here, or their sockets would leak.
  if (!isOpen()) {
    for (Connection& connection : kept) ::close(connection.socket);
    return;
  }
  for (Connection& connection : kept) connections_.push_back(std::move(connection));
}

// False covers a timeout, a poll error, a closed listener and a wait of zero or less. True can
// also mean that a browser hung up, which the next Serve finds out.
bool LoopbackListener::Wait(int maxMs) const {
  if (!isOpen() || maxMs <= 0) return false;
  std::vector<pollfd> watched{{socket_, POLLIN, 0}};
  for (const Connection& connection : connections_)
    watched.push_back({connection.socket, POLLIN, 0});
  return ::poll(watched.data(), watched.size(), maxMs) > 0;
}

}  // namespace platform
