#pragma once
// The TextStream of "Scripting.FileSystemObject": a text file read or written line by line.
// A stream for reading holds the whole decoded text; positions (Line, Column, Read(n)) count
// UTF-16 code units as scripts do. A stream for writing replaces its file through a temporary
// beside it when it is closed (a crash leaves the old or the new file); one for appending adds to
// the file as it goes.
#include <memory>
#include <string>

#include "Core/Scripting/Orvel.Core.Platform.ScriptObjects.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

// The open modes and formats scripts pass (ForReading…, Tristate…).
constexpr int32_t kForReading = 1, kForWriting = 2, kForAppending = 8;
constexpr int32_t kTristateTrue = -1, kTristateFalse = 0, kTristateUseDefault = -2;

class TTextStream : public TScriptObject {
public:
  // Raises the script errors of a file that cannot be opened. `format`: TristateTrue is UTF-16LE
  // with its mark, TristateFalse UTF-8 (text that is not UTF-8 reads in the ANSI code page), and
  // TristateUseDefault reads by the mark and writes UTF-8 (appending follows the file's mark).
  TTextStream(const std::string& fileName, int32_t ioMode, int32_t format);
  ~TTextStream() override;

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;

private:
  void CheckReading() const;
  void CheckWriting() const;
  // Takes `count` units (or up to the end), moving Line and Column over them.
  std::u16string Take(size_t count);
  // Moves Line and Column over text read or written.
  void Advance(std::u16string_view units);
  void Write(const std::string& text);
  void Close();

  int32_t FMode;
  bool FClosed = false;
  int32_t FLine = 1, FColumn = 1;
  // Reading
  std::u16string FText;
  size_t FPos = 0;
  // Writing
  const TEncoding* FEncoding = nullptr;
  std::unique_ptr<TFileReplacement> FReplacement;
  int FAppendFd = -1;
};

} // namespace Orvel
