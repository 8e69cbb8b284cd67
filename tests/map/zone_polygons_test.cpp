// The zones of a grid as polygons of places, on grids of rings round a
// centre (a target: a disc, then rings, each with its hole): every hole
// inside its exterior, and the polygons covering exactly the places where
// the values are at least the level, for targets in the middle of the
// map, across the antimeridian and round a geographic pole, on the world
// and on a polar view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/geojson.h"
#include "chart/view.h"

namespace corvane::chart {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double radians = pi / 180;

// Degrees of arc between two places.
double arc(double lat1, double lon1, double lat2, double lon2) {
  double c =
      std::sin(lat1 * radians) * std::sin(lat2 * radians) +
      std::cos(lat1 * radians) * std::cos(lat2 * radians) * std::cos((lon2 - lon1) * radians);
  return std::acos(std::clamp(c, -1.0, 1.0)) / radians;
}

bool insideRing(double lat, double lon, const std::vector<GeoPoint>& ring) {
  bool inside = false;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const GeoPoint &a = ring[i], &b = ring[i + 1];
    if ((a.latitude > lat) != (b.latitude > lat) &&
        lon < a.longitude +
                  (lat - a.latitude) / (b.latitude - a.latitude) * (b.longitude - a.longitude)) {
      inside = !inside;
    }
  }
  return inside;
}

double signedArea(const std::vector<GeoPoint>& ring) {
  double area = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    area += ring[i].longitude * ring[i + 1].latitude - ring[i + 1].longitude * ring[i].latitude;
  }
  return area / 2;
}

struct Target {
  std::string view;
  double latitude, longitude;  // its centre
  double resolution;
};

TEST(ZonePolygons, RingsRoundACentreAreNestedAndCoverTheirRegion) {
  const Target targets[] = {
      {"world", 0, 0, 2},      {"world", 10, 178, 2},     {"world", 80, 30, 2},
      {"north", 86, 100, 0.5}, {"south", -70, -170, 0.5},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.view + " round " + std::to_string(t.latitude) + ", " +
                 std::to_string(t.longitude));
    base::Result<ViewBox> box = parseView(t.view);
    ASSERT_TRUE(box);
    View view(*box, t.resolution);
    // High within 5 degrees of the centre, then between 15 and 25, 35
    // and 45, ...: level 0 is crossed every 10 degrees.
    auto value = [&](double lat, double lon) {
      return std::cos(pi * arc(lat, lon, t.latitude, t.longitude) / 10);
    };
    LevelTracer tracer(view.columns(), view.rows(), false, {0});
    std::vector<double> row;
    for (int r = 0; r < view.rows(); ++r) {
      row.clear();
      for (int c = 0; c < view.columns(); ++c) {
        GeoPoint p = view.node(c, r);
        row.push_back(value(p.latitude, p.longitude));
      }
      tracer.addRow(row);
    }
    std::vector<Polygon> polygons = zonePolygons(view, tracer.shape(), tracer.lines(0, nullptr));
    size_t holes = 0;
    // Every position bounds the region: on the level, where the region
    // meets the grid's border or the antimeridian within it.
    size_t off = 0;
    auto expectBounding = [&](const std::vector<GeoPoint>& ring) {
      for (const GeoPoint& p : ring) {
        double v = value(p.latitude, p.longitude);
        if (v < -0.03 && ++off <= 5) {
          ADD_FAILURE() << "(" << p.latitude << ", " << p.longitude << ") with " << v;
        }
      }
    };
    for (const Polygon& polygon : polygons) {
      ASSERT_GE(polygon.exterior.size(), 4u);
      EXPECT_GT(signedArea(polygon.exterior), 0);
      expectBounding(polygon.exterior);
      for (const auto& hole : polygon.holes) expectBounding(hole);
      for (const auto& hole : polygon.holes) {
        ++holes;
        EXPECT_LT(signedArea(hole), 0);
        for (const GeoPoint& p : hole) {
          EXPECT_TRUE(insideRing(p.latitude, p.longitude, polygon.exterior));
        }
      }
    }
    if (t.view == "world" && t.latitude == 0) {
      EXPECT_GE(holes, 4u);  // at 15, 35, 55 and 75 degrees
    }
    size_t wrong = 0, sampled = 0;
    for (double lat = -89.3; lat < 90; lat += 1.1) {
      if (!view.contains(lat, 0)) continue;
      for (double lon = -179.7; lon < 180; lon += 1.3) {
        double v = value(lat, lon);
        // The grid's straight segments stand off the true rings near them.
        if (std::abs(v) < 0.4) continue;
        bool in = false;
        for (const Polygon& polygon : polygons) {
          if (!insideRing(lat, lon, polygon.exterior)) continue;
          bool inHole = false;
          for (const auto& hole : polygon.holes) inHole = inHole || insideRing(lat, lon, hole);
          in = in || !inHole;
        }
        ++sampled;
        if (in != (v >= 0) && ++wrong <= 5) {
          ADD_FAILURE() << "(" << lat << ", " << lon << ") with " << v << " is "
                        << (in ? "inside" : "outside");
        }
      }
    }
    EXPECT_GT(sampled, 1000u);
  }
}

}  // namespace
}  // namespace corvane::chart
