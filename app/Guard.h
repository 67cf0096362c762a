// SPDX-License-Identifier: MIT
#pragma once

#include <utility>

// Runs one handler or sequence and drops any error it raises: the steps done before the error
// keep their effect and the program carries on. This is the one place where errors are swallowed.
template <typename Work> void Guarded(Work &&work) noexcept {
    try {
        std::forward<Work>(work)();
    } catch (...) {
    }
}
