/*
 * Reads and writes whole files through POSIX descriptors. A small guard closes the descriptor on
 * every exit path, and both operations retry after EINTR and report failure as std::runtime_error.
 */
#include "cli/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {
// Owns one descriptor, so a throw between open and return still closes it.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Hands the descriptor over so the caller can close it and check the result without a second
    // close in the destructor.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};
}  // namespace

std::string read_text_file(const std::filesystem::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw std::runtime_error("Could not read " + path.string());
    std::string content;
    struct stat info {};
    // The size only sizes the reservation; reading continues until read returns 0, so a file that
    // grows or reports no size is still read in full.
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        content.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            // An interrupted read is retried rather than reported.
            if (errno == EINTR) continue;
            throw std::runtime_error("Could not read " + path.string());
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    return content;
}

void write_text_file(const std::filesystem::path& path, std::string_view text) {
    // 0666 is the requested mode; the process umask limits the permissions the created file gets.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) throw std::runtime_error("Could not write " + path.string());
    const char* data = text.data();
    size_t left = text.size();
    // write may accept fewer bytes than asked, so the loop advances by what it took until nothing
    // is left.
    while (left > 0) {
        ssize_t put = ::write(fd.get(), data, left);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("Could not write " + path.string());
        }
        data += put;
        left -= static_cast<size_t>(put);
    }
    // The result of close is checked, so a failure reported only at close still throws.
    if (::close(fd.release()) != 0) throw std::runtime_error("Could not write " + path.string());
}
