/*
 * Looks up values in stored blocks, hands blocks of unregistered types to an installed factory,
 * and merges an object's kept items into what a writer produces. The writer's steps all go through
 * WriteWhere and differ only in the test they put to an item. A done flag per item lets the steps
 * overlap, so the first step whose test an item passes decides where it lands. Items read in
 * another format become lines in the left-out list instead.
 */
#include "Core/Serialization/Orvel.Core.Serialization.StoredBlock.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

std::string TStoredBlock::Value(std::string_view name) const {
  // The first match wins, and an unknown name gives the same empty string as an empty value.
  for (const auto& [key, value] : Values)
    if (SameText(key, name)) return value;
  return {};
}

IKeepsStoredBlock::~IKeepsStoredBlock() = default;

TUnregisteredChildFactory& UnregisteredChildFactory() {
  // Returned by reference, so assigning to the result installs a factory; while it is empty,
  // KeepStoredBlock returns nothing.
  static TUnregisteredChildFactory factory;
  return factory;
}

std::shared_ptr<TSerializableObject> KeepStoredBlock(const std::shared_ptr<ISerializable>& parent,
                                                     const std::shared_ptr<ISerializable>& root,
                                                     const std::shared_ptr<const TStoredBlock>& block) {
  auto& factory = UnregisteredChildFactory();
  auto kept = factory ? factory(parent, block) : nullptr;
  if (kept) kept->SetRootObject(root);
  return kept;
}

namespace {

const char* FormatName(const TStoredBlock& block) { return block.Format == TStoredBlockFormat::Text ? "text" : "XML"; }

} // namespace

std::string StoredBlockFormatMismatch(const TStoredBlock& block) {
  return "\"" + block.TypeName + "\" is not registered and was read from a " + FormatName(block) +
         " project: it can be written back only in that format";
}

std::string StoredBlockLeftOut(const TStoredBlock& block, bool property, std::string_view owner) {
  return std::string(owner) + ": the " + (property ? "property" : "block of the unregistered type") + " \"" + block.TypeName +
         "\", read from a " + FormatName(block) + " project, can be written back only in that format and is left out";
}

namespace {

// An object as a line names it: its stored type name and its description, when it has one.
std::string OwnerName(const TSerializableObject& object) {
  std::string name = GetSerializeName(object);
  if (const TPropInfo* prop = object.ClassType().FindProperty("Description"); prop && prop->IsStringKind())
    if (std::string description = prop->GetStr(object); !description.empty()) name += " \"" + description + "\"";
  return name;
}

} // namespace

TKeptItemsWriter::TKeptItemsWriter(const TSerializableObject& object, TStoredBlockFormat format,
                                   std::function<void(const TStoredBlock&)> write, std::vector<std::string>& leftOut)
    : FObject(object), FItems(object.KeptStoredItems()), FFormat(format), FWrite(std::move(write)), FLeftOut(leftOut) {
  // The flags are sized once, so the number of kept items must not change while the writer is in
  // use.
  if (FItems) FDone.assign(FItems->Items.size(), false);
}

template <class TTakes>
void TKeptItemsWriter::WriteWhere(TTakes takes) {
  if (!FItems) return;
  for (size_t i = 0; i < FItems->Items.size(); ++i) {
    const TKeptStoredItem& item = FItems->Items[i];
    if (FDone[i] || !takes(item)) continue;
    // Set for a left-out item too, so that a later step does not report it again.
    FDone[i] = true;
    if (item.Block->Format == FFormat) FWrite(*item.Block);
    else FLeftOut.push_back(StoredBlockLeftOut(*item.Block, item.IsProperty, OwnerName(FObject)));
  }
}

void TKeptItemsWriter::BeforeProperty(std::string_view name) {
  // The writers write the properties in the order of their names (CompareText).
  WriteWhere([&](const TKeptStoredItem& item) {
    // Strictly less: an item with After "caption" waits at "caption" and goes out before "color",
    // while an empty After goes before the first property. Items that followed an "as." name wait
    // for AfterProperties(true) or End.
    return item.IsProperty && !StartsText("as.", item.After) && CompareText(item.After, name) < 0;
  });
}

void TKeptItemsWriter::AfterProperties(bool custom) {
  WriteWhere([&](const TKeptStoredItem& item) { return item.IsProperty && (custom || !StartsText("as.", item.After)); });
}

void TKeptItemsWriter::AfterChildren(size_t written) {
  // A block with ChildIndex 2 is held back at written 1 and goes out at written 2.
  WriteWhere([&](const TKeptStoredItem& item) { return !item.IsProperty && item.ChildIndex <= written; });
}

void TKeptItemsWriter::End() {
  WriteWhere([](const TKeptStoredItem&) { return true; });
}

void TKeptItemsWriter::LeaveOut(const TSerializableObject& object, std::vector<std::string>& leftOut) {
  if (const TKeptStoredItems* items = object.KeptStoredItems())
    for (const TKeptStoredItem& item : items->Items) leftOut.push_back(StoredBlockLeftOut(*item.Block, item.IsProperty, OwnerName(object)));
}

} // namespace Orvel
