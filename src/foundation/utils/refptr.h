#pragma once

#include <concepts>
#include <cstddef>
#include <utility>

// One reference to an object that counts with AddRef and Release. Like any value, a single RefPtr is not to
// be changed by one thread while another reads it; copies are independent.
template <class T>
class RefPtr {
public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) noexcept {}

  // Adds a reference of its own. To take over the caller's, receive it through put().
  RefPtr(T* object) noexcept : m_object(object) {
    if (m_object) m_object->AddRef();
  }

  RefPtr(const RefPtr& other) noexcept : RefPtr(other.m_object) {}
  RefPtr(RefPtr&& other) noexcept : m_object(other.detach()) {}

  template <std::derived_from<T> U>
  RefPtr(RefPtr<U> other) noexcept : m_object(other.detach()) {}

  ~RefPtr() { reset(); }

  RefPtr& operator=(RefPtr other) noexcept {
    std::swap(m_object, other.m_object);
    return *this;
  }

  T* get() const noexcept { return m_object; }
  T* operator->() const noexcept { return m_object; }
  T& operator*() const noexcept { return *m_object; }
  explicit operator bool() const noexcept { return m_object != nullptr; }
  bool operator==(const RefPtr&) const = default;

  void reset() noexcept {
    if (T* object = detach()) object->Release();
  }

  // For an out-parameter: drops what is held and takes over the reference that the callee stores.
  T** put() noexcept {
    reset();
    return &m_object;
  }

  // Hands the reference to the caller.
  [[nodiscard]] T* detach() noexcept { return std::exchange(m_object, nullptr); }

private:
  T* m_object = nullptr;
};

// Creates an object and holds its first reference. Throws when there is no memory.
template <class T, class... Args>
RefPtr<T> MakeRef(Args&&... args) {
  return RefPtr<T>(new T(std::forward<Args>(args)...));
}
