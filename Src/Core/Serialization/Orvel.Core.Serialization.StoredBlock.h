#pragma once
// The stored form of a child whose type no loaded package registers, kept as the reader met it
// so that a save in the same format writes it back unchanged. The readers hand such a block to a
// factory the core installs; the writers write what its keeper holds.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

enum class TStoredBlockFormat { Text, XML };

// An XML node of a block: an element with its children, a text or a CDATA section.
struct TStoredXMLNode {
  enum TKind { nkElement, nkText, nkCData } Kind = nkElement;
  std::string Text; // the element's name, or the content
  std::vector<TStoredXMLNode> Children;
};

struct TStoredBlock {
  std::string TypeName; // lower case
  TStoredBlockFormat Format = TStoredBlockFormat::Text;
  // Text: the block's lines without their line ends, indented relative to its first line.
  std::vector<std::string> Lines;
  // XML: the element.
  TStoredXMLNode Element;
  // The block's own plain values, by lower-case name, for what a host tells about it.
  std::vector<std::pair<std::string, std::string>> Values;
  std::string Value(std::string_view name) const;
};

// What an object that stands for such a block answers.
struct IKeepsStoredBlock {
  virtual ~IKeepsStoredBlock();
  virtual const std::shared_ptr<const TStoredBlock>& StoredBlock() const = 0;
};

// Makes the object that keeps a block of an unregistered type met below `parent`; nothing when
// the block is dropped there (the reader then skips it, as before).
using TUnregisteredChildFactory = std::function<std::shared_ptr<TSerializableObject>(
    const std::shared_ptr<ISerializable>& parent, const std::shared_ptr<const TStoredBlock>& block)>;
TUnregisteredChildFactory& UnregisteredChildFactory();
// The object the factory makes for the block, given `root`, or nothing.
std::shared_ptr<TSerializableObject> KeepStoredBlock(const std::shared_ptr<ISerializable>& parent,
                                                     const std::shared_ptr<ISerializable>& root,
                                                     const std::shared_ptr<const TStoredBlock>& block);
// What a writer raises when asked to write a kept block in a format other than the one it was
// read in: it cannot convert it, and dropping it would lose it.
std::string StoredBlockFormatMismatch(const TStoredBlock& block);

} // namespace Orvel
