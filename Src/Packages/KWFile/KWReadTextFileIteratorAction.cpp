#include "KWReadTextFileIteratorAction.h"

#include <filesystem>

#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "KWReadTextFileAction.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TReadTextFileIterator, b) {
  // Scripts make the next execution start a new loop.
  b.Method("Reset", &TReadTextFileIterator::Reset);
  KWActionInfo(b, "File Contents Iterator");
  b.ClassAttr<SerializeAsAttribute>("action.textfile.iterator");
  AsVariableName(b.Prop("VariableName", &TKWBaseIterator::GetKWVariable, &TKWBaseIterator::SetKWVariableProp)).Stored(false);
  b.Prop("TextFileName", &TReadTextFileIterator::FTextFileName);
  b.Prop("LineCount", &TReadTextFileIterator::GetLineCount);
  b.Prop("LineIndex", &TReadTextFileIterator::GetLineIndex);
}

TReadTextFileIterator::~TReadTextFileIterator() = default;

void TReadTextFileIterator::ResetBuildStatus() {
  TKWBaseIterator::ResetBuildStatus();
  Reset();
}

bool TReadTextFileIterator::BeforeFirstIteration() {
  TKWBaseIterator::BeforeFirstIteration();
  SendMessage("Reading file...", TStatusTag::Information);
  FLines.clear();
  std::string path;
  if (!TryExpandExpression("Filename", FTextFileName, path, true)) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    SendMessage("File doesn't exist", TStatusTag::Error);
    return false;
  }
  try {
    FLines = KWTextFiles::SplitLines(TFileReader::LoadFromFile(path));
  } catch (const std::exception& e) {
    throw EIteratorException(std::string("Error while reading file : ") + e.what());
  }
  SendMessage("File contains " + std::to_string(FLines.size()) + " lines", TStatusTag::Information);
  SetIterationCount(static_cast<int>(FLines.size()));
  return true;
}

Variant TReadTextFileIterator::GetCurrentValue() {
  const int index = GetCurrentIteration() - 1;
  if (index < 0 || index >= static_cast<int>(FLines.size())) return Variant(std::string());
  return Variant(FLines[static_cast<size_t>(index)]);
}

bool TReadTextFileIterator::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!FTextFileName.empty()) return true;
  error->AddError("Filename", "A filename has not been set");
  return false;
}

void TReadTextFileIterator::GetHiddenProperties(TStringList& list) const {
  TKWBaseIterator::GetHiddenProperties(list);
  for (const char* name : {"LineIndex", "LineCount", "VariableName"}) list.Add(name);
}

} // namespace Orvel
