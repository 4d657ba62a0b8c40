/*
 * Compares registry names without regard to case and checks whether a name can be stored. Both
 * sameName and foldedName go through foldCase, so direct comparison and lookup by folded key
 * agree. The folding table is built on first use and only read afterwards.
 */
#include "platform/registry/names.h"

#include <array>
#include <locale.h>
#include <wctype.h>
#include <memory>

namespace registry::detail {
namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Upper case of every UTF-16 code unit, from the C.UTF-8 locale when the system has it (plain
// ASCII otherwise), so comparisons never depend on the process's own locale.
std::unique_ptr<std::array<char16_t, 0x10000>> buildFoldTable()
{
    auto table = std::make_unique<std::array<char16_t, 0x10000>>();
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    for (char32_t c = 0; c < 0x10000; ++c) {
        char16_t folded = static_cast<char16_t>(c);
        if (c >= u'a' && c <= u'z') {
            folded = static_cast<char16_t>(c - u'a' + u'A');
        } else if (utf8 && c >= 0x80 && !(c >= 0xD800 && c <= 0xDFFF)) {
            const wint_t upper = towupper_l(static_cast<wint_t>(c), utf8);
            // An upper case that needs more than one UTF-16 unit cannot be stored in the table, so
            // such a character stays as it is. Surrogates also map to themselves, which makes
            // characters beyond U+FFFF compare exactly.
            if (upper < 0x10000 && !(upper >= 0xD800 && upper <= 0xDFFF))
                folded = static_cast<char16_t>(upper);
        }
        (*table)[c] = folded;
    }
    if (utf8)
        freelocale(utf8);
    return table;
}

} // namespace

char16_t foldCase(char16_t c)
{
    static const auto table = buildFoldTable();
    return (*table)[c];
}

bool sameName(std::u16string_view a, std::u16string_view b)
{
    // Folding maps one unit to one unit, so names of different lengths can never match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && foldCase(a[i]) != foldCase(b[i]))
            return false;
    }
    return true;
}

std::u16string foldedName(std::u16string_view name)
{
    std::u16string folded(name);
    for (char16_t& c : folded)
        c = foldCase(c);
    return folded;
}

// An empty name passes. A high surrogate must be followed at once by a low one, and the pair is
// skipped together, so a low surrogate met on its own is unpaired.
bool isStorableName(std::u16string_view name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c < 0x20 || c == 0x7F)
            return false;
        if (isHighSurrogate(c)) {
            if (i + 1 >= name.size() || !isLowSurrogate(name[i + 1]))
                return false;
            ++i;
        } else if (isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

} // namespace registry::detail
