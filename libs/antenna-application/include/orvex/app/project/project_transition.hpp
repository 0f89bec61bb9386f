#pragma once

#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/io/recovery/recovery.hpp"

#include <filesystem>
#include <optional>
#include <variant>

namespace orvex::app {

// What a finished New Antenna wizard hands to the New transition.
struct WizardProject {
    domain::AntennaDocument document;
    domain::ObjectId antenna_id;  // the antenna component inside `document`
    struct FrequencyRange {
        double start_hz = 0.0;
        double stop_hz = 0.0;
    };
    std::optional<FrequencyRange> sweep_range;
};

// A request to switch projects; running it consumes it.
struct ProjectTransition {
    struct New {
        WizardProject project;
    };
    struct Open {
        std::filesystem::path path;
    };
    struct RestoreRecovery {
        io::RecoveryCandidate candidate;
    };
    // Ends the project for Exit; the document stays loaded.
    struct Close {};

    std::variant<New, Open, RestoreRecovery, Close> value;
};

}  // namespace orvex::app
