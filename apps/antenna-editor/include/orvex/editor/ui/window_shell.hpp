#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace orvex::editor {

struct WindowOptions {
    std::string title;
    std::string application_id;  // reverse-domain name, the X11 class of the window
    int inner_width = 0;         // logical points
    int inner_height = 0;
    int min_inner_width = 0;
    int min_inner_height = 0;
};

// What one frame may read of its window and ask of it. The shell makes one
// per frame; the frame function reads the input fields and calls the commands.
class FrameContext {
public:
    using Clock = std::chrono::steady_clock;

    FrameContext() = default;
    FrameContext(Clock::time_point now, bool close_requested, float zoom_factor,
                 std::optional<bool> system_prefers_dark)
        : now_(now),
          close_requested_(close_requested),
          zoom_factor_(zoom_factor),
          system_prefers_dark_(system_prefers_dark) {}

    // Input of this frame.
    [[nodiscard]] Clock::time_point now() const noexcept { return now_; }
    // The user asked to close the window since the last frame.
    [[nodiscard]] bool close_requested() const noexcept { return close_requested_; }
    [[nodiscard]] float zoom_factor() const noexcept { return zoom_factor_; }
    // The operating system's light or dark choice; none when it reports none.
    [[nodiscard]] std::optional<bool> system_prefers_dark() const noexcept { return system_prefers_dark_; }

    // Window commands.
    void set_title(std::string title) { title_ = std::move(title); }
    void send_close() noexcept { close_ = true; }
    void refuse_close() noexcept { refuse_close_ = true; }
    // Draw another frame after at most `delay`; the shortest request wins.
    void request_repaint(std::chrono::milliseconds delay = std::chrono::milliseconds{0}) noexcept {
        if (!repaint_after_ || delay < *repaint_after_) repaint_after_ = delay;
    }
    // Stored for the next frame when it differs from the current factor.
    void set_gui_zoom_factor(float factor) noexcept {
        if (factor != zoom_factor_) {
            requested_zoom_ = factor;
            request_repaint();
        }
    }

    // What the frame asked for; read by the shell after the frame.
    [[nodiscard]] const std::optional<std::string>& title() const noexcept { return title_; }
    [[nodiscard]] bool close_sent() const noexcept { return close_; }
    [[nodiscard]] bool close_refused() const noexcept { return refuse_close_; }
    [[nodiscard]] std::optional<std::chrono::milliseconds> repaint_after() const noexcept { return repaint_after_; }
    [[nodiscard]] std::optional<float> requested_zoom() const noexcept { return requested_zoom_; }

private:
    Clock::time_point now_{};
    bool close_requested_ = false;
    float zoom_factor_ = 1.0F;
    std::optional<bool> system_prefers_dark_;

    std::optional<std::string> title_;
    bool close_ = false;
    bool refuse_close_ = false;
    std::optional<std::chrono::milliseconds> repaint_after_;
    std::optional<float> requested_zoom_;
};

using FrameCallback = std::function<void(FrameContext&)>;

// Opens the window, calls `frame` once per drawn frame on the calling thread
// and returns when the window has closed. Between frames the thread sleeps
// until input arrives or the shortest requested repaint is due. Fails with a
// short English text when the window, its GL context or its fonts cannot be
// had.
std::expected<void, std::string> run_window_shell(const WindowOptions& options, const FrameCallback& frame);

}  // namespace orvex::editor
