// The request channel: a Unix socket beside the single-instance lock, on which a second start asks
// the running copy to show its window, passing on what its launcher gave it for that, or whether
// it is ending. The running copy reads it from the event loop alone, a few bytes at a time as they
// come, so no peer, silent or slow or many, holds the clock up; a real request is served whatever
// else is connected.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QObject;
class QSocketNotifier;
class QTimer;

namespace hoshi {

// What a second start passes on with its request to show the window: the marks its launcher gave
// it, with which a window system lets the running copy take the focus on the user's behalf. Each
// is empty when there was none, or when it was not a mark that the channel carries.
struct ShowRequest {
    std::string activationToken;  // Wayland's activation token (XDG_ACTIVATION_TOKEN)
    std::string startupId;        // X11's startup notification id (DESKTOP_STARTUP_ID)

    // The marks of this process's environment, each kept only when the channel carries it.
    static ShowRequest fromEnvironment();
    // The longest mark carried; launchers' marks are a few dozen characters.
    static constexpr std::size_t kLongestMark = 255;
    // Whether `mark` is one the channel carries: 1 to kLongestMark characters of printable ASCII
    // without spaces. The marks come from outside and end up in requests to the window system.
    static bool carries(std::string_view mark);
};

// How much the running copy holds for peers that have not finished asking yet.
struct ChannelLimits {
    int idleMs = 1000;             // a peer that has not asked by then is let go
    std::size_t connections = 16;  // held at once; a new one lets the oldest go
};

class RequestChannel {
public:
    // The socket's name in the lock's folder.
    static constexpr const char* kName = "hoshikaze.sock";

    // Listens at kName in `folder`, an open folder of this user's that `folderPath` names, where
    // nothing else stands at the name any more. `onShow` runs from the event loop when a second
    // start asks for the window, with what it passed on; `ending` says whether this copy is
    // ending, for a start that asks. Only this user's processes are heard. Null when the socket
    // cannot be made.
    static std::unique_ptr<RequestChannel> listen(int folder, const std::string& folderPath,
                                                  std::function<void(const ShowRequest&)> onShow,
                                                  std::function<bool()> ending,
                                                  ChannelLimits limits = {});
    static std::unique_ptr<RequestChannel> listen(int folder, const std::string& folderPath,
                                                  std::function<void()> onShow,
                                                  std::function<bool()> ending,
                                                  ChannelLimits limits = {});
    // Closes every connection and takes the name away.
    ~RequestChannel();
    RequestChannel(const RequestChannel&) = delete;
    RequestChannel& operator=(const RequestChannel&) = delete;

    // What a second start learns of the copy that listens.
    enum class Holder {
        kStaying,      // it answered, and it is not ending
        kEnding,       // it answered that it is ending
        kSilent,       // it took no question, or gave no answer, in the time given
        kUnreachable,  // nobody listens at the name, or the listener knows no such question
    };

    // The second start's side, in its own process. Asks the copy listening in `folder` to show
    // its window, passing on the marks of `request` that the channel carries, without waiting
    // for it to do so; false when no copy listens.
    static bool askToShow(int folder, const std::string& folderPath,
                          const ShowRequest& request = {});
    // Asks the copy listening in `folder` whether it is ending and waits up to `waitMs` for the
    // answer. The copy answers only after it has handled whatever came before the question, such
    // as a signal to end.
    static Holder askHolder(int folder, const std::string& folderPath, int waitMs);

private:
    struct Peer {
        std::uint64_t id;  // the peer's mark in the poller, never reused as descriptors are
        int fd;
        std::chrono::steady_clock::time_point since;
        std::string got;   // what it has sent so far, never more than the longest request
        ShowRequest show;  // what came with its request to show the window
    };
    enum class Read { kWaiting, kShow, kAsked, kDone };

    RequestChannel(int folder, int listener, int poller,
                   std::function<void(const ShowRequest&)> onShow, std::function<bool()> ending,
                   ChannelLimits limits);
    void onReady();
    bool acceptSome(ShowRequest& show);
    Read readFrom(Peer& peer);
    bool settle(Peer& peer, Read read);
    void drop(std::size_t index);
    void dropIdle();
    void armIdle();
    void answerAll();

    int folder_;    // the lock's folder, not ours to close
    int listener_;  // the listening socket
    int poller_;    // an epoll instance over the listener and every peer
    std::function<void(const ShowRequest&)> onShow_;
    std::function<bool()> ending_;
    ChannelLimits limits_;
    std::vector<Peer> peers_;           // in the order they came, so the oldest is first
    std::vector<int> asked_;            // peers that asked whether this copy is ending
    std::vector<int> due_;              // those of them answered when `answer_` fires
    std::uint64_t nextId_ = 1;          // 0 marks the listener
    std::unique_ptr<QObject> context_;  // the context of the calls from the event loop
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> idle_;
    std::unique_ptr<QTimer> answer_;
};

}  // namespace hoshi
