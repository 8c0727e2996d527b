#pragma once

// A strict reader of RIFF WAV files for tests: walks every chunk and checks the sizes add up.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesperon::testing {

struct WavFile {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
    std::string data;                 // the samples, as stored
    std::vector<std::string> chunks;  // chunk tags in file order
    std::size_t fileSize = 0;

    std::size_t SampleCount() const { return blockAlign ? data.size() / blockAlign : 0; }

    // Samples scaled to -1..1 (8-bit is unsigned around 128, 16-bit signed little-endian).
    std::vector<double> Samples() const {
        std::vector<double> out;
        if (bits == 8) {
            for (unsigned char c : data) out.push_back((static_cast<int>(c) - 128) / 128.0);
        } else if (bits == 16) {
            for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
                const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(data[i]) |
                                                         (static_cast<unsigned char>(data[i + 1]) << 8));
                out.push_back(v / 32768.0);
            }
        }
        return out;
    }
};

inline std::uint32_t ReadLE(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Nothing when the file is not a well-formed RIFF WAVE file with a "fmt " and a "data" chunk.
inline std::optional<WavFile> ParseWav(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
    if (ReadLE(bytes, 4, 4) != bytes.size() - 8) return std::nullopt;
    WavFile wav;
    wav.fileSize = bytes.size();
    bool haveFormat = false;
    bool haveData = false;
    std::size_t at = 12;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) return std::nullopt;
        const std::string tag(bytes.substr(at, 4));
        const std::size_t size = ReadLE(bytes, at + 4, 4);
        const std::size_t padded = size + (size % 2);
        if (bytes.size() - at - 8 < padded) return std::nullopt;
        const std::string_view body = bytes.substr(at + 8, size);
        wav.chunks.push_back(tag);
        if (tag == "fmt ") {
            if (size < 16) return std::nullopt;
            wav.formatTag = ReadLE(body, 0, 2);
            wav.channels = ReadLE(body, 2, 2);
            wav.rate = ReadLE(body, 4, 4);
            wav.byteRate = ReadLE(body, 8, 4);
            wav.blockAlign = ReadLE(body, 12, 2);
            wav.bits = ReadLE(body, 14, 2);
            haveFormat = true;
        } else if (tag == "data") {
            wav.data = std::string(body);
            haveData = true;
        }
        at += 8 + padded;
    }
    if (!haveFormat || !haveData) return std::nullopt;
    return wav;
}

}  // namespace vesperon::testing
