#include "Core/Utils/Orvel.Core.Utils.XML.h"

#include <sys/stat.h>
#include <unistd.h>

#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

const char* const kNoDOM = "Error : MSXML Version 6 and 4 could not be loaded";
// Keeps an "&amp;" of the input apart while the other ampersands are escaped.
const char* const kAmpMarker = "[[-xy-amp--]]";

// Every occurrence, left to right, without rescanning the replacement.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0, pos;
  while ((pos = text.find(from, start)) != std::string_view::npos) {
    out.append(text.substr(start, pos - start));
    out.append(to);
    start = pos + from.size();
  }
  out.append(text.substr(start));
  return out;
}

bool IsElementOrCData(const std::shared_ptr<IXMLDOMNode>& node) {
  DOMNodeType type = node->nodeType();
  return type == NODE_ELEMENT || type == NODE_CDATA_SECTION;
}

bool HasElementOrCDataChild(const std::shared_ptr<IXMLDOMNode>& node) {
  for (auto c = node->firstChild(); c; c = c->nextSibling())
    if (IsElementOrCData(c)) return true;
  return false;
}

std::vector<std::shared_ptr<IXMLDOMNode>> Children(const std::shared_ptr<IXMLDOMNode>& node) {
  std::vector<std::shared_ptr<IXMLDOMNode>> out;
  for (auto c = node->firstChild(); c; c = c->nextSibling()) out.push_back(c);
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ---- Indented writing ----------------------------------------------------------------------

bool IsBlankText(const std::shared_ptr<IXMLDOMNode>& node) {
  return node->nodeType() == NODE_TEXT && Trim(VarToStr(node->nodeValue())).empty();
}

void WriteIndented(std::string& out, const std::shared_ptr<IXMLDOMNode>& node, int depth) {
  std::string indent(static_cast<size_t>(depth), '\t');
  if (node->nodeType() != NODE_ELEMENT) {
    if (node->nodeType() == NODE_COMMENT || node->nodeType() == NODE_PROCESSING_INSTRUCTION) out += indent;
    out += node->xml();
    return;
  }
  std::string name = node->nodeName();
  out += indent + "<" + name;
  if (auto attrs = node->attributes())
    for (int i = 0; i < attrs->length(); ++i) out += " " + attrs->item(i)->xml();
  std::vector<std::shared_ptr<IXMLDOMNode>> kids;
  bool hasText = false;
  for (auto c = node->firstChild(); c; c = c->nextSibling()) {
    if (IsBlankText(c)) continue;
    DOMNodeType t = c->nodeType();
    if (t == NODE_TEXT || t == NODE_CDATA_SECTION || t == NODE_ENTITY_REFERENCE) hasText = true;
    kids.push_back(c);
  }
  if (kids.empty()) {
    out += "/>";
    return;
  }
  out += ">";
  if (hasText) {
    // Text content (or mixed content) is written as it stands: indentation would change it.
    for (auto c = node->firstChild(); c; c = c->nextSibling()) out += c->xml();
  } else {
    for (const auto& c : kids) {
      out += "\r\n";
      WriteIndented(out, c, depth + 1);
    }
    out += "\r\n" + indent;
  }
  out += "</" + name + ">";
}

std::string IndentedText(const std::shared_ptr<IXMLDOMDocument2>& document, const std::string& encoding) {
  std::string out = "<?xml version=\"1.0\" encoding=\"" + encoding + "\" standalone=\"yes\"?>";
  for (auto c = document->firstChild(); c; c = c->nextSibling()) {
    if (c->nodeType() == NODE_PROCESSING_INSTRUCTION && c->nodeName() == "xml") continue;
    if (c->nodeType() == NODE_DOCUMENT_TYPE) continue;
    out += "\r\n";
    WriteIndented(out, c, 0);
  }
  return out;
}

} // namespace

std::shared_ptr<IXMLDOMDocument2> NewXMLDocument(bool raiseOnFailure) {
  try {
    auto doc = CoFreeThreadedDOMDocument60::Create();
    doc->setProperty("SelectionLanguage", Variant("XPath"));
    return doc;
  } catch (const std::exception&) {
    // There is no second DOM library to fall back on.
  }
  if (raiseOnFailure) throw Exception(kNoDOM);
  return nullptr;
}

std::shared_ptr<IXSLTemplate> NewXSLTemplate() {
  try {
    return CoXSLTemplate60::Create();
  } catch (const std::exception&) {
    throw Exception(kNoDOM);
  }
}

std::shared_ptr<IXMLDOMDocument2> GetEmptyXMLDoc() {
  auto doc = CoFreeThreadedDOMDocument60::Create();
  doc->appendChild(doc->createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
  return doc;
}

std::string StripInvalidXML(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    char32_t cp = NextCodePoint(text, i);
    bool malformed = cp == 0xFFFD && !(i - start == 3 && static_cast<unsigned char>(text[start]) == 0xEF);
    // A form feed is not allowed in XML either: kept, it makes the written file unreadable.
    bool allowed = !malformed && (cp == 9 || cp == 10 || cp == 13 || (cp >= 32 && cp <= 0xFFFD) || cp >= 0x10000);
    if (allowed) out.append(text, start, i - start);
    else out += ' ';
  }
  return out;
}

std::string EscapeForXML(const std::string& text, bool escapeQuotes, bool cdataMode) {
  std::string s = StripInvalidXML(text);
  if (cdataMode) return ReplaceAll(s, "]]>", "]>");
  s = ReplaceAll(s, "&amp;", kAmpMarker);
  s = ReplaceAll(s, "&", "&amp;");
  s = ReplaceAll(s, kAmpMarker, "&amp;amp;");
  s = ReplaceAll(s, "<", "&lt;");
  s = ReplaceAll(s, ">", "&gt;");
  if (escapeQuotes) {
    s = ReplaceAll(s, "'", "&#39;");
    s = ReplaceAll(s, "\"", "&quot;");
  }
  return s;
}

std::string UnEscapeForXML(std::string_view text) {
  // Every pass below needs one of these: most values go back as they are.
  if (text.find_first_of("&\n[") == std::string_view::npos) return std::string(text);
  std::string s = ReplaceAll(text, "&quot;", "\"");
  s = ReplaceAll(s, "&#39;", "'");
  s = ReplaceAll(s, "&gt;", ">");
  s = ReplaceAll(s, "&lt;", "<");
  s = ReplaceAll(s, "&amp;amp;", kAmpMarker);
  s = ReplaceAll(s, "&amp;", "&");
  s = ReplaceAll(s, kAmpMarker, "&amp;");
  s = ReplaceAll(s, "\r\n", "\n");
  return ReplaceAll(s, "\n", "\r\n");
}

void PrettyFormatXML(const std::shared_ptr<IXMLDOMNode>& node, int step, int& level) {
  if (!node || node->nodeType() == NODE_TEXT || !node->hasChildNodes() || !HasElementOrCDataChild(node)) return;
  std::shared_ptr<IXMLDOMDocument> doc = node->ownerDocument();
  if (!doc) doc = std::dynamic_pointer_cast<IXMLDOMDocument>(node);
  level += step;
  for (const auto& child : Children(node)) {
    DOMNodeType type = child->nodeType();
    if (type == NODE_TEXT) {
      node->removeChild(child);
    } else if (type == NODE_ELEMENT || type == NODE_CDATA_SECTION) {
      node->insertBefore(doc->createTextNode("\r\n" + std::string(static_cast<size_t>(level), ' ')), child);
      if (HasElementOrCDataChild(child)) PrettyFormatXML(child, step, level);
    }
  }
  level -= step;
  node->appendChild(doc->createTextNode("\r\n" + std::string(static_cast<size_t>(level), ' ')));
}

bool XMLHasAttribute(const std::shared_ptr<IXMLDOMNode>& element, const std::string& name) {
  if (!element) return false;
  auto attrs = element->attributes();
  return attrs && attrs->getNamedItem(name) != nullptr;
}

bool XMLLoadFromStream(const std::shared_ptr<IXMLDOMDocument>& document, std::istream& stream) {
  return document->loadFromStream(stream);
}

void XMLSaveToStream(const std::shared_ptr<IXMLDOMDocument>& document, std::ostream& stream) {
  document->saveToStream(stream);
}

void GetNamespacesFromDocumentRootNode(const std::shared_ptr<IXMLDOMDocument>& document, const std::string& prefix,
                                       std::string& result) {
  auto root = document ? document->documentElement() : nullptr;
  if (!root) return;
  auto attrs = root->attributes();
  for (int i = 0; i < attrs->length(); ++i) {
    auto attr = attrs->item(i);
    std::string name = attr->nodeName();
    if (name.compare(0, 5, "xmlns") != 0) continue;
    if (name.size() > 5 && name[5] == ':') result += attr->xml() + " ";
    else result += "xmlns:" + prefix + "=\"" + VarToStr(attr->nodeValue()) + "\" ";
  }
}

bool TransformXMLtoHTML(const std::string& outputFile, const std::string& xsltFile,
                        const std::shared_ptr<IXMLDOMDocument>& document, std::string& errorText) {
  std::shared_ptr<IXMLDOMDocument2> xsl;
  try {
    xsl = CoFreeThreadedDOMDocument60::Create();
  } catch (const std::exception& e) {
    errorText = std::string("Error creating stylesheet DOM : ") + e.what();
    return false;
  }
  xsl->set_async(false);
  if (!xsl->load(xsltFile)) {
    TXMLDOMParseError error = xsl->parseError();
    errorText = "Error parsing xslt file - reason: " + error.reason + ", source text: " + error.srcText + "\r\n" +
                "XSLT file: " + xsltFile;
    return false;
  }
  std::shared_ptr<IXSLTemplate> xslTemplate;
  try {
    xslTemplate = CoXSLTemplate60::Create();
    xslTemplate->putref_stylesheet(xsl);
  } catch (const std::exception& e) {
    errorText = std::string("Error assigning stylesheet : ") + e.what();
    return false;
  }
  std::shared_ptr<IXSLProcessor> processor;
  try {
    processor = xslTemplate->createProcessor();
  } catch (const std::exception& e) {
    errorText = std::string("Error creating processor : ") + e.what();
    return false;
  }
  try {
    processor->set_input(document);
  } catch (const std::exception& e) {
    errorText = std::string("Error assigning processor input : ") + e.what();
    return false;
  }
  // A failed run leaves no output behind, as deleting it first does; the new output replaces
  // the file in one step.
  ::unlink(outputFile.c_str());
  try {
    std::ostringstream output;
    processor->set_output(&output);
    if (!processor->transform()) {
      errorText = "Error transforming xml";
      return false;
    }
    XMLWriteFileAtomically(outputFile, output.str());
  } catch (const std::exception& e) {
    errorText = std::string("Error transforming xml : ") + e.what();
    return false;
  }
  return FileExists(outputFile);
}

void TXMLHelper::WriteDocumentToStream(const std::shared_ptr<IXMLDOMDocument2>& document, std::ostream* stream,
                                       bool writeBOM, const std::string& encoding) {
  if (!document) throw Exception("TXMLHelper.WriteDocument: Document60 cannot be nil");
  if (!stream) throw Exception("TXMLHelper.WriteDocument: stream cannot be nil");
  std::string name = encoding.empty() ? std::string("UTF-8") : encoding;
  std::string bytes = XMLEncodeText(IndentedText(document, name), name, writeBOM);
  stream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  stream->flush();
}

std::string TXMLHelper::WriteDocumentToString(const std::shared_ptr<IXMLDOMDocument2>& document) {
  if (!document) throw Exception("TXMLHelper.WriteDocument: Document60 cannot be nil");
  return IndentedText(document, "UTF-8");
}

} // namespace Orvel
