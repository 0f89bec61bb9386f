#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "orvex/app/text/texts.hpp"
#include "orvex/editor/frame/heap_tuning.hpp"
#include "orvex/editor/frame/startup.hpp"

int main(int argc, char** argv) {
    orvex::editor::keep_freed_memory_between_frames();
    // Whatever escapes the editor (allocation failure, a bug) ends as a failed
    // run with one line on standard error, never as an abort.
    try {
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        return orvex::editor::run_editor(args);
    } catch (const std::exception& error) {
        using orvex::app::TextId;
        constexpr auto english = orvex::app::UiLanguage::English;
        std::string line = orvex::app::text(TextId::EditorRunFailed, english,
                                            {orvex::app::text(TextId::ApplicationTitle, english), error.what()});
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
        return 1;
    }
}
