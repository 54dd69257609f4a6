#pragma once

// Bytes from the network cut into requests as the score service's read does: Beast's HTTP
// parser with the service's limits, at most 8 requests, each complete one handed to `check`.
#include <cstddef>
#include <string_view>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http.hpp>

#include "Request.h"

template <class Check>
void ForEachServiceRequest(std::string_view bytes, Check&& check) {
  namespace http = boost::beast::http;
  for (int requests = 0; requests < 8 && !bytes.empty(); ++requests) {
    http::request_parser<http::string_body> parser;
    parser.header_limit(score::kHeaderLimit);
    parser.body_limit(score::kBodyLimit);
    parser.eager(true);
    boost::beast::error_code error;
    const std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), error);
    if (error == http::error::need_more && parser.need_eof()) parser.put_eof(error);
    if (error || !parser.is_done()) return;
    bytes.remove_prefix(used);
    check(parser.get());
  }
}
