// The single-instance lock, and the channel on which a second start asks the running copy to
// show its window.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "platform/launch_services.h"
#include "platform/qt/process/request_channel.h"

namespace hoshi {

// A lock file held with flock() in a folder that only this user can write. Whoever holds the
// lock runs; the file names that copy's process. A lock that nobody holds is stale whatever it
// says, and anything at the lock's name that is not a plain file of ours is taken away.
class QtInstanceLock : public InstanceLock {
public:
    // The lock file in `folder`, which must be a folder of this user's that nobody else may
    // enter; by default the user's runtime folder, else a folder of the user's own made for it.
    explicit QtInstanceLock(const QString& folder = QString());
    ~QtInstanceLock() override;
    QtInstanceLock(const QtInstanceLock&) = delete;
    QtInstanceLock& operator=(const QtInstanceLock&) = delete;

    // True when this copy may run: it holds the lock now, or no private folder could be found
    // for one (said on stderr, once however often it is asked). False, with one line on
    // stderr, while another copy holds it. A copy that is ending is waited for a little first:
    // one that has noted so in the lock, or says so when asked on its request channel; one that
    // cannot be asked is looked at for kEndingGraceMs for the note.
    bool acquire() override;
    // Lets go of the lock and its socket now rather than at the end of the object's life, for a
    // program that ends without running its destructors.
    void release();
    // Notes in the lock, and for a start that asks, that this copy is ending, so that a copy
    // started meanwhile waits for the lock instead of giving up.
    void noteEnding();
    // How long a start waits for a copy that is ending, and how long it waits for the answer of
    // the copy that holds the lock, or, with no channel to ask on, looks for the note: a copy
    // told to end a moment ago may not have written it yet.
    static constexpr int kEndingWaitMs = 2000;
    static constexpr int kEndingGraceMs = 200;
    // The lock file's path; empty when there is no private folder for it.
    QString fileName() const { return QString::fromStdString(path_); }

    // The holder of the lock takes requests to show its window on a Unix socket beside the lock
    // (mode 0600, in the private folder, so only this user reaches it); whatever stood at the
    // socket's name was left by a copy that has ended and is replaced. `onShow` runs from the
    // event loop when a request comes, with the marks that the second start passed on. False
    // when this copy holds no lock or the socket cannot be made; the socket goes with the lock.
    bool listenForShow(std::function<void(const ShowRequest&)> onShow);
    bool listenForShow(std::function<void()> onShow);
    // Asks the copy that holds the lock to show its window, without waiting for it, and passes
    // on the activation token and the startup notification id that this process was started
    // with; false when no copy listens.
    bool askToShow() const;
    QString requestFileName() const;

    // The folder a lock without an explicit folder lives in, made when it is missing; empty
    // when there is none.
    static QString defaultFolder();

private:
    bool takeLock();
    bool lockWhenHolderEnds(int fd);

    std::string folderPath_;
    std::string path_;
    int folder_ = -1;                          // the folder, opened once it passed the checks
    int file_ = -1;                            // the lock file while it is held
    bool mayRun_ = false;                      // acquire() said so already
    bool ending_ = false;                      // noteEnding() was called
    std::unique_ptr<RequestChannel> channel_;  // while this copy listens
};

}  // namespace hoshi
