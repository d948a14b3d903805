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
  static constexpr size_t kLookupBits = LookupBits;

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

protected:
  struct Entry {
    uint8_t length = 0;  // 0 where there is no code.
    uint8_t symbol = 0;
  };

  // The code that the given bits, left-aligned to LookupBits, begin with, if it is a short one.
  const Entry& ShortCode(uint32_t bits) const { return m_shortCodes[bits]; }

private:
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

// Also decodes, by a single look-up, a run of zeros together with the value that follows its code, where code
// and value have at most kRunBits bits together: most of the coefficients of a page.
class CAcTable : public CHuffmanTable<12> {
public:
  static constexpr size_t kRunBits = 10;

  struct Run {
    uint8_t length = 0;  // Of code and value; 0 where they are longer or there is no value.
    uint8_t zeros = 0;
    int16_t value = 0;
  };

  bool Build(const CodeCounts& counts, std::span<const uint8_t> symbols) {
    if (!CHuffmanTable::Build(counts, symbols)) return false;
    for (uint32_t bits = 0; bits < m_runs.size(); ++bits) m_runs[bits] = RunAt(bits);
    return true;
  }

  const Run& FastRun(const CBitReader& reader) const { return m_runs[reader.Peek(kRunBits)]; }

private:
  Run RunAt(uint32_t bits) const {
    const Entry& code = ShortCode(bits << (kLookupBits - kRunBits));
    const size_t size = code.symbol & 0xF, length = code.length + size;
    if (code.length == 0 || size == 0 || length > kRunBits) return {};

    // A value whose first bit is 0 is negative, as CBitReader::TakeSigned takes it.
    const int magnitude = static_cast<int>(bits >> (kRunBits - length) & ((1u << size) - 1));
    const int value = magnitude >> (size - 1) ? magnitude : magnitude - (1 << size) + 1;
    return {static_cast<uint8_t>(length), static_cast<uint8_t>(code.symbol >> 4),
            static_cast<int16_t>(value)};
  }

  std::array<Run, 1 << kRunBits> m_runs{};
};

}  // namespace RkImagePipeline::Jpeg
