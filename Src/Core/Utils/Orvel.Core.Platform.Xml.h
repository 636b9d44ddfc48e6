#pragma once
// The document object model every XML user of the engine shares: documents, elements,
// attributes, text and CDATA nodes, child iteration, XPath selection, loading and saving, and
// XSL transformation. It stands in for the Windows DOM interfaces and keeps their operation
// names (property getters as `text()`, setters as `set_text()`); libxml2 and libxslt parse,
// select and transform, while the text of a document is written by our own serializer, so a
// CR inside text is written as a CR.
//
// Safety: parsing never reaches the network and never loads a DTD or an external entity
// (references to one stay unresolved entity references). Transformations run with security
// preferences that forbid writing files, creating folders and network access; stylesheets and
// the documents they import are parsed with the same rules.
//
// Threads: several threads may read one document at once (select, serialize, transform);
// changing a document needs the caller's exclusivity. Nodes keep their document alive.
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

// A failing DOM call: a node of the wrong kind, a bad XPath, a file that cannot be written.
ORVEL_DECLARE_EXCEPTION(EXMLDOMError, Exception);

enum DOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12
};

struct IXMLDOMNode;
struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;
struct IXMLDOMDocument;
struct IXMLDOMElement;
struct IXMLDOMAttribute;
struct IXMLDOMText;
struct IXMLDOMCDATASection;
struct IXMLDOMComment;
struct IXMLDOMProcessingInstruction;

struct IXMLDOMNode : virtual IInterface {
  ORVEL_INTERFACE(IXMLDOMNode);
  ~IXMLDOMNode() override;
  // "#text", "#cdata-section", "#comment", "#document"; the qualified name of elements and
  // attributes; the target of a processing instruction.
  virtual std::string nodeName() const = 0;
  // The text of text, CDATA, comment and processing-instruction nodes and the value of an
  // attribute; Null for the other kinds.
  virtual Variant nodeValue() const = 0;
  virtual void set_nodeValue(const Variant& value) = 0;
  virtual DOMNodeType nodeType() const = 0;
  virtual std::shared_ptr<IXMLDOMNode> parentNode() const = 0;
  // A live list: it follows later changes of the children.
  virtual std::shared_ptr<IXMLDOMNodeList> childNodes() const = 0;
  virtual std::shared_ptr<IXMLDOMNode> firstChild() const = 0;
  virtual std::shared_ptr<IXMLDOMNode> lastChild() const = 0;
  virtual std::shared_ptr<IXMLDOMNode> previousSibling() const = 0;
  virtual std::shared_ptr<IXMLDOMNode> nextSibling() const = 0;
  // The attributes of an element (namespace declarations included); nothing for other kinds.
  virtual std::shared_ptr<IXMLDOMNamedNodeMap> attributes() const = 0;
  // Moves `newChild` before `refChild` (at the end without one) and returns it. A node of
  // another document is copied in; the copy is returned.
  virtual std::shared_ptr<IXMLDOMNode> insertBefore(const std::shared_ptr<IXMLDOMNode>& newChild,
                                                    const std::shared_ptr<IXMLDOMNode>& refChild) = 0;
  // Returns the old child.
  virtual std::shared_ptr<IXMLDOMNode> replaceChild(const std::shared_ptr<IXMLDOMNode>& newChild,
                                                    const std::shared_ptr<IXMLDOMNode>& oldChild) = 0;
  // Returns the removed child, which stays usable and can be inserted again.
  virtual std::shared_ptr<IXMLDOMNode> removeChild(const std::shared_ptr<IXMLDOMNode>& child) = 0;
  virtual std::shared_ptr<IXMLDOMNode> appendChild(const std::shared_ptr<IXMLDOMNode>& newChild) = 0;
  virtual bool hasChildNodes() const = 0;
  virtual std::shared_ptr<IXMLDOMDocument> ownerDocument() const = 0;
  virtual std::shared_ptr<IXMLDOMNode> cloneNode(bool deep) const = 0;
  // The text of the node and its descendants. For elements and documents leading and trailing
  // white space is trimmed unless the document preserves white space.
  virtual std::string text() const = 0;
  // Replaces the children of an element by one text node; sets the text of the other kinds.
  virtual void set_text(const std::string& value) = 0;
  // The node as XML text.
  virtual std::string xml() const = 0;
  // XPath 1.0 from this node; prefixes are those of the document's "SelectionNamespaces".
  virtual std::shared_ptr<IXMLDOMNodeList> selectNodes(const std::string& expression) const = 0;
  // The first node selected, or nothing.
  virtual std::shared_ptr<IXMLDOMNode> selectSingleNode(const std::string& expression) const = 0;
  virtual std::string baseName() const = 0;
  virtual std::string prefix() const = 0;
  virtual std::string namespaceURI() const = 0;
  // Whether both wrap the same node.
  virtual bool IsSameNode(const std::shared_ptr<IXMLDOMNode>& other) const = 0;
};

struct IXMLDOMNodeList : virtual IInterface {
  ORVEL_INTERFACE(IXMLDOMNodeList);
  ~IXMLDOMNodeList() override;
  virtual int length() const = 0;
  // Nothing outside 0..length-1.
  virtual std::shared_ptr<IXMLDOMNode> item(int index) const = 0;
  // Iteration: the next node, nothing at the end; reset starts again.
  virtual std::shared_ptr<IXMLDOMNode> nextNode() = 0;
  virtual void reset() = 0;
};

struct IXMLDOMNamedNodeMap : virtual IInterface {
  ORVEL_INTERFACE(IXMLDOMNamedNodeMap);
  ~IXMLDOMNamedNodeMap() override;
  virtual int length() const = 0;
  virtual std::shared_ptr<IXMLDOMNode> item(int index) const = 0;
  virtual std::shared_ptr<IXMLDOMNode> getNamedItem(const std::string& name) const = 0;
  // Adds or replaces an attribute node; returns the node replaced, if any.
  virtual std::shared_ptr<IXMLDOMNode> setNamedItem(const std::shared_ptr<IXMLDOMNode>& attribute) = 0;
  virtual std::shared_ptr<IXMLDOMNode> removeNamedItem(const std::string& name) = 0;
};

struct IXMLDOMAttribute : virtual IXMLDOMNode {
  ORVEL_INTERFACE(IXMLDOMAttribute);
  ~IXMLDOMAttribute() override;
  virtual std::string name() const = 0;
  virtual std::string value() const = 0;
  virtual void set_value(const std::string& value) = 0;
};

struct IXMLDOMElement : virtual IXMLDOMNode {
  ORVEL_INTERFACE(IXMLDOMElement);
  ~IXMLDOMElement() override;
  virtual std::string tagName() const = 0;
  // The attribute's value, Null when the element has no such attribute.
  virtual Variant getAttribute(const std::string& name) const = 0;
  // A name "xmlns" or "xmlns:p" declares a namespace.
  virtual void setAttribute(const std::string& name, const Variant& value) = 0;
  virtual void removeAttribute(const std::string& name) = 0;
  virtual std::shared_ptr<IXMLDOMAttribute> getAttributeNode(const std::string& name) const = 0;
  // Every descendant element of that name ("*" for all), in document order.
  virtual std::shared_ptr<IXMLDOMNodeList> getElementsByTagName(const std::string& name) const = 0;
};

struct IXMLDOMCharacterData : virtual IXMLDOMNode {
  ORVEL_INTERFACE(IXMLDOMCharacterData);
  ~IXMLDOMCharacterData() override;
  virtual std::string data() const = 0;
  virtual void set_data(const std::string& value) = 0;
  virtual void appendData(const std::string& value) = 0;
};

struct IXMLDOMText : virtual IXMLDOMCharacterData {
  ORVEL_INTERFACE(IXMLDOMText);
  ~IXMLDOMText() override;
};

struct IXMLDOMCDATASection : virtual IXMLDOMText {
  ORVEL_INTERFACE(IXMLDOMCDATASection);
  ~IXMLDOMCDATASection() override;
};

struct IXMLDOMComment : virtual IXMLDOMCharacterData {
  ORVEL_INTERFACE(IXMLDOMComment);
  ~IXMLDOMComment() override;
};

struct IXMLDOMProcessingInstruction : virtual IXMLDOMNode {
  ORVEL_INTERFACE(IXMLDOMProcessingInstruction);
  ~IXMLDOMProcessingInstruction() override;
  virtual std::string target() const = 0;
  virtual std::string data() const = 0;
  virtual void set_data(const std::string& value) = 0;
};

// Why the last load failed; errorCode 0 after a successful load.
struct TXMLDOMParseError {
  int32_t errorCode = 0;
  std::string url;
  std::string reason;
  std::string srcText; // the source line the error is on, when it can be shown
  int line = 0;
  int linepos = 0;
  int filepos = 0;
};

struct IXMLDOMDocument : virtual IXMLDOMNode {
  ORVEL_INTERFACE(IXMLDOMDocument);
  ~IXMLDOMDocument() override;
  virtual std::shared_ptr<IXMLDOMElement> documentElement() const = 0;
  // Replaces the document element (or adds one).
  virtual void set_documentElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
  virtual std::shared_ptr<IXMLDOMElement> createElement(const std::string& tagName) = 0;
  virtual std::shared_ptr<IXMLDOMText> createTextNode(const std::string& data) = 0;
  virtual std::shared_ptr<IXMLDOMCDATASection> createCDATASection(const std::string& data) = 0;
  virtual std::shared_ptr<IXMLDOMComment> createComment(const std::string& data) = 0;
  virtual std::shared_ptr<IXMLDOMProcessingInstruction> createProcessingInstruction(const std::string& target,
                                                                                   const std::string& data) = 0;
  virtual std::shared_ptr<IXMLDOMAttribute> createAttribute(const std::string& name) = 0;
  // An element or attribute in a namespace ("p:name"), or a node of another kind by its type.
  virtual std::shared_ptr<IXMLDOMNode> createNode(DOMNodeType type, const std::string& name,
                                                  const std::string& namespaceURI) = 0;
  virtual std::shared_ptr<IXMLDOMNodeList> getElementsByTagName(const std::string& name) const = 0;

  // Loading is always synchronous; the flag is kept for callers that set it.
  virtual bool async() const = 0;
  virtual void set_async(bool value) = 0;
  // False by default: text nodes of white space only are dropped when loading.
  virtual bool preserveWhiteSpace() const = 0;
  virtual void set_preserveWhiteSpace(bool value) = 0;
  // External entities are never resolved; the flag always reads false.
  virtual bool resolveExternals() const = 0;

  // Each load replaces the content; false (with parseError set) when the text does not parse.
  // The encoding comes from the byte-order mark or the declaration.
  virtual bool load(const std::string& fileName) = 0;
  // The text is UTF-8 whatever its declaration says.
  virtual bool loadXML(const std::string& text) = 0;
  // Reads the stream from its position to its end.
  virtual bool loadFromStream(std::istream& stream) = 0;
  virtual TXMLDOMParseError parseError() const = 0;
  // The file or URL loaded last; empty for text.
  virtual std::string url() const = 0;
  // Writes the document in the encoding its declaration names (UTF-16 with a byte-order mark,
  // UTF-8 without one, which is also the encoding without a declaration). A file is replaced
  // through a temporary file in the same folder. EXMLDOMError on failure.
  virtual void save(const std::string& fileName) const = 0;
  virtual void saveToStream(std::ostream& stream) const = 0;
};

struct IXMLDOMDocument2 : virtual IXMLDOMDocument {
  ORVEL_INTERFACE(IXMLDOMDocument2);
  ~IXMLDOMDocument2() override;
  // "SelectionLanguage" (only "XPath"), "SelectionNamespaces" ("xmlns:a='uri' xmlns:b='uri'"),
  // "ProhibitEntityReferences" (false by default: when true, a load fails at the first reference
  // to an entity other than the predefined ones, with its line and column, so that no text of
  // the document goes missing), and the flags "ProhibitDTD", "NewParser",
  // "AllowDocumentFunction", "AllowXsltScript", which are kept; any other name raises.
  virtual void setProperty(const std::string& name, const Variant& value) = 0;
  virtual Variant getProperty(const std::string& name) const = 0;
};

struct IXSLProcessor;

// A compiled stylesheet; one template can make many processors.
struct IXSLTemplate : virtual IInterface {
  ORVEL_INTERFACE(IXSLTemplate);
  ~IXSLTemplate() override;
  // Compiles the stylesheet document; EXMLDOMError with the compiler's messages when it is no
  // valid stylesheet.
  virtual void putref_stylesheet(const std::shared_ptr<IXMLDOMNode>& stylesheet) = 0;
  virtual std::shared_ptr<IXMLDOMNode> stylesheet() const = 0;
  virtual std::shared_ptr<IXSLProcessor> createProcessor() = 0;
};

struct IXSLProcessor : virtual IInterface {
  ORVEL_INTERFACE(IXSLProcessor);
  ~IXSLProcessor() override;
  virtual void set_input(const std::shared_ptr<IXMLDOMNode>& input) = 0;
  // The result goes to the stream when one is set (the stream is not owned), else to output().
  virtual void set_output(std::ostream* stream) = 0;
  virtual std::string output() const = 0;
  // A string parameter of the stylesheet.
  virtual void addParameter(const std::string& name, const std::string& value) = 0;
  // Runs the transformation. EXMLDOMError with the processor's messages when it fails, also
  // when the stylesheet tries to write a file or reach the network.
  virtual bool transform() = 0;
};

// A node of a document seen without a wrapper object, for readers that visit every node of a
// large document once. Valid while its document lives and the node stays in it; an empty
// reference is false.
class TXMLNodeRef {
public:
  TXMLNodeRef() = default;
  // The node a DOM object wraps (an attribute shown for a namespace declaration gives none).
  explicit TXMLNodeRef(const std::shared_ptr<IXMLDOMNode>& node);

  explicit operator bool() const { return FNode != nullptr; }
  DOMNodeType Type() const;
  // Elements: the name without its prefix, and the prefix (empty without one).
  std::string_view LocalName() const;
  std::string_view Prefix() const;
  // The text of text, CDATA, comment and processing-instruction nodes; empty for the others.
  std::string_view Content() const;
  TXMLNodeRef FirstChild() const;
  TXMLNodeRef NextSibling() const;

private:
  explicit TXMLNodeRef(void* node) : FNode(node) {}
  void* FNode = nullptr;
};

// The creators of the DOM library's objects. Every document is free-threaded in the sense above.
struct CoFreeThreadedDOMDocument60 {
  static std::shared_ptr<IXMLDOMDocument2> Create();
  // A document whose loads are read and never changed, e.g. a file a reader turns into objects:
  // its parses save an allocation per short text.
  static std::shared_ptr<IXMLDOMDocument2> CreateForReading();
};
struct CoDOMDocument60 {
  static std::shared_ptr<IXMLDOMDocument2> Create();
};
struct CoXSLTemplate60 {
  static std::shared_ptr<IXSLTemplate> Create();
};

// Replaces a file so that a crash leaves the old or the new content, never part of one: a
// temporary file in the same folder, flushed, then renamed over the target (a link is followed
// and the file's mode kept). The DOM's save uses it; so do callers that write XML or
// transformation output they made as text. EXMLDOMError on failure.
void XMLWriteFileAtomically(const std::string& fileName, const std::string& bytes);
// UTF-8 text in the bytes of an encoding (UTF-8 when empty, UTF-16 little-endian for "UTF-16",
// others through iconv), with a byte-order mark when asked. EXMLDOMError when a character
// cannot be written in it.
std::string XMLEncodeText(const std::string& utf8, const std::string& encoding, bool byteOrderMark);

} // namespace Orvel
