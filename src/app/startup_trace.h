#pragma once

class QQuickWindow;

// Where start-up spends its time: each step's moment since main() began, as debug lines under
// "orvanta.startup". With ORVANTA_EXIT_AT_FIRST_FRAME set, the process prints one line at its first
// frame, "first-frame {now} {peak kB} {main began}" (moments in CLOCK_MONOTONIC ns), and ends there,
// so that a benchmark can time start-up exactly as the program runs it.
namespace StartupTrace {

void begin();
void mark(const char *step);
// The first frame of the window: traced, and the end of the process when asked.
void watchFirstFrame(QQuickWindow *window);
// Runs once, right after the window's first frame has been drawn (at once if it has been).
void afterFirstFrame(void (*work)());

} // namespace StartupTrace
