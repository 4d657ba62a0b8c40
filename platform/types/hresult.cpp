/*
 * Turns a status code into readable text with its hexadecimal value: a table supplies known names,
 * and other codes are described by their bit pattern or sign.
 */
#include "platform/types/basic_types.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace {

struct NamedCode {
    HRESULT code;
    const char* name;
};

// The search takes the first match, so each value needs just one row. Two rows deliberately print
// the alias names E_LOADFAILED and E_ENTRYPOINTMISSING.
constexpr NamedCode kNames[] = {
    {S_OK, "S_OK"},
    {S_FALSE, "S_FALSE"},
    {E_NOTIMPL, "E_NOTIMPL"},
    {E_NOINTERFACE, "E_NOINTERFACE"},
    {E_POINTER, "E_POINTER"},
    {E_ABORT, "E_ABORT"},
    {E_FAIL, "E_FAIL"},
    {E_UNEXPECTED, "E_UNEXPECTED"},
    {E_ACCESSDENIED, "E_ACCESSDENIED"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
    {E_INVALIDARG, "E_INVALIDARG"},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
    {REGDB_E_READREGDB, "REGDB_E_READREGDB"},
    {REGDB_E_WRITEREGDB, "REGDB_E_WRITEREGDB"},
    {CO_E_NOTINITIALIZED, "CO_E_NOTINITIALIZED"},
    {CO_E_CLASSSTRING, "CO_E_CLASSSTRING"},
    {CO_E_DLLNOTFOUND, "E_LOADFAILED"},
    {CO_E_ERRORINDLL, "E_ENTRYPOINTMISSING"},
    {SELFREG_E_CLASS, "SELFREG_E_CLASS"},
    {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
    {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
    {DISP_E_BADINDEX, "DISP_E_BADINDEX"},
    {DISP_E_ARRAYISLOCKED, "DISP_E_ARRAYISLOCKED"},
    {TYPE_E_LIBNOTREGISTERED, "TYPE_E_LIBNOTREGISTERED"},
    {RPC_E_CHANGED_MODE, "RPC_E_CHANGED_MODE"},
};

} // namespace

// The returned pointer stays valid only until the next call on the same thread, which overwrites
// the text; copy it to keep it longer.
const char* describeHResult(HRESULT hr)
{
    // Per thread, so concurrent callers never see each other's text.
    thread_local std::string text;
    char number[16];
    // The longest result is ten characters plus the terminator, which fits the 16 bytes.
    std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(hr));
    for (const NamedCode& entry : kNames) {
        if (entry.code == hr) {
            text = std::string(entry.name) + " (" + number + ")";
            return text.c_str();
        }
    }
    // Reached only for codes without a row: 0x80070002 gives "HRESULT_FROM_WIN32(2) (0x80070002)",
    // whereas E_ACCESSDENIED was already found by name.
    if ((static_cast<unsigned>(hr) & 0xFFFF0000u) == 0x80070000u)
        text = "HRESULT_FROM_WIN32(" + std::to_string(static_cast<unsigned>(hr) & 0xFFFFu) + ") (" + number + ")";
    else
        text = std::string(SUCCEEDED(hr) ? "success code" : "failure code") + " (" + number + ")";
    return text.c_str();
}
