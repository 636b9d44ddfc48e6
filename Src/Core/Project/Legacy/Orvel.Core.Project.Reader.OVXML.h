#pragma once
// Reading project files of versions 1 to 7: the stored document is repaired as its version
// needs (text fixups and a new layout for version 1, renamed variable-scope properties for
// versions 1 to 6, global-script objects for versions 4 and 5), read with the old object-XML
// reader, and the project's action lists are then rebuilt into the current arrangement.
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"

namespace Orvel {

// The namespace URI that marks the program's own names in version 1 files (a setting).
std::string GetOVXMLSchemaNamespaceURI();
void SetOVXMLSchemaNamespaceURI(const std::string& uri);

// The version 1 text fixups on the raw bytes of a file: done only when the text declares the
// schema namespace, otherwise the bytes come back unchanged.
std::string ApplyFirstVersionTextFixups(const std::string& bytes);
// The version 1 layout in the current form: a project holding the lists "Main" and "OnFailure"
// (the first two top-level actions) and the project variables. Nothing when the document has
// no top-level action.
std::shared_ptr<IXMLDOMDocument2> ConvertFirstVersionDocument(const std::shared_ptr<IXMLDOMDocument2>& document);
// Properties "VariableType" of any object become "VariableScope" of type "TKWVariableScope".
void RenameVariableScopeProperties(const std::shared_ptr<IXMLDOMDocument2>& document);
// The project properties "GlobalJScript" and "GlobalVBScript" become global-script objects.
void ConvertGlobalScriptProperties(const std::shared_ptr<IXMLDOMDocument2>& document);

// The reader of project files of one old version (kw1 to kw7). Every project it reads is
// marked changed, since saving it writes the current format.
class TOVXMLProjectReader : public virtual IProjectReader {
public:
  explicit TOVXMLProjectReader(TProjectFileVersion version) : FProjectVersion(version) {}

  bool GetIsModified() override { return true; }
  TProjectFileVersion GetProjectVersion() override { return FProjectVersion; }
  // Raises EFOpenError when the file cannot be opened.
  std::shared_ptr<IKWProject> LoadFromFile(const std::string& fileName) override;
  // Reads the whole stream, from its start. Raises when the text does not parse (with the
  // parser's line and column), when it holds no project, and for versions this reader does
  // not read.
  std::shared_ptr<IKWProject> LoadFromStream(std::istream& stream) override;

  // Rebuilds the action lists into the current arrangement: a main list "Default" that runs
  // "Main" inside a Try block and "OnFailure" in its Except block. A project that lacks one of
  // the two lists keeps its lists as they are; the reason goes to `warning` and the log.
  static std::shared_ptr<IKWProject> UpgradeTo8(const std::shared_ptr<IKWProject>& project, std::string* warning = nullptr);

  // What the last load reported without failing.
  const std::vector<std::string>& GetWarnings() const { return FWarnings; }

private:
  TProjectFileVersion FProjectVersion;
  std::vector<std::string> FWarnings;
};

} // namespace Orvel

namespace Orvel::Project::Legacy {

// Registers the old-version reader and the ".ovxml" writer with the project file factories.
void RegisterFormats();

} // namespace Orvel::Project::Legacy
