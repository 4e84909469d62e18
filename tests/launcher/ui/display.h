// The window tests need an X display; without one they skip.
#pragma once

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace qm::launcher::test {

inline bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  if (!d || !*d) return false;
  Display* probe = XOpenDisplay(nullptr);
  if (!probe) return false;
  XCloseDisplay(probe);
  return true;
}

#define QM_NEED_DISPLAY()                                                   \
  do {                                                                      \
    if (!::qm::launcher::test::HaveDisplay()) GTEST_SKIP() << "no display"; \
    fl_open_display();                                                      \
  } while (0)

// Lets the toolkit handle what is waiting, for a while.
inline void Pump(double seconds = 0.05) {
  const double step = 0.01;
  for (double t = 0; t < seconds; t += step) Fl::wait(step);
}

}  // namespace qm::launcher::test
