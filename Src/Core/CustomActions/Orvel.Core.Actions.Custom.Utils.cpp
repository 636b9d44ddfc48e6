/*
 * Turns custom-action enumerations into the texts of a package file and back, guards the pass
 * phrases and passwords of packages, exports packages encrypted, checks scripts and reads and
 * writes XML elements. Name tables serve writing, while spelling tables serve reading through one
 * template that raises on an unknown text. The two pass phrases are shared state behind one mutex;
 * a static initializer at the end registers their setters as sinks, and an export fetches the one
 * it needs. The password check value is made and compared through the same key derivation, so both
 * sides must agree on its layout.
 */
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Utils.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <sstream>

#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"
#include "Core/Options/Orvel.Core.Options.Crypto.h"

namespace Orvel {

// Indexed directly by the enumeration value, so the order here must follow the enumeration, and a
// new value needs its text at the matching place.
const char* const KWUserActionTypeNames[4] = {"Script", "ComObject", "DotNet", "PowerShell"};
const char* const KWUserActionBaseTypeNames[4] = {"Standard Action", "Execute Program Action", "Iterator Action",
                                                  "Decision Action"};
// The numbers in kPropertySpellings are positions in this table: "Double" is read as 5, and entry
// 5 writes "double". Moving an entry means changing both.
const char* const KWUserActionPropertyTypeNames[6] = {"string", "strings", "integer", "boolean", "datetime", "double"};
const char* const KWEventParamTypeNames[2] = {"in", "inout"};

namespace {

// Upper has to be in capitals, because FromText raises only the incoming text to upper case before
// it compares.
struct TSpelling {
  const char* Upper;
  int Value;
};

// Reads in any letter case and scans the table in order, so several spellings may share one value.
// The table's length is deduced, so an added spelling needs no other change.
template <class T, size_t N>
T FromText(const std::string& text, const TSpelling (&table)[N], const char* prefix) {
  const std::string upper = UpperCase(text);
  for (const auto& s : table)
    if (upper == s.Upper) return static_cast<T>(s.Value);
  // The message carries the text as the caller passed it, not the upper-cased copy.
  throw Exception(prefix + text);
}

// "RuntimeScript" and "PowerShell" are both accepted and give the same value, so a round trip need
// not return the spelling that was read.
constexpr TSpelling kImplSpellings[] = {{"SCRIPT", atScript}, {"COMOBJECT", atComObject}, {"DOTNET", atDotNet},
                                        {"RUNTIMESCRIPT", atRuntimeScript}, {"POWERSHELL", atRuntimeScript}};
constexpr TSpelling kBaseSpellings[] = {{"STANDARD ACTION", StandardAction},
                                        {"EXECUTE PROGRAM ACTION", ExecuteProgramAction},
                                        {"ITERATOR ACTION", IteratorAction},
                                        {"DECISION ACTION", DecisionAction}};
// The order the converter tests them in.
constexpr TSpelling kPropertySpellings[] = {{"STRING", 0}, {"INTEGER", 2}, {"DOUBLE", 5},
                                            {"DATETIME", 4}, {"BOOLEAN", 3}, {"STRINGS", 1}};
constexpr TSpelling kParamSpellings[] = {{"IN", ptIn}, {"INOUT", ptInOut}};

// Our own defaults: 22 and 14 characters.
constexpr const char* kDefaultPackagePassPhrase = "Kilnworth.Packages#K22";
constexpr const char* kDefaultSecondPassPhrase = "Kilnworth.X#14";

// Guards both phrases below. They are defined ahead of kPassPhraseSinks because objects in one
// source file are initialized in order, and the setters registered there write to them.
std::mutex gPassLock;
std::string gPackagePassPhrase = kDefaultPackagePassPhrase;
std::string gSecondPassPhrase = kDefaultSecondPassPhrase;

// Marks a stored value as a digest. With another prefix, values already stored would no longer be
// recognized and would be compared as plain text.
constexpr const char* kCheckPrefix = "pbkdf2-sha256$";
// Used for new values only; a comparison takes the count from the stored text, so changing it
// leaves older values usable.
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
// Also the length a stored digest must have. Unlike the salt size, which is free to differ on
// reading, changing this stops older values from being read as digests.
constexpr int kDigestBytes = 32;

std::string Hex(const unsigned char* data, size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    // High half first, the order Unhex expects: byte 31 becomes "1f".
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

// Accepts both letter cases. An odd length or a foreign character gives false, and in the latter
// case bytes may hold the part decoded so far; an empty text succeeds with no bytes.
bool Unhex(const std::string& text, std::string& bytes) {
  if (text.size() % 2) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      char c = text[i + k];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      // "1f" runs as 0 * 16 + 1 = 1, then 1 * 16 + 15 = 31.
      v = v * 16 + d;
    }
    bytes += static_cast<char>(v);
  }
  return true;
}

// The result is raw bytes that may include zeros, so it is built and handled by length, never as a
// C string.
std::string Digest(const std::string& password, const std::string& salt, int iterations) {
  unsigned char out[kDigestBytes];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                        EVP_sha256(), kDigestBytes, out) != 1)
    throw Exception("Unable to derive the password check value");
  return std::string(reinterpret_cast<char*>(out), kDigestBytes);
}

} // namespace

std::string KWUserActionTypeToString(TKWUserActionImplType value) { return KWUserActionTypeNames[value]; }
TKWUserActionImplType KWUserActionStringToType(const std::string& text) {
  return FromText<TKWUserActionImplType>(text, kImplSpellings, "Unknown KWUserActionType : ");
}
std::string KWUserActionBaseTypeToString(TKWUserActionBaseType value) { return KWUserActionBaseTypeNames[value]; }
TKWUserActionBaseType KWUserActionStringToBaseType(const std::string& text) {
  return FromText<TKWUserActionBaseType>(text, kBaseSpellings, "Unknown KWUserActionBaseType : ");
}
std::string KWUserActionPropertyTypeToString(TKWUserActionPropertyType value) {
  return KWUserActionPropertyTypeNames[static_cast<int>(value)];
}
TKWUserActionPropertyType KWUserPropertyStringToType(const std::string& text) {
  return FromText<TKWUserActionPropertyType>(text, kPropertySpellings, "Unknown KWUserActionPropertyType : ");
}
std::string KWEventParamTypeToString(TKWEventParamType value) { return KWEventParamTypeNames[value]; }
TKWEventParamType KWUserEventStringToType(const std::string& text) {
  return FromText<TKWEventParamType>(text, kParamSpellings, "Unknown KWEventParamType : ");
}

std::string TCustomActionPassPhrases::PackagePassPhrase() {
  // The copy is made while the lock is held, so a caller keeps a consistent phrase even if a
  // setter runs right after.
  std::lock_guard guard(gPassLock);
  return gPackagePassPhrase;
}
std::string TCustomActionPassPhrases::SecondExportPassPhrase() {
  std::lock_guard guard(gPassLock);
  return gSecondPassPhrase;
}
void TCustomActionPassPhrases::SetPackagePassPhrase(const std::string& value) {
  std::lock_guard guard(gPassLock);
  gPackagePassPhrase = value;
}
void TCustomActionPassPhrases::SetSecondExportPassPhrase(const std::string& value) {
  std::lock_guard guard(gPassLock);
  gSecondPassPhrase = value;
}
void TCustomActionPassPhrases::Reset() {
  // Both defaults return under a single lock, so no reader can see one phrase reset between the
  // two assignments.
  std::lock_guard guard(gPassLock);
  gPackagePassPhrase = kDefaultPackagePassPhrase;
  gSecondPassPhrase = kDefaultSecondPassPhrase;
}

// The salt is new on each call, so the same password gives different texts; compare through
// PasswordMatchesCheckValue, not by making a second value. With the present constants the text has
// 14 + 6 + 1 + 32 + 1 + 64 = 118 characters.
std::string MakePasswordCheckValue(const std::string& password) {
  unsigned char salt[kSaltBytes];
  if (RAND_bytes(salt, kSaltBytes) != 1) throw Exception("Unable to make a random salt");
  const std::string saltBytes(reinterpret_cast<char*>(salt), kSaltBytes);
  const std::string digest = Digest(password, saltBytes, kIterations);
  return kCheckPrefix + std::to_string(kIterations) + "$" + Hex(salt, kSaltBytes) + "$" +
         Hex(reinterpret_cast<const unsigned char*>(digest.data()), digest.size());
}

bool PasswordMatchesCheckValue(const std::string& stored, const std::string& password) {
  if (stored.rfind(kCheckPrefix, 0) != 0) return stored == password;
  const std::string rest = stored.substr(std::string(kCheckPrefix).size());
  // For "100000$<32 hex>$<64 hex>" a is 6 and b is 39. When the first "$" is missing, the second
  // search starts at npos and finds nothing either.
  const size_t a = rest.find('$'), b = rest.find('$', a == std::string::npos ? a : a + 1);
  int iterations = 0;
  std::string salt, digest;
  // The order of the tests matters: the positions are checked before substr uses them, and the
  // digest length before the comparison reads 32 bytes. Text with the prefix that fails a test is
  // treated as a plain password.
  if (a == std::string::npos || b == std::string::npos || !TryStrToInt(rest.substr(0, a), iterations) ||
      iterations <= 0 || !Unhex(rest.substr(a + 1, b - a - 1), salt) || !Unhex(rest.substr(b + 1), digest) ||
      digest.size() != kDigestBytes)
    return stored == password;
  const std::string offered = Digest(password, salt, iterations);
  // CRYPTO_memcmp takes the same time wherever the bytes differ, which an ordinary comparison does
  // not promise.
  return CRYPTO_memcmp(offered.data(), digest.data(), kDigestBytes) == 0;
}

void ExportActionPackage(const std::shared_ptr<IKWUserActionPackageDef>& package, const std::string& password,
                         const std::string& fileName, bool useSecondPassPhrase) {
  struct stat st {};
  // A target that does not exist makes stat fail and passes. Any one write bit is enough: mode
  // 0444 is refused, 0644 is not.
  if (::stat(fileName.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) throw Exception("Cannot overwrite read only file!");
  std::stringstream plain;
  if (!package->SaveToStream(plain, password))
    throw Exception("Error exporting action package - unable to save to xml stream");
  // Encryption has to read from the first byte, wherever saving left the read position.
  plain.seekg(0);
  std::ostringstream encrypted;
  TCryptoUtils::EncryptStream(plain, encrypted,
                              useSecondPassPhrase ? TCustomActionPassPhrases::SecondExportPassPhrase()
                                                  : TCustomActionPassPhrases::PackagePassPhrase());
  // Written whole beside the target and renamed over it: a failure leaves the old package.
  XMLWriteFileAtomically(fileName, encrypted.str());
}

namespace {
bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Skips blanks and whole comments until something else turns up; an empty text therefore has no
// code.
bool JavaScriptHasCode(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    if (IsBlankChar(text[i])) {
      ++i;
    } else if (text.compare(i, 2, "//") == 0) {
      const size_t end = text.find('\n', i);
      i = end == std::string::npos ? text.size() : end + 1;
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) return true;
      i = end + 2;
    } else {
      return true;
    }
  }
  return false;
}

// Line comments only: each line blank or opening with one of the markers.
template <class IsComment>
bool LinesHaveCode(const std::string& text, IsComment&& isComment) {
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t i = start;
    while (i < end && IsBlankChar(text[i])) ++i;
    // The marker test gets a view that is never empty, so its call to front() is valid. The "\r"
    // of a Windows line end counts as blank.
    if (i < end && !isComment(std::string_view(text).substr(i, end - i))) return true;
    start = end + 1;
  }
  return false;
}
} // namespace

bool ScriptHasCode(const std::string& script, const std::string& language) {
  if (SameText(language, "JavaScript")) return JavaScriptHasCode(script);
  if (SameText(language, "VBScript"))
    return LinesHaveCode(script, [](std::string_view line) {
      if (line.front() == '\'') return true;
      // "Rem" needs a blank or the line's end after it, so "Remark = 1" counts as code.
      return line.size() >= 3 && SameTextAsLower(line.substr(0, 3), "rem") && (line.size() == 3 || IsBlankChar(line[3]));
    });
  if (SameText(language, "Python")) return LinesHaveCode(script, [](std::string_view line) { return line.front() == '#'; });
  return std::any_of(script.begin(), script.end(), [](char c) { return !IsBlankChar(c); });
}

bool CheckUserScript(const std::string& name, const std::string& script, const std::string& language, TStringList& errors) {
  if (script.empty()) return true;
  auto provider = TCoreScripting::Provider();
  std::shared_ptr<IKWActionScriptEngine> engine;
  try {
    engine = provider->GetScriptEngine(language, false);
  } catch (const Exception& e) {
    // The message is recorded but the result is still true, so callers that need to know of a
    // missing engine must look at the list as well.
    errors.Add(e.what());
  }
  if (!engine) return true;
  bool ok = false;
  try {
    // Set before the check so that a syntax error is reported through the out parameters without a
    // debugger stepping in.
    engine->SetDisableDebugger(true);
    int line = 0, column = 0;
    std::string message;
    ok = engine->CheckScriptSyntax(script, line, column, message, false);
    if (!ok)
      errors.Add(name + " script error at line " + IntToStr(line) + ", char " + IntToStr(column) + ": " + message);
  } catch (...) {
    // The engine goes back to the provider on this path too, and the exception then travels on to
    // the caller.
    provider->ReleaseScriptEngine(engine, true);
    throw;
  }
  provider->ReleaseScriptEngine(engine, true);
  return ok;
}

namespace CustomXML {

// Without a parent the new element becomes the document's root, so pass none only for the
// outermost element.
std::shared_ptr<IXMLDOMElement> NewElement(const std::shared_ptr<IXMLDOMDocument>& doc,
                                           const std::shared_ptr<IXMLDOMElement>& parent, const std::string& tag) {
  auto element = doc->createElement(tag);
  if (parent)
    parent->appendChild(element);
  else
    doc->set_documentElement(element);
  return element;
}

// The escaping here comes on top of what the DOM does when it writes XML, so the attribute has to
// be read with ReadEscaped; SetAttr pairs with ReadAttr.
void SetEscaped(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name, const std::string& value) {
  element->setAttribute(name, Variant(EscapeForXML(value, true)));
}

void SetAttr(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name, const std::string& value) {
  element->setAttribute(name, Variant(value));
}

// Tells an absent attribute from an empty one, which Attr cannot; the readers below rely on this
// to keep a caller's default.
bool HasAttr(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name) {
  return element && element->getAttributeNode(name) != nullptr;
}

std::string Attr(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name) {
  if (!element) return {};
  Variant v = element->getAttribute(name);
  return v.IsEmptyOrNull() ? std::string() : v.AsString();
}

void ReadEscaped(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name, std::string& value) {
  if (HasAttr(element, name)) value = UnEscapeForXML(Attr(element, name));
}

void ReadAttr(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name, std::string& value) {
  if (HasAttr(element, name)) value = Attr(element, name);
}

bool ReadBool(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name, bool def) {
  if (!HasAttr(element, name)) return def;
  const std::string text = Attr(element, name);
  if (SameText(text, "true")) return true;
  if (SameText(text, "false")) return false;
  int n = 0;
  // Any number but zero is true: "-1" gives true, "0" false.
  return TryStrToInt(text, n) ? n != 0 : def;
}

int ReadInt(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name, int def) {
  if (!HasAttr(element, name)) return def;
  return StrToIntDef(Attr(element, name), def);
}

void WriteCData(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent,
                const std::string& tag, const std::string& text, bool escape) {
  auto element = doc->createElement(tag);
  // The escape flag must match the unescape flag of the later ReadCData, or the text comes back
  // changed.
  element->appendChild(doc->createCDATASection(escape ? EscapeForXML(text, true) : text));
  parent->appendChild(element);
}

std::shared_ptr<IXMLDOMElement> FirstChild(const std::shared_ptr<IXMLDOMNode>& parent, const std::string& tag) {
  if (!parent) return nullptr;
  // Looks at direct children only, and the name must match in letter case. The type test passes
  // over text and comments between elements.
  for (auto node = parent->firstChild(); node; node = node->nextSibling())
    if (node->nodeType() == NODE_ELEMENT && node->nodeName() == tag) return std::dynamic_pointer_cast<IXMLDOMElement>(node);
  return nullptr;
}

std::vector<std::shared_ptr<IXMLDOMElement>> Children(const std::shared_ptr<IXMLDOMNode>& parent, const std::string& tag) {
  std::vector<std::shared_ptr<IXMLDOMElement>> out;
  if (!parent) return out;
  for (auto node = parent->firstChild(); node; node = node->nextSibling())
    if (node->nodeType() == NODE_ELEMENT && node->nodeName() == tag)
      out.push_back(std::dynamic_pointer_cast<IXMLDOMElement>(node));
  return out;
}

bool ReadCData(const std::shared_ptr<IXMLDOMElement>& parent, const std::string& tag, std::string& value, bool unescape) {
  auto element = FirstChild(parent, tag);
  auto first = element ? element->firstChild() : nullptr;
  // Only the first node of the first matching element counts, so text kept ahead of the CDATA
  // section makes this return false and leaves value alone.
  if (!first || first->nodeType() != NODE_CDATA_SECTION) return false;
  const std::string text = first->nodeValue().AsString();
  value = unescape ? UnEscapeForXML(text) : text;
  return true;
}

} // namespace CustomXML

namespace {
// The pass phrases of encrypted action packages come from the machine-wide option file.
const bool kPassPhraseSinks = [] {
  // Runs during static initialization, so the sinks exist before main when this file is linked
  // into the program.
  RegisterPassPhraseSink({PackagePassPhraseEntry, &TCustomActionPassPhrases::SetPackagePassPhrase,
                          &TCustomActionPassPhrases::Reset});
  // No reset function here, since the one given with the first entry already restores both
  // phrases.
  RegisterPassPhraseSink({PackageExportPassPhraseEntry, &TCustomActionPassPhrases::SetSecondExportPassPhrase, nullptr});
  return true;
}();
} // namespace

} // namespace Orvel
