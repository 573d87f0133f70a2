/*
 * Takes an exclusive lock on a file in the data directory, without waiting, and holds it by
 * keeping the descriptor open until the destructor.
 */
#include "engine/core/data_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/file_utils.h"

namespace engine {

DataDirectoryLock::DataDirectoryLock(const std::string& directory) {
    if (directory.empty() || !makeDirectories(directory)) {
        whyNot_ = "the directory cannot be made";
        return;
    }
    const std::string path =
        directory.back() == '/' ? directory + kFileName : directory + "/" + kFileName;
    // No O_TRUNC: opening must not wipe the id a current holder wrote. O_CLOEXEC keeps a program
    // started from here from inheriting the descriptor, and the lock with it.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        whyNot_ = std::strerror(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            state_ = State::HeldByAnother;
            // The spare last byte stays zero and ends the string for strtol: "4242\n" gives 4242,
            // an empty file leaves 0.
            char text[32] = {};
            const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
            if (n > 0) holder_ = std::strtol(text, nullptr, 10);
        } else {
            whyNot_ = std::strerror(error);
        }
        ::close(fd_);
        fd_ = -1;
        return;
    }
    state_ = State::Taken;
    // The holder's id, for the second instance's message; the lock holds without it.
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
    }
}

DataDirectoryLock::~DataDirectoryLock() {
    // Closing drops the lock; the file itself stays.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
