#include "maps/layers/Geometry.h"

#include <cstddef>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::maps {

namespace {

Error OutOfRange(const QString& where) { return Error(kErrSubscript, QStringLiteral("Subscript out of range"), where); }

}  // namespace

Result<CPart::PointRef> CPart::Item(int position) const {
  if (position < 1 || position > Count()) return OutOfRange(QStringLiteral("CPart::Item"));
  return Shared(static_cast<size_t>(position - 1));
}

const CPart::PointRef& CPart::Shared(size_t index) const {
  if (shared_.empty()) shared_.resize(coords_.size());
  PointRef& p = shared_[index];
  if (!p) p = std::make_shared<CPoint>(coords_[index].X, coords_[index].Y);
  return p;
}

std::vector<CPart::PointRef>::const_iterator CPart::begin() const {
  for (size_t i = 0; i < coords_.size(); ++i) Shared(i);
  return shared_.begin();
}

std::vector<CPart::PointRef>::const_iterator CPart::end() const {
  for (size_t i = 0; i < coords_.size(); ++i) Shared(i);
  return shared_.end();
}

void CPart::Grow(double x, double y, bool first) {
  if (first) {
    box_.MakeXY(x, y, x, y);
    return;
  }
  // A coordinate equal to a side changes nothing.
  if (x < box_.Left())
    box_.SetLeft(x);
  else if (x > box_.Right())
    box_.SetRight(x);
  if (y < box_.Bottom())
    box_.SetBottom(y);
  else if (y > box_.Top())
    box_.SetTop(y);
}

Error CPart::Add(PointRef point) {
  if (!point)
    return Error(kErrNotAShape, QStringLiteral("CPart can only accept objects of type CPoint"),
                 QStringLiteral("CPart::Add"));
  Grow(point->X, point->Y, coords_.empty());
  if (shared_.size() != coords_.size()) shared_.resize(coords_.size());
  coords_.push_back({point->X, point->Y});
  shared_.push_back(std::move(point));
  return {};
}

void CPart::Add(double x, double y) {
  Grow(x, y, coords_.empty());
  coords_.push_back({x, y});
  if (!shared_.empty()) shared_.emplace_back();
}

void CPart::GrowOver(size_t from) {
  const Coord* p = coords_.data() + from;
  const Coord* end = coords_.data() + coords_.size();
  if (p == end) return;
  if (from == 0) {
    box_.MakeXY(p->X, p->Y, p->X, p->Y);
    ++p;
  } else if (!(box_.Left() <= box_.Right() && box_.Bottom() <= box_.Top())) {
    // A box written out of order (or not a number): point by point, as Add grows it.
    for (; p != end; ++p) Grow(p->X, p->Y, false);
    return;
  }
  // With Left <= Right, "below Left, else above Right" is the least and the greatest X; a
  // coordinate that is not a number changes nothing, as in Grow.
#if defined(__SSE2__)
  // X and Y side by side: (x < least ? x : least) is minpd's rule, (x > most ? x : most) maxpd's.
  __m128d least = _mm_set_pd(box_.Bottom(), box_.Left());
  __m128d most = _mm_set_pd(box_.Top(), box_.Right());
  // Two points a turn; the two halves meet at the end (neither holds a number that is not one
  // unless the box did from the start).
  __m128d least2 = least, most2 = most;
  for (; end - p >= 2; p += 2) {
    const __m128d a = _mm_loadu_pd(&p[0].X), b = _mm_loadu_pd(&p[1].X);
    least = _mm_min_pd(a, least);
    most = _mm_max_pd(a, most);
    least2 = _mm_min_pd(b, least2);
    most2 = _mm_max_pd(b, most2);
  }
  if (p != end) {
    const __m128d a = _mm_loadu_pd(&p->X);
    least = _mm_min_pd(a, least);
    most = _mm_max_pd(a, most);
  }
  least = _mm_min_pd(least2, least);
  most = _mm_max_pd(most2, most);
  double lo[2], hi[2];
  _mm_storeu_pd(lo, least);
  _mm_storeu_pd(hi, most);
  box_.MakeXY(lo[0], hi[1], hi[0], lo[1]);
#else
  double left = box_.Left(), right = box_.Right(), bottom = box_.Bottom(), top = box_.Top();
  for (; p != end; ++p) {
    left = p->X < left ? p->X : left;
    right = p->X > right ? p->X : right;
    bottom = p->Y < bottom ? p->Y : bottom;
    top = p->Y > top ? p->Y : top;
  }
  box_.MakeXY(left, top, right, bottom);
#endif
}

Error CPart::Remove(int position) {
  if (position < 1 || position > Count()) return OutOfRange(QStringLiteral("CPart::Remove"));
  const auto at = static_cast<std::ptrdiff_t>(position - 1);
  coords_.erase(coords_.begin() + at);
  if (!shared_.empty()) shared_.erase(shared_.begin() + at);
  // With no point left the box keeps what it held.
  for (int i = 0; i < Count(); ++i) {
    const Coord c = At(i);
    Grow(c.X, c.Y, i == 0);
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
