/*
 * Lays a process-wide list of values over registry content as it is read. useReadOverlay stores
 * the list, bumps the generation and raises the flag; withReadOverlay then applies the list to a
 * copy of the content and keeps the result for repeated reads. The stored content itself is never
 * modified.
 */
#include "platform/registry/read_overlay.h"

#include <atomic>
#include <mutex>
#include <string_view>

namespace registry {
namespace {

// Set before the first read and left alone while others read, so readers need no lock for it.
std::unique_ptr<const std::vector<OverlayValue>>& overlayInUse()
{
    static std::unique_ptr<const std::vector<OverlayValue>> values;
    return values;
}

std::atomic<bool>& inUse()
{
    static std::atomic<bool> flag{false};
    return flag;
}

// Counts the overlays put in use, so content overlaid by an earlier one is never taken for this one's.
std::atomic<unsigned>& generation()
{
    static std::atomic<unsigned> count{0};
    return count;
}

detail::KeyPath splitPath(std::u16string_view path)
{
    detail::KeyPath parts;
    while (!path.empty()) {
        const std::size_t slash = path.find(u'\\');
        if (slash != 0)
            parts.emplace_back(path.substr(0, slash));
        if (slash == std::u16string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

} // namespace

OverlayValue dwordOverlay(std::u16string keyPath, std::u16string name, DWORD value)
{
    // The value's bytes are copied in the order they have in memory.
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    return OverlayValue{std::move(keyPath), std::move(name), REG_DWORD, {bytes, bytes + sizeof value}};
}

void useReadOverlay(std::vector<OverlayValue> values)
{
    overlayInUse() = std::make_unique<const std::vector<OverlayValue>>(std::move(values));
    ++generation();
    // Raised last, so a reader that sees the flag also finds the list in place;
    // stopUsingReadOverlay lowers it before freeing the list.
    inUse() = true;
}

void stopUsingReadOverlay()
{
    inUse() = false;
    overlayInUse().reset();
}

bool readOverlayInUse() { return inUse(); }

} // namespace registry

namespace registry::detail {

std::shared_ptr<const Key> withReadOverlay(std::shared_ptr<const Key> content)
{
    static std::mutex m;
    static std::shared_ptr<const Key> lastContent, lastOverlaid;
    static unsigned lastGeneration = 0;

    const std::vector<OverlayValue>* overlay = inUse() ? overlayInUse().get() : nullptr;
    // An empty list changes no content, yet readOverlayInUse still reports true.
    if (!overlay || overlay->empty())
        return content;
    std::lock_guard guard(m);
    if (lastContent != content || lastGeneration != generation()) {
        auto overlaid = std::make_shared<Key>(*content);
        // Values are applied in list order, so of two entries with the same key and name the later
        // one wins. Missing keys are created on the way.
        for (const OverlayValue& value : *overlay)
            createKey(*overlaid, splitPath(value.keyPath)).setValue(value.name, value.type, value.data);
        lastContent = std::move(content);
        lastGeneration = generation();
        lastOverlaid = std::move(overlaid);
    }
    return lastOverlaid;
}

} // namespace registry::detail
