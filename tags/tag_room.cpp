/*
 * Decides which field values and pictures go into a tag of limited size, by one greedy pass over
 * their estimated sizes. Values, and pictures where they share the total, become items of one
 * list; a value that fails the pass is erased from the caller's map, a picture is missing from the
 * result, and leftOut gets the names. The returned pointers point into the caller's picture
 * vector, which has to outlive them.
 */
#include "tags/tag_room.h"

#include <algorithm>

namespace tags {
namespace {

// Framing beside the bytes themselves: a length, a separator, a header; generous for every format.
constexpr std::uint64_t kItemFraming = 16;
constexpr std::uint64_t kPictureFraming = 64;

struct Item {
    std::uint64_t size = 0;
    TagLib::String key;
    unsigned value = 0; // index in the key's values; for a picture, its index
    bool picture = false;
};

} // namespace

std::vector<const SourcePicture*> FitIntoRoom(const TagRoom& room, TagLib::PropertyMap& properties,
                                              const std::vector<SourcePicture>& pictures,
                                              std::vector<std::string>& leftOut)
{
    std::vector<Item> items;
    for (const auto& [key, values] : properties) {
        const std::uint64_t keySize = key.data(TagLib::String::UTF8).size();
        for (unsigned i = 0; i < values.size(); ++i)
            items.push_back({keySize + values[i].data(TagLib::String::UTF8).size() + kItemFraming, key, i, false});
    }
    std::vector<bool> pictureFits(pictures.size(), true);
    for (unsigned i = 0; i < pictures.size(); ++i) {
        const SourcePicture& p = pictures[i];
        const std::uint64_t size = p.bytes.size() + p.mimeType.size() + p.description.size() + kPictureFraming;
        // A picture outside the shared total is held to room.item alone and takes nothing from
        // room.total.
        if (room.picturesShareTotal)
            items.push_back({size, {}, i, true});
        else if (size > room.item)
            pictureFits[i] = false;
    }
    // The smallest first: what fits keeps as many fields as the room allows.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.size < b.size; });
    std::uint64_t used = 0;
    std::vector<std::pair<TagLib::String, unsigned>> dropped;
    // With both limits at 100, sizes 20, 30 and 60 keep the first two (used is 50) and drop the
    // third, as 110 is too much. Sizes only grow along the list, so whatever follows a dropped
    // item is dropped too.
    for (const Item& item : items) {
        if (item.size <= room.item && used + item.size <= room.total) {
            used += item.size;
            continue;
        }
        if (item.picture)
            pictureFits[item.value] = false;
        else
            dropped.emplace_back(item.key, item.value);
    }
    // Later values first, so the indexes of earlier ones stay right.
    std::sort(dropped.begin(), dropped.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // key refers to the copy held in dropped, so it is still valid after properties.erase(key).
    for (const auto& [key, index] : dropped) {
        TagLib::StringList& values = properties[key];
        values.erase(std::next(values.begin(), index));
        if (values.isEmpty())
            properties.erase(key);
        const std::string name = key.to8Bit(true);
        if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end())
            leftOut.push_back(name);
    }
    std::vector<const SourcePicture*> fitting;
    for (unsigned i = 0; i < pictures.size(); ++i) {
        if (pictureFits[i])
            fitting.push_back(&pictures[i]);
    }
    if (fitting.size() < pictures.size())
        leftOut.push_back("pictures");
    return fitting;
}

} // namespace tags
