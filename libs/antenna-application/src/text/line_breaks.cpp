#include "orvex/app/text/line_breaks.hpp"

#include <optional>

namespace orvex::app {

MarkedText plain_text(std::string_view text) { return MarkedText{std::string(text), {}}; }

MarkedText unbroken_text(std::string_view text) {
    MarkedText marked = plain_text(text);
    if (!text.empty()) marked.unbroken.push_back(TextSpan{0, text.size()});
    return marked;
}

void append_marked(MarkedText& text, const MarkedText& more) {
    const std::size_t offset = text.text.size();
    text.text += more.text;
    for (const TextSpan& span : more.unbroken)
        text.unbroken.push_back(TextSpan{offset + span.begin, offset + span.end});
}

MarkedText fill_marked(std::string_view pattern, std::initializer_list<MarkedText> values) {
    MarkedText filled;
    const MarkedText* next = values.begin();
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t mark = pattern.find("{}", at);
        if (mark == std::string_view::npos || next == values.end()) break;
        filled.text.append(pattern.substr(at, mark - at));
        append_marked(filled, *next++);
        at = mark + 2;
    }
    filled.text.append(pattern.substr(at));
    return filled;
}

namespace {

// How finely a piece too wide for the box is cut: first at the breaks
// allowed, then at every space of a unit, then between characters.
enum class Cut : unsigned char { Breaks, Spaces, Characters };

class LineBreaker {
public:
    LineBreaker(std::string_view text, float width, const TextMeasure& measure)
        : text_(text), width_(width), measure_(measure) {}

    // The piece on the line begun, or at the start of the next one; a piece
    // too wide for a line of its own is cut finer.
    void place(TextSpan piece, Cut cut) {
        if (line_ && fits(line_->begin, piece.end)) {
            line_->end = piece.end;
            return;
        }
        end_line();
        if (cut == Cut::Characters || fits(piece.begin, piece.end)) {
            line_ = piece;
            return;
        }
        const Cut finer = cut == Cut::Breaks ? Cut::Spaces : Cut::Characters;
        for (const TextSpan part : cut_finer(piece, finer)) place(part, finer);
    }

    // Ends the line begun; an empty paragraph is an empty line.
    void end_paragraph(std::size_t begin) {
        if (!line_) line_ = TextSpan{begin, begin};
        end_line();
    }

    [[nodiscard]] std::vector<std::string_view> lines() && { return std::move(lines_); }

private:
    [[nodiscard]] bool fits(std::size_t begin, std::size_t end) const {
        return measure_(text_.substr(begin, end - begin)) <= width_;
    }

    void end_line() {
        if (line_) lines_.push_back(text_.substr(line_->begin, line_->end - line_->begin));
        line_.reset();
    }

    [[nodiscard]] std::vector<TextSpan> cut_finer(TextSpan piece, Cut cut) const {
        std::vector<TextSpan> parts;
        std::size_t at = piece.begin;
        while (at < piece.end) {
            if (cut == Cut::Spaces && text_[at] == ' ') {
                ++at;
                continue;
            }
            std::size_t end = at + 1;
            if (cut == Cut::Spaces)
                while (end < piece.end && text_[end] != ' ') ++end;
            else
                while (end < piece.end && (static_cast<unsigned char>(text_[end]) & 0xC0U) == 0x80U) ++end;
            parts.push_back(TextSpan{at, end});
            at = end;
        }
        return parts;
    }

    std::string_view text_;
    float width_;
    const TextMeasure& measure_;
    std::optional<TextSpan> line_;
    std::vector<std::string_view> lines_;
};

}  // namespace

std::vector<std::string_view> break_lines(std::string_view text, std::span<const TextSpan> unbroken, float width,
                                          const TextMeasure& measure) {
    LineBreaker breaker(text, width, measure);
    std::size_t mark = 0;  // the first marked stretch not yet passed
    const auto breaks_at = [&](std::size_t at) {
        if (text[at] != ' ') return false;
        while (mark < unbroken.size() && unbroken[mark].end <= at) ++mark;
        return mark == unbroken.size() || at < unbroken[mark].begin;
    };
    std::size_t begin = 0;
    while (true) {
        const std::size_t found = text.find('\n', begin);
        const std::size_t end = found == std::string_view::npos ? text.size() : found;
        if (width <= 0.0F) {
            breaker.place(TextSpan{begin, end}, Cut::Characters);
        } else {
            // The paragraph's first word keeps the spaces before it.
            std::size_t at = begin;
            while (at < end) {
                if (at != begin)
                    while (at < end && breaks_at(at)) ++at;
                if (at == end) break;
                const std::size_t word = at++;
                while (at < end && !breaks_at(at)) ++at;
                breaker.place(TextSpan{word, at}, Cut::Breaks);
            }
        }
        breaker.end_paragraph(begin);
        // A text ending in LF has no empty last line.
        if (found == std::string_view::npos || found + 1 == text.size()) break;
        begin = found + 1;
    }
    return std::move(breaker).lines();
}

}  // namespace orvex::app
