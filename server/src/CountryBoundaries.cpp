/*
 * Turns a netCDF file of country outlines into polygons in memory and answers which country holds
 * a point. Load walks the file's variables, reads a longitude and latitude axis for each
 * two-letter code, cuts the points into rings and passes them to AddRing, which appends to arrays
 * shared by all countries and sorts each ring's edges into latitude bands. Find then narrows the
 * search from the country's box to the ring's box to one band of edges. The arrays refer to each
 * other by index, so rings, bands and edges have to be appended together and in order.
 */
#include "CountryBoundaries.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace score {

namespace {

constexpr unsigned short kRingMark = 65535;
constexpr size_t kMostPoints = 8'000'000;  // of one country; the largest has under a million
constexpr uint32_t kEdgesPerBand = 64;

// The code -> name list beside the boundaries: "EU FR France" a line, '#' a comment.
std::map<std::string, std::string> ReadNames(const std::filesystem::path& file) {
  // If the list cannot be opened the loop never runs and the map stays empty; Load then uses the
  // codes as names.
  std::map<std::string, std::string> names;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string continent, code, name;
    if (!(words >> continent >> code)) continue;
    // The rest of the line is the name, inner spaces included: "AF ZA South Africa" gives ZA the
    // name "South Africa". A code listed twice keeps its last name.
    std::getline(words >> std::ws, name);
    if (code.size() == 2 && !name.empty()) names[code] = name;
  }
  return names;
}

// The casts matter because isupper is undefined for negative values, which a plain char above 127
// can have.
bool IsCountryCode(const std::string& text) {
  return text.size() == 2 && std::isupper(static_cast<unsigned char>(text[0])) &&
         std::isupper(static_cast<unsigned char>(text[1]));
}

// One coordinate variable: its steps and how to turn them into degrees.
struct Axis {
  std::vector<unsigned short> steps;
  // The scale is in steps per degree: with min 10 and scale 100, step 250 is 12.5 degrees.
  double min = 0, scale = 1;
};

bool ReadAxis(int file, const std::string& name, Axis& axis, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = name + ": " + why;
    return false;
  };
  int var = 0, dims = 0, dim = 0;
  size_t length = 0;
  if (nc_inq_varid(file, name.c_str(), &var) != NC_NOERR) return fail("missing");
  if (nc_inq_varndims(file, var, &dims) != NC_NOERR || dims != 1) return fail("not a list");
  if (nc_inq_vardimid(file, var, &dim) != NC_NOERR || nc_inq_dimlen(file, dim, &length) != NC_NOERR)
    return fail("no length");
  // Checked before the resize below, so a damaged length cannot ask for a huge allocation.
  if (length == 0 || length > kMostPoints) return fail("too many points");
  double max = 0;
  if (nc_get_att_double(file, var, "min", &axis.min) != NC_NOERR ||
      nc_get_att_double(file, var, "max", &max) != NC_NOERR ||
      nc_get_att_double(file, var, "scale", &axis.scale) != NC_NOERR)
    return fail("no min, max or scale");
  // Load divides by the scale, so zero, negative and non-finite values have to stop here; max is
  // only checked, not kept.
  if (!std::isfinite(axis.min) || !std::isfinite(max) || !std::isfinite(axis.scale) ||
      axis.scale <= 0 || max < axis.min)
    return fail("bad min, max or scale");
  axis.steps.resize(length);
  if (const int status = nc_get_var_ushort(file, var, axis.steps.data()); status != NC_NOERR)
    return fail(nc_strerror(status));
  return true;
}

}  // namespace

std::unique_ptr<CountryBoundaries> CountryBoundaries::Load(const std::filesystem::path& path,
                                                           std::string* error) {
  int file = 0;
  if (const int status = nc_open(path.c_str(), NC_NOWRITE, &file); status != NC_NOERR) {
    if (error) *error = path.string() + ": " + nc_strerror(status);
    return nullptr;
  }
  const auto names = ReadNames(path.parent_path() / "dcw-countries.txt");
  auto boundaries = std::unique_ptr<CountryBoundaries>(new CountryBoundaries());
  int variables = 0;
  nc_inq_nvars(file, &variables);
  char name[NC_MAX_NAME + 1];
  Axis lon, lat;
  std::vector<uint16_t> ringLon, ringLat;
  for (int var = 0; var < variables; ++var) {
    if (nc_inq_varname(file, var, name) != NC_NOERR) continue;
    const std::string varName = name;
    // Six characters ending in "_lon" leave exactly two for the code, so "USTX_lon" with its eight
    // is passed over.
    if (varName.size() != 6 || !varName.ends_with("_lon")) continue;
    const std::string code = varName.substr(0, 2);
    if (!IsCountryCode(code)) continue;
    if (!ReadAxis(file, code + "_lon", lon, error) || !ReadAxis(file, code + "_lat", lat, error) ||
        lon.steps.size() != lat.steps.size()) {
      if (error && lon.steps.size() != lat.steps.size()) *error = code + ": lengths differ";
      nc_close(file);
      return nullptr;
    }
    Shape shape;
    const auto named = names.find(code);
    shape.country = {code, named != names.end() ? named->second : code};
    shape.lonMin = lon.min;
    shape.lonScale = lon.scale;
    shape.latMin = lat.min;
    shape.latScale = lat.scale;
    shape.firstRing = static_cast<uint32_t>(boundaries->rings_.size());
    // Fewer than three points enclose no area, so such a ring is dropped; this also absorbs the
    // empty ring between two marks in a row.
    auto closeRing = [&] {
      if (ringLon.size() >= 3) boundaries->AddRing(ringLon, ringLat);
      ringLon.clear();
      ringLat.clear();
    };
    for (size_t i = 0; i < lon.steps.size(); ++i) {
      // The marking point only separates: neither its longitude nor its latitude is stored.
      if (lon.steps[i] == kRingMark) {
        closeRing();
        continue;
      }
      ringLon.push_back(lon.steps[i]);
      ringLat.push_back(lat.steps[i]);
    }
    // No mark has to follow the last ring, so it is closed here.
    closeRing();
    shape.rings = static_cast<uint32_t>(boundaries->rings_.size()) - shape.firstRing;
    // Nothing was appended for this country, so skipping it leaves no gap in the ring numbering.
    if (shape.rings == 0) continue;
    // The rings' boxes are in steps; their union is turned into degrees below because Holds
    // compares it with the query before converting anything.
    float minLon = INFINITY, maxLon = -INFINITY, minLat = INFINITY, maxLat = -INFINITY;
    for (uint32_t r = shape.firstRing; r < shape.firstRing + shape.rings; ++r) {
      const Ring& ring = boundaries->rings_[r];
      minLon = std::min(minLon, ring.minLon);
      maxLon = std::max(maxLon, ring.maxLon);
      minLat = std::min(minLat, ring.minLat);
      maxLat = std::max(maxLat, ring.maxLat);
    }
    shape.west = lon.min + minLon / lon.scale;
    shape.east = lon.min + maxLon / lon.scale;
    shape.south = lat.min + minLat / lat.scale;
    shape.north = lat.min + maxLat / lat.scale;
    boundaries->countries_.push_back(std::move(shape));
  }
  nc_close(file);
  for (auto* list : {&boundaries->lon_, &boundaries->lat_}) list->shrink_to_fit();
  boundaries->bandEdges_.shrink_to_fit();
  if (boundaries->countries_.empty()) {
    if (error) *error = path.string() + ": no country boundaries in it";
    return nullptr;
  }
  return boundaries;
}

void CountryBoundaries::AddRing(const std::vector<uint16_t>& lon,
                                const std::vector<uint16_t>& lat) {
  Ring ring{};
  ring.first = static_cast<uint32_t>(lon_.size());
  ring.count = static_cast<uint32_t>(lon.size());
  ring.minLon = *std::min_element(lon.begin(), lon.end());
  ring.maxLon = *std::max_element(lon.begin(), lon.end());
  ring.minLat = *std::min_element(lat.begin(), lat.end());
  ring.maxLat = *std::max_element(lat.begin(), lat.end());
  lon_.insert(lon_.end(), lon.begin(), lon.end());
  lat_.insert(lat_.end(), lat.begin(), lat.end());

  // A ring of 200 points gets 200 / 64 = 3 bands, and a small one gets a single band.
  ring.bands = std::max<uint32_t>(1, ring.count / kEdgesPerBand);
  const float height = ring.maxLat - ring.minLat;
  // A ring with no height would give zero here and a division by zero in bandOf and RingHolds.
  ring.bandHeight = height > 0 ? height / static_cast<float>(ring.bands) : 1.0f;
  // The clamp is for the top edge: with minLat 100, maxLat 400 and 3 bands of height 100, latitude
  // 400 computes band 3 and is put in band 2.
  auto bandOf = [&](float latitude) {
    const auto band = static_cast<long>((latitude - ring.minLat) / ring.bandHeight);
    return static_cast<uint32_t>(std::clamp<long>(band, 0, ring.bands - 1));
  };
  // Counted first, then filled, so every band's edges sit together.
  std::vector<uint32_t> counts(ring.bands, 0);
  // An edge is visited once for each band it touches: in that ring, one from 150 to 320 goes into
  // bands 0, 1 and 2. The modulo joins the last point to the first.
  auto forEachEdge = [&](auto&& visit) {
    for (uint32_t i = 0; i < ring.count; ++i) {
      const float a = lat[i], b = lat[(i + 1) % ring.count];  // in steps
      for (uint32_t band = bandOf(std::min(a, b)); band <= bandOf(std::max(a, b)); ++band)
        visit(band, i);
    }
  };
  forEachEdge([&](uint32_t band, uint32_t) { ++counts[band]; });
  ring.firstBand = static_cast<uint32_t>(bandStart_.size());
  auto next = static_cast<uint32_t>(bandEdges_.size());
  std::vector<uint32_t> fill(ring.bands);
  // Turns counts into start positions: counts 2 and 3 with 10 edges already stored give starts 10
  // and 12, and a new size of 15. A copy in fill moves on during the second pass while bandStart_
  // keeps the start.
  for (uint32_t band = 0; band < ring.bands; ++band) {
    bandStart_.push_back(next);
    fill[band] = next;
    next += counts[band];
  }
  bandEdges_.resize(next);
  forEachEdge([&](uint32_t band, uint32_t edge) { bandEdges_[fill[band]++] = edge; });
  rings_.push_back(ring);
}

bool CountryBoundaries::RingHolds(const Ring& ring, float latitude, float longitude) const {
  if (latitude < ring.minLat || latitude > ring.maxLat || longitude < ring.minLon ||
      longitude > ring.maxLon)
    return false;
  // Has to match bandOf in AddRing, or the edges near this latitude would be looked for in the
  // wrong band. The box test above keeps the difference from being negative.
  const auto band = std::min<uint32_t>(
      ring.bands - 1, static_cast<uint32_t>((latitude - ring.minLat) / ring.bandHeight));
  const uint32_t from = bandStart_[ring.firstBand + band];
  // A band ends where the next one starts, even when that belongs to the next ring; the very last
  // band ends with the edge list.
  const uint32_t to = ring.firstBand + band + 1 < bandStart_.size()
                          ? bandStart_[ring.firstBand + band + 1]
                          : static_cast<uint32_t>(bandEdges_.size());
  const uint16_t* lon = lon_.data() + ring.first;
  const uint16_t* lat = lat_.data() + ring.first;
  bool inside = false;
  // Even-odd: count the edges a ray from the point towards the east crosses.
  for (uint32_t k = from; k < to; ++k) {
    const uint32_t i = bandEdges_[k];
    const uint32_t j = i + 1 == ring.count ? 0 : i + 1;
    // An end exactly at the latitude counts as below, so a corner shared by two edges is not
    // counted twice. Level edges are skipped too, which keeps the division below from being by
    // zero.
    if ((lat[i] > latitude) == (lat[j] > latitude)) continue;
    // For an edge from (lon 10, lat 0) to (20, 10) and latitude 5 this gives 10 + 5 * 10 / 10 =
    // 15, so a point at longitude 12 crosses it and one at 17 does not.
    const float crossing = static_cast<float>(lon[i]) + (latitude - static_cast<float>(lat[i])) *
                                                            static_cast<float>(lon[j] - lon[i]) /
                                                            static_cast<float>(lat[j] - lat[i]);
    if (longitude < crossing) inside = !inside;
  }
  return inside;
}

bool CountryBoundaries::Holds(const Shape& shape, double latitude, double longitude) const {
  if (latitude < shape.south || latitude > shape.north || longitude < shape.west ||
      longitude > shape.east)
    return false;
  const auto stepLat = static_cast<float>((latitude - shape.latMin) * shape.latScale);
  const auto stepLon = static_cast<float>((longitude - shape.lonMin) * shape.lonScale);
  // Toggling gives the odd-even answer whatever order the rings come in.
  bool inside = false;
  for (uint32_t r = shape.firstRing; r < shape.firstRing + shape.rings; ++r)
    if (RingHolds(rings_[r], stepLat, stepLon)) inside = !inside;
  return inside;
}

std::optional<Country> CountryBoundaries::Find(double latitude, double longitude) const {
  // Some countries are drawn east of 180 degrees (0..360), others across -180.
  for (const double shift : {0.0, 360.0, -360.0}) {
    for (const Shape& shape : countries_)
      if (Holds(shape, latitude, longitude + shift)) return shape.country;
  }
  return std::nullopt;
}

}  // namespace score
