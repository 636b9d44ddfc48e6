/*
 * Stores the options of one command in two lists, named and unnamed, and finds the named ones
 * through a map of lower-cased names. AddOption fills list and map together and Clear empties them
 * together, so lookups and listings agree. Enumeration works on a sorted copy and leaves the
 * registration order of the stored lists intact.
 */
#include "Core/Utils/Orvel.CommandLine.CommandDef.h"

#include <algorithm>

namespace Orvel {

TCommandDefImpl::TCommandDefImpl(std::string name, std::string alias, std::string usage, std::string description,
                                 std::string helpText, bool visible, bool isDefault)
    : FName(std::move(name)), FAlias(std::move(alias)), FDescription(std::move(description)),
      FHelpText(std::move(helpText)), FUsage(std::move(usage)), FVisible(visible), FIsDefault(isDefault) {}

TCommandDefImpl::~TCommandDefImpl() = default;

void TCommandDefImpl::GetAllRegisteredOptions(TOptionList& list) const {
  list.insert(list.end(), FUnnamedOptions.begin(), FUnnamedOptions.end());
  list.insert(list.end(), FRegisteredOptions.begin(), FRegisteredOptions.end());
}

void TCommandDefImpl::AddOption(const TOptionRef& option) {
  // An unnamed option does not enter the lookup, so TryGetOption and HasOption cannot find it, not
  // even by its short name.
  if (option->IsUnnamed()) {
    FUnnamedOptions.push_back(option);
    return;
  }
  FRegisteredOptions.push_back(option);
  // Long name "Output" with short name "o" gives the keys "output" and "o" for the same object.
  // Assigning to a taken key replaces its entry, so duplicates have to be refused beforehand,
  // which is what CheckOptionNames tests.
  FOptionsLookup[LowerCase(option->LongName())] = option;
  if (!option->ShortName().empty()) FOptionsLookup[LowerCase(option->ShortName())] = option;
}

bool TCommandDefImpl::TryGetOption(std::string_view name, TOptionRef& option) const {
  auto it = FOptionsLookup.find(LowerCase(name));
  if (it == FOptionsLookup.end()) {
    option.reset();
    return false;
  }
  option = it->second;
  return true;
}

bool TCommandDefImpl::HasOption(std::string_view name) const {
  return FOptionsLookup.count(LowerCase(name)) > 0;
}

// Names, texts and examples of the command survive; only its options go.
void TCommandDefImpl::Clear() {
  FOptionsLookup.clear();
  FUnnamedOptions.clear();
  FRegisteredOptions.clear();
}

TOptionList TCommandDefImpl::SortedOptions() const {
  TOptionList list;
  GetAllRegisteredOptions(list);
  // Options without a long name compare lowest and come first; the stable sort keeps them in
  // registration order.
  std::stable_sort(list.begin(), list.end(),
                   [](const TOptionRef& a, const TOptionRef& b) { return CompareText(a->LongName(), b->LongName()) < 0; });
  return list;
}

void TCommandDefImpl::EmumerateCommandOptions(const TEnumerateOptionProc& proc) const {
  for (const auto& option : SortedOptions()) proc(option->LongName(), option->ShortName(), option->GetHelpText());
}

void TCommandDefImpl::EmumerateCommandOptions(const TEnumerateOptionDefProc& proc) const {
  for (const auto& option : SortedOptions()) proc(option);
}

} // namespace Orvel
