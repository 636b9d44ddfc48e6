/*
 * Keeps one list of name=value lines per compiler version in a single process-wide table and
 * substitutes those values into text. Writers hold the table's lock exclusively and readers share
 * it. The methods that walk one version's lines work on a private copy taken through Lines, so the
 * lock is already released when replacing or namespace calls begin. A version outside the table is
 * no error: writes are dropped and reads come back empty or false.
 */
#include "Packages/KWDelphiW32/Orvel.Delphi.Variables.h"

#include <array>
#include <mutex>
#include <shared_mutex>

#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

namespace {

struct TTable {
  std::shared_mutex Lock;
  std::array<TStringList, kCompilerVersionCount> Lists;
};

TTable& Table() {
  // The language builds a static local once, on first use, even when several threads arrive
  // together.
  static TTable table;
  return table;
}

bool ValidVersion(TCompilerVersion v) { return v >= 0 && v < kCompilerVersionCount; }

} // namespace

void TDelphiVariables::RegisterOrSetVariable(TCompilerVersion version, const std::string& name,
                                             const std::string& value) {
  if (!ValidVersion(version)) return;
  // Lookup and write share one exclusive lock; otherwise two threads could both miss the name and
  // add it twice.
  std::unique_lock guard(Table().Lock);
  auto& list = Table().Lists[version];
  int index = list.IndexOfName(name);
  if (index >= 0) list.SetValueFromIndex(index, value);
  else list.Add(name + "=" + value);
}

bool TDelphiVariables::IsVariableDefined(TCompilerVersion version, const std::string& name) {
  if (!ValidVersion(version)) return false;
  std::shared_lock guard(Table().Lock);
  return Table().Lists[version].IndexOfName(name) >= 0;
}

std::string TDelphiVariables::GetVariable(TCompilerVersion version, const std::string& name) {
  if (!ValidVersion(version)) return {};
  std::shared_lock guard(Table().Lock);
  const auto& list = Table().Lists[version];
  int index = list.IndexOfName(name);
  return index >= 0 ? list.ValueFromIndex(index) : std::string();
}

void TDelphiVariables::Lines(TCompilerVersion version, TStringList& copy) {
  // Cleared before the version test, so an invalid version leaves an empty list and not the
  // caller's old lines.
  copy.Clear();
  if (!ValidVersion(version)) return;
  std::shared_lock guard(Table().Lock);
  copy.Assign(Table().Lists[version]);
}

std::string TDelphiVariables::ExpandVariables(TCompilerVersion version, const std::string& text) {
  TStringList lines;
  Lines(version, lines);
  std::string result = text;
  // Replacements run one after another on the same text: a value that itself holds "$(X)" is
  // expanded when X comes later in the list, and stays as it is when X came earlier.
  for (int i = 0; i < lines.Count(); ++i)
    result = StringReplace(result, "$(" + lines.Names(i) + ")", lines.ValueFromIndex(i),
                           TReplaceFlags{rfReplaceAll, rfIgnoreCase});
  return result;
}

void TDelphiVariables::UpdateVariableNameSpace(TCompilerVersion version, const std::shared_ptr<IVariableNameSpace>& ns) {
  TStringList lines;
  Lines(version, lines);
  for (int i = 0; i < lines.Count(); ++i) {
    std::string name = lines.Names(i), value = lines.ValueFromIndex(i);
    std::shared_ptr<IVariable> variable;
    if (ns->TryResolveVariable(name, variable) && variable) {
      variable->SetAsString(value);
      variable->SetDefaultValue(value);
    } else {
      ns->AddVariable(name, "Delphi", btString, "", value, false, false, false, "", "");
    }
  }
}

void TDelphiVariables::CollectVariableNames(TCompilerVersion version, TStringList& list, bool description, bool type) {
  TStringList lines;
  Lines(version, lines);
  for (int i = 0; i < lines.Count(); ++i) {
    std::string name = lines.Names(i);
    // The type form wins when both flags are set. Lines are appended, so what the caller already
    // had in the list stays.
    if (type) list.Add(name + "=btString");
    else if (description) list.Add(name + "=Rad Studio Environment Variable");
    else list.Add(name);
  }
}

void TDelphiVariables::Clear() {
  std::unique_lock guard(Table().Lock);
  for (auto& list : Table().Lists) list.Clear();
}

} // namespace Orvel
