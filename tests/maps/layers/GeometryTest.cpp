// The geometry classes: boxes that grow with Add, the rebuild on removing a point, the polygon's
// box from its parts, null markers, rectangles that never reorder, and Add without an object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "maps/layers/Geometry.h"

using namespace qv::maps;

namespace {

struct Box {
  double left, top, right, bottom;
};

Box BoxOf(const CPart& p) { return {p.Left(), p.Top(), p.Right(), p.Bottom()}; }
Box BoxOf(const IShape& s) { return {s.Left(), s.Top(), s.Right(), s.Bottom()}; }

void ExpectBox(const Box& got, const Box& want, const std::string& what) {
  EXPECT_EQ(got.left, want.left) << what;
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.right, want.right) << what;
  EXPECT_EQ(got.bottom, want.bottom) << what;
}

std::shared_ptr<CPart> PartOf(std::initializer_list<std::pair<double, double>> points) {
  auto part = std::make_shared<CPart>();
  for (auto [x, y] : points) EXPECT_TRUE(part->Add(std::make_shared<CPoint>(x, y)).ok());
  return part;
}

}  // namespace

TEST(Geometry, PartBoxGrowsWithItsPointsAndIsRebuiltOnRemove) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<double, double>> points;
    int remove;  // 0: none
    Box want;
  };
  const Case cases[] = {
      {"new part", {}, 0, {0, 0, 0, 0}},
      {"one point", {{3, 7}}, 0, {3, 7, 3, 7}},
      {"three points", {{1, 1}, {4, -2}, {2, 5}}, 0, {1, 5, 4, -2}},
      {"a point inside or on a side changes nothing", {{1, 1}, {4, -2}, {2, 5}, {4, 0}, {2, 2}}, 0, {1, 5, 4, -2}},
      {"removing the point that set Right", {{1, 1}, {4, -2}, {2, 5}}, 2, {1, 5, 2, 1}},
      {"removing the only point keeps the box", {{3, 7}}, 1, {3, 7, 3, 7}},
      // A point below and left of the first grows both sides at once.
      {"first point then one beyond two sides", {{0, 0}, {-1, -1}}, 0, {-1, 0, 0, -1}},
  };
  for (const Case& c : cases) {
    auto part = PartOf(c.points);
    if (c.remove) { ASSERT_TRUE(part->Remove(c.remove).ok()) << c.what; }
    ExpectBox(BoxOf(*part), c.want, c.what);
  }
}

TEST(Geometry, PartsShareThePointsTheyAreGiven) {
  auto p = std::make_shared<CPoint>(1, 2);
  CPart part;
  ASSERT_TRUE(part.Add(p).ok());
  p->X = 9;  // moving a point after it was added reaches the part's point, not its box
  EXPECT_EQ(part.Item(1).value()->X, 9);
  EXPECT_EQ(part.Right(), 1);
  int seen = 0;
  for (const auto& q : part) seen += q == p;
  EXPECT_EQ(seen, 1);
}

TEST(Geometry, PolygonBoxComesFromItsParts) {
  auto first = std::make_shared<CPart>();
  first->SetLeft(0), first->SetTop(10), first->SetRight(0), first->SetBottom(10);
  auto second = std::make_shared<CPart>();
  second->SetLeft(-5), second->SetTop(2), second->SetRight(3), second->SetBottom(4);
  CPolygon polygon;
  polygon.SetBox(100, 100, 100, 100);  // a box set by a reader is replaced by the first part's
  ASSERT_TRUE(polygon.Add(first).ok());
  ExpectBox(BoxOf(polygon), {0, 10, 0, 10}, "first part");
  ASSERT_TRUE(polygon.Add(second).ok());
  ExpectBox(BoxOf(polygon), {-5, 10, 3, 4}, "second part");
  ASSERT_TRUE(polygon.Remove(1).ok());
  EXPECT_EQ(polygon.Count(), 1);
  ExpectBox(BoxOf(polygon), {-5, 10, 3, 4}, "a removed part leaves the box");
  EXPECT_EQ(polygon.Item(1).value(), second);
}

TEST(Geometry, NullMarkersAndRectanglesAsStored) {
  CPoint point(2, 3);
  CRect rect;
  CPolygon polygon;
  for (IShape* s : std::initializer_list<IShape*>{&point, &rect, &polygon}) {
    EXPECT_FALSE(s->IsNull());
    s->MakeNull(true);
    EXPECT_TRUE(s->IsNull());
    s->MakeNull(false);
    EXPECT_FALSE(s->IsNull());
  }
  EXPECT_EQ(point.X, 2);
  EXPECT_EQ(point.Y, 3);
  ExpectBox(BoxOf(rect), {0, 0, 0, 0}, "new rectangle");
  rect.MakeXY(1, 9, 4, 2);
  ExpectBox(BoxOf(rect), {1, 9, 4, 2}, "MakeXY");
  rect.Make(CPoint(4, 2), CPoint(1, 9));
  ExpectBox(BoxOf(rect), {4, 2, 1, 9}, "Make does not reorder");
  rect.MakeEmpty();
  ExpectBox(BoxOf(rect), {0, 0, 0, 0}, "MakeEmpty");
}

TEST(Geometry, AddWithoutAnObjectAndPositionsOutOfRangeFail) {
  auto part = PartOf({{1, 1}, {2, 2}});
  const qv::Error e = part->Add(nullptr);
  EXPECT_EQ(e.code, kErrNotAShape);
  EXPECT_EQ(e.procedure, "CPart::Add");
  EXPECT_EQ(e.description, "CPart can only accept objects of type CPoint");
  EXPECT_EQ(part->Count(), 2);
  ExpectBox(BoxOf(*part), {1, 2, 2, 1}, "unchanged");

  CPolygon polygon;
  ASSERT_TRUE(polygon.Add(part).ok());
  const qv::Error p = polygon.Add(nullptr);
  EXPECT_EQ(p.code, -2147221504 + 527);
  EXPECT_EQ(p.procedure, "CPolygon::Add");
  EXPECT_EQ(p.description, "CPolygon Add can only accept objects of type CPart");
  EXPECT_EQ(polygon.Count(), 1);

  EXPECT_EQ(part->Item(0).error().code, qv::kErrSubscript);
  EXPECT_EQ(part->Item(3).error().code, qv::kErrSubscript);
  EXPECT_EQ(part->Remove(3).procedure, "CPart::Remove");
  EXPECT_EQ(polygon.Remove(2).procedure, "C_Polygon::Remove");
  EXPECT_EQ(polygon.Remove(0).code, qv::kErrSubscript);
}

// A part holds points by value and by reference alike: a point given by reference, or handed
// out by Item, is read through that object (moving it moves the part's point, never its box);
// the others are read from the part's array.
TEST(Geometry, PointsByValueAndByReferenceReadAlike) {
  CPart part;
  part.Add(1, 1);
  auto shared = std::make_shared<CPoint>(4, -2);
  ASSERT_TRUE(part.Add(shared).ok());
  part.Add(2, 5);
  ExpectBox(BoxOf(part), {1, 5, 4, -2}, "mixed");
  EXPECT_EQ(part.Coords(), nullptr);  // one point lives in the caller's object
  shared->X = 9;
  std::vector<std::pair<double, double>> seen;
  for (const CPart::Coord c : part.Points()) seen.emplace_back(c.X, c.Y);
  EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{1, 1}, {9, -2}, {2, 5}}));
  part.Item(1).value()->X = 7;  // the part's own point, now shared
  EXPECT_EQ(part.At(0).X, 7);
  EXPECT_EQ(part.Item(1).value(), part.Item(1).value());
  ExpectBox(BoxOf(part), {1, 5, 4, -2}, "moving points changes no box");
  ASSERT_TRUE(part.Remove(2).ok());
  ExpectBox(BoxOf(part), {2, 5, 7, 1}, "rebuilt from the points left");

  CPart values;
  for (auto [x, y] : {std::pair{3.0, 4.0}, {5.0, 6.0}}) values.Add(x, y);
  ASSERT_NE(values.Coords(), nullptr);
  EXPECT_EQ(values.Coords()[1].X, 5);
}

// Points appended together grow the box exactly as the same points added one by one, also for
// coordinates that are not numbers and for a box written out of order before.
TEST(Geometry, AppendedPointsGrowTheBoxAsAddDoes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<CPart::Coord> before, appended;
    bool disorder;  // the box is written Left > Right before the points are appended
  };
  const Case cases[] = {
      {"into an empty part", {}, {{1, 1}, {4, -2}, {2, 5}, {4, 0}, {-3, 2}}, false},
      {"after points", {{0, 0}}, {{-1, -1}, {2, 3}, {1, 1}}, false},
      {"an odd count", {}, {{5, 5}, {6, 7}, {4, 3}}, false},
      {"a first point that is not a number", {}, {{nan, 1}, {2, nan}, {3, 3}}, false},
      {"points that are not numbers", {{1, 1}}, {{nan, nan}, {2, -2}, {nan, 9}}, false},
      {"a box out of order", {{1, 1}}, {{0, 2}, {5, 0}, {3, 3}}, true},
  };
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  for (const Case& c : cases) {
    CPart added, appended;
    for (const CPart::Coord& p : c.before) {
      added.Add(p.X, p.Y);
      appended.Add(p.X, p.Y);
    }
    if (c.disorder)
      for (CPart* part : {&added, &appended}) part->SetLeft(10), part->SetRight(-10);
    for (const CPart::Coord& p : c.appended) added.Add(p.X, p.Y);
    ASSERT_TRUE(appended.AppendFrom(static_cast<int>(c.appended.size()), [&](CPart::Coord* to) {
      std::copy(c.appended.begin(), c.appended.end(), to);
      return true;
    }));
    EXPECT_EQ(appended.Count(), added.Count()) << c.what;
    const Box a = BoxOf(appended), b = BoxOf(added);
    EXPECT_TRUE(same(a.left, b.left) && same(a.top, b.top) && same(a.right, b.right) && same(a.bottom, b.bottom))
        << c.what << ": " << a.left << " " << a.top << " " << a.right << " " << a.bottom << " against " << b.left
        << " " << b.top << " " << b.right << " " << b.bottom;
  }
  CPart refused;
  refused.Add(1, 2);
  EXPECT_FALSE(refused.AppendFrom(3, [](CPart::Coord*) { return false; }));
  EXPECT_EQ(refused.Count(), 1);
}
