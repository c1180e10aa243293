#include "maps/layers/Geometry.h"

namespace qv::maps {

namespace {

Error OutOfRange(const QString& where) { return Error(kErrSubscript, QStringLiteral("Subscript out of range"), where); }

}  // namespace

Result<CPart::PointRef> CPart::Item(int position) const {
  if (position < 1 || position > Count()) return OutOfRange(QStringLiteral("CPart::Item"));
  return points_[static_cast<size_t>(position - 1)];
}

void CPart::Grow(const CPoint& p, bool first) {
  if (first) {
    box_.Make(p, p);
    return;
  }
  // A coordinate equal to a side changes nothing.
  if (p.X < box_.Left())
    box_.SetLeft(p.X);
  else if (p.X > box_.Right())
    box_.SetRight(p.X);
  if (p.Y < box_.Bottom())
    box_.SetBottom(p.Y);
  else if (p.Y > box_.Top())
    box_.SetTop(p.Y);
}

Error CPart::Add(PointRef point) {
  if (!point)
    return Error(kErrNotAShape, QStringLiteral("CPart can only accept objects of type CPoint"),
                 QStringLiteral("CPart::Add"));
  Grow(*point, points_.empty());
  points_.push_back(std::move(point));
  return {};
}

Error CPart::Remove(int position) {
  if (position < 1 || position > Count()) return OutOfRange(QStringLiteral("CPart::Remove"));
  points_.erase(points_.begin() + (position - 1));
  // With no point left the box keeps what it held.
  bool first = true;
  for (const PointRef& p : points_) {
    Grow(*p, first);
    first = false;
  }
  return {};
}

Result<CPolygon::PartRef> CPolygon::Item(int position) const {
  if (position < 1 || position > Count()) return OutOfRange(QStringLiteral("CPolygon::Item"));
  return parts_[static_cast<size_t>(position - 1)];
}

Error CPolygon::Add(PartRef part) {
  if (!part)
    return Error(kErrNotAShape, QStringLiteral("CPolygon Add can only accept objects of type CPart"),
                 QStringLiteral("CPolygon::Add"));
  if (parts_.empty()) {
    box_.MakeXY(part->Left(), part->Top(), part->Right(), part->Bottom());
  } else {
    if (part->Left() < box_.Left()) box_.SetLeft(part->Left());
    if (part->Right() > box_.Right()) box_.SetRight(part->Right());
    if (part->Bottom() < box_.Bottom()) box_.SetBottom(part->Bottom());
    if (part->Top() > box_.Top()) box_.SetTop(part->Top());
  }
  parts_.push_back(std::move(part));
  return {};
}

Error CPolygon::Remove(int position) {
  if (position < 1 || position > Count()) return OutOfRange(QStringLiteral("C_Polygon::Remove"));
  parts_.erase(parts_.begin() + (position - 1));
  return {};
}

int CPolygon::PointCount() const {
  int n = 0;
  for (const PartRef& p : parts_) n += p->Count();
  return n;
}

}  // namespace qv::maps
