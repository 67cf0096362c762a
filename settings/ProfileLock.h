// SPDX-License-Identifier: MIT
#pragma once

#include <QLockFile>
#include <QString>

// Held by a copy of the program while it reads, merges and replaces a profile file, or clears
// left temporary files: "countdown-timer.lock" in the folder of the file a save replaces (a link's
// target), so that copies started in one folder, through a folder link or by the user's scripts
// take turns and none writes back what it read before another's change. The lock of a copy that
// was killed (kill -9, a power cut) is taken over at once; one that a live copy has held for
// longer than any save takes (a hung disk) counts as left, so nobody waits for ever.
class ProfileLock {
public:
    // What a save waits for the lock, at most; a save that gets none goes ahead without it, since
    // a change is then more likely kept than by not writing it at all.
    static constexpr int SaveWaitMs = 3000;
    // What the clean-up at start waits: it can wait for the next start instead.
    static constexpr int CleanUpWaitMs = 500;

    // Waits up to `waitMs` for the lock of the folder that holds ReplacedFile(profilePath).
    ProfileLock(const QString &profilePath, int waitMs);
    ProfileLock(const ProfileLock &) = delete;
    ProfileLock &operator=(const ProfileLock &) = delete;

    bool isHeld() const { return m_lock.isLocked(); }

    // The lock file's name in that folder.
    static QString fileName();

private:
    QLockFile m_lock;
};
