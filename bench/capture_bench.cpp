// Under Wine, over a known desktop: how fast the picker copies the screen into its snapshot, beside
// a plain memory copy of the same bytes. The first copy is the one made at start-up, into memory
// never touched before; the copy is then made again into the same memory. Prints one line of
// figures for bench/run (width, height, the snapshot's bytes, then milliseconds: the capture at
// start-up, the capture again, the first memory copy, the memory copy again); never fails on a number.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Unit1.h"
#include "Unit2.h"

namespace {

constexpr int kRounds = 5;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

template <class Work>
double TimeMilliseconds(Work work) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    return Milliseconds(start, end);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    const double atStartUp = TimeMilliseconds([] { Application->CreateForm(Form2); });
    const ImageView snapshot = Form2->ImgArPlan->Picture.View();
    const std::size_t bytes = static_cast<std::size_t>(snapshot.stride) * static_cast<std::size_t>(snapshot.height);

    double again = 1e30, copy = 1e30;
    std::vector<std::uint8_t> target(bytes);
    const double firstCopy = TimeMilliseconds([&] { std::memcpy(target.data(), snapshot.bits, bytes); });
    for (int round = 0; round < kRounds; ++round) {
        again = std::min(again, TimeMilliseconds([] { Form2->CaptureSnapshot(); }));
        copy = std::min(copy, TimeMilliseconds([&] { std::memcpy(target.data(), snapshot.bits, bytes); }));
    }
    // Times to a tenth of a microsecond (the performance counter's step under Wine), so that even the
    // copy of a small screen, a fraction of a millisecond, gives a rate to three digits and more.
    std::printf("%d %d %llu %.4f %.4f %.4f %.4f\n", snapshot.width, snapshot.height,
                static_cast<unsigned long long>(bytes), atStartUp, again, firstCopy, copy);
    std::fflush(stdout);
    return 0;
}
