#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace score {

struct Country {
  std::string code;  // two capitals, "FR"
  std::string name;  // "France"
};

// The countries of the world as polygons, read from the Digital Chart of the World file that
// Debian ships for GMT (netCDF-4): for each country XX the variables XX_lon and XX_lat hold
// its points as 16-bit steps between the attributes min and max (value = min + step / scale);
// a point whose longitude step is 65535 starts the next ring. Holes (Lesotho inside South
// Africa) are rings of their own, so a point is in a country when an odd number of its rings
// hold it. State entries (USTX) are skipped.
class CountryBoundaries {
 public:
  // Reads the file and, from the same folder, dcw-countries.txt for the names (the code
  // stands in for a name it does not list); nothing, with the reason, when it cannot.
  static std::unique_ptr<CountryBoundaries> Load(const std::filesystem::path& file,
                                                 std::string* error);

  // The country holding the point, if any; longitudes may be given in -180..180.
  std::optional<Country> Find(double latitude, double longitude) const;

  size_t countries() const { return countries_.size(); }
  size_t points() const { return lon_.size(); }

 private:
  // Points stay in the file's 16-bit steps (a query is turned into its country's steps), and
  // rings are cut into latitude bands, each listing the edges that reach into it, so a
  // lookup tests only the edges near its latitude. Boxes are in steps too.
  struct Ring {
    float minLon, maxLon, minLat, maxLat;
    uint32_t first, count;  // points in lon_ / lat_
    uint32_t firstBand, bands;
    float bandHeight;
  };
  struct Shape {
    Country country;
    double lonMin, lonScale, latMin, latScale;  // degrees = min + step / scale
    double west, east, south, north;            // in degrees
    uint32_t firstRing, rings;
  };

  void AddRing(const std::vector<uint16_t>& lon, const std::vector<uint16_t>& lat);
  bool Holds(const Shape& shape, double latitude, double longitude) const;
  bool RingHolds(const Ring& ring, float latitude, float longitude) const;

  std::vector<Shape> countries_;
  std::vector<Ring> rings_;
  std::vector<uint16_t> lon_, lat_;
  std::vector<uint32_t> bandStart_;  // per band, its first entry in bandEdges_; one more at the end
  std::vector<uint32_t> bandEdges_;  // edge i joins point i and point i + 1 of its ring
};

}  // namespace score
