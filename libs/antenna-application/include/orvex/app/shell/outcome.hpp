#pragma once

#include "orvex/app/shell/selection.hpp"
#include "orvex/app/text/line_breaks.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// What a command did, as a value: the messages for the user and what it asks
// the editor to do next. The frame shows the last message in the status line
// and every message of the frame in the messages panel, and carries out the
// requests; no command writes the status line itself.
// ---------------------------------------------------------------------------

enum class MessageSeverity : std::uint8_t {
    Info = 0,
    Warning = 1,
    Error = 2,
};

struct Message {
    Message() = default;
    Message(MessageSeverity message_severity, std::string message_text, std::vector<TextSpan> units = {})
        : severity(message_severity), text(std::move(message_text)), unbroken(std::move(units)) {}

    MessageSeverity severity = MessageSeverity::Info;
    std::string text;
    std::vector<TextSpan> unbroken;  // stretches of the text a wrapped line never breaks inside
    friend bool operator==(const Message&, const Message&) = default;
};

// A file the user is to choose before a command can go on: the frame shows
// the chooser and hands the choice (none when the user closed it) to the
// command the value names.
enum class FileChoice : std::uint8_t {
    ProjectToOpen = 0,          // Open…, then the open or its parking
    SaveAsPath = 1,             // Save As…, then the save
    SavePathForTransition = 2,  // Save of the Unsaved changes window, then the parked transition
};

struct Outcome {
    std::vector<Message> messages;
    std::optional<EditorSelection> select;  // the selection to show next
    bool fit_view = false;                  // frame the whole scene
    bool clear_property_edits = false;      // drop the half-typed Properties texts
    bool close_window = false;              // close the window at the end of the frame
    bool keep_window_open = false;          // refuse the window's close request
    std::optional<FileChoice> choose_file;  // ask the user for a file, then go on

    [[nodiscard]] static Outcome none() { return {}; }
    [[nodiscard]] static Outcome info(std::string_view text) { return message(MessageSeverity::Info, text); }
    [[nodiscard]] static Outcome warning(std::string_view text) { return message(MessageSeverity::Warning, text); }
    [[nodiscard]] static Outcome error(std::string_view text) { return message(MessageSeverity::Error, text); }
    [[nodiscard]] static Outcome error(MarkedText text) { return message(MessageSeverity::Error, std::move(text)); }
    [[nodiscard]] static Outcome message(MessageSeverity severity, std::string_view text) {
        Outcome outcome;
        outcome.messages.push_back(Message{severity, std::string(text)});
        return outcome;
    }
    [[nodiscard]] static Outcome message(MessageSeverity severity, MarkedText text) {
        Outcome outcome;
        outcome.messages.push_back(Message{severity, std::move(text.text), std::move(text.unbroken)});
        return outcome;
    }
    [[nodiscard]] static Outcome closing_window() {
        Outcome outcome;
        outcome.close_window = true;
        return outcome;
    }
    [[nodiscard]] static Outcome keeping_window_open() {
        Outcome outcome;
        outcome.keep_window_open = true;
        return outcome;
    }
    [[nodiscard]] static Outcome choosing_file(FileChoice choice) {
        Outcome outcome;
        outcome.choose_file = choice;
        return outcome;
    }

    // This outcome followed by `next`: both messages in order, the later
    // selection and file choice, and every request of either.
    Outcome& then(Outcome next) {
        for (Message& message : next.messages) messages.push_back(std::move(message));
        if (next.select) select = std::move(next.select);
        fit_view = fit_view || next.fit_view;
        clear_property_edits = clear_property_edits || next.clear_property_edits;
        close_window = close_window || next.close_window;
        keep_window_open = keep_window_open || next.keep_window_open;
        if (next.choose_file) choose_file = next.choose_file;
        return *this;
    }

    // The text of the last message; empty when there is none.
    [[nodiscard]] std::string_view last_text() const noexcept {
        return messages.empty() ? std::string_view{} : std::string_view{messages.back().text};
    }

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

}  // namespace orvex::app
