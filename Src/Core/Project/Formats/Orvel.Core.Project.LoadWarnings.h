#pragma once
// What the project readers keep of a load that went on past a stored value: each warning names
// the object it belongs to (an action by its description and its list), worked out when the
// object has been read whole, so a description stored after the value is known too.
#include <string>
#include <vector>

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

enum class TLoadWarningKind {
  // A stored value its property cannot take (or refuses): the property keeps its default, so
  // the object would run with a value nobody wrote.
  lwValue,
  // A stored property name the action does not know: the value is dropped.
  lwUnknownProperty,
  // A value that could not be decrypted.
  lwOther,
};

struct TLoadWarning {
  TLoadWarningKind Kind = TLoadWarningKind::lwOther;
  std::string Text;
};

// The warning texts alone.
std::vector<std::string> LoadWarningTexts(const std::vector<TLoadWarning>& warnings);
// Whether any warning is of the value kind.
bool HasValueWarnings(const std::vector<TLoadWarning>& warnings);

class TLoadWarningCollector {
public:
  void Clear();
  // An object's reading begins and ends; Leave never raises.
  void Enter(TSerializableObject& obj);
  void Leave(TSerializableObject& obj) noexcept;
  // `text` says what went wrong; the object's name is put before it when the object ends.
  void Add(TSerializableObject& obj, TLoadWarningKind kind, std::string text);
  // Sets a stored property: a text that does not convert to the property's type, or that the
  // property refuses, leaves the property as it was and is a warning.
  void SetProperty(TSerializableObject& obj, const TPropInfo* prop, const std::string& text);
  // A stored name the object has no property for: a warning for actions, which are the objects
  // a user writes properties of.
  void UnknownProperty(TSerializableObject& obj, std::string_view name);
  const std::vector<TLoadWarning>& Items() const { return FItems; }

private:
  struct TPending {
    TSerializableObject* Obj;
    size_t Index;
  };
  std::string Where(TSerializableObject& obj) const;
  std::vector<TSerializableObject*> FStack;
  std::vector<TPending> FPending;
  std::vector<TLoadWarning> FItems;
};

} // namespace Orvel
