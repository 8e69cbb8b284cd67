// The field of a chart or a pole search: a published model takes the date
// and height in double, as typed, a fixed-format file their floats, each
// point exactly as Model::evaluate computes it alone; a pole search is
// complete only when it found everything.

#include "engine/field_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/poles.h"
#include "support/program_run.h"

namespace corvane::engine {
namespace {

Model opened(const std::string& relative) {
  base::Result<Model> model = Model::open(testing::sourcePath(relative));
  if (!model) throw std::runtime_error(relative + ": " + model.error().message);
  return std::move(*model);
}

TEST(FieldSource, APublishedModelTakesTheDateAndHeightAsTyped) {
  const FieldSource source(opened("data/published/WMM2025.COF"));
  // 2026.3 and 0.1 km are no floats: their floats lie 3e-5 years and
  // 1.5e-9 km away.
  Point at = Point::of(2026.3, field::CoordinateSystem::geodetic, 0, 0, 0.1);
  base::Result<DatedModel> dated = source.prepare(at);
  ASSERT_TRUE(dated) << dated.error().message;
  EXPECT_EQ(dated->date, 2026.3f);
  EXPECT_EQ(dated->exactDate, 2026.3);
  EXPECT_EQ(dated->height, 0.1f);
  EXPECT_EQ(dated->exactHeight, 0.1);
  EXPECT_EQ(dated->row, 1);
  const Point node = FieldSource::pointAt(*dated, 45.5f, -100.25f);
  EXPECT_EQ(node.date, 2026.3);
  EXPECT_EQ(node.height, 0.1);
  EXPECT_EQ(node.latitude, 45.5);
  EXPECT_EQ(node.single.date, 2026.3f);
  Point alone = Point::of(2026.3, field::CoordinateSystem::geodetic, 45.5, -100.25, 0.1, 1);
  const Evaluation a = source.model().evaluate(node), b = source.model().evaluate(alone);
  for (std::size_t q = 0; q < quantityCount; ++q) EXPECT_EQ(a.precise[q], b.precise[q]) << q;
  // The float date's field differs.
  Point single = alone;
  single.date = 2026.3f;
  EXPECT_NE(source.model().evaluate(single).precise[static_cast<std::size_t>(Quantity::Z)],
            a.precise[static_cast<std::size_t>(Quantity::Z)]);
}

TEST(FieldSource, AFixedFormatFileTakesTheFloats) {
  const FieldSource source(opened("data/wmm2025.dat"));
  base::Result<DatedModel> dated =
      source.prepare(Point::of(2026.3, field::CoordinateSystem::geodetic, 0, 0, 0.1));
  ASSERT_TRUE(dated) << dated.error().message;
  const field::PointResult chart = source.evaluate(*dated, 45.5f, -100.25f);
  const field::PointResult dialog =
      source.model()
          .evaluate(Point::of(2026.3f, field::CoordinateSystem::geodetic, 45.5, -100.25, 0.1f,
                              dated->row))
          .single;
  EXPECT_EQ(std::memcmp(&chart, &dialog, sizeof chart), 0);
}

TEST(FieldSource, ADateTheFileDoesNotCoverIsRefused) {
  const FieldSource source(opened("data/published/WMM2025.COF"));
  // 2030.00005 rounds to the float 2030, the file's last year.
  base::Result<DatedModel> late =
      source.prepare(Point::of(2030.00005, field::CoordinateSystem::geodetic, 0, 0, 0));
  ASSERT_FALSE(late);
  EXPECT_NE(late.error().message.find("2030"), std::string::npos) << late.error().message;
}

// A search is complete only with both dip poles found and every position
// a number: one pole missing is a failure, whichever.
TEST(Poles, CompleteOnlyWithBothDipPolesAndEveryPosition) {
  const FieldSource source(opened("data/wmm2025.dat"));
  base::Result<DatedModel> dated = source.prepare(2027.5f, 0);
  ASSERT_TRUE(dated) << dated.error().message;
  const Poles found = findPoles(source, *dated);
  ASSERT_TRUE(complete(found));
  const double nan = std::nan("");
  struct Case {
    const char* what;
    Poles poles;
  };
  Case cases[] = {{"no north dip pole", found},
                  {"no south dip pole", found},
                  {"no number for the geomagnetic north pole", found},
                  {"no number for the geomagnetic south pole", found}};
  cases[0].poles.northDip.found = false;
  cases[1].poles.southDip.found = false;
  cases[2].poles.northGeomagnetic.latitude = nan;
  cases[3].poles.southGeomagnetic.longitude = nan;
  for (const Case& k : cases) EXPECT_FALSE(complete(k.poles)) << k.what;
}

}  // namespace
}  // namespace corvane::engine
