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

// What a reader met in an object's stored form and could not use there: a property the object
// does not have, or a block of an unregistered type that no object keeps (see the factory
// below). The object keeps it, and a writer of the format it was read in writes it back where it
// stood; a writer of another format leaves it out and says so.
struct TKeptStoredItem {
  // A property's block holds the property's lines (text) or its element (XML); its type name is
  // the property's name.
  std::shared_ptr<const TStoredBlock> Block;
  bool IsProperty = false;
  // A property: the name of the stored property read just before it in lower case, empty when it
  // came first. Writers write properties sorted by name, so it goes after that one, or where that
  // one would go.
  std::string After;
  // A block: how many of the object's children were read before it.
  size_t ChildIndex = 0;
};

struct TKeptStoredItems {
  std::vector<TKeptStoredItem> Items;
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
// What a writer raises when asked to write the block of an action of an unregistered type in a
// format other than the one it was read in: it cannot convert it, and leaving the action out
// would change what the project does once its package is there.
std::string StoredBlockFormatMismatch(const TStoredBlock& block);
// What a writer says of an item an object keeps (StoredBlock) that it leaves out, read in another
// format: nothing runs by it, so the save goes on without it. `owner` names the object.
std::string StoredBlockLeftOut(const TStoredBlock& block, bool property, std::string_view owner);

// Writes an object's kept items among what a writer of `format` writes of it, through `write`;
// an item read in another format is left out, with a line in `leftOut`. The writer calls the
// steps in its own order: before each stored property, once the published and once the custom
// properties are written, after each child and at the end.
class TKeptItemsWriter {
public:
  TKeptItemsWriter(const TSerializableObject& object, TStoredBlockFormat format,
                   std::function<void(const TStoredBlock&)> write, std::vector<std::string>& leftOut);
  // The properties that go before the stored property of that name.
  void BeforeProperty(std::string_view name);
  // The properties that came after a published property, or after a custom ("as.") one.
  void AfterProperties(bool custom);
  // The blocks that came before the child after `written` children.
  void AfterChildren(size_t written);
  // Whatever is left.
  void End();
  // Leaves all of an object's kept items out, for a format that carries none.
  static void LeaveOut(const TSerializableObject& object, std::vector<std::string>& leftOut);

private:
  template <class TTakes>
  void WriteWhere(TTakes takes);

  const TSerializableObject& FObject;
  const TKeptStoredItems* FItems;
  TStoredBlockFormat FFormat;
  std::function<void(const TStoredBlock&)> FWrite;
  std::vector<std::string>& FLeftOut;
  std::vector<bool> FDone;
};

} // namespace Orvel
