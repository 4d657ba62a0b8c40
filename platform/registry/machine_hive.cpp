/*
 * Finds and reads the machine's registry file and merges it beneath the user's content.
 * withMachineBeneath takes the current machine content, copies the user's tree and lets addBeneath
 * fill in what it lacks. Both sides are immutable shared trees, so an unchanged pointer means
 * unchanged content and the last merge can be returned again.
 */
#include "platform/registry/machine_hive.h"

#include "platform/base/path_parts.h"

#include "platform/registry/names.h"

#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace registry {

std::string machineFilePath()
{
    // A variable that is set but empty yields an empty path, which machineFile treats as no file;
    // only an unset one falls through to the folder lookup.
    if (const char* explicitPath = std::getenv("WAVORY_MACHINE_REGISTRY"))
        return explicitPath;
    // dladdr finds the loaded module that contains an address, so this function's own address
    // leads to the library it was linked into.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&machineFilePath), &info) || !info.dli_fname)
        return {};
    const std::string_view folder = base::folderWithSlash(info.dli_fname);
    return folder.empty() ? std::string() : std::string(folder) + "machine.reg";
}

} // namespace registry

namespace registry::detail {
namespace {

const std::shared_ptr<const Key>& nothing()
{
    static const std::shared_ptr<const Key> empty = std::make_shared<const Key>();
    return empty;
}

// Values and keys of below that top lacks, added to top (recursively). Names are looked up by
// their folded form, so a large tree merges in linear time.
void addBeneath(Key& top, const Key& below)
{
    std::unordered_set<std::u16string> values;
    values.reserve(top.values.size());
    for (const Value& value : top.values)
        values.insert(foldedName(value.name));
    for (const Value& value : below.values) {
        if (values.insert(foldedName(value.name)).second)
            top.values.push_back(value);
    }
    std::unordered_map<std::u16string, std::size_t> subkeys;
    subkeys.reserve(top.subkeys.size());
    for (std::size_t i = 0; i < top.subkeys.size(); ++i)
        subkeys.emplace(foldedName(top.subkeys[i].name), i);
    for (const Key& subkey : below.subkeys) {
        // The index offered is the one push_back is about to fill. If top holds Software at 0, a
        // SOFTWARE below maps to 0 and is merged into it, while a new Test gets index 1. Indexes
        // stay valid when push_back moves the vector's elements, which pointers would not.
        const auto [at, added] = subkeys.emplace(foldedName(subkey.name), top.subkeys.size());
        if (added)
            top.subkeys.push_back(subkey);
        else
            addBeneath(top.subkeys[at->second], subkey);
    }
}

} // namespace

Loaded machineFile()
{
    static RegistryFileCache cache;
    const std::string path = machineFilePath();
    if (path.empty()) {
        Loaded none;
        none.root = nothing();
        return none;
    }
    return cache.load(path);
}

std::shared_ptr<const Key> machineHive()
{
    const Loaded loaded = machineFile();
    return loaded.root ? loaded.root : nothing();
}

std::shared_ptr<const Key> withMachineBeneath(std::shared_ptr<const Key> user)
{
    static std::mutex m;
    static std::shared_ptr<const Key> lastUser, lastMachine, lastMerged;

    std::shared_ptr<const Key> machine = machineHive();
    if (machine->values.empty() && machine->subkeys.empty())
        return user;
    std::lock_guard guard(m);
    // Pointers are compared, not contents. Holding the last inputs keeps them alive, so a new tree
    // cannot appear at an old address and be mistaken for them.
    if (lastUser != user || lastMachine != machine) {
        auto merged = std::make_shared<Key>(*user);
        addBeneath(*merged, *machine);
        lastUser = std::move(user);
        lastMachine = std::move(machine);
        lastMerged = std::move(merged);
    }
    return lastMerged;
}

} // namespace registry::detail
