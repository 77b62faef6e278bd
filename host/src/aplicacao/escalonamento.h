#pragma once

namespace estudix::aplicacao {

// Gives up the right to real-time scheduling, for this process and for every process it starts (the view's
// web and network processes, the backend). Call it first thing, before GTK and WebKit start any thread.
//
// WebKit asks for round-robin real-time scheduling for its IPC and scrolling threads, and gets it whenever the
// process may have it (run as root, or holding CAP_SYS_NICE). Its IPC thread then copies each 8 KB piece of a
// response through its own shared-memory file, and while a screen of thumbnails loads that thread can keep the
// GTK main thread off its CPU for tens of milliseconds: on two cores the window stood still for up to 41 ms.
// Nothing here needs real time; without it those threads share the CPUs fairly with the window's loop.
void dispensar_tempo_real();

}  // namespace estudix::aplicacao
