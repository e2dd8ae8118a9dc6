// Drives and watches the X display for the whole-program benchmark (bench/run), as a person and a
// stopwatch would: starts a program and times its window's appearance, moves the pointer and
// presses keys and buttons through XTest (the real input path: the programs under Wine see them as
// hardware input), times how long a drawing takes to reach the screen after a move, and reads the
// screen back the way a capture under Wine does. Linux only; figures go to standard output.
//
// Usage:
//   x_driver launch TITLE SECONDS PROGRAM [ARGUMENT...]
//       starts the program and waits until a window titled TITLE is viewable; prints
//       "MILLISECONDS PID" (the program keeps running), or exits 1 after SECONDS
//   x_driver wait-shown TITLE SECONDS | wait-hidden TITLE SECONDS
//       waits until a window titled TITLE is viewable, or until none is; prints the milliseconds
//   x_driver geometry TITLE              prints "LEFT TOP WIDTH HEIGHT" of that window
//   x_driver click X Y [BUTTON]          moves the pointer there and clicks (button 1 unless given)
//   x_driver moves COUNT INTERVAL_US CX CY
//       COUNT moves, INTERVAL_US apart, on a loop of 2 to 4 pixel steps around (CX, CY), as a hand
//       sweeping slowly over a small area
//   x_driver latency MODE COUNT CX CY
//       COUNT jumps of the pointer between points around (CX, CY); for each, the microseconds from
//       the move to the drawing around the pointer being complete on screen, where MODE says what
//       is drawn: "lens" the magnifying lens over the test pattern (its 64 x 64 pixels exactly),
//       "follow" the floor's white 64 x 64 square centred on the pointer. Prints the median
//       microseconds, or exits 1 when a drawing never came
//   x_driver flood TITLE MOVES KEYS X Y SECONDS PAUSE
//       a burst of MOVES moves and KEYS Left/Right key strokes as fast as X takes them, then the
//       pointer to (X, Y) and, PAUSE milliseconds later, a click there; prints the milliseconds from
//       the click until the window titled TITLE is hidden, or exits 1 after SECONDS
//   x_driver read-screen ROWS            reads the whole root window in bands of ROWS rows, three
//                                        times; prints the best MB/s, counting 3 bytes a pixel
//
// Exit status: 0 done, 1 the awaited thing did not happen, 2 usage or no display.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void SleepMicroseconds(long microseconds) {
    if (microseconds > 0)
        usleep(static_cast<useconds_t>(microseconds));
}

struct Geometry {
    int left = 0, top = 0, width = 0, height = 0;
};

// A viewable child of the root window (Wine's top-level windows are) titled exactly `title`.
bool FindViewable(Display* display, const std::string& title, Geometry* geometry = nullptr) {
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
        if (found && geometry != nullptr)
            *geometry = {attributes.x, attributes.y, attributes.width, attributes.height};
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Polls every millisecond until the window is shown (or hidden); the milliseconds waited, or -1.
double WaitFor(Display* display, const std::string& title, bool shown, double seconds, Clock::time_point start) {
    while (FindViewable(display, title) != shown) {
        if (MillisecondsSince(start) > seconds * 1000)
            return -1;
        SleepMicroseconds(1000);
    }
    return MillisecondsSince(start);
}

void MoveTo(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
}

void Click(Display* display, int button) {
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime);
}

// The test pattern's colour at a screen point, as 0xRRGGBB.
unsigned long PatternPixel(long x, long y) {
    const unsigned long r = x & 255, g = y & 255, b = ((x >> 8) & 15) | (((y >> 8) & 15) << 4);
    return (r << 16) | (g << 8) | b;
}

// What the 64 x 64 area whose top-left corner is 32 pixels up and left of the pointer must show.
std::vector<unsigned long> ExpectedDrawing(const std::string& mode, long x, long y) {
    std::vector<unsigned long> expected(64 * 64);
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i) {
            unsigned long pixel = 0xFFFFFF;
            if (mode == "lens") {
                // The 9 x 9 pixels around the pointer enlarged (lens pixel i shows block pixel
                // i * 9 / 64), the outline and the square from 27 to 36 inverted.
                pixel = PatternPixel(x - 4 + i * 9 / 64, y - 4 + j * 9 / 64);
                const bool outline = i == 0 || i == 63 || j == 0 || j == 63;
                const bool square =
                    ((i == 27 || i == 36) && j >= 27 && j <= 36) || ((j == 27 || j == 36) && i >= 27 && i <= 36);
                if (outline || square)
                    pixel ^= 0xFFFFFF;
            }
            expected[static_cast<std::size_t>(j * 64 + i)] = pixel;
        }
    return expected;
}

bool ScreenShows(Display* display, long x, long y, const std::vector<unsigned long>& expected) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), static_cast<int>(x - 32), static_cast<int>(y - 32),
                              64, 64, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    bool same = true;
    for (int j = 0; j < 64 && same; ++j)
        for (int i = 0; i < 64 && same; ++i)
            same = (XGetPixel(image, i, j) & 0xFFFFFF) == expected[static_cast<std::size_t>(j * 64 + i)];
    XDestroyImage(image);
    return same;
}

int Launch(Display* display, const std::string& title, double seconds, char** program) {
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setsid();  // its own session: ending this tool leaves it running
        // Nor does it hold this tool's output open: whoever reads the figures gets them at its end.
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        execvp(program[0], program);
        _exit(127);
    }
    const double milliseconds = WaitFor(display, title, true, seconds, start);
    std::printf("%.1f %d\n", milliseconds, static_cast<int>(child));
    return milliseconds < 0 ? 1 : 0;
}

int Moves(Display* display, int count, long interval, int cx, int cy) {
    // A loop of radius 40 walked in steps of 2 to 4 pixels, around and across the lens.
    for (int i = 0; i < count; ++i) {
        const double angle = i * 0.075;
        const double radius = 40 + 25 * std::sin(i * 0.013);
        MoveTo(display, cx + static_cast<int>(std::lround(radius * std::cos(angle))),
               cy + static_cast<int>(std::lround(radius * std::sin(angle))));
        XFlush(display);
        SleepMicroseconds(interval);
    }
    XSync(display, False);
    return 0;
}

int Latency(Display* display, const std::string& mode, int count, int cx, int cy) {
    // Jumps of about 200 pixels, so the drawing for one point never matches the next.
    const int offsets[][2] = {{-200, -120}, {200, 120}, {-200, 120}, {200, -120}, {0, -150}, {0, 150}};
    std::vector<double> microseconds;
    for (int i = 0; i < count; ++i) {
        const long x = cx + offsets[i % 6][0] + i % 5, y = cy + offsets[i % 6][1] + i % 3;
        const std::vector<unsigned long> expected = ExpectedDrawing(mode, x, y);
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
        microseconds.push_back(MillisecondsSince(start) * 1000);
        SleepMicroseconds(50000);
    }
    std::sort(microseconds.begin(), microseconds.end());
    std::printf("%.0f\n", microseconds[microseconds.size() / 2]);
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
    Click(display, 1);
    XFlush(display);
    const double milliseconds = WaitFor(display, title, false, seconds, start);
    std::printf("%.0f\n", milliseconds);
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
    std::printf("%.0f\n", 3.0 * root.width * root.height / 1e6 / (best / 1000));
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
    signal(SIGCHLD, SIG_IGN);  // launched programs are not waited for
    XSetErrorHandler(IgnoreXError);
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "x_driver: no X display with XTest\n");
        return 2;
    }
    const std::string command = argv[1];
    const auto number = [&](int i) { return std::atof(argv[i]); };
    int status = 2;
    if (command == "launch" && argc >= 5) {
        status = Launch(display, argv[2], number(3), argv + 4);
    } else if ((command == "wait-shown" || command == "wait-hidden") && argc == 4) {
        const double milliseconds = WaitFor(display, argv[2], command == "wait-shown", number(3), Clock::now());
        std::printf("%.1f\n", milliseconds);
        status = milliseconds < 0 ? 1 : 0;
    } else if (command == "geometry" && argc == 3) {
        Geometry g;
        status = FindViewable(display, argv[2], &g) ? 0 : 1;
        if (status == 0)
            std::printf("%d %d %d %d\n", g.left, g.top, g.width, g.height);
    } else if (command == "click" && (argc == 4 || argc == 5)) {
        MoveTo(display, std::atoi(argv[2]), std::atoi(argv[3]));
        Click(display, argc == 5 ? std::atoi(argv[4]) : 1);
        XSync(display, False);
        status = 0;
    } else if (command == "moves" && argc == 6) {
        status = Moves(display, std::atoi(argv[2]), std::atol(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    } else if (command == "latency" && argc == 6) {
        status = Latency(display, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    } else if (command == "flood" && argc == 9) {
        status = Flood(display, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                       number(7), std::atol(argv[8]));
    } else if (command == "read-screen" && argc == 3) {
        status = ReadScreen(display, std::max(1, std::atoi(argv[2])));
    } else {
        return Usage();
    }
    XCloseDisplay(display);
    return status;
}
