// Twips, the unit of every layout table of the windows: 15 twips to a pixel at 96 dpi.
// Layouts keep their numbers in twips and convert once where a widget is placed.
#pragma once

namespace qv {

inline constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPx(int twips) { return twips / kTwipsPerPixel; }
constexpr int PxToTwips(int px) { return px * kTwipsPerPixel; }

}  // namespace qv
