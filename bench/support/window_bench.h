// What the benchmarks of windows share around their runs: a widgets application (offscreen unless
// QT_QPA_PLATFORM names a platform), the skin, and one rig of windows, servers and sessions, made
// at its first use and dropped after the last benchmark while the application and the skin are
// still there.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

#include <memory>
#include <vector>

#include "ui/SkinResources.h"

namespace vqbench {

// What goes after the last benchmark, before the skin and the application.
inline std::vector<void (*)()>& Drops() {
  static std::vector<void (*)()> drops;
  return drops;
}

template <class Rig>
Rig& TheRig() {
  static std::unique_ptr<Rig> rig;
  if (!rig) {
    rig = std::make_unique<Rig>();
    Drops().push_back([] { rig.reset(); });
  }
  return *rig;
}

// A benchmark program's whole main.
inline int RunWindowBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  CreateSkinResources();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto drop : Drops()) drop();
  Drops().clear();
  DeleteSkinResources();
  return 0;
}

}  // namespace vqbench
