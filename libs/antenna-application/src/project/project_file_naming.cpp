#include "orvex/app/project/project_file_naming.hpp"

#include <string>

namespace orvex::app {

bool file_name_has_extension(const std::filesystem::path& path) noexcept {
    const std::string name = path.filename().native();
    if (name == "." || name == "..")
        return false;
    return name.size() > 1 && name.find('.', 1) != std::string::npos;
}

std::filesystem::path complete_project_file_name(const std::filesystem::path& chosen) {
    if (chosen.filename().empty() || file_name_has_extension(chosen))
        return chosen;
    std::filesystem::path completed = chosen;
    completed += '.';
    completed += std::string(PROJECT_FILE_EXTENSION);
    return completed;
}

}  // namespace orvex::app
