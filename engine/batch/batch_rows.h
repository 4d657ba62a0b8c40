#pragma once
// BatchRows: the list as a batch sees it. The driver reads each row's source and state through it
// and writes the row's state and the reason kept beside it; nothing else of the list is its
// business. The window's list answers it; wavory-convert keeps rows of its own.

#include "platform/media/decode_span.h"

#include <QString>
#include <QStringView>

#include <cstdint>

// A row's key: stays the row's while rows before it are removed; never reused in one list.
using RowKey = std::uint64_t;
inline constexpr RowKey kNoRow = ~RowKey{0};

class BatchRows {
public:
    virtual ~BatchRows() = default;

    // [GUI thread] The number of rows; rows are addressed by index from 0.
    virtual int rowCount() const = 0;
    // [GUI thread] The folder of the row's source, ending with a separator ("/music/").
    virtual QString rowFolder(int row) const = 0;
    // [GUI thread] The file name of the row's source ("song.flac").
    virtual QString rowFileName(int row) const = 0;
    // [GUI thread] The row's state text (engine/batch/row_state.h).
    virtual QString rowState(int row) const = 0;
    // [GUI thread] Writes the row's state text.
    virtual void setRowState(int row, QStringView state) = 0;
    // [GUI thread] Keeps reason beside the row's state (empty: none).
    virtual void setRowReason(int row, const QString& reason) = 0;
    // [GUI thread] The folder the user added that the row's file was found under (its path below
    // it is kept in the output folder when the settings say so); empty for a file added on its own.
    virtual QString addedFolderOf(int row) const
    {
        (void)row;
        return {};
    }
    // [GUI thread] The part of the row's source the row converts: all of it, unless the row is one
    // track of an album image.
    virtual DecodeSpan rowSpan(int row) const
    {
        (void)row;
        return {};
    }
    // [GUI thread] The row's key, and the row that has a key now (-1: none any more). A list whose
    // rows are never removed may use the index as the key.
    virtual RowKey rowKey(int row) const { return static_cast<RowKey>(row); }
    virtual int rowOfKey(RowKey key) const
    {
        return key < static_cast<RowKey>(rowCount()) ? static_cast<int>(key) : -1;
    }
};
