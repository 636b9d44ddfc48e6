#pragma once
// The texts the package file stores for the custom-action enumerations and their converters, the
// two pass phrases of encrypted packages, the export password's check value, the export routine,
// the script check shared by script definitions and control events, and the small XML readers and
// writers every definition uses (escaped attributes, CDATA children, Boolean and integer
// attributes).
//
// The ".kwapx" form only obscures a package: its pass phrase has to be the same wherever packages
// are exchanged, so anyone with a package-reading program can read one.
#include <memory>
#include <string>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Interfaces.h"
#include "Core/Utils/Orvel.Core.Platform.Xml.h"

namespace Orvel {

extern const char* const KWUserActionTypeNames[4];
extern const char* const KWUserActionBaseTypeNames[4];
extern const char* const KWUserActionPropertyTypeNames[6];
extern const char* const KWEventParamTypeNames[2];

std::string KWUserActionTypeToString(TKWUserActionImplType value);
// Raises "Unknown KWUserActionType : " + text.
TKWUserActionImplType KWUserActionStringToType(const std::string& text);
std::string KWUserActionBaseTypeToString(TKWUserActionBaseType value);
TKWUserActionBaseType KWUserActionStringToBaseType(const std::string& text);
std::string KWUserActionPropertyTypeToString(TKWUserActionPropertyType value);
TKWUserActionPropertyType KWUserPropertyStringToType(const std::string& text);
std::string KWEventParamTypeToString(TKWEventParamType value);
TKWEventParamType KWUserEventStringToType(const std::string& text);

// The pass phrases of encrypted packages: set at start-up from the machine-wide option file, never
// taken from the environment. The package one reads and writes every ".kwapx" file and encrypted
// stream; the second one is only for exports on request.
class TCustomActionPassPhrases {
public:
  static std::string PackagePassPhrase();
  static std::string SecondExportPassPhrase();
  static void SetPackagePassPhrase(const std::string& value);
  static void SetSecondExportPassPhrase(const std::string& value);
  static void Reset();
};

// The export password's check value: "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>" with a
// random salt.
std::string MakePasswordCheckValue(const std::string& password);
// A stored value in that form is compared by digest; any other stored text is a legacy plain
// password, compared verbatim.
bool PasswordMatchesCheckValue(const std::string& stored, const std::string& password);

// Encrypts the package into the target with the package pass phrase, or the second one when
// asked. "Cannot overwrite read only file!" for a target without a write bit; the target is
// replaced through a temporary file, so a failure leaves the previous file whole.
void ExportActionPackage(const std::shared_ptr<IKWUserActionPackageDef>& package, const std::string& password,
                         const std::string& fileName, bool useSecondPassPhrase);

// Checks a script's syntax with an engine of the language: an empty text passes, so does a
// language without an engine (the provider's message goes to the list). A failure adds
// name + " script error at line " + line + ", char " + column + ": " + message.
bool CheckUserScript(const std::string& name, const std::string& script, const std::string& language, TStringList& errors);

// Whether a script text holds anything past blanks and its language's comments (JavaScript's
// "//" and "/* */", VBScript's "'" and Rem, Python's "#"): a script of none does nothing when run.
// An unknown language, or a comment left open, counts as code.
bool ScriptHasCode(const std::string& script, const std::string& language);

// The element helpers of the package file.
namespace CustomXML {
std::shared_ptr<IXMLDOMElement> NewElement(const std::shared_ptr<IXMLDOMDocument>& doc,
                                           const std::shared_ptr<IXMLDOMElement>& parent, const std::string& tag);
void SetEscaped(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name, const std::string& value);
void SetAttr(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name, const std::string& value);
bool HasAttr(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name);
// The attribute's text (empty when absent).
std::string Attr(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name);
// Only when present: the un-escaped text / the verbatim text.
void ReadEscaped(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name, std::string& value);
void ReadAttr(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name, std::string& value);
// "true"/"false" in any case or a number; anything else the default.
bool ReadBool(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name, bool def);
// Decimal with a sign, or "$"/"0x" hexadecimal; anything else the default.
int ReadInt(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name, int def);
// A child element holding one CDATA section with the (escaped) text.
void WriteCData(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent,
                const std::string& tag, const std::string& text, bool escape = true);
// The first child element of that name whose first child is a CDATA section: its (un-escaped)
// text into `value`; otherwise `value` stays.
bool ReadCData(const std::shared_ptr<IXMLDOMElement>& parent, const std::string& tag, std::string& value,
               bool unescape = true);
std::shared_ptr<IXMLDOMElement> FirstChild(const std::shared_ptr<IXMLDOMNode>& parent, const std::string& tag);
// Every child element of that name, in order.
std::vector<std::shared_ptr<IXMLDOMElement>> Children(const std::shared_ptr<IXMLDOMNode>& parent, const std::string& tag);
// The element written alone into a new document, as text.
template <class TWriter>
std::string ElementXML(TWriter&& write) {
  auto doc = CoFreeThreadedDOMDocument60::Create();
  write(std::static_pointer_cast<IXMLDOMDocument>(doc));
  auto root = doc->documentElement();
  return root ? root->xml() : std::string();
}
} // namespace CustomXML

} // namespace Orvel
