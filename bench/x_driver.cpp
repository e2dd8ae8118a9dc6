// The parts of the whole-program benchmark (bench/run) that need the speed of C: input sent as fast
// as X takes it, the screen watched every fraction of a millisecond, and the screen read back the way
// a capture under Wine does. Everything else, and what the screen must show, is the Python
// harness's (tests/e2e/harness); the benchmark runs this tool through bench/tintorel_bench/fast_input.py.
// Input goes through XTest, the real input path: the programs under Wine see it as hardware input.
// Linux only; figures go to standard output.
//
// Usage:
//   x_driver flood TITLE MOVES KEYS X Y SECONDS PAUSE
//       a burst of MOVES moves and KEYS Left/Right key strokes as fast as X takes them, then the
//       pointer to (X, Y) and, PAUSE milliseconds later, a click there; prints the milliseconds from
//       the click until no window titled TITLE is viewable, or exits 1 after SECONDS
//   x_driver latency COUNT
//       COUNT jumps of the pointer, each read from standard input as two little-endian 32-bit
//       integers X and Y and the 64 x 64 pixels (rows top-down, 3 bytes R G B each) that the area
//       whose top-left corner is (X - 32, Y - 32) must come to show; for each, prints the
//       microseconds from the move to the screen showing them, or exits 1 when it never did
//   x_driver read-screen ROWS            reads the whole root window in bands of ROWS rows, three
//                                        times; prints the best MB/s, counting 3 bytes a pixel
//
// Exit status: 0 done, 1 the awaited thing did not happen, 2 usage, no display or bad input.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kArea = 64;  // the side of the area watched after a jump, centred on the pointer

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void SleepMicroseconds(long microseconds) {
    if (microseconds > 0)
        usleep(static_cast<useconds_t>(microseconds));
}

// A viewable child of the root window (Wine's top-level windows are) titled exactly `title`.
bool FindViewable(Display* display, const std::string& title) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = count; i-- > 0 && !found;) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            found = title == name;
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Polls every millisecond until no window so titled is viewable; the milliseconds waited, or -1.
double WaitHidden(Display* display, const std::string& title, double seconds, Clock::time_point start) {
    while (FindViewable(display, title)) {
        if (MillisecondsSince(start) > seconds * 1000)
            return -1;
        SleepMicroseconds(1000);
    }
    return MillisecondsSince(start);
}

void MoveTo(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
}

// Whether the area centred on (x, y) shows `expected`, 0xRRGGBB pixels, rows top-down.
bool ScreenShows(Display* display, long x, long y, const std::vector<unsigned long>& expected) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), static_cast<int>(x - kArea / 2),
                              static_cast<int>(y - kArea / 2), kArea, kArea, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    bool same = true;
    for (int j = 0; j < kArea && same; ++j)
        for (int i = 0; i < kArea && same; ++i)
            same = (XGetPixel(image, i, j) & 0xFFFFFF) == expected[static_cast<std::size_t>(j * kArea + i)];
    XDestroyImage(image);
    return same;
}

// One jump from standard input: the point and what the area around it must show.
bool ReadJump(long* x, long* y, std::vector<unsigned long>* expected) {
    std::uint8_t point[8];
    std::vector<std::uint8_t> pixels(kArea * kArea * 3);
    if (std::fread(point, 1, sizeof point, stdin) != sizeof point ||
        std::fread(pixels.data(), 1, pixels.size(), stdin) != pixels.size())
        return false;
    const auto little = [&](int at) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(point[at]) | point[at + 1] << 8 |
                                         point[at + 2] << 16 | static_cast<std::uint32_t>(point[at + 3]) << 24);
    };
    *x = little(0);
    *y = little(4);
    expected->resize(kArea * kArea);
    for (std::size_t i = 0; i < expected->size(); ++i)
        (*expected)[i] = static_cast<unsigned long>(pixels[3 * i]) << 16 | pixels[3 * i + 1] << 8 | pixels[3 * i + 2];
    return true;
}

int Latency(Display* display, int count) {
    std::vector<unsigned long> expected;
    for (int i = 0; i < count; ++i) {
        long x = 0, y = 0;
        if (!ReadJump(&x, &y, &expected)) {
            std::fprintf(stderr, "x_driver latency: jump %d: no point and %d x %d pixels on standard input\n", i + 1,
                         kArea, kArea);
            return 2;
        }
        const Clock::time_point start = Clock::now();
        MoveTo(display, static_cast<int>(x), static_cast<int>(y));
        XFlush(display);
        while (!ScreenShows(display, x, y, expected)) {
            if (MillisecondsSince(start) > 5000) {
                std::fprintf(stderr, "no drawing around (%ld, %ld) after 5 s\n", x, y);
                return 1;
            }
            SleepMicroseconds(200);
        }
        std::printf("%.0f\n", MillisecondsSince(start) * 1000);
        std::fflush(stdout);
        SleepMicroseconds(50000);
    }
    return 0;
}

int Flood(Display* display,
          const std::string& title,
          int moves,
          int keys,
          int x,
          int y,
          double seconds,
          long pauseMilliseconds) {
    const KeyCode left = XKeysymToKeycode(display, XK_Left), right = XKeysymToKeycode(display, XK_Right);
    const int keyEvery = keys > 0 ? std::max(1, moves / keys) : moves + 1;
    int keysSent = 0;
    for (int i = 0; i < moves; ++i) {
        // A hand shaking over the middle of the screen.
        MoveTo(display, x + 150 + (i * 37) % 300 - 150, y + 100 + (i * 53) % 200 - 100);
        if (i % keyEvery == 0 && keysSent < keys) {
            const KeyCode key = keysSent % 2 == 0 ? left : right;
            XTestFakeKeyEvent(display, key, True, CurrentTime);
            XTestFakeKeyEvent(display, key, False, CurrentTime);
            ++keysSent;
        }
        if (i % 256 == 0)
            XFlush(display);
    }
    // A hand that comes to rest on the point, then clicks.
    MoveTo(display, x, y);
    XSync(display, False);
    SleepMicroseconds(pauseMilliseconds * 1000);
    const Clock::time_point start = Clock::now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    const double milliseconds = WaitHidden(display, title, seconds, start);
    std::printf("%.1f\n", milliseconds);
    return milliseconds < 0 ? 1 : 0;
}

int ReadScreen(Display* display, int rows) {
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    double best = 1e30;
    for (int round = 0; round < 3; ++round) {
        const Clock::time_point start = Clock::now();
        for (int top = 0; top < root.height; top += rows) {
            XImage* image = XGetImage(display, DefaultRootWindow(display), 0, top, static_cast<unsigned>(root.width),
                                      static_cast<unsigned>(std::min(rows, root.height - top)), AllPlanes, ZPixmap);
            if (image != nullptr)
                XDestroyImage(image);
        }
        best = std::min(best, MillisecondsSince(start));
    }
    std::printf("%.1f\n", 3.0 * root.width * root.height / 1e6 / (best / 1000));
    return 0;
}

// Windows come and go while they are looked at: a window destroyed between two requests is no
// error of ours.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: see the comment at the top of bench/x_driver.cpp\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    XSetErrorHandler(IgnoreXError);
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "x_driver: no X display with XTest\n");
        return 2;
    }
    const std::string command = argv[1];
    int status = 2;
    if (command == "latency" && argc == 3) {
        status = Latency(display, std::atoi(argv[2]));
    } else if (command == "flood" && argc == 9) {
        status = Flood(display, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                       std::atof(argv[7]), std::atol(argv[8]));
    } else if (command == "read-screen" && argc == 3) {
        status = ReadScreen(display, std::max(1, std::atoi(argv[2])));
    } else {
        return Usage();
    }
    XCloseDisplay(display);
    return status;
}
