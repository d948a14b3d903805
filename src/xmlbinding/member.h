#pragma once

#include <cstdint>
#include <iterator>

#include "xmlbinding/node.h"

namespace RkXml {

// The children of one name, in document order, for a range-based for. It does not refer to their owner,
// which may be a temporary.
template <class Item>
class CItemIterator {
public:
  CItemIterator(const CNode& first, const XmlMemberInfo& member) : m_node(first), m_pMember(&member) {}

  CItemIterator begin() const { return *this; }
  std::default_sentinel_t end() const { return {}; }

  Item operator*() const { return Item(m_node); }
  bool operator==(std::default_sentinel_t) const { return !m_node; }

  CItemIterator& operator++() {
    m_node = m_node.NextSibling(*m_pMember);
    return *this;
  }

private:
  CNode m_node;
  const XmlMemberInfo* m_pMember;
};

// A generated class has one of these for each of its child elements, named after the element. It belongs to
// the object it is part of, and looks through that object's children afresh at every call.
template <class Item, const XmlBinder& Binder, unsigned Index>
class CMember {
public:
  using ItemType = Item;

  explicit CMember(const CTypeBase* owner) : m_pOwner(owner) {}
  CMember(const CMember&) = delete;

  // When an object is assigned to, its members stay its own.
  CMember& operator=(const CMember&) { return *this; }

  static const XmlMemberInfo& Info() { return Binder.members[Index]; }

  // The result stands for no node when there is no such child.
  Item first() const { return Item(Find()); }
  bool exists() const { return bool(Find()); }
  CItemIterator<Item> all() const { return {Find(), Info()}; }
  Item append() const { return Item(m_pOwner->GetNode().AppendChild(Info())); }

  std::uint32_t count() const {
    std::uint32_t children = 0;
    for (CNode child = Find(); child; child = child.NextSibling(Info())) ++children;
    return children;
  }

  // Like exists(), but the first child of this name must lie in the member's namespace too.
  bool existsInNamespace() const {
    const CNode child = Find();
    return child && child.IsInNamespace(*Info().space);
  }

private:
  CNode Find() const { return m_pOwner->GetNode().FirstChild(Info()); }

  const CTypeBase* m_pOwner;
};

}  // namespace RkXml
