/*
 * Runs the editor's window: it opens a GLFW window with an OpenGL 3.0 context, sets up ImGui on
 * it, then loops, calling the frame callback once per built frame and turning its FrameContext
 * requests into title changes, zoom changes, repaint timers and closing. The loop sleeps in GLFW
 * until input, a due repaint or a settling frame asks for work, and sends a frame to the GPU only
 * when its draw data changed or the window was exposed. GLFW callbacks write into a WindowEvents
 * struct reached through the window's user pointer, which the loop reads and clears. Failures come
 * back as English text with GLFW's last message appended.
 */
#include "orvex/editor/ui/window_shell.hpp"

#include "orvex/app/text/texts.hpp"
#include "orvex/editor/ui/fonts.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <GL/gl.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace orvex::editor {

namespace {

using Clock = FrameContext::Clock;

// The window's failures are quoted in English after the run's failure text.
std::string_view english(app::TextId id) noexcept { return app::text(id, app::UiLanguage::English); }

// Whatever GLFW last complained about, for the failure text.
std::string last_glfw_error;

// Keeps only the latest message, replacing any earlier one; a null description becomes the
// unknown-error text in English.
void remember_glfw_error(int /*code*/, const char* description) {
    last_glfw_error =
        description != nullptr ? std::string_view{description} : english(app::TextId::UnknownWindowSystemError);
}

// Appends ": " and the remembered GLFW message when one was recorded; otherwise the English text
// stands alone.
std::string glfw_failure(app::TextId what) {
    std::string text(english(what));
    if (!last_glfw_error.empty()) text += ": " + last_glfw_error;
    return text;
}

// Input seen since the last frame; set by the GLFW callbacks.
struct WindowEvents {
    bool input = false;
    bool close_requested = false;
    bool exposed = true;  // the window content must be drawn again
};

// Valid only once run_window_shell has stored its WindowEvents as the user pointer; before that
// the pointer is null.
WindowEvents& events_of(GLFWwindow* window) {
    return *static_cast<WindowEvents*>(glfwGetWindowUserPointer(window));
}

void note_input(GLFWwindow* window) { events_of(window).input = true; }

// Every callback sets input so the loop wakes and builds a frame; refresh and framebuffer resize
// also set exposed, since the shown content is then stale.
void install_event_callbacks(GLFWwindow* window) {
    // Installed before ImGui's own, which call these in turn.
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double, double) { note_input(w); });
    glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int) { note_input(w); });
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int, int, int) { note_input(w); });
    glfwSetScrollCallback(window, [](GLFWwindow* w, double, double) { note_input(w); });
    glfwSetKeyCallback(window, [](GLFWwindow* w, int, int, int, int) { note_input(w); });
    glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int) { note_input(w); });
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int) { note_input(w); });
    glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) {
        note_input(w);
        events_of(w).exposed = true;
    });
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int, int) {
        note_input(w);
        events_of(w).exposed = true;
    });
    glfwSetWindowCloseCallback(window, [](GLFWwindow* w) {
        // The frame decides whether the window really closes.
        glfwSetWindowShouldClose(w, GLFW_FALSE);
        note_input(w);
        events_of(w).close_requested = true;
    });
}

// A fingerprint of everything the renderer would draw; an unchanged frame
// is not drawn again, so an idle window costs no GPU work.
std::uint64_t draw_data_fingerprint(const ImDrawData& data) {
    // Starts from a fixed seed and folds in every byte by xor then multiply, so a change to the
    // display size, vertices, indices, clip rectangles, textures or element counts alters the
    // result with very high likelihood.
    std::uint64_t hash = 1469598103934665603ULL;
    const auto mix = [&hash](const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= p[i];
            hash *= 1099511628211ULL;
        }
    };
    // Hashing the display size makes a resize count as a change even when the lists are
    // byte-identical.
    mix(&data.DisplaySize, sizeof data.DisplaySize);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        mix(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        mix(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            mix(&cmd.ClipRect, sizeof cmd.ClipRect);
            mix(&cmd.TextureId, sizeof cmd.TextureId);
            mix(&cmd.ElemCount, sizeof cmd.ElemCount);
        }
    }
    return hash;
}

std::optional<bool> system_prefers_dark() {
    // GTK_THEME=Adwaita:dark is the one hint every desktop honours.
    const char* theme = std::getenv("GTK_THEME");
    if (theme == nullptr || theme[0] == '\0') return std::nullopt;
    return std::string_view(theme).ends_with(":dark");
}

// Reloads the fonts at the new zoom and rebuilds the GPU font texture before scaling; returns
// false, with the style untouched, when the fonts fail to load.
bool apply_zoom(float zoom, const ImGuiStyle& base_style) {
    ImGuiIO& io = ImGui::GetIO();
    if (!load_editor_fonts(*io.Fonts, zoom)) return false;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    // Scales a copy of the unscaled base style, so going from zoom 1.5 to 2 gives sizes ×2 rather
    // than ×3.
    ImGuiStyle style = base_style;
    style.ScaleAllSizes(zoom);
    ImGui::GetStyle() = style;
    return true;
}

// Pairs glfwInit with glfwTerminate, so every return path of run_window_shell terminates GLFW, and
// only when init succeeded.
class GlfwSession {
public:
    GlfwSession() : ok_(glfwInit() == GLFW_TRUE) {}
    ~GlfwSession() {
        if (ok_) glfwTerminate();
    }
    GlfwSession(const GlfwSession&) = delete;
    GlfwSession& operator=(const GlfwSession&) = delete;
    [[nodiscard]] bool ok() const noexcept { return ok_; }

private:
    bool ok_;
};

}  // namespace

std::expected<void, std::string> run_window_shell(const WindowOptions& options, const FrameCallback& frame) {
    // Clearing first keeps a message from an earlier run out of this run's failure text.
    last_glfw_error.clear();
    glfwSetErrorCallback(remember_glfw_error);
    GlfwSession glfw;
    if (!glfw.ok()) return std::unexpected(glfw_failure(app::TextId::WindowSystemUnavailable));

    // A 3.0 context matches the "#version 130" shaders the OpenGL3 backend is started with below.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.application_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.application_id.c_str());
    GLFWwindow* window =
        glfwCreateWindow(options.inner_width, options.inner_height, options.title.c_str(), nullptr, nullptr);
    if (window == nullptr) return std::unexpected(glfw_failure(app::TextId::WindowNotCreated));
    glfwSetWindowSizeLimits(window, options.min_inner_width, options.min_inner_height, GLFW_DONT_CARE,
                            GLFW_DONT_CARE);
    glfwMakeContextCurrent(window);
    // Swap interval 1 ties buffer swaps to the display refresh.
    glfwSwapInterval(1);

    // events must outlive the window, because the callbacks reach it through the user pointer; the
    // window is destroyed before events leaves scope.
    WindowEvents events;
    glfwSetWindowUserPointer(window, &events);
    install_event_callbacks(window);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // panel sizes come from the code, never from a file
    io.LogFilename = nullptr;
    // Captured before any zoom so apply_zoom always scales from the unscaled style.
    const ImGuiStyle base_style = ImGui::GetStyle();

    std::expected<void, std::string> outcome;
    std::string title = options.title;
    float zoom = 1.0F;
    // The nested branches undo only what succeeded: the renderer shuts down only if it started and
    // the GLFW backend only if it connected, while the ImGui context and the window are released
    // on every path.
    if (auto fonts = load_editor_fonts(*io.Fonts, zoom); !fonts) {
        outcome = std::unexpected(fonts.error());
    } else if (!ImGui_ImplGlfw_InitForOpenGL(window, true)) {
        outcome = std::unexpected(std::string{english(app::TextId::WindowInputNotConnected)});
    } else {
        if (!ImGui_ImplOpenGL3_Init("#version 130")) {
            outcome = std::unexpected(std::string{english(app::TextId::RendererNotStarted)});
        } else {
            const std::optional<bool> dark = system_prefers_dark();
            // Starts at now so the first iteration builds a frame without waiting for input.
            std::optional<Clock::time_point> repaint_due = Clock::now();
            int settle_frames = 0;  // ImGui needs a frame or two after input to settle
            // Zero is harmless as a start because exposed begins true, which forces the first
            // frame to be drawn.
            std::uint64_t shown_fingerprint = 0;
            bool running = true;
            while (running) {
                // With nothing pending the loop sleeps: indefinitely if no repaint is scheduled,
                // until the due time if it lies ahead, not at all if it has passed; with input or
                // settling frames pending it only polls.
                if (!events.input && settle_frames == 0) {
                    const Clock::time_point now = Clock::now();
                    if (!repaint_due) {
                        glfwWaitEvents();
                    } else if (*repaint_due > now) {
                        const std::chrono::duration<double> wait = *repaint_due - now;
                        glfwWaitEventsTimeout(wait.count());
                    } else {
                        glfwPollEvents();
                    }
                } else {
                    glfwPollEvents();
                }
                const Clock::time_point now = Clock::now();
                const bool due = repaint_due && *repaint_due <= now;
                // A wait that ends without input or a due repaint builds no frame.
                if (!events.input && settle_frames == 0 && !due) continue;
                // Input restarts the count at 2 and each frame without input takes one off, so
                // input is followed by two more frames before the loop sleeps again.
                if (events.input) settle_frames = 2;
                else if (settle_frames > 0) --settle_frames;
                events.input = false;

                ImGui_ImplOpenGL3_NewFrame();
                ImGui_ImplGlfw_NewFrame();
                ImGui::NewFrame();
                // The context receives the close request before it is cleared, so each close
                // request reaches exactly one frame.
                FrameContext context(now, events.close_requested, zoom, dark);
                events.close_requested = false;
                frame(context);
                ImGui::Render();

                // The title is set only when the frame asks for a different one.
                if (context.title() && *context.title() != title) {
                    title = *context.title();
                    glfwSetWindowTitle(window, title.c_str());
                }
                ImDrawData* draw_data = ImGui::GetDrawData();
                const std::uint64_t fingerprint = draw_data_fingerprint(*draw_data);
                // Unchanged draw data is neither rendered nor swapped unless the window was
                // exposed and must be redrawn.
                if (events.exposed || fingerprint != shown_fingerprint) {
                    int width = 0;
                    int height = 0;
                    glfwGetFramebufferSize(window, &width, &height);
                    glViewport(0, 0, width, height);
                    glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
                    glClear(GL_COLOR_BUFFER_BIT);
                    ImGui_ImplOpenGL3_RenderDrawData(draw_data);
                    glfwSwapBuffers(window);
                    shown_fingerprint = fingerprint;
                    events.exposed = false;
                }

                // A repaint timer lasts one frame; the frame has to ask again through
                // repaint_after to keep it.
                repaint_due.reset();
                if (const auto delay = context.repaint_after()) repaint_due = Clock::now() + *delay;
                if (const auto requested = context.requested_zoom()) {
                    // A failed zoom keeps the old zoom, but the window is still marked exposed and
                    // repainted at once.
                    if (apply_zoom(*requested, base_style)) zoom = *requested;
                    events.exposed = true;
                    repaint_due = Clock::now();
                }
                // Ends the loop when the frame sent a close itself, or when a user close request
                // was not refused by that frame.
                if (context.close_sent() || (context.close_requested() && !context.close_refused())) running = false;
            }
            ImGui_ImplOpenGL3_Shutdown();
        }
        ImGui_ImplGlfw_Shutdown();
    }
    // The window is destroyed here, before glfw's destructor calls glfwTerminate at scope exit.
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    return outcome;
}

}  // namespace orvex::editor
