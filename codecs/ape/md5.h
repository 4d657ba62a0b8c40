#pragma once
// MD5 (RFC 1321), fed in pieces; the file's checksum covers parts written at different times.

#include <array>
#include <cstddef>
#include <cstdint>

namespace ape {

class Md5 {
public:
    Md5();
    void update(const std::uint8_t* data, std::size_t size);
    std::array<std::uint8_t, 16> finish();

private:
    void transform(const std::uint8_t* block);

    std::array<std::uint32_t, 4> m_state;
    std::array<std::uint8_t, 64> m_buffer{};
    std::uint64_t m_length = 0;
};

} // namespace ape
