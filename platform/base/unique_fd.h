#pragma once
// The one owner of a POSIX file descriptor: closed when the owner goes, or earlier through close()
// when the caller must see whether the close failed (a failing close can mean lost data).
//
//   base::UniqueFd file(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
//   if (!file) ...;                       // open failed, errno says why
//   base::writeAll(file.get(), data, size) ...
//   if (!file.close()) ...;               // the data may not be on disk

#include <utility>

namespace base {

class UniqueFd {
public:
    UniqueFd() = default;
    // Takes fd (may be -1, as open() gives on failure).
    explicit UniqueFd(int fd) : m_fd(fd) { }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) { }
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    // Closes what it holds; a failure there is not reported (use close() for that).
    ~UniqueFd();

    // [owning thread] The descriptor, still owned here; -1 when none.
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // [owning thread] Closes what it holds and takes fd.
    void reset(int fd = -1);
    // [owning thread] Hands the descriptor to the caller, who closes it.
    int release() { return std::exchange(m_fd, -1); }
    // [owning thread] Closes now; false when the system reported an error on close. Holds nothing
    // afterwards either way. True when nothing was held.
    bool close();

private:
    int m_fd = -1;
};

} // namespace base
