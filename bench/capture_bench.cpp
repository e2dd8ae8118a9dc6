// Under Wine: the cost of one pointer move in the open picker (lens render, invalidation and paint)
// against an empty message round trip through the same queue. Prints the ratio; never fails on a
// number.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "Unit1.h"
#include "Unit2.h"
#include "startup.h"

namespace {

constexpr int kRounds = 7;
constexpr int kMessagesPerRound = 2000;

void DispatchQueued() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Microseconds per message: each message posted, fetched and dispatched one at a time. The best
// of several rounds, as other work on the machine only ever adds time.
template <class PostOne>
double MicrosecondsPerMessage(PostOne post) {
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        for (int i = 0; i < kMessagesPerRound; ++i) {
            post(i);
            DispatchQueued();
        }
        QueryPerformanceCounter(&end);
        best = std::min(best, Seconds(start, end) * 1e6 / kMessagesPerRound);
    }
    return best;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    CreateTintorelForms();
    Form1->Show();
    DispatchQueued();
    const ImageView snapshot = Form2->ImgArPlan->Picture.View();

    Form2->Show();
    DispatchQueued();
    HWND picker = Form2->Handle();
    const double emptyRoundTrip = MicrosecondsPerMessage([&](int) { PostMessageW(picker, WM_NULL, 0, 0); });
    const int width = snapshot.width, height = snapshot.height;
    const double pointerMove = MicrosecondsPerMessage([&](int i) {
        // A hand sweeping across the screen: every move one pixel on from the last.
        const int x = 40 + i % (width - 80), y = 40 + (i / (width - 80) * 7) % (height - 80);
        PostMessageW(picker, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    });
    Form2->Hide();

    std::printf(
        "pointer move in the open picker: %.1f us; empty message round trip: %.2f us; ratio %.1f x "
        "(goal: <= 5 x and well under 4000 us)\n",
        pointerMove, emptyRoundTrip, pointerMove / emptyRoundTrip);
    std::fflush(stdout);
    return 0;
}
