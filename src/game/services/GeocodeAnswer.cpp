#include "game/services/GeocodeAnswer.h"

#include <cstring>

#include <pugixml.hpp>

namespace {

GeocodeReading Refused(std::string why) {
  GeocodeReading reading;
  reading.refusal = std::move(why);
  return reading;
}

bool Named(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// The first element of that name in document order, walked with a cursor rather than by
// recursion, so no nesting depth can exhaust the stack.
pugi::xml_node FirstElement(const pugi::xml_node& root, const char* name) {
  pugi::xml_node node = root.first_child();
  while (node) {
    if (Named(node, name)) return node;
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      if (node == root) return {};
    }
    if (node) node = node.next_sibling();
  }
  return {};
}

// Text of the answer fit for a log line or the state dump: printable ASCII, short.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text.substr(0, 32)) shown += c >= 0x20 && c < 0x7f ? c : '?';
  return shown;
}

bool IsCountryCode(std::string_view code) {
  return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

}  // namespace

GeocodeReading ReadGeocodeAnswer(std::string_view xml) {
  if (xml.size() > kMaxGeocodeAnswerBytes) return Refused("the answer is too large");
  // The answer never needs one; refusing it keeps entity definitions out of the parser.
  if (xml.find("<!DOCTYPE") != std::string_view::npos ||
      xml.find("<!ENTITY") != std::string_view::npos)
    return Refused("the answer has a document type declaration");
  pugi::xml_document document;
  // Only the five predefined entities and character references are replaced.
  const pugi::xml_parse_result parsed = document.load_buffer(
      xml.data(), xml.size(), pugi::parse_escapes | pugi::parse_eol, pugi::encoding_utf8);
  if (!parsed) return Refused(std::string("not XML: ") + parsed.description());
  const pugi::xml_node status = FirstElement(document, "status");
  if (!status) return Refused("no status");
  if (std::strcmp(status.child_value(), "OK") != 0)
    return Refused("status " + Shown(status.child_value()));
  const pugi::xml_node result = FirstElement(document, "result");
  std::string countryCode;
  bool haveCode = false, countryFound = false;
  for (pugi::xml_node component = result.first_child(); component && !countryFound;
       component = component.next_sibling()) {
    if (!Named(component, "address_component")) continue;
    for (pugi::xml_node child = component.first_child(); child; child = child.next_sibling()) {
      if (Named(child, "short_name")) {
        countryCode = child.child_value();
        haveCode = true;
      } else if (Named(child, "type") && std::strcmp(child.child_value(), "country") == 0) {
        countryFound = true;
      }
    }
  }
  if (!countryFound || !haveCode) return Refused("no country in the answer");
  if (!IsCountryCode(countryCode)) return Refused("not a country code: " + Shown(countryCode));
  GeocodeReading reading;
  reading.found = true;
  reading.countryCode = std::move(countryCode);
  return reading;
}
