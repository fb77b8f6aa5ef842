// SPDX-License-Identifier: MIT
// The main of every Google Benchmark program here: the decoders set up as the programs set them.
#include "batch/EngineSetup.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstddef>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    penumbrix::installEngineSetup();
    benchmark::Initialize(&argc, argv);
    // A filter that matches nothing is a mistake, not a quick run (ctest's runs use filters).
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return ran > 0 ? 0 : 1;
}
