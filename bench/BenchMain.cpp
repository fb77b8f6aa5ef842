// SPDX-License-Identifier: MIT
// The main of every Google Benchmark program here: the decoders set up as the programs set them.
#include "batch/EngineSetup.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    penumbrix::installEngineSetup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
