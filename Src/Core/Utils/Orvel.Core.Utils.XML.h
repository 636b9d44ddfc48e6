#pragma once
// The XML helpers every part of the engine uses: new documents, escaping for element text and
// CDATA sections, pretty printing a tree in place, stream loading and saving, namespace
// declarations for XPath, XSL transformation into a file, and indented writing of a document.
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"

namespace Orvel {

// A new document whose selection language is XPath; nothing (or an exception, when asked)
// when the DOM library cannot make one.
std::shared_ptr<IXMLDOMDocument2> NewXMLDocument(bool raiseOnFailure = true);
std::shared_ptr<IXSLTemplate> NewXSLTemplate();
// A new document holding only the declaration of version 1.0 and UTF-8.
std::shared_ptr<IXMLDOMDocument2> GetEmptyXMLDoc();

// Characters XML cannot hold become blanks (one per character, so the text keeps its length
// in UTF-16 units; an invalid UTF-8 byte becomes one blank).
std::string StripInvalidXML(const std::string& text);
// For element text: every "&" becomes "&amp;" (and a text that already holds "&amp;" keeps it
// distinct as "&amp;amp;"), "<" and ">" their entities, quotes when asked. In CDATA mode only
// "]]>" changes, to "]>". Invalid characters are stripped first.
std::string EscapeForXML(const std::string& text, bool escapeQuotes = true, bool cdataMode = false);
// Undoes one level of EscapeForXML; line breaks come back as CR LF.
std::string UnEscapeForXML(std::string_view text);

// Rewrites the subtree so that it serializes one element per line, indented by `step` spaces
// per level, with CR LF line breaks. `level` is the current level; it is back to its start
// value on return. Elements holding only text are left as they are.
void PrettyFormatXML(const std::shared_ptr<IXMLDOMNode>& node, int step, int& level);

bool XMLHasAttribute(const std::shared_ptr<IXMLDOMNode>& element, const std::string& name);
// Loads from the stream's position to its end; false when the text does not parse.
bool XMLLoadFromStream(const std::shared_ptr<IXMLDOMDocument>& document, std::istream& stream);
void XMLSaveToStream(const std::shared_ptr<IXMLDOMDocument>& document, std::ostream& stream);

// Appends to `result` the namespace declarations of the document element, the default
// namespace given `prefix`, as "SelectionNamespaces" takes them.
void GetNamespacesFromDocumentRootNode(const std::shared_ptr<IXMLDOMDocument>& document, const std::string& prefix,
                                       std::string& result);

// Transforms the document with the stylesheet file into the output file (replaced atomically).
// True when the output file exists after a successful transformation; otherwise false with
// the reason in `errorText`.
bool TransformXMLtoHTML(const std::string& outputFile, const std::string& xsltFile,
                        const std::shared_ptr<IXMLDOMDocument>& document, std::string& errorText);

// Writes a document as an indented text with its own declaration (standalone="yes"), elements
// one per line indented by a tab, CR LF line breaks.
class TXMLHelper {
public:
  TXMLHelper() = delete;
  // In `encoding` (UTF-8 when empty), with a byte-order mark when asked.
  static void WriteDocumentToStream(const std::shared_ptr<IXMLDOMDocument2>& document, std::ostream* stream,
                                    bool writeBOM, const std::string& encoding);
  // The same text as UTF-8, declared so.
  static std::string WriteDocumentToString(const std::shared_ptr<IXMLDOMDocument2>& document);
};

} // namespace Orvel
