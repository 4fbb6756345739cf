// The request channel holds up nobody: peers that say nothing are held a while, a few at a time,
// and a real request is served whatever else is connected; each request is read as it comes and
// never past its length; a copy that is asked whether it is ending answers after what came
// before the question; other users are not heard.
#include "platform/qt/process/request_channel.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/qt/process/termination_signals.h"
#include "platform/qt_app.h"

namespace hoshi {
namespace {

// A private folder for the channel, held open as the lock holds its own.
struct Folder {
    QTemporaryDir dir;
    int fd = -1;
    Folder() {
        fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~Folder() {
        if (fd >= 0) ::close(fd);
    }
    std::string path() const { return dir.path().toStdString(); }
    std::string socket() const { return path() + "/" + RequestChannel::kName; }
};

// Runs the event loop until `done` holds or the time has passed.
bool processUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// A raw peer of the channel, which never waits: it sends what it is told and can tell when the
// channel has let it go.
class Peer {
public:
    explicit Peer(const std::string& socketPath)
        : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
        const sockaddr_un address = addressOf(socketPath);
        connected_ =
            ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Peer() { ::close(fd_); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool connected() const { return connected_; }
    // As much of `bytes` as the socket takes now.
    void send(const std::string& bytes) const {
        static_cast<void>(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT));
    }
    // What the channel has sent, once it has closed its end.
    std::string received() const {
        char buf[64];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    }
    // The channel has closed its end.
    bool letGo() const {
        pollfd p{fd_, POLLRDHUP, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
    }

private:
    int fd_;
    bool connected_ = false;
};

std::vector<std::unique_ptr<Peer>> connectPeers(const std::string& socketPath, int count) {
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < count; ++i) {
        peers.push_back(std::make_unique<Peer>(socketPath));
        EXPECT_TRUE(peers.back()->connected()) << "peer " << i;
    }
    return peers;
}

int countLetGo(const std::vector<std::unique_ptr<Peer>>& peers) {
    int n = 0;
    for (const auto& p : peers) n += p->letGo() ? 1 : 0;
    return n;
}

TEST(RequestChannel, HoldsAFewSilentPeersLettingTheOldestGoFirst) {
    test::qtApp();
    Folder folder;
    int shown = 0;
    // So long an idle time that only the bound lets peers go here.
    const auto channel = RequestChannel::listen(
        folder.fd, folder.path(), [&shown] { ++shown; }, [] { return false; }, {60000, 4});
    ASSERT_TRUE(channel);
    const auto silent = connectPeers(folder.socket(), 10);
    EXPECT_TRUE(processUntil([&] { return countLetGo(silent) >= 6; }))
        << countLetGo(silent) << " let go";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(silent[i]->letGo(), i < 6) << "peer " << i << ": the oldest go first";

    // A second start is served with every place taken, and takes none of them.
    EXPECT_TRUE(RequestChannel::askToShow(folder.fd, folder.path()));
    EXPECT_TRUE(processUntil([&] { return shown == 1; }));
    EXPECT_EQ(countLetGo(silent), 6);
    RequestChannel::Holder holder = RequestChannel::Holder::kUnreachable;
    std::atomic<bool> answered = false;
    std::thread asking([&] {
        holder = RequestChannel::askHolder(folder.fd, folder.path(), 5000);
        answered = true;
    });
    processUntil([&] { return answered.load(); });
    asking.join();
    // Asked from another thread, the question may come a moment after its connection, which
    // then takes a place like any peer; the answer comes all the same.
    EXPECT_EQ(holder, RequestChannel::Holder::kStaying);
}

TEST(RequestChannel, ReadsEachRequestAsItComesAndNoFurther) {
    test::qtApp();
    const struct Row {
        const char* name;
        std::vector<std::string> pieces;  // sent one after another, the loop run between them
        int shows;
    } rows[] = {
        {"the request whole", {"show\n"}, 1},
        {"the request in pieces", {"sh", "o", "w\n"}, 1},
        {"the request and more", {"show\nshow\nshow\n"}, 1},
        {"another line", {"hello\n"}, 0},
        {"the request without its end of line, then more", {"show", "show\n"}, 0},
        {"the request in capitals", {"SHOW\n"}, 0},
        {"a megabyte of one letter", {std::string(1 << 20, 'x')}, 0},
        {"a nul byte first", {std::string("\0show\n", 6)}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Folder folder;
        int shown = 0;
        const auto channel = RequestChannel::listen(
            folder.fd, folder.path(), [&shown] { ++shown; }, [] { return false; }, {60000, 16});
        ASSERT_TRUE(channel);
        Peer peer(folder.socket());
        ASSERT_TRUE(peer.connected());
        for (const std::string& piece : row.pieces) {
            peer.send(piece);
            QCoreApplication::processEvents();
        }
        // Whatever it sent, the channel is done with it long before the idle time.
        EXPECT_TRUE(processUntil([&] { return peer.letGo(); }));
        EXPECT_EQ(shown, row.shows);
    }
}

TEST(RequestChannel, CarriesTheMarksThatComeWithARequestToShow) {
    test::qtApp();
    const std::string token(ShowRequest::kLongestMark, 't');
    const struct Row {
        const char* name;
        std::string sent;
        bool close;  // the peer closes its end after sending
        const char* token;
        const char* startupId;
    } rows[] = {
        {"a bare request, the peer still there", "show\n", false, "", ""},
        {"both marks", "show\nactivation-token abc_1-2\nstartup-id lx/x-42_TIME1234\n\n", false,
         "abc_1-2", "lx/x-42_TIME1234"},
        {"one mark", "show\nstartup-id id_TIME7\n\n", false, "", "id_TIME7"},
        {"marks of the longest length", "show\nactivation-token " + token + "\n\n", false,
         token.c_str(), ""},
        {"a mark a character too long", "show\nactivation-token " + token + "t\nstartup-id s\n\n",
         false, "", "s"},
        {"a mark with a space", "show\nactivation-token a b\nstartup-id s\n\n", false, "", "s"},
        {"a mark with a control character", "show\nactivation-token a\tb\n\n", false, "", ""},
        {"a mark beyond ASCII", "show\nstartup-id caf\xc3\xa9\n\n", false, "", ""},
        {"an empty mark", "show\nactivation-token \n\n", false, "", ""},
        {"the marks' end missing, the peer gone", "show\nactivation-token abc\n", true, "abc", ""},
        {"a mark cut short, the peer gone", "show\nactivation-token abc\nstartup-id xy", true,
         "abc", ""},
        {"a line that is no mark ends them", "show\nshow\nactivation-token abc\n\n", false, "", ""},
        {"a mark's name in capitals", "show\nACTIVATION-TOKEN abc\n\n", false, "", ""},
        {"endless marks", "show\nactivation-token " + std::string(1 << 16, 'x'), false, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Folder folder;
        std::vector<ShowRequest> shown;
        const auto channel = RequestChannel::listen(
            folder.fd, folder.path(),
            [&shown](const ShowRequest& marks) { shown.push_back(marks); }, [] { return false; },
            {60000, 16});
        ASSERT_TRUE(channel);
        {
            Peer peer(folder.socket());
            ASSERT_TRUE(peer.connected());
            peer.send(row.sent);
            // A request is served as it comes, never at the idle time; one whose marks have
            // not ended yet is served once its peer has gone.
            if (!row.close) {
                EXPECT_TRUE(processUntil([&] { return peer.letGo(); }));
            }
        }
        EXPECT_TRUE(processUntil([&] { return !shown.empty(); }));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].activationToken, row.token);
        EXPECT_EQ(shown[0].startupId, row.startupId);
    }
}

TEST(RequestChannel, ASecondStartPassesOnTheMarksTheChannelCarries) {
    test::qtApp();
    Folder folder;
    std::vector<ShowRequest> shown;
    const auto channel = RequestChannel::listen(
        folder.fd, folder.path(), [&shown](const ShowRequest& marks) { shown.push_back(marks); },
        [] { return false; });
    ASSERT_TRUE(channel);
    const struct Row {
        ShowRequest sent;
        ShowRequest got;
    } rows[] = {
        {{"kwin-42", "openbox-1-host-xterm-0_TIME9876"},
         {"kwin-42", "openbox-1-host-xterm-0_TIME9876"}},
        {{}, {}},
        {{"a token with spaces", "id\n"}, {}},
        {{std::string(ShowRequest::kLongestMark + 1, 'x'), "ok"}, {"", "ok"}},
    };
    for (const Row& row : rows) {
        shown.clear();
        EXPECT_TRUE(RequestChannel::askToShow(folder.fd, folder.path(), row.sent));
        EXPECT_TRUE(processUntil([&] { return !shown.empty(); }));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].activationToken, row.got.activationToken) << row.sent.activationToken;
        EXPECT_EQ(shown[0].startupId, row.got.startupId) << row.sent.startupId;
    }
}

// A copy from before the marks reads no more than the six bytes of its longest request and knows
// only the bare request's line: a start that passes marks on still shows its window.
TEST(RequestChannel, ARequestWithMarksStartsAsTheBareRequest) {
    Folder folder;
    const int old = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(folder.socket());
    ASSERT_EQ(::bind(old, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(old, 4), 0);
    EXPECT_TRUE(RequestChannel::askToShow(folder.fd, folder.path(), {"token", "id_TIME1"}));
    const int peer = ::accept(old, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    char buf[6] = {};
    ASSERT_EQ(::recv(peer, buf, sizeof buf, MSG_WAITALL), 6);
    EXPECT_EQ(std::string(buf, 5), "show\n");
    ::close(peer);
    ::close(old);
}

TEST(RequestChannel, LetsGoOfAPeerThatSaysNothing) {
    test::qtApp();
    Folder folder;
    int shown = 0;
    const auto channel = RequestChannel::listen(
        folder.fd, folder.path(), [&shown] { ++shown; }, [] { return false; });
    ASSERT_TRUE(channel);
    std::vector<std::unique_ptr<Peer>> peers = connectPeers(folder.socket(), 3);
    peers[1]->send("sho");  // half a request is no more than none
    // Taken and held: a request after them is served while they wait.
    EXPECT_TRUE(RequestChannel::askToShow(folder.fd, folder.path()));
    EXPECT_TRUE(processUntil([&] { return shown == 1; }));
    EXPECT_EQ(countLetGo(peers), 0) << "let go before their time";
    EXPECT_TRUE(processUntil([&] { return countLetGo(peers) == 3; }))
        << countLetGo(peers) << " of 3 let go";
    // And later ones are held and let go again.
    peers = connectPeers(folder.socket(), 2);
    EXPECT_TRUE(processUntil([&] { return countLetGo(peers) == 2; }));
    EXPECT_EQ(shown, 1);
}

TEST(RequestChannel, AnswersWhetherThisCopyIsEnding) {
    test::qtApp();
    using Holder = RequestChannel::Holder;
    const struct Row {
        const char* name;
        bool ending;
        bool signalFirst;  // a signal to end comes just before the question
        const char* answer;
        Holder holder;
    } rows[] = {
        {"a copy that stays", false, false, "running\n", Holder::kStaying},
        {"a copy that is ending", true, false, "ending\n", Holder::kEnding},
        {"a copy told to end just before", false, true, "ending\n", Holder::kEnding},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Folder folder;
        bool ending = row.ending;
        const auto channel = RequestChannel::listen(
            folder.fd, folder.path(), [] {}, [&ending] { return ending; });
        ASSERT_TRUE(channel);
        std::unique_ptr<TerminationSignals> told;
        if (row.signalFirst) {
            told = std::make_unique<TerminationSignals>([&ending] { ending = true; });
            ASSERT_TRUE(told->watching());
            ::kill(::getpid(), SIGTERM);
        }
        // The signal and the question are both there when the event loop next looks.
        Peer asking(folder.socket());
        ASSERT_TRUE(asking.connected());
        asking.send("state\n");
        EXPECT_TRUE(processUntil([&] { return asking.letGo(); }));
        EXPECT_EQ(asking.received(), row.answer);

        // The same through the second start's own question, from another thread as it comes
        // from another process.
        Holder holder = Holder::kUnreachable;
        std::atomic<bool> answered = false;
        std::thread second([&] {
            holder = RequestChannel::askHolder(folder.fd, folder.path(), 5000);
            answered = true;
        });
        processUntil([&] { return answered.load(); });
        second.join();
        EXPECT_EQ(holder, row.holder);
    }

    // Nobody listens; somebody listens but takes nothing.
    Folder folder;
    EXPECT_EQ(RequestChannel::askHolder(folder.fd, folder.path(), 5000), Holder::kUnreachable);
    const int deaf = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(folder.socket());
    ASSERT_EQ(::bind(deaf, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(deaf, 4), 0);
    EXPECT_EQ(RequestChannel::askHolder(folder.fd, folder.path(), 100), Holder::kSilent);
    ::close(deaf);
}

// A copy whose last window has just closed, in a child process with an event loop of its own: a
// question read after the close and before the loop has ended. Its exit status: 0 when the
// question got no answer or "ending", 1 when it was told the copy stays, 2 when the case could
// not be set up.
int askJustAfterTheClose() {
    static int argc = 1;
    static char name[] = "platform_test";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    Folder folder;
    const auto channel = RequestChannel::listen(
        folder.fd, folder.path(), [] {}, [] { return false; });
    if (!channel) return 2;
    // A notifier's handler, which runs after the loop has looked at the channel, asks and then
    // has the close come from the next turn's posted events: there, the close runs before the
    // channel reads the question, with either event dispatcher.
    int trigger[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, trigger) != 0)
        return 2;
    std::unique_ptr<Peer> asking;
    QSocketNotifier asker(trigger[0], QSocketNotifier::Read);
    QObject::connect(&asker, &QSocketNotifier::activated, [&] {
        char c;
        static_cast<void>(!::read(trigger[0], &c, 1));
        asking = std::make_unique<Peer>(folder.socket());
        asking->send("state\n");
        // What Qt does when the last window has closed.
        QMetaObject::invokeMethod(
            &app, [&app] { QCoreApplication::postEvent(&app, new QEvent(QEvent::Quit)); },
            Qt::QueuedConnection);
    });
    static_cast<void>(!::write(trigger[1], "x", 1));
    QCoreApplication::exec();
    if (!asking || !asking->connected()) return 2;
    return asking->received() == "running\n" ? 1 : 0;
}

[[maybe_unused]] const bool kChild = [] {
    if (test::childRole() == "ask-just-after-the-close") std::_Exit(askJustAfterTheClose());
    return false;
}();

TEST(RequestChannel, ACopyWhoseLastWindowClosedIsEnding) {
    const test::ChildResult child = test::runSelf("ask-just-after-the-close", {});
    ASSERT_TRUE(child.exited) << "signal " << child.signal;
    ASSERT_NE(child.code, 2) << "the case could not be set up";
    EXPECT_EQ(child.code, 0) << "a copy that was quitting said it stays";
}

// Connects as the user nobody, asks to show the window and whether the copy is ending, and says
// how the channel took it: 0 closed without an answer, 1 answered, 2 not let in at all.
int askAsNobody(const std::string& socketPath) {
    const passwd* pw = ::getpwnam("nobody");
    if (!pw || ::setgid(pw->pw_gid) != 0 || ::setuid(pw->pw_uid) != 0) return 2;
    const sockaddr_un address = addressOf(socketPath);
    const int show = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int ask = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(show, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::connect(ask, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return 2;
    static_cast<void>(::send(show, "show\n", 5, MSG_NOSIGNAL));
    static_cast<void>(::send(ask, "state\n", 6, MSG_NOSIGNAL));
    pollfd p{ask, POLLIN, 0};
    char buf[16];
    if (::poll(&p, 1, 10000) != 1) return 1;
    return ::recv(ask, buf, sizeof buf, 0) > 0 ? 1 : 0;
}

TEST(RequestChannel, HearsNoOtherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's process needs root to start";
    test::qtApp();
    Folder folder;
    int shown = 0;
    const auto channel = RequestChannel::listen(
        folder.fd, folder.path(), [&shown] { ++shown; }, [] { return false; });
    ASSERT_TRUE(channel);
    // The folder and the socket opened to everybody: the channel's own check is all that is left.
    ASSERT_EQ(::fchmod(folder.fd, 0711), 0);
    ASSERT_EQ(::chmod(folder.socket().c_str(), 0666), 0);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(askAsNobody(folder.socket()));
    int status = -1;
    bool ended = false;
    EXPECT_TRUE(processUntil(
        [&] { return ended = ended || ::waitpid(child, &status, WNOHANG) == child; }, 15000));
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "the other user could not connect at all";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user was answered";
    EXPECT_EQ(shown, 0);
}

}  // namespace
}  // namespace hoshi
