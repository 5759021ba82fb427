/*
 * Builds a whole zip archive in memory and returns it as a byte string. One pass over the entries
 * appends each local header, name and data to the output while a second string collects the
 * matching directory records. That directory and the end record then go after the last entry. Both
 * copies of an entry's header data share one checksum and one size.
 */
#pragma once
// Builds a zip archive with stored (uncompressed) entries, so tests make their packs without any tool.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvrtest {

// Works bit by bit without a table. Subtracting the low bit from zero gives a mask of all ones or
// all zeros, so the polynomial is applied just when a 1 is shifted out. Empty data gives 0.
inline uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// entries: (name inside the archive with '/', contents).
inline std::string MakeStoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out, central;
    auto u16 = [](std::string& s, uint32_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::string& s, uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    const uint32_t dosTime = 0, dosDate = (1 << 5) | 1; // 1980-01-01
    for (const auto& [name, data] : entries) {
        // Taken before the header is appended, so the directory record points at the entry's first
        // header byte; the first entry gets 0.
        uint32_t offset = static_cast<uint32_t>(out.size());
        uint32_t crc = Crc32(data), size = static_cast<uint32_t>(data.size());
        u32(out, 0x04034b50);
        u16(out, 20);
        u16(out, 0);
        u16(out, 0);
        u16(out, dosTime);
        u16(out, dosDate);
        u32(out, crc);
        // Written twice, as packed and unpacked size, which are equal for stored data.
        u32(out, size);
        u32(out, size);
        u16(out, static_cast<uint32_t>(name.size()));
        u16(out, 0);
        out += name;
        out += data;

        u32(central, 0x02014b50);
        u16(central, 20);
        u16(central, 20);
        u16(central, 0);
        u16(central, 0);
        u16(central, dosTime);
        u16(central, dosDate);
        u32(central, crc);
        u32(central, size);
        u32(central, size);
        u16(central, static_cast<uint32_t>(name.size()));
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u32(central, 0);
        u32(central, offset);
        central += name;
    }
    // Must be read before the directory is appended, since it marks where the directory starts.
    uint32_t centralOffset = static_cast<uint32_t>(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, static_cast<uint32_t>(entries.size()));
    u16(out, static_cast<uint32_t>(entries.size()));
    u32(out, static_cast<uint32_t>(central.size()));
    u32(out, centralOffset);
    u16(out, 0);
    return out;
}

} // namespace kvrtest
