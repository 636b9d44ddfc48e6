#pragma once
// The records of an action type, apart from TKWAction itself, so that the action service reads
// them without the action base (which includes the service): the class-level answers and the
// entry the service keeps for a registered type.
#include <string>
#include <utility>

#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// The class-level answers of an action type, attached to its class record: the display name,
// the search keywords and whether the type is a comment. A class without its own record answers
// its base class's.
class TKWActionClassRecord : public TCustomAttribute {
public:
  explicit TKWActionClassRecord(std::string name, std::string keywords = {}, bool isComment = false)
      : ActionName(std::move(name)), Keywords(std::move(keywords)), IsComment(isComment) {}
  std::string ActionName;
  std::string Keywords;
  bool IsComment;
};
const TKWActionClassRecord& ActionClassRecordOf(const TClassInfo& cls);

template <class T>
void KWActionInfo(TClassBuilder<T>& b, std::string name, std::string keywords = {}, bool isComment = false) {
  b.template ClassAttr<TKWActionClassRecord>(std::move(name), std::move(keywords), isComment);
}

// One registered action type as the action service keeps it.
struct TKWActionTypeData {
  const TClassInfo* ActionClass = nullptr;
  std::string Name;
  std::string Category;
  std::string Package;
  std::string ActionTypeID;
  std::string Keywords;
  int ImageIndex = -1;
};

} // namespace Orvel
