#pragma once
// The page: every fact and example in Markdown, in a fixed order, with no text that depends on the
// machine or the time it was made.
#include <string>
#include <vector>

#include "KWActionReference.Examples.h"
#include "KWActionReference.Facts.h"

namespace Orvel::ActionReference {

struct TReference {
  std::vector<TPackageFact> Packages; // the core's actions first
  TScriptFacts Scripting;
  TExamples Examples;
};

std::string RenderPage(const TReference& reference);

} // namespace Orvel::ActionReference
