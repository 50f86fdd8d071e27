// A floor of the window's CPU time per key: the least X client, a window of
// the given size that reads its key events and draws nothing. Beside
// hello_window it shows what the key's press and release alone cost any
// program on that display: two wakes and the reads of two events.
// usage: bare_x_window WIDTH HEIGHT (ended by a signal)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const auto width = static_cast<unsigned>(std::atoi(argv[1])), height = static_cast<unsigned>(std::atoi(argv[2]));
  Window window = XCreateSimpleWindow(display, XDefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
  XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
  // xdotool finds a program's window by this property.
  long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  XMapWindow(display, window);
  XFlush(display);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    pollfd readable{XConnectionNumber(display), POLLIN, 0};
    if (poll(&readable, 1, -1) < 0) return 1;
  }
}
