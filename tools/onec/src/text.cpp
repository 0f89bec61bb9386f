// Text helpers shared by the adapter's messages.

#include "onec.hpp"

#include <array>
#include <charconv>

namespace orvex::onec {

std::string decimal(long long value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string one_line(std::string_view text, std::size_t max_bytes) {
    std::string line;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool control = byte < 0x20 || byte == 0x7F;
        if (control || c == ' ') {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.size() > max_bytes) {
        std::size_t end = max_bytes;
        while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
        line.resize(end);
        while (!line.empty() && line.back() == ' ') line.pop_back();
    }
    return line;
}

}  // namespace orvex::onec
