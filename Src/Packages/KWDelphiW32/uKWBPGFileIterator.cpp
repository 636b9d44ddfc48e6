/*
 * Loads the project paths of a group file before the loop starts and hands them out one per
 * iteration. BeforeFirstIteration must run first, since it fills FEntries and sets the iteration
 * count from it; GetCurrentValue then only indexes that list.
 */
#include "Packages/KWDelphiW32/uKWBPGFileIterator.h"

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Packages/KWDelphiW32/uDelphiFileUtil.h"

namespace Orvel {

void TCustomBPGFileIterator::GetHiddenProperties(TStringList& list) const {
  TKWBaseIterator::GetHiddenProperties(list);
  list.Add("Variable");
}

Variant TCustomBPGFileIterator::GetCurrentValue() {
  // Iterations count from 1 and the list from 0, so iteration 1 reads entry 0. Outside the list
  // the value is an empty string.
  const int index = GetCurrentIteration() - 1;
  return Variant(index >= 0 && index < FEntries.Count() ? FEntries[index] : std::string());
}

bool TCustomBPGFileIterator::BeforeFirstIteration() {
  std::string file;
  // Expansion has its own handler so that a bad expression is reported differently from an
  // unreadable file.
  try {
    file = ExpandExpression(FBPGFile, true);
  } catch (const Exception& e) {
    throw EIteratorException(std::string("Error Expanding File Pattern : ") + e.what());
  }
  try {
    GetGroupItems(file, FEntries);
    SetIterationCount(FEntries.Count());
  } catch (const Exception& e) {
    throw EIteratorException("Error while reading BPG File \"" + file + "\": " + e.what());
  }
  return true;
}

ORVEL_DEFINE_CLASS(TCustomBPGFileIterator, b) { (void)b; }

ORVEL_DEFINE_CLASS(TBPGFileIterator, b) {
  using A = TBPGFileIterator;
  KWActionInfo(b, "BPG File Iterator");
  b.ClassAttr<SerializeAsAttribute>("TBPGFileIterator");
  AsVariableName(b.Prop("Variable", &TKWBaseIterator::GetKWVariable, &TKWBaseIterator::SetKWVariableProp)).Stored(false);
  b.Prop("BPGFile", &A::FBPGFile);
}

} // namespace Orvel
