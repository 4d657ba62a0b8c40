#pragma once
// The PCM a decoding filter is asked to give instead of the format of its stream: a rate, a
// sample width and a channel count, each 0 to keep the stream's own.

#include "platform/com/unknown.h"

struct PcmOutputFormat {
    int rate = 0;     // Hz
    int bits = 0;     // 16 or 24
    int channels = 0; // 1 or 2
    bool keepsAll() const { return rate == 0 && bits == 0 && channels == 0; }
};

struct IPcmOutputFormat : IUnknown {
    COM_INTERFACE_IID("E34BDDBE-B6D9-438C-9464-517AFF2519CB");
    // [control thread, output pin not connected] Fixes the PCM the output pin offers from its next
    // connection on. S_OK; VFW_E_ALREADY_CONNECTED while the output pin is connected (nothing
    // changes); E_INVALIDARG for a value other than 0 or those named above, or a negative rate.
    virtual HRESULT SetOutputFormat(const PcmOutputFormat& format) = 0;
};
