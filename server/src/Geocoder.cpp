/*
 * Loads the country boundaries on a background thread and builds the XML answers to geocoding
 * requests. The constructor starts the thread, LoadData fills the boundaries and then publishes
 * the outcome through the atomic state, and GeocodeAnswer touches the boundaries only after seeing
 * Ready.
 */
#include "Geocoder.h"

#include <malloc.h>

#include <chrono>

#include "Log.h"
#include "Markup.h"

namespace score {

namespace {

std::string Response(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n" + body +
         "</GeocodeResponse>\n";
}

std::string StatusOnly(const char* status, const char* message = nullptr) {
  std::string body = std::string(" <status>") + status + "</status>\n";
  if (message) body += std::string(" <error_message>") + message + "</error_message>\n";
  return Response(body);
}

std::string CountryResult(const Country& country) {
  // The name is free text from a list file, so it is escaped for the XML; the code was limited to
  // two capitals when loaded.
  const std::string name = HtmlEscape(country.name);
  return Response(
      " <status>OK</status>\n <result>\n  <type>country</type>\n"
      "  <type>political</type>\n  <formatted_address>" +
      name + "</formatted_address>\n  <address_component>\n   <long_name>" + name +
      "</long_name>\n   <short_name>" + country.code +
      "</short_name>\n   <type>country</type>\n   <type>political</type>\n"
      "  </address_component>\n </result>\n");
}

}  // namespace

Geocoder::Geocoder(std::filesystem::path data) : data_(std::move(data)) {
  if (data_.empty()) return;
  // Set before the thread starts; afterwards it could overwrite the Ready or Failed that a quick
  // load has stored.
  state_ = State::Loading;
  loader_ = std::thread([this] { LoadData(); });
}

Geocoder::~Geocoder() {
  // Waits for a load still running, since the thread uses this object's members and destroying a
  // joinable std::thread ends the program.
  if (loader_.joinable()) loader_.join();
}

void Geocoder::LoadData() {
  const auto started = std::chrono::steady_clock::now();
  std::string error;
  boundaries_ = CountryBoundaries::Load(data_, &error);
  if (!boundaries_) {
    LogLine("error: geocoding is off: cannot read the country boundaries: " + error);
    // Final: loading is not tried again.
    state_.store(State::Failed, std::memory_order_release);
    return;
  }
  // The reading's scratch (the file library's caches, the lists as they grew) is a few hundred
  // megabytes that would otherwise stay with the process.
  malloc_trim(0);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count();
  LogLine("geocoding: " + std::to_string(boundaries_->countries()) + " countries, " +
          std::to_string(boundaries_->points()) + " points from " + data_.string() + " in " +
          std::to_string(ms) + " ms");
  // Has to come after the last write to boundaries_: the release store pairs with the acquire load
  // in state(), so a thread that sees Ready also sees the finished boundaries.
  state_.store(State::Ready, std::memory_order_release);
}

std::string GeocodeAnswer(const std::optional<GeoPoint>& point, const Geocoder* geocoder) {
  if (!point) return StatusOnly("INVALID_REQUEST", "Invalid request. Invalid 'latlng' parameter.");
  // Off, Loading and Failed all get the same answer. The point was checked first, so a malformed
  // request is reported as such in any state.
  if (!geocoder || geocoder->state() != Geocoder::State::Ready) return StatusOnly("UNKNOWN_ERROR");
  const auto country = geocoder->boundaries().Find(point->latitude, point->longitude);
  if (!country) return StatusOnly("ZERO_RESULTS");
  return CountryResult(*country);
}

}  // namespace score
