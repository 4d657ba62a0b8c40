#pragma once
// The file's MD5, fed in pieces (it covers parts written at different times): libavutil's MD5,
// owned here.

extern "C" {
#include <libavutil/md5.h>
#include <libavutil/mem.h>
}

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace ape {

class Md5 {
public:
    // Throws std::bad_alloc when libavutil cannot allocate its context.
    Md5() : m_context(av_md5_alloc())
    {
        if (!m_context)
            throw std::bad_alloc();
        av_md5_init(m_context.get());
    }
    void update(const std::uint8_t* data, std::size_t size) { av_md5_update(m_context.get(), data, size); }
    // The digest of everything fed; the object is then spent.
    std::array<std::uint8_t, 16> finish()
    {
        std::array<std::uint8_t, 16> digest{};
        av_md5_final(m_context.get(), digest.data());
        return digest;
    }

private:
    struct Free {
        void operator()(AVMD5* context) const { av_free(context); }
    };
    std::unique_ptr<AVMD5, Free> m_context;
};

} // namespace ape
