// One piece of slow work (an exchange with the server) on a thread of its own, its result
// picked up by the window's frames: the window never waits for the network. A task dropped or
// replaced before it ends finishes on its own and its result is thrown away.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace korvalin {

template <typename T>
class BackgroundTask {
 public:
  void Start(std::function<T()> work) {
    auto state = std::make_shared<State>();
    state_ = state;
    std::thread([state, work = std::move(work)] {
      T result = work();
      std::lock_guard<std::mutex> lock(state->mutex);
      state->result = std::move(result);
    }).detach();
  }
  bool Running() const {
    if (!state_) return false;
    std::lock_guard<std::mutex> lock(state_->mutex);
    return !state_->result;
  }
  // The result once the work is done (once only); nothing before.
  std::optional<T> Take() {
    const std::shared_ptr<State> state = state_;  // outlives the lock below
    if (!state) return std::nullopt;
    std::lock_guard<std::mutex> lock(state->mutex);
    if (!state->result) return std::nullopt;
    std::optional<T> out = std::move(state->result);
    state_.reset();
    return out;
  }
  void Drop() { state_.reset(); }

 private:
  struct State {
    std::mutex mutex;
    std::optional<T> result;
  };
  std::shared_ptr<State> state_;
};

}  // namespace korvalin
