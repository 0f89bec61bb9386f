#pragma once

#include <atomic>
#include <memory>

namespace orvex::solver {

// The owner's request that a running calculation stop. Every copy refers to
// the same flag, so the owner keeps one copy and hands others to the worker
// and the backend. It starts lowered, is raised once and never lowered again:
// a new run gets a new flag.
class CancelFlag {
public:
    CancelFlag() : raised_(std::make_shared<std::atomic<bool>>(false)) {}

    // Copies share the flag. No move operations are declared, so a moved-from
    // flag still refers to its flag instead of to nothing.
    CancelFlag(const CancelFlag&) = default;
    CancelFlag& operator=(const CancelFlag&) = default;
    ~CancelFlag() = default;

    void raise() const noexcept { raised_->store(true); }
    [[nodiscard]] bool is_raised() const noexcept { return raised_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> raised_;
};

}  // namespace orvex::solver
