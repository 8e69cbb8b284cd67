/*
 * Turns a parsed coefficient table into intervals of dates, each a field at its start and a yearly
 * change, and evaluates them at places and dates. The constructor brings both file layouts to this
 * one form and prepares the terms of the sums, so that evaluation need not know the layout. Each
 * evaluation picks the interval by date, sums field and change in the geocentric frame, turns both
 * into the frame of the place and adds the years since the start times the change. Points, circles
 * and series differ in which steps they form once and keep.
 */
#include "engine/published/published_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "engine/published/portable_math.h"

namespace corvane::engine::published {

namespace {

constexpr double degree = std::numbers::pi / 180;
constexpr double minutesPerRadian = 60 / degree;

/// The interval of a date among intervals that start at `starts`
/// (increasing): the last one starting at or before it, the first for a
/// date before them all.
template <class Intervals>
size_t intervalIndex(const Intervals& intervals, double date) {
  // The search finds the first start after the date, so the one before it is wanted: with starts
  // 2015, 2020 and 2025, the date 2020 gives position 2 and so index 1.
  auto after = std::upper_bound(intervals.begin(), intervals.end(), date,
                                [](double d, const auto& i) { return d < i.start; });
  return after == intervals.begin() ? 0 : static_cast<size_t>(after - intervals.begin()) - 1;
}

std::string compactName(const std::string& name) {
  std::string compact;
  for (char c : name)
    if (c != ' ' && c != '-') compact += c;
  return compact;
}

/// The geocentric vector turned into the geodetic frame of the place.
FieldAndChange turned(const SphericalVector& field, const SphericalVector& change,
                      const GeocentricPlace& place) {
  // A rotation about the east axis, so east passes unchanged; the place does not move, so the
  // yearly change turns by the same angle as the field.
  const double c = place.cosTurn, s = place.sinTurn;
  return {field.north * c - field.down * s,   field.east,  field.north * s + field.down * c,
          change.north * c - change.down * s, change.east, change.north * s + change.down * c};
}

/// The field at `years` from the interval's start, and its rates.
FieldAndChange dated(FieldAndChange v, double years) {
  v.x += years * v.dx;
  v.y += years * v.dy;
  v.z += years * v.dz;
  return v;
}

}  // namespace

void cosSinDegrees(double degrees, double& cosine, double& sine) {
  // Reduced to [-45, 45] around a multiple of 90, which is then exact.
  // Within a half turn the remainder is the angle itself (the library's
  // call is slow).
  double r = std::fabs(degrees) <= 180 ? degrees : std::remainder(degrees, 360.0);
  // For 135 degrees, 135 / 90 rounds to 2, r is -45 degrees, and case 2 gives the cosine -cos(-45)
  // and the sine -sin(-45), about -0.707 and 0.707.
  double quarter = std::round(r / 90);
  r = (r - 90 * quarter) * degree;
  double s = portable::sinQuarter(r), c = portable::cosQuarter(r);
  // The two low bits also bring negative quarters into 0 to 3: -90 degrees has quarter -1, which
  // is case 3 and gives 0 and -1.
  switch (static_cast<int>(quarter) & 3) {
    case 0:
      cosine = c;
      sine = s;
      break;
    case 1:
      cosine = -s;
      sine = c;
      break;
    case 2:
      cosine = -c;
      sine = -s;
      break;
    default:
      cosine = s;
      sine = -c;
      break;
  }
  // -0 and +0 alike, so that the results do not depend on the sign of a zero.
  cosine += 0.0;
  sine += 0.0;
}

GeocentricPlace geocentricPlace(double latitude, double heightKm) {
  double cosLat, sinLat;
  cosSinDegrees(latitude, cosLat, sinLat);
  constexpr double e2 = wgs84Flattening * (2 - wgs84Flattening);
  double normal = wgs84Radius / std::sqrt(1 - e2 * sinLat * sinLat);
  double rho = (normal + heightKm) * cosLat;
  double z = (normal * (1 - e2) + heightKm) * sinLat;
  double r = portable::hypot(rho, z);
  GeocentricPlace place;
  place.circle = {z / r, rho / r, referenceRadius / r};
  // The geocentric latitude less the geodetic one.
  place.cosTurn = place.circle.u * cosLat + place.circle.t * sinLat;
  // Sine of the difference of the two latitudes, by the subtraction formula and so without an arc
  // tangent. At 45 degrees and height 0 the geocentric latitude is about 0.19 degrees smaller, so
  // this is about -0.0034; at the equator and the poles it is 0.
  place.sinTurn = place.circle.t * cosLat - place.circle.u * sinLat;
  return place;
}

GeocentricPlace sphericalPlace(double latitude, double radiusKm) {
  double cosLat, sinLat;
  cosSinDegrees(latitude, cosLat, sinLat);
  // The turn keeps its defaults, cosine 1 and sine 0, so turned() leaves the vector in the
  // geocentric frame.
  GeocentricPlace place;
  place.circle = {sinLat, cosLat, referenceRadius / radiusKm};
  return place;
}

PublishedElements elementsOf(const FieldAndChange& v) {
  PublishedElements e;
  e.x = v.x;
  e.y = v.y;
  e.z = v.z;
  e.dx = v.dx;
  e.dy = v.dy;
  e.dz = v.dz;
  double h2 = v.x * v.x + v.y * v.y;
  e.h = std::sqrt(h2);
  e.f = std::sqrt(h2 + v.z * v.z);
  e.d = portable::atan2(v.y, v.x) / degree;
  e.i = portable::atan2(v.z, e.h) / degree;
  // The divisions need H above 0; at H = 0 the rates dh and dd keep their default 0, and di below
  // comes out 0 as well.
  if (e.h > 0) {
    e.dh = (v.x * v.dx + v.y * v.dy) / e.h;
    // With X = 20000, Y = 0 and dY = 20, this is 0.001 radians, about 3.44 minutes of arc per
    // year.
    e.dd = (v.x * v.dy - v.y * v.dx) / h2 * minutesPerRadian;
  }
  if (e.f > 0) {
    e.df = (v.x * v.dx + v.y * v.dy + v.z * v.dz) / e.f;
    // Uses dh, so the block for H must come first.
    e.di = (e.h * v.dz - v.z * e.dh) / (e.f * e.f) * minutesPerRadian;
  }
  return e;
}

PlacedPoint placedPoint(double date, const GeocentricPlace& place, double longitude) {
  PlacedPoint p{date, place};
  cosSinDegrees(longitude, p.cosLon, p.sinLon);
  return p;
}

int pointLanes() { return wideRegisters() ? 4 : 2; }

std::span<double> PointWork::power(std::size_t count) {
  if (count <= local_.size()) return {local_.data(), count};
  // Grows and is never shrunk, so later calls reuse it; a larger request may move it, which ends
  // the spans handed out before.
  if (heap_.size() < count) heap_.resize(count);
  return {heap_.data(), count};
}

FieldAndChange PublishedCircle::at(double longitude) const {
  double c, s;
  cosSinDegrees(longitude, c, s);
  // The turn comes before the date here, in the group form and in the model's point and series
  // paths: another order would round differently and break the equality of bits between them.
  return dated(turned(field_.at(c, s), change_.at(c, s), place_), years_);
}

void PublishedCircle::at(std::span<const double> longitudes, std::span<FieldAndChange> out) const {
  const std::size_t width = static_cast<std::size_t>(pointLanes());
  std::array<double, mostLanes> c, s;
  std::array<SphericalVector, mostLanes> field, change;
  for (std::size_t i = 0; i < longitudes.size(); i += width) {
    const int count = static_cast<int>(std::min(width, longitudes.size() - i));
    for (int k = 0; k < count; ++k) cosSinDegrees(longitudes[i + k], c[k], s[k]);
    field_.at(c.data(), s.data(), count, field.data());
    change_.at(c.data(), s.data(), count, change.data());
    for (int k = 0; k < count; ++k) out[i + k] = dated(turned(field[k], change[k], place_), years_);
  }
}

FieldAndChange PublishedSeries::at(double date) const {
  const Interval& interval = intervals_[intervalIndex(intervals_, date)];
  return dated(interval.atStart, date - interval.start);
}

base::Result<PublishedModel> PublishedModel::read(std::string_view bytes) {
  auto table = readPublishedTable(bytes);
  if (!table) return table.error();
  return PublishedModel(std::move(*table));
}

PublishedModel::PublishedModel(PublishedTable table)
    : name_(compactName(table.name)),
      layout_(table.layout),
      statedDegree_(table.degree),
      epochs_(table.epochs) {
  // A COF table holds the field and its yearly rates as two sets, which serve as they are, while
  // an SHC table holds a field for each epoch.
  if (table.layout == Layout::cof) {
    double epoch = table.epochs.front();
    intervals_.push_back({epoch,
                          epoch + cofValidYears,
                          std::move(table.sets[0]),
                          std::move(table.sets[1]),
                          0,
                          0,
                          {},
                          {}});
  } else if (table.sets.size() == 1) {
    // One epoch gives no rate, so the change is all zeros and the interval has no length: covers()
    // accepts that date alone, and any other date gets the same field.
    double epoch = table.epochs.front();
    intervals_.push_back(
        {epoch, epoch, std::move(table.sets[0]), GaussSet(table.degree), 0, 0, {}, {}});
  } else {
    // Each set moves into its interval once the change towards it is
    // formed, so that the table is not held twice.
    for (size_t i = 0; i + 1 < table.sets.size(); ++i) {
      GaussSet &from = table.sets[i], &to = table.sets[i + 1];
      // Above 0, since the reader refuses epochs that do not increase. A coefficient going from
      // 100 to 110 between 2015 and 2020 changes by 2 a year.
      double years = table.epochs[i + 1] - table.epochs[i];
      GaussSet change(table.degree);
      for (size_t k = 0; k < from.g.size(); ++k) {
        change.g[k] = (to.g[k] - from.g[k]) / years;
        change.h[k] = (to.h[k] - from.h[k]) / years;
      }
      intervals_.push_back(
          {table.epochs[i], table.epochs[i + 1], std::move(from), std::move(change), 0, 0, {}, {}});
    }
  }
  for (Interval& interval : intervals_) {
    interval.fieldDegree = interval.field.usedDegree();
    interval.changeDegree = interval.change.usedDegree();
    fieldDegree_ = std::max(fieldDegree_, interval.fieldDegree);
    changeDegree_ = std::max(changeDegree_, interval.changeDegree);
  }
  // One set of factors serves all the intervals, so the loop above must first have found the
  // highest degree in use.
  const LegendreFactors factors(std::max(fieldDegree_, changeDegree_));
  for (Interval& interval : intervals_) {
    interval.fieldTerms = SumTerms(interval.field, interval.fieldDegree, factors);
    interval.changeTerms = SumTerms(interval.change, interval.changeDegree, factors);
  }
}

std::uint64_t PublishedModel::coefficientDigest() const {
  std::uint64_t digest = 14695981039346656037u;
  auto add = [&digest](double value) {
    // +0 and -0 alike: both read as the same coefficient.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value + 0.0);
    // Bytes are taken by shifts, lowest first, so the digest does not depend on the machine's byte
    // order.
    for (int byte = 0; byte < 8; ++byte) {
      digest ^= (bits >> (8 * byte)) & 0xff;
      digest *= 1099511628211u;
    }
  };
  for (double epoch : epochs_) add(epoch);
  for (const Interval& interval : intervals_) {
    for (const GaussSet* set : {&interval.field, &interval.change}) {
      for (std::size_t k = 0; k < set->g.size(); ++k) {
        add(set->g[k]);
        add(set->h[k]);
      }
    }
  }
  return digest;
}

const PublishedModel::Interval& PublishedModel::intervalOf(double date) const {
  return intervals_[intervalIndex(intervals_, date)];
}

double PublishedModel::predictedFrom() const {
  if (layout_ == Layout::cof || intervals_.size() > 1) return intervals_.back().start;
  return intervals_.back().end;
}

bool PublishedModel::predicts(double date) const {
  if (layout_ == Layout::cof) return date > intervals_.back().start;
  // The start itself is not yet a prediction: with epochs 2020, 2025 and 2030, the date 2025.0
  // gives false and 2025.1 true.
  return intervals_.size() > 1 && date > intervals_.back().start;
}

std::array<double, 3> PublishedModel::dipole(double date) const {
  const Interval& interval = intervalOf(date);
  double years = date - interval.start;
  auto at = [&](double field, double change) { return field + years * change; };
  // Both sets are of the file's degree, at least 1 (the reader refuses less).
  const GaussSet &f = interval.field, &c = interval.change;
  return {at(f.gOf(1, 0), c.gOf(1, 0)), at(f.gOf(1, 1), c.gOf(1, 1)), at(f.hOf(1, 1), c.hOf(1, 1))};
}

PublishedCircle PublishedModel::circle(double date, double latitude, double heightKm) const {
  return circle(date, geocentricPlace(latitude, heightKm));
}

PublishedCircle PublishedModel::circle(double date, const GeocentricPlace& place) const {
  const Interval& interval = intervalOf(date);
  PublishedCircle circle;
  circle.place_ = place;
  circle.field_ = OrderSums(interval.fieldTerms, circle.place_.circle);
  circle.change_ = OrderSums(interval.changeTerms, circle.place_.circle);
  circle.years_ = date - interval.start;
  return circle;
}

FieldAndChange PublishedModel::at(double date, double latitude, double longitude,
                                  double heightKm) const {
  const PlacedPoint point = placedPoint(date, geocentricPlace(latitude, heightKm), longitude);
  FieldAndChange v;
  // The same path as for many points, with one lane; the sort is skipped for one point, so its
  // vectors stay empty.
  PointWork work;
  at({&point, 1}, {&v, 1}, work, 1);
  return v;
}

void PublishedModel::at(std::span<const PlacedPoint> points, std::span<FieldAndChange> out,
                        PointWork& work, int lanes) const {
  const std::size_t count = points.size();
  auto same = [](std::size_t i) { return i; };
  if (intervals_.size() == 1 || count == 1) {
    if (count > 0) atInterval(intervalOf(points[0].date), points, out, work, lanes, same, 0, count);
    return;
  }
  // The points of each interval together (a counting sort), so that the
  // lanes of a group share its coefficients.
  work.interval_.resize(count);
  // Counts go one place further on, so that the running sum turns them into starts. Points in
  // intervals 2, 0, 2, 1 of three give 0, 1, 1, 2, summed 0, 1, 2, 4; placing them makes the order
  // 1, 3, 0, 2 and leaves 1, 2, 4 as the ends.
  work.starts_.assign(intervals_.size() + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    work.interval_[i] = static_cast<std::uint32_t>(intervalIndex(intervals_, points[i].date));
    ++work.starts_[work.interval_[i] + 1];
  }
  for (std::size_t k = 1; k < work.starts_.size(); ++k) work.starts_[k] += work.starts_[k - 1];
  work.order_.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    work.order_[work.starts_[work.interval_[i]]++] = static_cast<std::uint32_t>(i);
  // Each start has moved to the next interval's.
  std::uint32_t first = 0;
  for (std::size_t k = 0; k < intervals_.size(); ++k) {
    const std::uint32_t end = work.starts_[k];
    auto sorted = [&work](std::size_t i) -> std::size_t { return work.order_[i]; };
    atInterval(intervals_[k], points, out, work, lanes, sorted, first, end);
    first = end;
  }
}

template <class Which>
void PublishedModel::atInterval(const Interval& interval, std::span<const PlacedPoint> points,
                                std::span<FieldAndChange> out, PointWork& work, int lanes,
                                Which which, std::size_t first, std::size_t end) const {
  const int top = std::max(interval.fieldDegree, interval.changeDegree);
  const std::size_t width = static_cast<std::size_t>(lanes);
  // Taken once for the larger of the two degrees and used again for each group; lanes must be from
  // 1 to mostLanes, the size of the arrays below.
  std::span<double> power = work.power((static_cast<std::size_t>(top) + 1) * width);
  for (std::size_t i = first; i < end; i += width) {
    // A group short of lanes repeats its last point.
    const std::size_t used = std::min(width, end - i);
    std::array<CirclePlace, mostLanes> places;
    std::array<double, mostLanes> c, s;
    for (std::size_t k = 0; k < width; ++k) {
      const PlacedPoint& p = points[which(i + std::min(k, used - 1))];
      places[k] = p.place.circle;
      c[k] = p.cosLon;
      s[k] = p.sinLon;
    }
    const std::span<const CirclePlace> lanePlaces(places.data(), width);
    powersOf(lanePlaces, top, power);
    std::array<SphericalVector, mostLanes> field, change;
    sumsAt(interval.fieldTerms, interval.changeTerms, lanePlaces, c.data(), s.data(), power,
           field.data(), change.data());
    // Repeated lanes are not written; each result goes to its point's own position, whatever the
    // order of the sort, with that point's date and turn.
    for (std::size_t k = 0; k < used; ++k) {
      const std::size_t at = which(i + k);
      out[at] =
          dated(turned(field[k], change[k], points[at].place), points[at].date - interval.start);
    }
  }
}

PublishedSeries PublishedModel::series(double latitude, double longitude, double heightKm) const {
  return series(geocentricPlace(latitude, heightKm), longitude);
}

PublishedSeries PublishedModel::series(const GeocentricPlace& place, double longitude) const {
  PublishedSeries series;
  double c, s;
  cosSinDegrees(longitude, c, s);
  // Every interval is summed, as the dates come later; what is kept is plain numbers, so a series
  // does not need its model afterwards.
  for (const Interval& interval : intervals_) {
    OrderSums field(interval.fieldTerms, place.circle);
    OrderSums change(interval.changeTerms, place.circle);
    series.intervals_.push_back({interval.start, turned(field.at(c, s), change.at(c, s), place)});
  }
  return series;
}

}  // namespace corvane::engine::published
