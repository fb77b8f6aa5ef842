// SPDX-License-Identifier: MIT
// The main of every Google Benchmark program here: the decoders set up as the programs set them.
#include "shadow/DecoderSetup.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    penumbrix::installDecoderSetup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
