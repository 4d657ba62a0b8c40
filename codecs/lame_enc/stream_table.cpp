/*
 * Maps the numeric handles given to callers to the streams they own, in one process-wide table.
 * The mutex guards the map only, not the encoding done through a found stream.
 */
#include "codecs/lame_enc/stream_table.h"

#include <map>
#include <mutex>

namespace lame_enc {
namespace {

struct Table {
    std::mutex mutex;
    std::map<HBE_STREAM, std::unique_ptr<Stream>> streams;
    HBE_STREAM lastHandle = 0;
};

Table& table()
{
    static Table instance;
    return instance;
}

} // namespace

HBE_STREAM addStream(std::unique_ptr<Stream> stream)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    // Handles are not reused soon after they are freed, so a stale handle rarely finds a stream.
    for (std::uint64_t tries = 0; tries <= UINT32_MAX; ++tries) {
        // Unsigned wrap-around after 0xFFFFFFFF yields 0, which is skipped because it means
        // failure.
        HBE_STREAM candidate = ++t.lastHandle;
        if (candidate == 0 || t.streams.contains(candidate))
            continue;
        t.streams.emplace(candidate, std::move(stream));
        return candidate;
    }
    return 0;
}

Stream* findStream(HBE_STREAM handle)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.streams.find(handle);
    // The pointer is borrowed and outlives the lock, so it is valid only until removeStream's
    // result is destroyed.
    return it == t.streams.end() ? nullptr : it->second.get();
}

std::unique_ptr<Stream> removeStream(HBE_STREAM handle)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.streams.find(handle);
    if (it == t.streams.end())
        return nullptr;
    // Moved out before the erase, so the encoder is freed by the caller, outside the lock.
    std::unique_ptr<Stream> stream = std::move(it->second);
    t.streams.erase(it);
    return stream;
}

} // namespace lame_enc
