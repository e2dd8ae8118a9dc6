// The lens render against the floor of writing the 64 x 64 x 3 lens once with a plain copy,
// measured in the same run; prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lens.h"

namespace {

constexpr int kLens = 64;

// The views point into the vectors, so the vectors must be declared, and thus built, first. A
// copied Images would still view the original's bytes.
struct Images {
    std::vector<std::uint8_t> snapshotBytes = std::vector<std::uint8_t>(std::size_t{DibStride(1280)} * 800);
    std::vector<std::uint8_t> lensBytes = std::vector<std::uint8_t>(std::size_t{DibStride(kLens)} * kLens);
    std::vector<std::uint8_t> copySource = std::vector<std::uint8_t>(std::size_t{DibStride(kLens)} * kLens, 7);
    ImageView snapshot{snapshotBytes.data(), 1280, 800, DibStride(1280)};
    ImageView lens{lensBytes.data(), kLens, kLens, DibStride(kLens)};
    Images() {
        // The cast keeps the low byte, so the pattern repeats every 256 bytes: byte 9 holds 279 -
        // 256 = 23.
        for (std::size_t i = 0; i < snapshotBytes.size(); ++i)
            snapshotBytes[i] = static_cast<std::uint8_t>(i * 31);
    }
};

// Built on the first call, then shared, so both benchmarks write to the same lens buffer.
Images& Shared() {
    static Images images;
    return images;
}

void PlainLensCopy(benchmark::State& state) {
    Images& im = Shared();
    for (auto _ : state) {
        std::memcpy(im.lensBytes.data(), im.copySource.data(), im.lensBytes.size());
        // Nothing reads the copied bytes, so without these two calls the compiler could drop the
        // copy.
        benchmark::DoNotOptimize(im.lensBytes.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainLensCopy);

void RenderLensMove(benchmark::State& state) {
    Images& im = Shared();
    // A pointer sweeping across the screen, one pixel per move, as a hand moves it.
    int x = 0;
    for (auto _ : state) {
        // Wraps from 1279 to 0, so x stays a valid column of the snapshot.
        x = (x + 1) % 1280;
        benchmark::DoNotOptimize(RenderLens(im.snapshot, im.lens, x, 400));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RenderLensMove);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps each CPU time per iteration under its benchmark's name, a later run of the same name
    // replacing the earlier, then lets the base class print as usual.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            nanoseconds_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Gives 0 for a benchmark that did not run, for example one left out by a filter.
    double Get(const std::string& name) const {
        auto it = nanoseconds_.find(name);
        return it == nanoseconds_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.Get("PlainLensCopy");
    const double render = reporter.Get("RenderLensMove");
    // Both times are needed, and a zero floor would divide by zero. With 3000 ns against 1000 ns
    // it prints 3.00 x.
    if (floor > 0 && render > 0) {
        std::printf("lens render / plain 64x64x3 copy: %.2f x  (%.0f ns vs %.0f ns; goal <= 3x)\n", render / floor,
                    render, floor);
    }
    benchmark::Shutdown();
    return 0;
}
