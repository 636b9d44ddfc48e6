/*
 * Couples names and texts that are fixed at construction with option lists that change through
 * AddOption and Clear. The getters for strings and lists return references into the object, so
 * callers must keep the command alive while they use them. Options are held by shared pointers,
 * and the lookup map and the list of named options refer to the same objects.
 */
#pragma once
// The command definition behind TCommandDefinition: names, texts and the options of one command.
#include <unordered_map>

#include "Core/Utils/Orvel.CommandLine.Options.h"

namespace Orvel {

class TCommandDefImpl : public virtual ICommandDefinition {
public:
  // Usage comes before description and help text here, while RegisterCommand takes it after them.
  // All are strings, so a swapped pair would still compile.
  TCommandDefImpl(std::string name, std::string alias, std::string usage, std::string description,
                  std::string helpText, bool visible, bool isDefault);
  ~TCommandDefImpl() override;

  const TOptionList& GetRegisteredOptions() const override { return FRegisteredOptions; }
  const TOptionList& GetUnNamedOptions() const override { return FUnnamedOptions; }
  void GetAllRegisteredOptions(TOptionList& list) const override;
  const std::string& GetName() const override { return FName; }
  const std::string& GetAlias() const override { return FAlias; }
  const std::string& GetDescription() const override { return FDescription; }
  const std::string& GetHelpText() const override { return FHelpText; }
  const std::string& GetUsage() const override { return FUsage; }
  bool GetVisible() const override { return FVisible; }
  bool GetIsDefault() const override { return FIsDefault; }
  // Returned as a modifiable reference: examples are added straight to the list.
  std::vector<std::string>& GetExamples() override { return FExamples; }
  void AddOption(const TOptionRef& option) override;
  bool TryGetOption(std::string_view name, TOptionRef& option) const override;
  bool HasOption(std::string_view name) const override;
  void Clear() override;
  void EmumerateCommandOptions(const TEnumerateOptionProc& proc) const override;
  void EmumerateCommandOptions(const TEnumerateOptionDefProc& proc) const override;

private:
  // Returns a copy, so a callback may add options during an enumeration without invalidating the
  // loop.
  TOptionList SortedOptions() const;

  std::string FName;
  std::string FAlias;
  std::string FDescription;
  std::string FHelpText;
  std::string FUsage;
  bool FVisible;
  bool FIsDefault;
  std::unordered_map<std::string, TOptionRef> FOptionsLookup; // lower-cased long and short names
  TOptionList FUnnamedOptions;
  TOptionList FRegisteredOptions;
  std::vector<std::string> FExamples;
};

} // namespace Orvel
