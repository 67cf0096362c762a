// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QObject;
class QString;

// What the program sets up in its own process, apart from its windows: before the application
// object exists, and for its end.
namespace Process {

// Before the application object exists: on a Wayland session run through XWayland, since
// Wayland lets no program place its window or keep it above the others.
void PreferPlaceableWindows();

// A folder only this user can reach, for what a running timer shares with the starts after it:
// Qt's runtime folder on Unix ($XDG_RUNTIME_DIR, or one Qt makes), which it checks to be the
// user's own and closed to others; the user's own temporary folder on Windows. Never /tmp
// itself, where another user could take a name first and hold a timer off or lead its writes
// elsewhere through a link. Empty when there is none.
QString PrivateRuntimeFolder();

// Before the application object exists: a session bus that does not answer the whole way (the
// login, Hello and one call: its daemon stopped or swamped, or a proxy that goes silent part-way)
// is left out for this run, after half a second, so that nothing the first show sets up on it
// (accessibility, the tray, notifications) waits a minute for it. On a bus that answers, three
// round trips, and Qt's connection to it is made there, so that BusWaitBound can free a call
// waiting on it.
void AvoidAHungSessionBus();

// Before the application object exists: a write to a connection whose other end has gone (the X
// server ended while the program was painting) fails with an error the program handles, the
// settings kept, instead of ending it at once by SIGPIPE.
void SurviveALostConnection();

// Before the application object exists: on X11, windows are sent over the socket instead of
// through shared memory. Qt waits for the server (a round trip, two more wake-ups) before each
// paint into a shared image; for a window this small the pixels cost nothing to send. A user's
// own QT_XCB_NO_MITSHM is kept.
void AvoidRoundTripsPerPaint();

// Hands the heap pages that start-up used and freed back to the system (glibc keeps them for
// reuse otherwise), about half a megabyte for a program that then runs for hours.
void ReturnFreedMemory();

// Calls `handler` on the event loop when the program is told to end from outside (SIGTERM,
// SIGINT, SIGHUP on Unix), never inside the signal handler itself, for as long as `receiver`
// lives. Windows tells a program of the session's end through its windows, which Qt turns into
// commitDataRequest: nothing to add there.
void OnTerminationRequest(QObject *receiver, std::function<void()> handler);

// While one lives, the GUI thread waits for the session bus at most `ms` at a time (Qt asks it
// and waits for the answer, 25 s and more, at the first show for accessibility, when the tray
// icon is made, at the notification service's first connection): past that, while the thread is
// still held, the process's connections to the bus are cut, every call waiting on them fails at
// once, and the program goes on as without a bus (an XEmbed tray, balloons for its notices). A bus
// that answers its first questions and then hangs, which the start-up check cannot see, so holds
// nothing for long. Needs the watch of OnTerminationWhileStuck; nothing on Windows. Made and
// ended on the GUI thread, one at a time.
class BusWaitBound {
public:
    explicit BusWaitBound(int ms);
    ~BusWaitBound();
    BusWaitBound(const BusWaitBound &) = delete;
    BusWaitBound &operator=(const BusWaitBound &) = delete;
};

// When the event loop does not take a stop signal within 0.3 s (its thread held in a call that
// waits for a bus that hangs in mid-use, or anything else), `save` runs on a thread of its own
// and the process ends with status 0. `save` must be safe to run from any thread. Nothing on
// Windows, where no such signal comes.
void OnTerminationWhileStuck(std::function<void()> save);

} // namespace Process
