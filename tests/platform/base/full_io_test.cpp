// Whole reads and writes: short transfers are continued, real errors come back with their errno,
// and the descriptor owner closes exactly once.

#include "platform/base/full_io.h"
#include "platform/base/unique_fd.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// 7 and 26 share no factor, so the text runs through all 26 letters before repeating: a, h, o, v,
// c. A lost or doubled 64 KiB block shifts the pattern by 16 letters and shows up in the
// comparison.
std::string pattern(std::size_t size)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + i * 7 % 26);
    return text;
}

// A pipe takes at most its buffer (64 KiB) per write, so both sides see short transfers.
TEST(FullIo, MovesMoreThanAPipeHoldsInOneCallBothWays)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    base::UniqueFd readEnd(ends[0]);
    base::UniqueFd writeEnd(ends[1]);
    const std::string sent = pattern(1 << 20);
    std::string received;
    int readError = -1;
    // Reading needs its own thread: the writer blocks once the pipe is full and nobody empties it.
    // The -1 set before is no errno, so a 0 can only come from readAll.
    std::thread reader([&] { readError = base::readAll(readEnd.get(), received); });
    EXPECT_EQ(base::writeAll(writeEnd.get(), sent.data(), sent.size()), 0);
    // Closing the only write end gives the reader its end of file. Without it readAll would wait
    // for more and join would never return.
    EXPECT_TRUE(writeEnd.close());
    reader.join();
    EXPECT_EQ(readError, 0);
    // Compared as a bool so that a failure does not print a megabyte of text.
    EXPECT_TRUE(received == sent);
}

TEST(FullIo, WritesAtAnOffsetWithoutMovingThePosition)
{
    const auto path = testenv::makeTempDir("full-io") / "file";
    base::UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(file);
    ASSERT_EQ(base::writeAll(file.get(), "0123456789", 10), 0);
    ASSERT_EQ(base::writeAllAt(file.get(), "ab", 2, 3), 0);
    ASSERT_EQ(base::writeAllAt(file.get(), "XY", 2, 12), 0); // past the end: a hole of zeros
    ASSERT_EQ(base::writeAll(file.get(), "!", 1), 0);        // still at 10
    ASSERT_EQ(::lseek(file.get(), 0, SEEK_SET), 0);
    std::string text;
    ASSERT_EQ(base::readAll(file.get(), text), 0);
    // The length is given because the text holds a NUL: '!' went to offset 10, offset 11 is the
    // hole, and XY fills 12 and 13.
    EXPECT_EQ(text, std::string("012ab56789!\0XY", 14));
}

TEST(FullIo, GivesTheErrnoThatStoppedIt)
{
    // Linux fails every write to /dev/full with ENOSPC, which gives a real error without filling a
    // disk.
    base::UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full);
    EXPECT_EQ(base::writeAll(full.get(), "x", 1), ENOSPC);
    EXPECT_EQ(base::writeAllAt(full.get(), "x", 1, 0), ENOSPC);

    // Filled beforehand to show that a failed read leaves the caller's text alone.
    std::string text = "kept";
    EXPECT_EQ(base::readAll(-1, text), EBADF);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(base::writeAll(-1, "x", 1), EBADF);
    EXPECT_EQ(base::writeAll(-1, "", 0), 0) << "nothing to write is done at once";
}

TEST(UniqueFd, ClosesOnceWhetherByCloseResetMoveOrScope)
{
    auto isOpen = [](int fd) { return ::fcntl(fd, F_GETFD) != -1; };
    int first = -1;
    int second = -1;
    {
        base::UniqueFd a(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        first = a.get();
        base::UniqueFd b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), first);
        // The new file is opened before reset closes the old one, so the two numbers differ.
        // Otherwise the check that first is closed could find the new file under the same number.
        b.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        second = b.get();
        EXPECT_FALSE(isOpen(first)) << "reset closes what was held";
        EXPECT_TRUE(isOpen(second));
    }
    EXPECT_FALSE(isOpen(second)) << "the owner closes at scope end";

    base::UniqueFd c(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int kept = c.release();
    EXPECT_FALSE(c);
    EXPECT_TRUE(isOpen(kept)) << "released: the caller owns it";
    ::close(kept);

    base::UniqueFd none;
    EXPECT_TRUE(none.close()) << "nothing held is nothing to fail";
    // Nothing may be opened between the close above and this line, or the number could be in use
    // again and the close would succeed on another file.
    base::UniqueFd stale(kept); // already closed above: the close fails and says so
    EXPECT_FALSE(stale.close());
    // A failed close still gives up the descriptor, so the destructor does not try it again.
    EXPECT_FALSE(stale);
}

} // namespace
