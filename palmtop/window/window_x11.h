// What the desktop window needs of X11 that SDL does not do itself.
#pragma once

namespace palmtop {

// Makes an event sent to a window that no longer exists harmless instead of
// ending the process. Must come before SDL's video starts; does nothing
// where there is no Xlib.
void TolerateEventsToVanishedWindows();

}  // namespace palmtop
