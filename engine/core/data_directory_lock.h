#pragma once

#include <string>

namespace engine {

/// One running game per data directory: the first process to take the lock file
/// "instance.lock" in the directory holds it until it ends (a killed process lets go of it
/// too, since the system drops its locks), and a second process learns that it is taken and
/// by which process.
///
/// The lock is advisory (`flock`): it keeps out other instances of the game, not other
/// programs. A directory where the file cannot be made or locked (read-only, missing, a file
/// system without locks) gives no lock and no refusal: the store then says what it can do.
/// Main thread; the object releases the lock when destroyed.
class DataDirectoryLock {
  public:
    static constexpr const char* kFileName = "instance.lock";

    enum class State {
        Taken,          // this process holds the directory
        HeldByAnother,  // another process does: `holder` names it when it could be read
        Unavailable,    // no lock could be made here
    };

    /// Tries once, without waiting; the directory is made when missing.
    explicit DataDirectoryLock(const std::string& directory);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    [[nodiscard]] State state() const { return state_; }
    /// The process id the holder wrote in the file, 0 when unknown.
    [[nodiscard]] long holder() const { return holder_; }
    /// Why no lock could be made (`Unavailable`), for a message.
    [[nodiscard]] const std::string& whyNot() const { return whyNot_; }

  private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    long holder_ = 0;
    std::string whyNot_;
};

}  // namespace engine
