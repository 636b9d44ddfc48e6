#pragma once
// Small helpers of the file-set tests: a driving action that records its messages and can signal
// stop after a number of polls, and one-line pattern set-up.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/FileSets/Orvel.Core.FileSets.Objects.h"
#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"

namespace Orvel::Testing {

class TFileSetTestAction : public TWeakReferencedObject, public virtual IKWActionInternal {
public:
  // Expansion: the text itself, or what Expand makes of it; errors as the action reports them.
  std::function<std::string(const std::string&)> Expand;
  // Stop is signalled from the poll after this many (never when negative).
  int StopAfterPolls = -1;
  mutable int Polls = 0;
  std::vector<std::pair<std::string, TStatusTag>> Messages;

  bool TryExpandExpression(const std::string& name, const std::string& text, std::string& result, bool errorIfEmpty) override {
    result = Expand ? Expand(text) : text;
    if (errorIfEmpty && result.empty()) {
      SendMessage(name + " is empty", TStatusTag::Error);
      return false;
    }
    return true;
  }
  void SendMessage(const std::string& text, TStatusTag level) override { Messages.emplace_back(text, level); }
  bool IsStopSignalled() const override { return StopAfterPolls >= 0 && ++Polls > StopAfterPolls; }
  Variant GetVariableValue(const std::string&) override { return Variant(std::string()); }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : Messages) out.push_back(m.first);
    return out;
  }
};

inline std::shared_ptr<IKWFileSetPattern> AddPattern(const std::shared_ptr<IKWFileSetPatternList>& list, const std::string& item,
                                                     bool recurse = false,
                                                     TIncludedAttributes attributes = TIncludedAttributes::FilesOnly) {
  auto p = list->AddFileSetPattern();
  p->SetItem(item);
  p->SetRecurse(recurse);
  p->SetIncludedAttributes(attributes);
  return p;
}

inline std::shared_ptr<IKWFileSetPattern> AddInclude(IKWFileSet& set, const std::string& item, bool recurse = false,
                                                     TIncludedAttributes attributes = TIncludedAttributes::FilesOnly) {
  return AddPattern(set.GetPatternList(), item, recurse, attributes);
}

inline std::shared_ptr<IKWFileSetPattern> AddExclude(IKWFileSet& set, const std::string& item) {
  return AddPattern(set.GetExcludePatternList(), item);
}

inline std::shared_ptr<TFileSetTestAction> NewFileSetAction() { return MakeObject<TFileSetTestAction>(); }

} // namespace Orvel::Testing
