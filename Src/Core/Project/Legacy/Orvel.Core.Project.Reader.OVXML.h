#pragma once
// Reading project files of versions 1 to 7: the stored document is repaired as its version
// needs (text fixups and a new layout for version 1, renamed variable-scope properties for
// versions 1 to 6, global-script objects for versions 4 and 5), read with the old object-XML
// reader, and the project's action lists are then rebuilt into the current arrangement.
#include <memory>
#include <string>
#include <vector>

#include "Core/Platform/Orvel.Core.Platform.Xml.h"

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

} // namespace Orvel
