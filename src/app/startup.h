#pragma once

class QQuickWindow;

// The start-up's own bookkeeping: what may wait until the first frame is on screen, and where the
// time goes before it: each step's moment since main() began, as debug lines under
// "orvanta.startup". With ORVANTA_EXIT_AT_FIRST_FRAME set, the process prints one line at its first
// frame, "first-frame {now} {peak kB} {main began}" (moments in CLOCK_MONOTONIC ns), and ends there,
// so that a benchmark can time start-up exactly as the program runs it.
namespace Startup {

void begin();
void mark(const char *step);
// The first frame of the window: traced, and the end of the process when asked.
void watchFirstFrame(QQuickWindow *window);
// Runs work once the window's first frame has been drawn (at once if it has been), or after
// kLatestDeferral if no frame comes (a window that is never exposed still gets it done).
void afterFirstFrame(void (*work)());
inline constexpr int kLatestDeferralMs = 2000;

} // namespace Startup
