// Plays another local user at the program's channel. Started as root, it takes the user id
// 65534 for everything a peer can see of it while keeping root's access to files, so that it
// reaches a folder closed to everyone but its owner.
//   helper_otheruser listen SOCKET RECORD   listens at SOCKET, appends every byte it receives
//                                            to RECORD, never answers; prints "ready"
//   helper_otheruser send SOCKET REQUEST    connects to SOCKET, sends the bytes of the file
//                                            REQUEST and prints what comes back until the end
// Exits with 3 when it cannot act as another user.
#include <cstdio>
#include <cstring>

#ifdef __linux__
#include <csignal>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr uid_t kOtherUser = 65534;
constexpr int kCannotPlay = 3;

bool becomeOtherUser() {
    if (setresuid(0, kOtherUser, 0) != 0 || geteuid() != kOtherUser)
        return false;
    setfsuid(0);
    return static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))) == 0;
}

sockaddr_un address(const char* path) {
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, path, sizeof where.sun_path - 1);
    return where;
}

void copy(int from, int to) {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(from, buffer, sizeof buffer)) > 0)
        if (write(to, buffer, static_cast<size_t>(got)) != got)
            return;
}

int listenAt(const char* path, const char* record) {
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un where = address(path);
    if (bind(server, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
        listen(server, 16) != 0)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        const int peer = accept(server, nullptr, nullptr);
        if (peer < 0)
            continue;
        const int file = open(record, O_WRONLY | O_CREAT | O_APPEND, 0600);
        copy(peer, file);
        close(file);
        close(peer);
    }
}

int sendTo(const char* path, const char* request) {
    // The program may drop a stranger while the request is still being written: the write
    // then fails instead of ending this process, and what came back (nothing) is printed.
    std::signal(SIGPIPE, SIG_IGN);
    const int peer = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un where = address(path);
    if (connect(peer, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0)
        return 1;
    const int file = open(request, O_RDONLY);
    copy(file, peer);
    close(file);
    copy(peer, STDOUT_FILENO);
    return 0;
}

} // namespace

// Once its user ids have changed the process may no longer be traced, which the leak check at
// exit needs: under LeakSanitizer that check would end it with a failure of its own.
extern "C" int __lsan_is_turned_off();
extern "C" int __lsan_is_turned_off() {
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    if (!becomeOtherUser())
        return kCannotPlay;
    if (std::strcmp(argv[1], "listen") == 0)
        return listenAt(argv[2], argv[3]);
    return sendTo(argv[2], argv[3]);
}
#else
int main() {
    std::puts("only on Linux");
    return 3;
}
#endif
