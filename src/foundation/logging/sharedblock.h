#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "foundation/utils/os/handle.h"

namespace RkLogging {

// A log manager's attachment to a block that all managers of the process share. They meet in a named mapping:
// the first to attach builds the block and the last to leave destroys it. Every view of the mapping has an
// address of its own, which strings and locks do not survive, so the mapping holds the block by pointer.
template <class Block>
class CSharedBlock {
public:
  // Holds the block's mutex. A log line is not worth a long wait, so it may fail to get it.
  class CLock {
  public:
    explicit CLock(const CSharedBlock& block) noexcept : m_mutex(block.m_mutex.get()) {
      constexpr DWORD kTimeoutMs = 50;
      const DWORD wait = WaitForSingleObject(m_mutex, kTimeoutMs);
      m_held = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    }
    ~CLock() {
      if (m_held) ReleaseMutex(m_mutex);
    }

    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

    explicit operator bool() const noexcept { return m_held; }

  private:
    const HANDLE m_mutex;
    bool m_held;
  };

  ~CSharedBlock() {
    if (!m_view) return;
    if (const CLock lock(*this); !lock) {
      // Without the mutex the count cannot be touched, so this attachment stays for good.
      static_cast<void>(m_view.detach());
      static_cast<void>(m_mapping.detach());
    } else {
      if (--Contents()->managers == 0) Contents()->block.reset();
      m_view.reset();
      m_mapping.reset();
    }
  }

  // Leaves the manager without the block when any step fails.
  void Attach(const std::wstring& namePrefix) {
    static_assert(sizeof(Layout) <= Block::kMappingSize);
    const std::wstring name = namePrefix + Block::kName;
    m_mutex.reset(CreateMutexW(nullptr, FALSE, (name + L"Lock").c_str()));
    const CLock lock(*this);
    if (!lock) return;

    const std::wstring mappingName = name + L"MappedFile";
    m_mapping.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, Block::kMappingSize,
                                       mappingName.c_str()));
    if (!m_mapping) return;
    m_view.reset(MapViewOfFile(m_mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, Block::kMappingSize));
    if (!m_view) return;

    // A new mapping is all zeros: no managers and no block.
    if (Contents()->managers++ == 0) Contents()->block = std::make_unique<Block>();
  }

  Block* get() const noexcept { return m_view ? Contents()->block.get() : nullptr; }

private:
  struct Layout {
    long managers;
    std::unique_ptr<Block> block;
  };

  Layout* Contents() const noexcept { return static_cast<Layout*>(m_view.get()); }

  RkUtils::UniqueHandle m_mutex;
  RkUtils::UniqueHandle m_mapping;
  RkUtils::UniqueView m_view;
};

}  // namespace RkLogging
