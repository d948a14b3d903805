#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "imagepipe/jpeg/bitreader.h"

namespace RkImagePipeline::Jpeg {

inline constexpr size_t kMaxCodeLength = 16;

// How many codes there are of each length from 1 to 16.
using CodeCounts = std::array<uint8_t, kMaxCodeLength>;

// Decodes one Huffman code: by a single look-up if it has at most LookupBits bits, else by a binary search.
template <size_t LookupBits>
class CHuffmanTable {
public:
  // Takes one symbol for each code. Returns false if there are more codes than their lengths leave room for.
  bool Build(const CodeCounts& counts, std::span<const uint8_t> symbols) {
    constexpr uint32_t kCodeSpace = 1 << kMaxCodeLength;
    uint32_t code = 0;  // Left-aligned to 16 bits.
    auto symbol = symbols.begin();
    for (uint8_t length = 1; length <= kMaxCodeLength; ++length) {
      const uint32_t range = kCodeSpace >> length;
      if (code + counts[length - 1] * range > kCodeSpace) return false;
      for (size_t i = 0; i < counts[length - 1]; ++i, code += range) Add(code, {length, *symbol++});
    }
    return true;
  }

  // Bits that match no code are taken as one of the greatest length, so that the reader's position tells
  // whether they reached beyond the end of the data.
  std::optional<uint8_t> Decode(CBitReader& reader) const {
    const Entry* entry = &m_shortCodes[reader.Peek(LookupBits)];
    if (entry->length == 0) [[unlikely]] {
      entry = FindLongCode(reader.Peek(kMaxCodeLength));
      if (!entry) {
        reader.Skip(kMaxCodeLength);
        return std::nullopt;
      }
    }
    reader.Skip(entry->length);
    return entry->symbol;
  }

private:
  struct Entry {
    uint8_t length = 0;  // 0 where there is no code.
    uint8_t symbol = 0;
  };

  struct LongCode {
    uint16_t code;
    Entry entry;
  };

  void Add(uint32_t code, Entry entry) {
    if (entry.length > LookupBits) return m_longCodes.push_back({static_cast<uint16_t>(code), entry});
    std::fill_n(&m_shortCodes[code >> (kMaxCodeLength - LookupBits)], 1 << (LookupBits - entry.length),
                entry);
  }

  const Entry* FindLongCode(uint32_t bits) const {
    const auto above = std::ranges::upper_bound(m_longCodes, bits, {}, &LongCode::code);
    if (above == m_longCodes.begin()) return nullptr;

    const auto& [code, entry] = *(above - 1);
    return (bits ^ code) >> (kMaxCodeLength - entry.length) == 0 ? &entry : nullptr;
  }

  std::array<Entry, 1 << LookupBits> m_shortCodes{};
  std::vector<LongCode> m_longCodes;
};

using CDcTable = CHuffmanTable<9>;
using CAcTable = CHuffmanTable<12>;

}  // namespace RkImagePipeline::Jpeg
