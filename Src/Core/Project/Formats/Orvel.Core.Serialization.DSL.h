#pragma once
// The text project format: the writer, the reader object and the escaping of values.
//
// A project is one block: its stored type name, "begin", one line per stored property
// ("name = value", a quoted value, quoted lines joined by " +", or a script between
// "beginscript" and "endscript"), its child blocks, "end". Lines end in CR LF; each level is
// indented two spaces further.
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Project/Formats/Orvel.Core.Project.LoadWarnings.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.Encoding.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"

namespace Orvel {

struct TStoredBlock;

// "\" "\"" "+" "=" ">" each get a backslash before them; UnEscapeString undoes it.
std::string EscapeString(std::string_view text);
std::string UnEscapeString(std::string_view text);

// The encoding a project file is written in when the caller names none: the framework's
// default file encoding.
const TEncoding* DefaultProjectFileEncoding();

// Writes an object tree in the text format. The root's crypto algorithm (when it is a project)
// encrypts the properties marked SerializeEncrypted.
class TDSLWriter : public ICustomPropertyWriter {
public:
  // The whole text, in the encoding with its byte-order mark.
  std::string SaveToString(const std::shared_ptr<ISerializable>& root, const TEncoding* encoding);
  void SaveToStream(const std::shared_ptr<ISerializable>& root, std::ostream& stream, const TEncoding* encoding);
  void WriteProperty(const std::string& name, TCustomPropType type, const std::string& value) override;
  // What the last write left out, one line each: the unknown properties and blocks the load
  // kept, read in another format.
  const std::vector<std::string>& LeftOut() const { return FLeftOut; }

private:
  void WriteObject(const std::shared_ptr<ISerializable>& object, bool outermost);
  void WriteLines(const TStoredBlock& block);
  void WriteValue(const std::string& name, const std::string& value, bool script);
  void Line(std::string_view text);

  std::string FOut;
  int FIndent = 0;
  TPropertyCryptFunc FEncrypt;
  std::vector<std::string> FLeftOut;
};

// Reads the text format. `rootClass` null: the class registered as "project".
class TDSLReader {
public:
  explicit TDSLReader(TSerializableClass rootClass = nullptr) : FRootClass(rootClass) {}
  // The text is UTF-8 (no byte-order mark). Raises "Error parsing project. Errors Reported: …".
  std::shared_ptr<ISerializable> LoadFromText(std::string_view text);
  // From the stream's position to its end, decoded by its byte-order mark (ANSI without one).
  std::shared_ptr<ISerializable> LoadFromStream(std::istream& stream);
  std::shared_ptr<ISerializable> LoadFromFile(const std::string& fileName);
  // What the last load skipped: values not of their property's type, rejected by their property
  // or not decryptable, and names of properties an action does not have.
  const std::vector<TLoadWarning>& LoadWarnings() const { return FWarnings; }
  std::vector<std::string> Warnings() const { return LoadWarningTexts(FWarnings); }

private:
  std::shared_ptr<ISerializable> Parse(const std::shared_ptr<class ITextReader>& reader);

  TSerializableClass FRootClass;
  std::vector<TLoadWarning> FWarnings;
};

} // namespace Orvel
