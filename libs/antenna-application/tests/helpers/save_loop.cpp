// Saves and autosaves one project over and over until it is killed.
// Arguments: project path, recovery folder, first version number.

#include "orvex/app/project/project_session.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    using namespace orvex;
    if (argc != 4)
        return 2;
    const std::string_view first_text = argv[3];
    std::uint64_t version = 0;
    if (std::from_chars(first_text.data(), first_text.data() + first_text.size(), version).ec != std::errc{})
        return 2;

    app::ProjectSession session = app::create_project_session(
        nullptr, io::RecoveryStore{argv[2], nullptr},
        domain::fail(domain::DomainErrorCode::ApplicationSettingsWriteFailed, "no settings in this program"));
    // Large enough that a write takes a while to land.
    const std::string filler(4000, 'x');
    for (;; ++version) {
        domain::AntennaDocument document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, version);
        document.name = "Version " + std::string(digits, written.ptr);
        document.description = filler;
        if (!app::new_untitled_project(session, std::move(document), app::UnsavedChangesDecision::discard()))
            return 3;
        if (!app::autosave_recovery_snapshot(session))
            return 4;
        if (!app::autosave_recovery_snapshot(session))
            return 4;
        if (!app::save_project_as(session, argv[1]))
            return 5;
    }
}
