// The palette file reader: any bytes as a ".plf" file's content; a palette that reads is put on
// a legend of four classes in each of its three parts.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

#include "maps/wizard/MapLegend.h"
#include "maps/wizard/MapLegendTestSupport.h"
#include "maps/wizard/Palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Fonts need the application object; the offscreen platform needs no display.
  static int argc = 3;
  static char arg0[] = "fuzz_palette", arg1[] = "-platform", arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  static QGuiApplication app(argc, argv);
  static const auto cn = qv::test::MapDataDatabase({"1", "2", "3", "4", "5", "6", "7", "8"});
  const auto palette = qv::mapwizard::ReadPalette(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (!palette.ok()) return 0;
  qv::mapwizard::MapLegend legend;
  legend.loadDefaultPalette = false;
  legend.settings = {qv::mapwizard::kEqualCount, QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0"),
                     QStringLiteral("0")};
  legend.Apply(*cn);
  (void)qv::mapwizard::ApplyPalette(legend, palette.value(),
                                    {qv::mapwizard::kPaletteLabels, qv::mapwizard::kPaletteColours,
                                     qv::mapwizard::kPalettePartRanges});
  return 0;
}
