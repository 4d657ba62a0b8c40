/*
 * Keeps the program's numbered resources in process-wide maps, one for each kind, so a menu and a
 * string may share a number. One mutex guards registration and searching. The find functions hand
 * out pointers into the maps that are read after the lock is released, which is why registration
 * has to be finished before other threads start loading.
 */
#include "platform/ui/resources.h"

#include <map>
#include <mutex>

namespace ui {
namespace {

struct ResourceTables {
    std::mutex mutex;
    std::map<UINT, std::vector<MenuItem>> menus;
    std::map<UINT, std::vector<Accelerator>> accelerators;
    std::map<UINT, ToolBarLayout> toolBars;
    std::map<UINT, QString> strings;
    std::map<UINT, QString> imageFiles;
};

ResourceTables& tables()
{
    static ResourceTables t;
    return t;
}

// Only the search is locked. Adding other ids does not move a std::map element, so the pointer
// stays valid, but registering the same id again changes the object it points to.
template <class Map>
const typename Map::mapped_type* lookup(Map& map, UINT id)
{
    std::lock_guard lock(tables().mutex);
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

void registerMenu(UINT id, std::vector<MenuItem> items)
{
    std::lock_guard lock(tables().mutex);
    tables().menus[id] = std::move(items);
}

void registerAccelerators(UINT id, std::vector<Accelerator> table)
{
    std::lock_guard lock(tables().mutex);
    tables().accelerators[id] = std::move(table);
}

void registerToolBar(UINT id, ToolBarLayout layout)
{
    std::lock_guard lock(tables().mutex);
    tables().toolBars[id] = std::move(layout);
}

void registerString(UINT id, const QString& text)
{
    std::lock_guard lock(tables().mutex);
    tables().strings[id] = text;
}

void registerImageFile(UINT id, const QString& path)
{
    std::lock_guard lock(tables().mutex);
    tables().imageFiles[id] = path;
}

const std::vector<MenuItem>* findMenu(UINT id)
{
    return lookup(tables().menus, id);
}

const std::vector<Accelerator>* findAccelerators(UINT id)
{
    return lookup(tables().accelerators, id);
}

const ToolBarLayout* findToolBar(UINT id)
{
    return lookup(tables().toolBars, id);
}

QString loadString(UINT id)
{
    const QString* text = lookup(tables().strings, id);
    return text ? *text : QString();
}

bool hasString(UINT id)
{
    return lookup(tables().strings, id) != nullptr;
}

QImage loadBitmap(UINT id)
{
    const QString* path = lookup(tables().imageFiles, id);
    return path ? QImage(*path) : QImage();
}

QIcon loadIcon(UINT id)
{
    const QString* path = lookup(tables().imageFiles, id);
    return path ? QIcon(*path) : QIcon();
}

QString commandPrompt(UINT id)
{
    // For "Save the file\nSave" this gives "Save the file"; a string without a line break is all
    // prompt.
    return loadString(id).section(u'\n', 0, 0);
}

QString commandToolTip(UINT id)
{
    QString text = loadString(id);
    // "Save the file\nSave" gives "Save". A second line break would end the tooltip.
    return text.contains(u'\n') ? text.section(u'\n', 1, 1) : QString();
}

} // namespace ui
