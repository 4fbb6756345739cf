// The running copy's side never blocks: the listener and every peer are non-blocking and watched
// through one epoll instance, which the event loop watches in turn. Each turn reads what has come
// and no more than a request's length, and a peer that has not asked within the idle time is let
// go. A second start sends its request as it connects, so the request is nearly always whole
// when the connection is taken, and is served then without holding a place.
#include "platform/qt/process/request_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace hoshi {

namespace {

// The requests, each one line, and the two answers to the second. The request to show the window
// may be followed, in the same write, by a line for each mark that comes with it and an empty line
// after them. A copy that knows only the bare request reads no more than its line and shows its
// window all the same; a bare request, as older copies send it, is served as soon as it is read.
constexpr char kShowRequest[] = "show\n";
constexpr char kStateRequest[] = "state\n";
constexpr char kRunningAnswer[] = "running\n";
constexpr char kEndingAnswer[] = "ending\n";
constexpr char kTokenField[] = "activation-token ";
constexpr char kStartupField[] = "startup-id ";
constexpr std::size_t kShowLength = sizeof kShowRequest - 1;
constexpr std::size_t kLongestRequest = kShowLength +
                                        (sizeof kTokenField + ShowRequest::kLongestMark) +
                                        (sizeof kStartupField + ShowRequest::kLongestMark) + 1;
constexpr std::size_t kLongestAnswer = sizeof kRunningAnswer - 1;

enum class Parsed { kWaiting, kShow, kAsked, kOther };

// What `got`, all that a peer has sent so far, asks for. `whole` says that no more will come: the
// peer has closed its end, or has sent as much as the longest request. Marks that are not whole,
// or not ones the channel carries, are left out; the window is shown all the same.
Parsed parseRequest(const std::string& got, bool whole, ShowRequest& show) {
    const std::size_t first = got.find('\n');
    if (first == std::string::npos) return whole ? Parsed::kOther : Parsed::kWaiting;
    const std::string_view line(got.data(), first + 1);
    if (line == kStateRequest) return Parsed::kAsked;
    if (line != kShowRequest) return Parsed::kOther;
    show = {};
    // Nothing after the request: a start that passes nothing on.
    if (got.size() == kShowLength) return Parsed::kShow;
    for (std::size_t at = kShowLength;;) {
        const std::size_t end = got.find('\n', at);
        if (end == std::string::npos) return whole ? Parsed::kShow : Parsed::kWaiting;
        const std::string_view field(got.data() + at, end - at);
        // The empty line ends the marks, and a line that is none of them ends them too.
        std::string* mark = nullptr;
        std::string_view value;
        for (const auto& [name, into] :
             {std::pair{std::string_view(kTokenField), &show.activationToken},
              std::pair{std::string_view(kStartupField), &show.startupId}})
            if (field.substr(0, name.size()) == name) {
                mark = into;
                value = field.substr(name.size());
            }
        if (!mark) return Parsed::kShow;
        if (ShowRequest::carries(value)) *mark = std::string(value);
        at = end + 1;
    }
}

// The request to show the window with the marks of `request` that the channel carries.
std::string showRequestText(const ShowRequest& request) {
    std::string text = kShowRequest;
    if (!ShowRequest::carries(request.activationToken) && !ShowRequest::carries(request.startupId))
        return text;
    if (ShowRequest::carries(request.activationToken))
        text += kTokenField + request.activationToken + "\n";
    if (ShowRequest::carries(request.startupId)) text += kStartupField + request.startupId + "\n";
    return text + "\n";
}

// Connections taken in one turn of the event loop; more wait for the next turn, so that a flood
// of them leaves the clock its ticks.
constexpr int kAcceptsPerTurn = 64;
constexpr int kBacklog = 64;
// How long a second start waits to be let in while the running copy's queue is full.
constexpr int kConnectWaitMs = 100;

// The socket's address: its path, or, when that is too long for an address, the same name
// reached through the folder that this process holds open.
bool requestAddress(const std::string& folderPath, int folder, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    std::string path = folderPath + "/" + RequestChannel::kName;
    if (path.size() >= sizeof address.sun_path)
        path = "/proc/self/fd/" + std::to_string(folder) + "/" + RequestChannel::kName;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether the other end of a connection is a process of this user's.
bool peerIsThisUser(int fd) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool watch(int poller, int fd, std::uint64_t id) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = id;
    return ::epoll_ctl(poller, EPOLL_CTL_ADD, fd, &event) == 0;
}

// A connection to the copy listening in `folder`, with its sends and receives bounded by
// `waitMs`; -1 when there is none. `silent` says whether a copy was there but did not let the
// connection in within that time.
int connectToHolder(int folder, const std::string& folderPath, int waitMs, bool& silent) {
    silent = false;
    struct stat st {};
    // Only a socket of this user's, the one a running copy made.
    if (folder < 0 || ::fstatat(folder, RequestChannel::kName, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
        return -1;
    sockaddr_un address{};
    if (!requestAddress(folderPath, folder, address)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // A full queue makes the connect wait, for this long at most.
    const timeval limit{waitMs / 1000, (waitMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        silent = errno == EAGAIN || errno == EINPROGRESS || errno == EINTR;
        ::close(fd);
        return -1;
    }
    if (!peerIsThisUser(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, std::string_view text) {
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(text.size());
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

ShowRequest ShowRequest::fromEnvironment() {
    ShowRequest request{environment("XDG_ACTIVATION_TOKEN"), environment("DESKTOP_STARTUP_ID")};
    if (!carries(request.activationToken)) request.activationToken.clear();
    if (!carries(request.startupId)) request.startupId.clear();
    return request;
}

bool ShowRequest::carries(std::string_view mark) {
    return !mark.empty() && mark.size() <= kLongestMark &&
           std::all_of(mark.begin(), mark.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

std::unique_ptr<RequestChannel> RequestChannel::listen(int folder, const std::string& folderPath,
                                                       std::function<void()> onShow,
                                                       std::function<bool()> ending,
                                                       ChannelLimits limits) {
    std::function<void(const ShowRequest&)> show;
    if (onShow) show = [onShow = std::move(onShow)](const ShowRequest&) { onShow(); };
    return listen(folder, folderPath, std::move(show), std::move(ending), limits);
}

std::unique_ptr<RequestChannel> RequestChannel::listen(
    int folder, const std::string& folderPath, std::function<void(const ShowRequest&)> onShow,
    std::function<bool()> ending, ChannelLimits limits) {
    sockaddr_un address{};
    if (folder < 0 || !requestAddress(folderPath, folder, address)) return nullptr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return nullptr;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return nullptr;
    }
    const int poller = ::epoll_create1(EPOLL_CLOEXEC);
    if (::fchmodat(folder, kName, 0600, 0) != 0 || ::listen(fd, kBacklog) != 0 || poller < 0 ||
        !watch(poller, fd, 0)) {
        ::unlinkat(folder, kName, 0);
        ::close(fd);
        if (poller >= 0) ::close(poller);
        return nullptr;
    }
    return std::unique_ptr<RequestChannel>(
        new RequestChannel(folder, fd, poller, std::move(onShow), std::move(ending), limits));
}

RequestChannel::RequestChannel(int folder, int listener, int poller,
                               std::function<void(const ShowRequest&)> onShow,
                               std::function<bool()> ending, ChannelLimits limits)
    : folder_(folder),
      listener_(listener),
      poller_(poller),
      onShow_(std::move(onShow)),
      ending_(std::move(ending)),
      limits_(limits),
      context_(std::make_unique<QObject>()),
      notifier_(std::make_unique<QSocketNotifier>(poller, QSocketNotifier::Read)),
      idle_(std::make_unique<QTimer>()),
      answer_(std::make_unique<QTimer>()) {
    limits_.connections = std::max<std::size_t>(limits_.connections, 1);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, context_.get(),
                     [this] { onReady(); });
    idle_->setSingleShot(true);
    QObject::connect(idle_.get(), &QTimer::timeout, context_.get(), [this] { dropIdle(); });
    answer_->setSingleShot(true);
    QObject::connect(answer_.get(), &QTimer::timeout, context_.get(), [this] { answerAll(); });
}

RequestChannel::~RequestChannel() {
    notifier_.reset();
    idle_.reset();
    answer_.reset();
    context_.reset();  // with it any answer still queued
    for (const Peer& peer : peers_) ::close(peer.fd);
    for (int fd : asked_) ::close(fd);
    for (int fd : due_) ::close(fd);
    ::close(poller_);
    // The name is this copy's while it holds the lock, which it still does.
    ::unlinkat(folder_, kName, 0);
    ::close(listener_);
}

void RequestChannel::onReady() {
    epoll_event events[32];
    const int n = ::epoll_wait(poller_, events, 32, 0);
    bool show = false;
    // Of several requests in one turn, the marks that came last are the ones the user is waiting
    // on.
    ShowRequest marks;
    for (int i = 0; i < n; ++i) {
        const std::uint64_t id = events[i].data.u64;
        if (id == 0) {
            show = acceptSome(marks) || show;
            continue;
        }
        const auto at =
            std::find_if(peers_.begin(), peers_.end(), [id](const Peer& p) { return p.id == id; });
        if (at == peers_.end()) continue;  // let go earlier in this turn
        const Read read = readFrom(*at);
        if (read == Read::kShow) {
            show = true;
            marks = at->show;
        }
        if (settle(*at, read)) drop(static_cast<std::size_t>(at - peers_.begin()));
    }
    armIdle();
    // Last, as showing the window may run anything.
    if (show && onShow_) onShow_(marks);
}

bool RequestChannel::acceptSome(ShowRequest& marks) {
    bool show = false;
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            break;  // no more waiting, or none to be had this turn
        }
        // The socket's mode keeps other users out; this says so again for each connection.
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        Peer peer{nextId_++, fd, std::chrono::steady_clock::now(), {}, {}};
        const Read read = readFrom(peer);
        if (read == Read::kShow) {
            show = true;
            marks = peer.show;
        }
        if (read != Read::kWaiting) {
            if (settle(peer, read) && peer.fd >= 0) ::close(peer.fd);
            continue;
        }
        if (peers_.size() >= limits_.connections) drop(0);
        if (!watch(poller_, fd, peer.id)) {
            ::close(fd);
            continue;
        }
        peers_.push_back(std::move(peer));
    }
    return show;
}

RequestChannel::Read RequestChannel::readFrom(Peer& peer) {
    char buf[kLongestRequest];
    const ssize_t n = ::recv(peer.fd, buf, kLongestRequest - peer.got.size(), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Read::kWaiting;
    // A peer that has closed its end has said all it will: a request to show the window still
    // counts, with the marks that came whole.
    const bool closed = n <= 0;
    if (!closed) peer.got.append(buf, static_cast<std::size_t>(n));
    switch (parseRequest(peer.got, closed || peer.got.size() >= kLongestRequest, peer.show)) {
        case Parsed::kWaiting:
            return Read::kWaiting;
        case Parsed::kShow:
            return Read::kShow;
        case Parsed::kAsked:
            return Read::kAsked;
        case Parsed::kOther:
            break;
    }
    return Read::kDone;
}

// What becomes of a peer after a read: true when it is to be closed now. A peer that asked
// whether this copy is ending is answered only once the event loop has looked at its
// descriptors again after the question, and has handled what it saw there. A signal to end that
// came before the question has its handler run at the latest as the look that brought the
// question returns; the handler writes to a pipe, which the next look sees. The answer therefore
// starts from the next turn's posted events, before that look, and is given from a timer, after
// what the look saw.
bool RequestChannel::settle(Peer& peer, Read read) {
    if (read == Read::kWaiting) return false;
    if (read != Read::kAsked) return true;
    if (asked_.empty())
        QMetaObject::invokeMethod(
            context_.get(),
            [this] {
                due_.insert(due_.end(), asked_.begin(), asked_.end());
                asked_.clear();
                answer_->start(0);
            },
            Qt::QueuedConnection);
    ::epoll_ctl(poller_, EPOLL_CTL_DEL, peer.fd, nullptr);
    asked_.push_back(peer.fd);
    peer.fd = -1;
    return true;
}

void RequestChannel::drop(std::size_t index) {
    const int fd = peers_[index].fd;
    if (fd >= 0) {
        ::epoll_ctl(poller_, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
    }
    peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(index));
}

void RequestChannel::dropIdle() {
    const auto now = std::chrono::steady_clock::now();
    const auto idle = std::chrono::milliseconds(limits_.idleMs);
    while (!peers_.empty() && now - peers_.front().since >= idle) drop(0);
    armIdle();
}

void RequestChannel::armIdle() {
    if (peers_.empty()) {
        idle_->stop();
        return;
    }
    const auto due = peers_.front().since + std::chrono::milliseconds(limits_.idleMs);
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
    idle_->start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
}

void RequestChannel::answerAll() {
    const char* answer = ending_ && ending_() ? kEndingAnswer : kRunningAnswer;
    for (int fd : due_) {
        // A few bytes into an empty buffer; one that does not take them has gone.
        static_cast<void>(sendAll(fd, answer));
        ::close(fd);
    }
    due_.clear();
}

bool RequestChannel::askToShow(int folder, const std::string& folderPath,
                               const ShowRequest& request) {
    bool silent = false;
    const int fd = connectToHolder(folder, folderPath, kConnectWaitMs, silent);
    if (fd < 0) return false;
    // Never waiting for the window: a copy that does not take requests leaves the new start to
    // end all the same. The request and its marks go in one write, so that the running copy
    // finds them together.
    const bool sent = sendAll(fd, showRequestText(request));
    ::close(fd);
    return sent;
}

RequestChannel::Holder RequestChannel::askHolder(int folder, const std::string& folderPath,
                                                 int waitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    bool silent = false;
    const int fd = connectToHolder(folder, folderPath, waitMs, silent);
    if (fd < 0) return silent ? Holder::kSilent : Holder::kUnreachable;
    if (!sendAll(fd, kStateRequest)) {
        ::close(fd);
        return Holder::kUnreachable;
    }
    std::string got;
    Holder holder = Holder::kSilent;
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) break;
        char buf[kLongestAnswer];
        const ssize_t n = ::recv(fd, buf, kLongestAnswer - got.size(), MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            // Closed without an answer: a listener that knows only the request to show.
            holder = Holder::kUnreachable;
            break;
        }
        got.append(buf, static_cast<std::size_t>(n));
        if (got == kRunningAnswer || got == kEndingAnswer) {
            holder = got == kEndingAnswer ? Holder::kEnding : Holder::kStaying;
            break;
        }
        if (got.size() >= kLongestAnswer || got.find('\n') != std::string::npos) {
            holder = Holder::kUnreachable;
            break;
        }
    }
    ::close(fd);
    return holder;
}

}  // namespace hoshi
