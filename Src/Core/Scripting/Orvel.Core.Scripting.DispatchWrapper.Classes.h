#pragma once
// The string-list wrapper of the script bridge: scripts see a small fixed set of members of a
// string list, index it directly (list(2)) and create new lists through the class-level wrapper.
#include <memory>
#include <string>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.h"

namespace Orvel {

// Class records of the string-list classes (TStringList is not a TObject): the abstract class all
// lists are shown through, and the implementation class whose constructor scripts may call.
const TClassInfo& StringsClassInfo();
const TClassInfo& StringListClassInfo();

class TStrings_Wrapper : public TBaseWrapper {
  ORVEL_CLASS(TStrings_Wrapper, TBaseWrapper)
public:
  ~TStrings_Wrapper() override;
  void CreateWrapper(const TInstanceRef& instance, const TMemberListFilter& filter, bool ownsObject) override;
  TStringList& List() const { return *FList; }
  // The list as the wrapper holds it: an owned list goes with the wrapper's last reference.
  const std::shared_ptr<TStringList>& SharedList() const { return FList; }

  int Add(const std::string& value);
  void Clear();
  void Delete(int index);
  int IndexOf(const std::string& s);
  int IndexOfName(const std::string& name);
  void Insert(int index, const std::string& s);
  std::string GetText() const;
  void SetText(const std::string& v);
  int GetCount() const;
  std::string GetDelimiter() const;
  void SetDelimiter(const std::string& v);
  std::string GetDelimitedText() const;
  void SetDelimitedText(const std::string& v);
  std::string GetCommaText() const;
  void SetCommaText(const std::string& v);
  std::string GetLineBreak() const;
  void SetLineBreak(const std::string& v);
  std::string GetQuoteChar() const;
  void SetQuoteChar(const std::string& v);
  std::string GetNameValueSeparator() const;
  void SetNameValueSeparator(const std::string& v);
  std::string GetString(int index) const;
  void SetString(int index, const std::string& v);
  std::string GetValue(const std::string& name) const;
  void SetValue(const std::string& name, const std::string& v);
  std::string GetName(int index) const;
  std::string GetValueFromIndex(int index) const;
  void SetValueFromIndex(int index, const std::string& v);

private:
  std::shared_ptr<TStringList> FList; // an owned list is held only here
};

// Registers the string-list wrapper, its indexed properties and the class-level members of the
// string-list classes; does nothing while they are registered.
void RegisterWrappers();

} // namespace Orvel
