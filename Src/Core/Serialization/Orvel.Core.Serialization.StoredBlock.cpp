#include "Core/Serialization/Orvel.Core.Serialization.StoredBlock.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

std::string TStoredBlock::Value(std::string_view name) const {
  for (const auto& [key, value] : Values)
    if (SameText(key, name)) return value;
  return {};
}

IKeepsStoredBlock::~IKeepsStoredBlock() = default;

TUnregisteredChildFactory& UnregisteredChildFactory() {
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

std::string StoredBlockFormatMismatch(const TStoredBlock& block) {
  return "\"" + block.TypeName + "\" is not registered and was read from a " +
         (block.Format == TStoredBlockFormat::Text ? "text" : "XML") +
         " project: it can be written back only in that format";
}

} // namespace Orvel
