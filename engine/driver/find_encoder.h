#pragma once
// Finding an installed encoder plug-in by its display name, as the user's "Encoder" setting
// stores it. Used by the conversion driver and by the Options dialog's setup button.

#include "encoders/contract/audio_encoder.h"

#include <QString>

#include <functional>
#include <string_view>

// [GUI thread, COM initialised] Creates the enumerator (EnumAudioEncoder) and keeps the first
// encoder whose display name equals name code unit by code unit. S_OK with *encoder holding one
// reference for the caller; E_FAIL when none matches; the enumerator's creation failure unchanged;
// E_POINTER for a null encoder. On failure *encoder is null. An encoder that gives no name (a
// failing or null GetDisplayName) is no match, and the search goes on.
HRESULT FindEncoderByName(std::u16string_view name, IAudioEncoder** encoder);

// [enumerator's thread] The search itself over an enumerator the caller holds, from its current
// position. Same results, except that there is no creation to fail.
HRESULT FindEncoderIn(IEnumAudioEncoder& enumerator, std::u16string_view name, IAudioEncoder** encoder);

// [enumerator's thread] The next encoder of the list that can be created, from the enumerator's
// current position: an entry that cannot be (its library gone, no library, a wrong class) is
// passed over, and told to passedOver with its failure (when given). Ownership: on true *encoder
// holds one reference for the caller; false (the end of the list) leaves it null.
bool NextCreatableEncoder(IEnumAudioEncoder& enumerator, IAudioEncoder** encoder,
                          const std::function<void(HRESULT failure)>& passedOver = {});

// [the encoder's thread] The extension the encoder's files get (".mp3"); empty when it gives none.
QString ExtensionOf(IAudioEncoder& encoder);
