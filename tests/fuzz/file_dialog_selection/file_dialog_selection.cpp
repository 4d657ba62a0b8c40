// The open-file dialog's result buffer on any UTF-16 units: the split never reads past the end,
// gives no empty string, and every selected path is built from what the buffer holds.

#include "engine/adding/file_dialog_selection.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    const QStringList selection = SplitFileDialogSelection(units);
    qsizetype total = 0;
    for (const QString& part : selection) {
        if (part.isEmpty() || part.contains(QChar(u'\0')))
            std::abort();
        total += part.size() + 1;
    }
    if (total > static_cast<qsizetype>(units.size()) + 1)
        std::abort();
    const QStringList paths = SelectedFilePaths(selection);
    if (selection.size() > 1 && paths.size() != selection.size() - 1)
        std::abort();
    return 0;
}
