#pragma once
// The texts of a row's state (the list's "Stats" column), compared exactly (code unit by code unit,
// case-sensitive).

#include "engine/batch/batch_listener.h"

#include <QString>

#include <cstdint>

// A row's state is its "Stats" text.
using ItemState = QString;

namespace item_state {
inline constexpr char16_t kConvert[] = u"convert";
inline constexpr char16_t kDontConvert[] = u"don't convert";
inline constexpr char16_t kRunning[] = u"running ...";
inline constexpr char16_t kEncoding[] = u"encoding ...";
inline constexpr char16_t kDone[] = u"done!";
inline constexpr char16_t kFailed[] = u"failed";
inline constexpr char16_t kSkip[] = u"skip";
inline constexpr char16_t kCancel[] = u"cancel";

// "<KiB> KB copied" for a byte count: bytes / 1024, rounded down.
QString kbCopied(std::uint32_t bytes);
// "encoding <percent>%".
QString encodingPercent(int percent);
// Begin Convert takes rows in "convert" and "cancel" only.
bool isPickedUpByBeginConvert(const QString& state);
// The states a row ends in: "done!", "failed", "skip", "cancel".
bool isFinal(const QString& state);
// The state text of an outcome: "done!", "skip", "failed", "cancel".
QStringView textOf(RowOutcome outcome);
// state as a string; one of the fixed texts above shares that text rather than copying it, so a
// list of 100 000 rows keeps no copy of "done!" for each.
QString keptText(QStringView state);
} // namespace item_state
