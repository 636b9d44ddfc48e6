/*
 * Fills path formats, loads and writes XML documents, and reads or updates single values in them.
 * Reads go through SelectElement and fall back to the caller's default, and updates go through
 * UpdateText, which leaves a document without the node unchanged. Updates touch only the document
 * in memory, so WriteDocumentToFile has to follow for them to reach the disk.
 */
#include "Packages/KWDelphiW32/KWDelphiXMLUtils.h"

#include <sstream>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

// For example, "/%s/%s" with "a" and "b" gives "/a/b". Places beyond the last text become empty,
// surplus texts are ignored, and a "%" without an "s" is copied as it is. Inserted text is not
// scanned again.
std::string FillPath(const std::string& format, const std::vector<std::string>& texts) {
  std::string result;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      if (next < texts.size()) result += texts[next];
      ++next;
      ++i;
    } else {
      result += format[i];
    }
  }
  return result;
}

std::string GetXPath(const std::string& format, const std::string& a, const std::string& b) {
  return FillPath(format, {a, b});
}

std::shared_ptr<IXMLDOMDocument2> LoadXMLDocument(const std::string& fileName, const std::string& errorPrefix,
                                                  bool msbuild) {
  auto doc = CoFreeThreadedDOMDocument60::Create();
  if (!doc->load(fileName)) throw EXMLDOMError(errorPrefix + doc->parseError().reason);
  if (msbuild) {
    doc->setProperty("SelectionLanguage", Variant(std::string("XPath")));
    // XPath matches an unprefixed name only against elements in no namespace, so paths into an
    // MSBuild file must write def:Project, not Project.
    doc->setProperty("SelectionNamespaces", Variant(std::string("xmlns:def='") + kMSBuildNamespace + "'"));
  }
  return doc;
}

void WriteDocumentToFile(const std::shared_ptr<IXMLDOMDocument>& doc, const std::string& fileName,
                         const std::string& encoding) {
  std::ostringstream out;
  doc->saveToStream(out);
  std::string bytes = out.str();
  std::string mark = XMLEncodeText("", encoding.empty() ? "UTF-8" : encoding, true);
  // The mark is added only if the bytes don't already start with it, so it never appears twice. An
  // empty mark compares equal and adds nothing.
  if (bytes.compare(0, mark.size(), mark) != 0) bytes = mark + bytes;
  XMLWriteFileAtomically(fileName, bytes);
}

std::shared_ptr<IXMLDOMNode> SelectElement(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& path) {
  auto node = doc->selectSingleNode(path);
  // Only the first match counts: if it is an attribute or text node the result is null, even when
  // a later match is an element.
  if (node && node->nodeType() == NODE_ELEMENT) return node;
  return nullptr;
}

bool XMLTextIsTrue(const std::string& text) {
  std::string t = LowerCase(text);
  return t == "1" || t == "true";
}

int GetIntNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& path, int def) {
  auto node = SelectElement(doc, path);
  int value;
  // Text that is not an integer gives the default, just as a missing element does.
  if (node && TryStrToInt(node->text(), value)) return value;
  return def;
}

bool GetBooleanNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& path, bool def) {
  auto node = SelectElement(doc, path);
  // The default covers only a missing element. One that is present but empty, or holds "yes",
  // reads as false.
  return node ? XMLTextIsTrue(node->text()) : def;
}

std::string GetStringNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& path,
                               const std::string& def) {
  auto node = SelectElement(doc, path);
  return node ? node->text() : def;
}

std::string GetStringListNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& path,
                                   TStringList& list) {
  auto nodes = doc->selectNodes(path);
  for (int i = 0; nodes && i < nodes->length(); ++i) {
    auto element = std::dynamic_pointer_cast<IXMLDOMElement>(nodes->item(i));
    if (!element) continue;
    // Appends to what the list already holds; an element with Name "A" and text "1" adds "A=1".
    list.Add(VarToStr(element->getAttribute("Name")) + "=" + element->text());
  }
  return {};
}

namespace {

void UpdateText(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& path, const std::string& text) {
  // Takes any node type, so unlike the reads it can also set an attribute.
  if (auto node = doc->selectSingleNode(path)) node->set_text(text);
}

} // namespace

void UpdateIntNode(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& format, const std::string& a,
                   const std::string& b, int value) {
  UpdateText(doc, GetXPath(format, a, b), IntToStr(value));
}

void UpdateStringNode(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& format, const std::string& a,
                      const std::string& b, const std::string& value) {
  UpdateText(doc, GetXPath(format, a, b), value);
}

void UpdateBoolNode(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& format, const std::string& a,
                    const std::string& b, bool value, bool asNumber) {
  // Both spellings read back correctly, since XMLTextIsTrue ignores case and accepts "1".
  UpdateText(doc, GetXPath(format, a, b), asNumber ? (value ? "1" : "0") : (value ? "True" : "False"));
}

} // namespace Orvel
