// The geometry classes: boxes that grow with Add, the rebuild on removing a point, the polygon's
// box from its parts, null markers, rectangles that never reorder, and Add without an object.
#include <gtest/gtest.h>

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
