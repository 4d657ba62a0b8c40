/*
 * Ends a coded frame by rounding low up to its next byte and passing any carry into the cached
 * byte.
 */
#include "codecs/ape/range_coder.h"

namespace ape {

void RangeCoder::finish()
{
    normalize();
    const std::uint32_t t = (m_low >> 23) + 1;
    if (t > 255)
        emitSettled(std::uint8_t(m_cache + 1), 0x00);
    else
        emitSettled(m_cache, 0xFF);
    m_out.put(std::uint8_t(t));
    m_out.put(0);
    m_out.put(0);
    m_out.put(0);
}

} // namespace ape
