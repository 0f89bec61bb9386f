#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace orvex::solver {

// ---------------------------------------------------------------------------
// A small multi-producer, single-consumer channel between worker threads and
// the owner thread. With a capacity a sender waits while that many messages
// are unread, which bounds memory when the owner stops draining. The
// receiver sees Disconnected once every sender is gone and every message has
// been taken; a sender's send fails once the receiver is gone.
// ---------------------------------------------------------------------------

enum class ReceiveStatus : std::uint8_t { Received = 0, Empty = 1, Disconnected = 2 };

template <class T>
struct Received {
    ReceiveStatus status = ReceiveStatus::Empty;
    std::optional<T> message;  // present exactly when Received
};

namespace channel_detail {

template <class T>
struct State {
    explicit State(std::optional<std::size_t> capacity) : capacity(capacity) {}

    std::mutex mutex;
    std::condition_variable readable;  // a message arrived or the last sender left
    std::condition_variable writable;  // room freed or the receiver left
    std::deque<T> queue;
    std::optional<std::size_t> capacity;  // absent: unbounded
    std::size_t senders = 1;
    bool receiver_alive = true;

    bool full() const { return capacity && queue.size() >= *capacity; }

    // Caller holds the lock.
    Received<T> take_locked() {
        if (!queue.empty()) {
            Received<T> received{ReceiveStatus::Received, std::move(queue.front())};
            queue.pop_front();
            writable.notify_one();
            return received;
        }
        return Received<T>{senders == 0 ? ReceiveStatus::Disconnected : ReceiveStatus::Empty, std::nullopt};
    }
};

}  // namespace channel_detail

template <class T>
class Sender;
template <class T>
class Receiver;
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::optional<std::size_t> capacity);

template <class T>
class Sender {
public:
    Sender(const Sender& other) : state_(other.state_) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
    }
    Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() { release(); }

    // Waits while the channel is full. False when the receiver is gone; the
    // message is then dropped.
    bool send(T message) {
        if (!state_)
            return false;
        std::unique_lock lock(state_->mutex);
        state_->writable.wait(lock, [&] { return !state_->receiver_alive || !state_->full(); });
        if (!state_->receiver_alive)
            return false;
        state_->queue.push_back(std::move(message));
        state_->readable.notify_one();
        return true;
    }

private:
    explicit Sender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}

    void release() noexcept {
        if (!state_)
            return;
        {
            std::lock_guard lock(state_->mutex);
            --state_->senders;
        }
        state_->readable.notify_all();
        state_.reset();
    }

    std::shared_ptr<channel_detail::State<T>> state_;

    template <class U>
    friend std::pair<Sender<U>, Receiver<U>> make_channel(std::optional<std::size_t>);
};

template <class T>
class Receiver {
public:
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    Receiver(Receiver&& other) noexcept : state_(std::move(other.state_)) {}
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            release();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~Receiver() { release(); }

    // Never blocks.
    Received<T> try_receive() {
        if (!state_)
            return {ReceiveStatus::Disconnected, std::nullopt};
        std::lock_guard lock(state_->mutex);
        return state_->take_locked();
    }

    // Waits up to timeout for a message; Empty when none came in time.
    Received<T> receive_for(std::chrono::steady_clock::duration timeout) {
        if (!state_)
            return {ReceiveStatus::Disconnected, std::nullopt};
        std::unique_lock lock(state_->mutex);
        state_->readable.wait_for(lock, timeout, [&] { return !state_->queue.empty() || state_->senders == 0; });
        return state_->take_locked();
    }

private:
    explicit Receiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}

    void release() noexcept {
        if (!state_)
            return;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            state_->queue.clear();
        }
        state_->writable.notify_all();
        state_.reset();
    }

    std::shared_ptr<channel_detail::State<T>> state_;

    template <class U>
    friend std::pair<Sender<U>, Receiver<U>> make_channel(std::optional<std::size_t>);
};

// capacity absent: unbounded. A capacity of 0 is treated as 1 so that a
// send can always complete once the receiver drains.
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::optional<std::size_t> capacity) {
    if (capacity && *capacity == 0)
        capacity = 1;
    auto state = std::make_shared<channel_detail::State<T>>(capacity);
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace orvex::solver
