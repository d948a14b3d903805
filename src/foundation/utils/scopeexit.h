#pragma once

#include <utility>

namespace RkUtils {

// Runs an action when its scope is left, however that happens, unless it was dismissed.
template <class Action>
class [[nodiscard]] ScopeExit {
public:
  explicit ScopeExit(Action action) noexcept : m_action(std::move(action)) {}
  ~ScopeExit() {
    if (m_armed) m_action();
  }

  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

  void Dismiss() noexcept { m_armed = false; }

private:
  Action m_action;
  bool m_armed = true;
};

}  // namespace RkUtils
