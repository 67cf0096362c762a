// SPDX-License-Identifier: MIT
#pragma once

// Between the two Unix process files: the session bus, cut from the watch's thread.
namespace Process {

// Shuts down every socket of this process that is connected to the session bus the start-up
// check found answering, so that libdbus fails every call waiting on them at once; how many.
// Sockets only, no Qt: safe on any thread.
int CutSessionBus();

} // namespace Process
