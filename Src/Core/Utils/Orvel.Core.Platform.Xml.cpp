/*
 * Implements the IXMLDOM and IXSL interfaces over libxml2 and libxslt. Text enters through the
 * load methods of TXmlDocument, is parsed by ParseText and ends up in a TXmlTree, which owns the
 * libxml2 document and the nodes cut loose from it. Wrap turns raw nodes into short-lived wrapper
 * objects that share ownership of the tree, so a node stays valid while a wrapper for it exists.
 * WriteNode and EncodeText make the way back to bytes. For XSLT, a template compiles a copy of a
 * stylesheet, and its processors run the shared result on copies of their input. EnsureXmlLibrary
 * has to run before parsing or compiling, so the entry points call it themselves.
 */
#include "Core/Utils/Orvel.Core.Platform.Xml.h"

#include <iconv.h>

#include <climits>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>
#include <unordered_set>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

// Thrown for misuse of the DOM and for failed selections, saves and transformations. Text that
// does not parse is reported through parseError and a false result instead.
ORVEL_DEFINE_EXCEPTION(EXMLDOMError);

IXMLDOMNode::~IXMLDOMNode() = default;
IXMLDOMNodeList::~IXMLDOMNodeList() = default;
IXMLDOMNamedNodeMap::~IXMLDOMNamedNodeMap() = default;
IXMLDOMAttribute::~IXMLDOMAttribute() = default;
IXMLDOMElement::~IXMLDOMElement() = default;
IXMLDOMCharacterData::~IXMLDOMCharacterData() = default;
IXMLDOMText::~IXMLDOMText() = default;
IXMLDOMCDATASection::~IXMLDOMCDATASection() = default;
IXMLDOMComment::~IXMLDOMComment() = default;
IXMLDOMProcessingInstruction::~IXMLDOMProcessingInstruction() = default;
IXMLDOMDocument::~IXMLDOMDocument() = default;
IXMLDOMDocument2::~IXMLDOMDocument2() = default;
IXSLTemplate::~IXSLTemplate() = default;
IXSLProcessor::~IXSLProcessor() = default;

namespace {

// No network, no DTD loading, no entity substitution: an external entity stays a reference.
constexpr int kParseOptions = XML_PARSE_NONET;

// The pointer is borrowed from s and ends with it: a temporary is fine inside one call, but the
// result must not be kept.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
// A null string becomes an empty one, so callers cannot tell absent content from empty content
// here.
std::string S(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

// ---- Errors of the libraries ---------------------------------------------------------------

// Collects what libxml2 and libxslt report on this thread while a call runs, instead of
// letting them print to stderr.
struct TErrorSink {
  // Set by the first structured error; StructuredHandler then ignores later ones, so Message,
  // Code, Line and Column describe the same error.
  bool Has = false;
  std::string Message;
  int Code = 0;
  int Line = 0;
  int Column = 0;
  std::string Generic; // text of the formatted reports (XSLT compiler and processor)

  // Joins the first structured error with the formatted reports and turns line ends into CR LF.
  // With Message "m" and Generic "a\nb\n", the trailing line end is trimmed and the result is
  // "m\r\na\r\nb".
  std::string Text() const {
    std::string g;
    for (char c : TrimRight(Generic)) {
      if (c == '\n') g += "\r\n";
      else if (c != '\r') g += c;
    }
    if (Has && !Message.empty()) return g.empty() ? Message : Message + "\r\n" + g;
    return g;
  }
};

// The sink of the innermost TErrorScope on this thread, null outside such a scope.
// XsltGenericHandler needs it because its process-wide registration carries no context of its own.
thread_local TErrorSink* tSink = nullptr;

// Keeps the first report at error level or above and drops warnings. It serves as the thread's
// libxml2 handler and as the XPath context's handler, and ParseText calls it directly for an error
// it picks up late.
void StructuredHandler(void* ctx, xmlErrorPtr err) {
  auto* sink = static_cast<TErrorSink*>(ctx);
  if (!sink || !err || err->level < XML_ERR_ERROR || sink->Has) return;
  sink->Has = true;
  sink->Message = TrimRight(err->message ? err->message : "");
  sink->Code = err->code;
  sink->Line = err->line;
  // For parser errors libxml2 puts the column in int2.
  sink->Column = err->int2;
}

// Shared tail of the two variadic handlers. A null sink makes it a no-op, which covers reports
// that arrive outside a TErrorScope.
void AppendFormatted(TErrorSink* sink, const char* fmt, va_list args) {
  if (!sink) return;
  char buffer[2048];
  int n = vsnprintf(buffer, sizeof buffer, fmt, args);
  // vsnprintf returns the length it would have needed, not what it wrote. A report of 3000
  // characters gives n = 3000 while the buffer holds 2047 and a terminator, so the minimum keeps
  // the append inside the buffer. A negative n, an output error, adds nothing.
  if (n > 0) sink->Generic.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
}

// The context is the sink itself, both as the thread's libxml2 handler and as the error function
// of a transformation context.
void GenericHandler(void* ctx, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  AppendFormatted(static_cast<TErrorSink*>(ctx), fmt, args);
  va_end(args);
}

// libxslt's compiler reports through one process-wide function: route it to the calling thread.
void XsltGenericHandler(void*, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  AppendFormatted(tSink, fmt, args);
  va_end(args);
}

// Installs the sink for this thread for the scope of one call.
class TErrorScope {
public:
  // Saves the handlers in force before replacing them, so scopes can nest. The sink must outlive
  // the scope: callers declare it first, and reverse destruction then restores the old handlers
  // before the sink goes away.
  explicit TErrorScope(TErrorSink& sink)
      : FStructured(xmlStructuredError), FStructuredCtx(xmlStructuredErrorContext), FGeneric(xmlGenericError),
        FGenericCtx(xmlGenericErrorContext), FPrevSink(tSink) {
    xmlSetStructuredErrorFunc(&sink, StructuredHandler);
    xmlSetGenericErrorFunc(&sink, GenericHandler);
    tSink = &sink;
  }
  ~TErrorScope() {
    xmlSetStructuredErrorFunc(FStructuredCtx, FStructured);
    xmlSetGenericErrorFunc(FGenericCtx, FGeneric);
    tSink = FPrevSink;
  }
  // A copy would restore the saved handlers a second time, possibly after a later scope had
  // installed its own.
  TErrorScope(const TErrorScope&) = delete;
  TErrorScope& operator=(const TErrorScope&) = delete;

private:
  xmlStructuredErrorFunc FStructured;
  void* FStructuredCtx;
  xmlGenericErrorFunc FGeneric;
  void* FGenericCtx;
  TErrorSink* FPrevSink;
};

// ---- Library set-up ------------------------------------------------------------------------

// Documents that stylesheets import or read with document(): parsed with our rules, whatever
// options libxslt asks for (it asks for entity substitution and DTD loading).
xmlDocPtr SafeDocLoader(const xmlChar* uri, xmlDictPtr dict, int options, void* ctxt, xsltLoadType) {
  (void)ctxt;
  // A null result tells libxslt that the document could not be loaded; the error text reaches the
  // sink through the thread's handlers.
  xmlParserCtxtPtr pctxt = xmlNewParserCtxt();
  if (!pctxt) return nullptr;
  // Sharing the caller's dictionary lets libxslt compare names by pointer. The context already has
  // a dictionary of its own, which must be released first, and it needs its own reference to the
  // new one because freeing the context gives one up.
  if (dict) {
    if (pctxt->dict) xmlDictFree(pctxt->dict);
    pctxt->dict = dict;
    xmlDictReference(dict);
  }
  // Takes out the options that expand entities, read DTDs or run XInclude, and adds the network
  // ban. A request for NOENT, DTDLOAD, DTDATTR and NOCDATA thus becomes NOCDATA and NONET.
  int safe = (options & ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE)) |
             XML_PARSE_NONET;
  xmlCtxtUseOptions(pctxt, safe);
  // Goes through the process-wide entity loader, which EnsureXmlLibrary has set to the one that
  // refuses network addresses.
  xmlParserInputPtr input = xmlLoadExternalEntity(reinterpret_cast<const char*>(uri), nullptr, pctxt);
  if (!input) {
    xmlFreeParserCtxt(pctxt);
    return nullptr;
  }
  // From here the context owns the input and frees it.
  inputPush(pctxt, input);
  // Relative addresses inside the loaded document are resolved against this directory.
  if (!pctxt->directory) pctxt->directory = xmlParserGetDirectory(reinterpret_cast<const char*>(uri));
  xmlParseDocument(pctxt);
  xmlDocPtr doc = nullptr;
  // A document that is not well formed is discarded whole; a partial tree is not handed to the
  // stylesheet.
  if (pctxt->wellFormed) {
    doc = pctxt->myDoc;
  } else {
    xmlFreeDoc(pctxt->myDoc);
  }
  // The document now belongs to the caller or is already freed, so the context must not go on
  // pointing at it.
  pctxt->myDoc = nullptr;
  xmlFreeParserCtxt(pctxt);
  return doc;
}

struct TTransformRun;
int RefuseAccess(xsltSecurityPrefsPtr, xsltTransformContextPtr ctxt, const char* value);

// Made once in EnsureXmlLibrary, then shared by the transformations and kept until the process
// ends.
xsltSecurityPrefsPtr gSecurityPrefs = nullptr;

// Runs the set-up once per process. call_once makes other threads that arrive during the first
// call wait for its end, so none of them parses with half the hooks in place. The hooks are global
// to libxml2 and libxslt and therefore also affect other users of these libraries in the process.
void EnsureXmlLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    exsltRegisterAll();
    // This loader refuses http and ftp addresses even where a parser context lacks
    // XML_PARSE_NONET.
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    xsltSetLoaderFunc(SafeDocLoader);
    xsltSetGenericErrorFunc(nullptr, XsltGenericHandler);
    gSecurityPrefs = xsltNewSecurityPrefs();
    // Writing files, creating directories and network access are refused. Reading local files
    // keeps libxslt's default, which imports and document() depend on.
    xsltSetSecurityPrefs(gSecurityPrefs, XSLT_SECPREF_WRITE_FILE, RefuseAccess);
    xsltSetSecurityPrefs(gSecurityPrefs, XSLT_SECPREF_CREATE_DIRECTORY, RefuseAccess);
    xsltSetSecurityPrefs(gSecurityPrefs, XSLT_SECPREF_WRITE_NETWORK, RefuseAccess);
    xsltSetSecurityPrefs(gSecurityPrefs, XSLT_SECPREF_READ_NETWORK, RefuseAccess);
    // Contexts that get no preferences of their own fall back to these.
    xsltSetDefaultSecurityPrefs(gSecurityPrefs);
  });
}

// ---- Trees ---------------------------------------------------------------------------------

struct TXmlSettings {
  // Read in two places: ParseText strips blank text when it is false, and text() trims its result.
  // A change shows in text() at once, but nodes already stripped come back just with a new load.
  bool PreserveWhiteSpace = false;
  // Parses keep short texts inside their nodes instead of allocating each: for documents that
  // are only read.
  bool CompactText = false;
  // Stored and reported to callers; a load runs to its end before it returns, whatever the value.
  bool Async = true;
  // Takes effect at the next parse, where it decides whether RefuseEntityReference is installed.
  bool ProhibitEntityReferences = false;
  // The property text as the caller gave it, for getProperty; Namespaces holds the parsed form
  // that Select registers.
  std::string SelectionNamespaces;
  std::vector<std::pair<std::string, std::string>> Namespaces; // prefix, URI
  // Keyed by lower-case property name. A known name without an entry reads as false in
  // getProperty.
  std::map<std::string, Variant> Flags;
};

class TXmlDocument;

// One libxml2 document and every node made for it. Nodes that are outside the tree (created,
// removed or replaced) stay valid until the tree goes, since wrappers may still point at them.
class TXmlTree {
public:
  // Takes ownership of doc. The settings may be shared with other trees, since a document that
  // loads again passes them on.
  TXmlTree(xmlDocPtr doc, std::shared_ptr<TXmlSettings> settings) : Doc(doc), Settings(std::move(settings)) {}
  // Frees what is outside the tree, then the tree. FLoose can name a node twice, and it can name
  // nodes that were linked again later, so the duplicates and the nodes with a parent are skipped:
  // the latter go with whatever holds them.
  ~TXmlTree() {
    std::unordered_set<void*> seen;
    std::vector<xmlNodePtr> roots;
    // The roots are picked before a single node is freed. If A was removed from the document and B
    // is a child of A that is also listed, freeing A frees B, and reading B's parent afterwards
    // would touch freed memory.
    for (xmlNodePtr n : FLoose)
      if (seen.insert(n).second && !n->parent) roots.push_back(n);
    for (xmlNodePtr n : roots) {
      if (n->type == XML_ATTRIBUTE_NODE) xmlFreeProp(reinterpret_cast<xmlAttrPtr>(n));
      else xmlFreeNode(n);
    }
    for (xmlNsPtr ns : FLooseNs) xmlFreeNs(ns);
    // Goes last: freeing a loose node looks up the document's dictionary to tell shared strings
    // from allocated ones.
    xmlFreeDoc(Doc);
  }
  TXmlTree(const TXmlTree&) = delete;
  TXmlTree& operator=(const TXmlTree&) = delete;

  // Called for a node that has or is about to have no parent. There is no way to untrack: a node
  // linked back into the tree stays listed, and the destructor sorts that out. The lock covers the
  // list alone, not the links between nodes.
  void Track(xmlNodePtr n) {
    std::lock_guard<std::mutex> guard(FLock);
    FLoose.push_back(n);
  }
  // For declarations that no element's nsDef list holds, either taken off an element or made for a
  // free-standing attribute.
  void TrackNs(xmlNsPtr ns) {
    std::lock_guard<std::mutex> guard(FLock);
    FLooseNs.push_back(ns);
  }

  xmlDocPtr Doc;
  std::shared_ptr<TXmlSettings> Settings;
  // The document object that shows this tree; readers on several threads may ask for it.
  std::mutex PrimaryLock;
  // Weak, because the document object holds the tree: a strong pointer back would form a cycle and
  // neither would be freed.
  std::weak_ptr<TXmlDocument> Primary;

private:
  std::mutex FLock;
  std::vector<xmlNodePtr> FLoose;
  std::vector<xmlNsPtr> FLooseNs;
};

using TTreeRef = std::shared_ptr<TXmlTree>;

// Starts an empty document. The library set-up must come first, as this can be the first libxml2
// call of the process.
std::shared_ptr<TXmlTree> NewTree(std::shared_ptr<TXmlSettings> settings) {
  EnsureXmlLibrary();
  xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
  if (!doc) throw EXMLDOMError("Out of memory");
  return std::make_shared<TXmlTree>(doc, std::move(settings));
}

std::shared_ptr<IXMLDOMDocument2> DocumentOf(const TTreeRef& tree);
std::shared_ptr<IXMLDOMNode> Wrap(const TTreeRef& tree, xmlNodePtr node);

// Names for WrongKind's message. Types without a case, document fragments among them, read
// UNKNOWN.
const char* TypeText(xmlElementType type) {
  switch (type) {
  case XML_ELEMENT_NODE: return "ELEMENT";
  case XML_ATTRIBUTE_NODE: return "ATTRIBUTE";
  case XML_TEXT_NODE: return "TEXT";
  case XML_CDATA_SECTION_NODE: return "CDATA";
  case XML_ENTITY_REF_NODE: return "ENTITYREF";
  case XML_PI_NODE: return "PROCESSING_INSTRUCTION";
  case XML_COMMENT_NODE: return "COMMENT";
  case XML_DOCUMENT_NODE: return "DOCUMENT";
  case XML_DTD_NODE: return "DOCUMENT_TYPE";
  default: return "UNKNOWN";
  }
}

// Only elements, documents and fragments show children; an entity reference shares its content
// with the declaration.
bool ShowsChildren(xmlElementType type) {
  return type == XML_ELEMENT_NODE || type == XML_DOCUMENT_NODE || type == XML_HTML_DOCUMENT_NODE ||
         type == XML_DOCUMENT_FRAG_NODE;
}

// The cast relies on libxml2 and the DOM sharing the numbers 1 to 12, for instance 3 for text. The
// HTML document and the DTD lie above that range in libxml2 and are mapped by hand; other high
// values give NODE_INVALID.
DOMNodeType DomType(xmlElementType type) {
  switch (type) {
  case XML_DTD_NODE: return NODE_DOCUMENT_TYPE;
  case XML_HTML_DOCUMENT_NODE: return NODE_DOCUMENT;
  default: return type <= XML_NOTATION_NODE ? static_cast<DOMNodeType>(type) : NODE_INVALID;
  }
}

// Marked as not returning, so callers can end a value-returning branch or a switch with it.
[[noreturn]] void WrongKind(xmlElementType type) {
  throw EXMLDOMError(Format("This operation can not be performed with a Node of type %s.", {TypeText(type)}));
}

// The name as it is written in the text: prefix "a" and name "b" give "a:b". A node created with
// the literal name "a:b" and no namespace gives the same string, so lookups by QName find both
// forms.
std::string QName(const xmlNode* n) {
  if (n->ns && n->ns->prefix) return S(n->ns->prefix) + ":" + S(n->name);
  return S(n->name);
}

// A declaration without a prefix is the default one and is called plain "xmlns".
std::string NsDeclName(const xmlNs* ns) { return ns->prefix ? "xmlns:" + S(ns->prefix) : std::string("xmlns"); }

// libxml2 returns a fresh copy that joins the attribute's child nodes, so it must be freed here.
// An attribute without children gives an empty string.
std::string AttrValue(xmlAttrPtr attr) {
  xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
  std::string out = S(v);
  xmlFree(v);
  return out;
}

// The value as it stands: xmlNodeSetContent would read entity references in it.
void SetAttrValue(xmlAttrPtr attr, const std::string& value) {
  // The old text can be freed at once instead of being tracked: attributes show no children, so no
  // wrapper can point at these nodes.
  if (attr->children) xmlFreeNodeList(attr->children);
  attr->children = attr->last = nullptr;
  xmlNodePtr text = xmlNewDocText(attr->doc, X(value));
  if (!text) throw EXMLDOMError("Out of memory");
  // The links are set by hand, both up to the attribute and down to its single child.
  text->parent = reinterpret_cast<xmlNodePtr>(attr);
  attr->children = attr->last = text;
}

// Collects text depth first in document order. Comments and processing instructions fall to the
// default and add nothing, so an element holding "x", a comment and a child with "y" gives "xy".
void AppendText(std::string& out, const xmlNode* n) {
  switch (n->type) {
  case XML_TEXT_NODE:
  case XML_CDATA_SECTION_NODE:
    out += S(n->content);
    break;
  case XML_ELEMENT_NODE:
  case XML_DOCUMENT_NODE:
  case XML_DOCUMENT_FRAG_NODE:
  case XML_ENTITY_REF_NODE: // its child is the declaration
  case XML_ENTITY_DECL:     // the parsed content of an internal entity; none for an external one
    for (const xmlNode* c = n->children; c; c = c->next) AppendText(out, c);
    break;
  default:
    break;
  }
}

// Tests for the four XML white space characters and no others, so a no-break space counts as text.
// Null and empty content are blank.
bool IsBlank(const xmlChar* s) {
  if (!s) return true;
  for (; *s; ++s)
    if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
  return true;
}

// ---- Serializer ----------------------------------------------------------------------------

void EscapeText(std::string& out, std::string_view s) {
  // Going byte by byte is correct for UTF-8, since the bytes of longer sequences are 0x80 or above
  // and cannot equal these characters. Escaping '>' as well keeps "]]>" out of ordinary text,
  // where XML forbids it.
  for (char c : s) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    default: out += c;
    }
  }
}

// Besides the markup characters, tab, line feed and carriage return become character references: a
// parser turns literal ones in an attribute value into spaces, so they would not survive a round
// trip.
void EscapeAttr(std::string& out, std::string_view s) {
  for (char c : s) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\t': out += "&#9;"; break;
    case '\n': out += "&#10;"; break;
    case '\r': out += "&#13;"; break;
    default: out += c;
    }
  }
}

// Namespace declarations come first, then the attributes, the same order in which TXmlAttributes
// numbers them.
void WriteAttributes(std::string& out, const xmlNode* n) {
  for (const xmlNs* ns = n->nsDef; ns; ns = ns->next) {
    out += ' ';
    out += NsDeclName(ns);
    out += "=\"";
    EscapeAttr(out, S(ns->href));
    out += '"';
  }
  for (xmlAttrPtr a = n->properties; a; a = a->next) {
    out += ' ';
    out += QName(reinterpret_cast<const xmlNode*>(a));
    out += "=\"";
    EscapeAttr(out, AttrValue(a));
    out += '"';
  }
}

void WriteCData(std::string& out, std::string_view s) {
  // "]]>" cannot stand inside one section: split it over two.
  out += "<![CDATA[";
  size_t start = 0, pos;
  // The cut falls after the two brackets. For "a]]>b" pos is 1, so "a]]" closes the first section
  // and start becomes 3; the second section holds ">b". Neither half contains the full end mark.
  while ((pos = s.find("]]>", start)) != std::string_view::npos) {
    out.append(s.substr(start, pos + 2 - start));
    out += "]]><![CDATA[";
    start = pos + 2;
  }
  out.append(s.substr(start));
  out += "]]>";
}

void WriteDtd(std::string& out, xmlNodePtr n) {
  xmlBufferPtr buf = xmlBufferCreate();
  if (!buf) return;
  // The zero level and format arguments keep libxml2 from adding indentation.
  xmlNodeDump(buf, n->doc, n, 0, 0);
  out.append(reinterpret_cast<const char*>(xmlBufferContent(buf)), static_cast<size_t>(xmlBufferLength(buf)));
  xmlBufferFree(buf);
}

// Writes the node as it stands: no indentation is added and no namespace declarations are made up.
// Both xml() and the saved bytes of a document come from here.
void WriteNode(std::string& out, const xmlNode* n) {
  switch (n->type) {
  case XML_ELEMENT_NODE: {
    std::string name = QName(n);
    out += '<';
    out += name;
    WriteAttributes(out, n);
    // The short form depends on having no child nodes at all. An element whose one child is an
    // empty text node is written with a start and an end tag.
    if (!n->children) {
      out += "/>";
      break;
    }
    out += '>';
    for (const xmlNode* c = n->children; c; c = c->next) WriteNode(out, c);
    out += "</";
    out += name;
    out += '>';
    break;
  }
  case XML_TEXT_NODE:
    EscapeText(out, S(n->content));
    break;
  case XML_CDATA_SECTION_NODE:
    WriteCData(out, S(n->content));
    break;
  case XML_COMMENT_NODE:
    out += "<!--" + S(n->content) + "-->";
    break;
  // The XML declaration passes through here too, because ParseText stores it as a processing
  // instruction named "xml".
  case XML_PI_NODE: {
    std::string data = S(n->content);
    out += "<?" + S(n->name) + (data.empty() ? "" : " " + data) + "?>";
    break;
  }
  case XML_ENTITY_REF_NODE:
    out += "&" + S(n->name) + ";";
    break;
  case XML_DTD_NODE:
    WriteDtd(out, const_cast<xmlNodePtr>(n));
    break;
  case XML_ATTRIBUTE_NODE:
    out += QName(n) + "=\"";
    EscapeAttr(out, AttrValue(reinterpret_cast<xmlAttrPtr>(const_cast<xmlNodePtr>(n))));
    out += '"';
    break;
  case XML_DOCUMENT_NODE:
  case XML_HTML_DOCUMENT_NODE:
    // Each top-level node gets a line end of its own, including the last one. Blank text is not
    // kept at this level, so this is where the line breaks around the root come from.
    for (const xmlNode* c = n->children; c; c = c->next) {
      WriteNode(out, c);
      out += "\r\n";
    }
    break;
  case XML_DOCUMENT_FRAG_NODE:
    for (const xmlNode* c = n->children; c; c = c->next) WriteNode(out, c);
    break;
  default:
    break;
  }
}

// The encoding the declaration of a document names, empty without one.
std::string DeclaredEncoding(const xmlDoc* doc) {
  // Looks at the "xml" processing instruction in the tree, so a caller that replaces this node
  // changes the encoding of the next save.
  for (const xmlNode* c = doc->children; c; c = c->next) {
    if (c->type != XML_PI_NODE || S(c->name) != "xml") continue;
    std::string data = S(c->content);
    size_t pos = data.find("encoding");
    if (pos == std::string::npos) return {};
    // Takes the first quote after the word and looks for the same kind of quote as its end. In
    // version="1.0" encoding="UTF-16" the word starts at 14, the quotes stand at 23 and 30, and
    // six characters from 24 give UTF-16. A malformed value gives an empty string, which
    // EncodeText takes as UTF-8.
    pos = data.find_first_of("\"'", pos);
    if (pos == std::string::npos) return {};
    size_t end = data.find(data[pos], pos + 1);
    if (end == std::string::npos) return {};
    return data.substr(pos + 1, end - pos - 1);
  }
  return {};
}

// Splits each UTF-16 unit into two bytes. "A" is 0x0041 and becomes 41 00 in little-endian order
// and 00 41 in big-endian order. A character outside the basic plane arrives as two surrogate
// units, written one after the other.
std::string Utf16Bytes(const std::string& utf8, bool bigEndian, bool bom) {
  std::u16string w = Utf8ToUtf16(utf8);
  std::string out;
  out.reserve(w.size() * 2 + 2);
  auto put = [&](char16_t u) {
    char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    if (bigEndian) {
      out += hi;
      out += lo;
    } else {
      out += lo;
      out += hi;
    }
  };
  // The mark goes through the same byte order as the text, FF FE or FE FF, which is how a reader
  // tells the two apart.
  if (bom) put(0xFEFF);
  for (char16_t u : w) put(u);
  return out;
}

// Converts the whole text or throws; no partial result is returned.
std::string IconvBytes(const std::string& utf8, const std::string& encoding) {
  iconv_t cd = iconv_open(encoding.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw EXMLDOMError(Format("The encoding %s is not supported", {encoding}));
  // Allows four output bytes per input byte and 16 more, so 10 bytes of input get 56. Running out
  // of room would make iconv fail and end in the exception below.
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* dst = out.data();
  size_t outLeft = out.size();
  size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
  // Closed before the result is tested, so the throw does not leak the descriptor.
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1))
    throw EXMLDOMError(Format("The text cannot be written in the encoding %s", {encoding}));
  // outLeft is the unused tail. If 10 input bytes become 10 output bytes, 46 of the 56 are left
  // and the string shrinks to 10.
  out.resize(out.size() - outLeft);
  return out;
}

// The bytes of text in an encoding; a byte-order mark only where asked.
std::string EncodeText(const std::string& utf8, const std::string& encoding, bool bom) {
  // No encoding means UTF-8, the default of XML for a document without a declaration.
  if (encoding.empty() || SameText(encoding, "UTF-8")) return (bom ? "\xEF\xBB\xBF" : "") + utf8;
  // The names without a byte order are written little-endian.
  if (SameText(encoding, "UTF-16") || SameText(encoding, "UTF-16LE") || SameText(encoding, "UCS-2"))
    return Utf16Bytes(utf8, false, bom);
  if (SameText(encoding, "UTF-16BE")) return Utf16Bytes(utf8, true, bom);
  return IconvBytes(utf8, encoding);
}

} // namespace

// Gives callers outside the unnamed namespace the same conversion that saving a document uses.
std::string XMLEncodeText(const std::string& utf8, const std::string& encoding, bool byteOrderMark) {
  return EncodeText(utf8, encoding, byteOrderMark);
}

void XMLWriteFileAtomically(const std::string& fileName, const std::string& bytes) {
  // The writers' own replacement (link followed, mode kept), so that a save also clears the
  // temporaries that earlier saves, killed before their rename, left beside the file.
  TFileReplacement file(fileName);
  // A nonzero result is taken as an errno value; the exception carries the file name and the
  // system's text for it.
  auto check = [&](int err) {
    if (err) throw EXMLDOMError(Format("Error saving %s: %s", {fileName, std::strerror(err)}));
  };
  // The order matters: a failure in Open or Write throws before Commit is reached, so an
  // incomplete text does not take the place of the file.
  check(file.Open());
  check(file.Write(bytes));
  check(file.Commit(TFileReplacement::NewFileMode()));
}

namespace {

// ---- Linking nodes -------------------------------------------------------------------------

// Links without libxml2's helpers, which merge adjacent text nodes and free one of them.
void LinkChild(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr ref) {
  // Puts node before ref, or at the end when ref is null. The node must already be unlinked and
  // belong to the same document, and ref must be a child of parent; Insert sees to this.
  node->parent = parent;
  if (!ref) {
    node->prev = parent->last;
    node->next = nullptr;
    if (parent->last) parent->last->next = node;
    else parent->children = node;
    parent->last = node;
  } else {
    // The parent's last pointer needs no change in this branch, because ref still follows the new
    // node.
    node->next = ref;
    node->prev = ref->prev;
    if (ref->prev) ref->prev->next = node;
    else parent->children = node;
    ref->prev = node;
  }
}

// Takes a node out of its place and hands it to the tree's list instead of freeing it, so wrappers
// keep working and the node can be inserted again. It serves attributes too, as xmlUnlinkNode also
// takes them off their element's list.
void Detach(TXmlTree& tree, xmlNodePtr node) {
  if (node->parent || node->prev || node->next) xmlUnlinkNode(node);
  tree.Track(node);
}

// Throws when node may not become a child of parent and changes nothing, so a refused insertion
// leaves the tree as it was. `replaced` is the child about to leave, or null.
void CheckChild(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr replaced) {
  bool docParent = parent->type == XML_DOCUMENT_NODE || parent->type == XML_HTML_DOCUMENT_NODE;
  if (!docParent && parent->type != XML_ELEMENT_NODE && parent->type != XML_DOCUMENT_FRAG_NODE) WrongKind(parent->type);
  switch (node->type) {
  case XML_ELEMENT_NODE:
  case XML_PI_NODE:
  case XML_COMMENT_NODE:
    break;
  case XML_TEXT_NODE:
  case XML_CDATA_SECTION_NODE:
  case XML_ENTITY_REF_NODE:
    // Text, CDATA sections and entity references may not stand beside the root element.
    if (docParent) WrongKind(node->type);
    break;
  default:
    WrongKind(node->type);
  }
  // The node itself and the one being replaced do not count as a second root. Without this, moving
  // the root among the top-level nodes or replacing it would be refused.
  if (docParent && node->type == XML_ELEMENT_NODE) {
    for (xmlNodePtr c = parent->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && c != node && c != replaced)
        throw EXMLDOMError("Only one top level element is allowed in an XML document.");
  }
  // Starts at the parent itself, so a node can be put neither into itself nor into one of its
  // descendants; either would make a cycle that the recursive walks could not leave.
  for (xmlNodePtr p = parent; p; p = p->parent)
    if (p == node) throw EXMLDOMError("Inserting a Node or its ancestor under itself is not allowed.");
}

// ---- Wrappers ------------------------------------------------------------------------------

class TXmlNode;
const TXmlNode* Impl(const std::shared_ptr<IXMLDOMNode>& node);

// A fixed result: the pointers are collected once, so later insertions or removals do not change
// the list. The tree reference keeps removed nodes valid for it.
class TXmlNodeList : public IXMLDOMNodeList {
public:
  TXmlNodeList(TTreeRef tree, std::vector<xmlNodePtr> nodes) : FTree(std::move(tree)), FNodes(std::move(nodes)) {}
  int length() const override { return static_cast<int>(FNodes.size()); }
  std::shared_ptr<IXMLDOMNode> item(int index) const override {
    if (index < 0 || index >= length()) return nullptr;
    return Wrap(FTree, FNodes[static_cast<size_t>(index)]);
  }
  // Moves a cursor that item() does not touch. At the end it returns null until reset() is called.
  std::shared_ptr<IXMLDOMNode> nextNode() override { return FNext < FNodes.size() ? Wrap(FTree, FNodes[FNext++]) : nullptr; }
  void reset() override { FNext = 0; }

private:
  TTreeRef FTree;
  std::vector<xmlNodePtr> FNodes;
  size_t FNext = 0;
};

// The children of a node as they are at each call.
class TXmlChildList : public IXMLDOMNodeList {
public:
  // A null parent gives an empty list, which is how nodes that show no children are served.
  TXmlChildList(TTreeRef tree, xmlNodePtr parent) : FTree(std::move(tree)), FParent(parent) {}
  // Counts by walking, and item() walks as well, so a loop over the indexes takes quadratic time
  // on long lists; nextNode steps from child to child.
  int length() const override {
    int n = 0;
    for (xmlNodePtr c = First(); c; c = c->next) ++n;
    return n;
  }
  std::shared_ptr<IXMLDOMNode> item(int index) const override {
    if (index < 0) return nullptr;
    xmlNodePtr c = First();
    // Stops at the end of the chain: with two children, index 2 leaves c null, and Wrap turns that
    // into a null result.
    for (; c && index > 0; --index) c = c->next;
    return Wrap(FTree, c);
  }
  std::shared_ptr<IXMLDOMNode> nextNode() override {
    xmlNodePtr n = FStarted ? FNext : First();
    FStarted = true;
    // The successor is noted before the node is handed out, so a caller may remove the returned
    // node and still go on. FStarted tells the beginning from the end, since FNext is null in
    // both.
    FNext = n ? n->next : nullptr;
    return Wrap(FTree, n);
  }
  void reset() override {
    FStarted = false;
    FNext = nullptr;
  }

private:
  xmlNodePtr First() const { return FParent ? FParent->children : nullptr; }
  TTreeRef FTree;
  xmlNodePtr FParent;
  bool FStarted = false;
  xmlNodePtr FNext = nullptr;
};

// Wraps one node of a tree. A namespace declaration shows as an attribute: then FNs is the
// declaration and FNode the element that makes it.
class TXmlNode : public virtual IXMLDOMNode {
public:
  // Holds the raw pointer together with a share in the tree, which is what keeps the pointer
  // valid. Passing ns makes the wrapper stand for that declaration instead of the element.
  TXmlNode(TTreeRef tree, xmlNodePtr node, xmlNsPtr ns = nullptr) : FTree(std::move(tree)), FNode(node), FNs(ns) {}

  xmlNodePtr Node() const { return FNode; }
  xmlNsPtr Ns() const { return FNs; }
  const TTreeRef& Tree() const { return FTree; }
  bool IsAttr() const { return FNs || FNode->type == XML_ATTRIBUTE_NODE; }
  // Meaningful for a real attribute alone: when FNs is set, FNode is the element, so callers test
  // FNs first.
  xmlAttrPtr Attr() const { return reinterpret_cast<xmlAttrPtr>(FNode); }

  std::string nodeName() const override {
    if (FNs) return NsDeclName(FNs);
    switch (FNode->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return QName(FNode);
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return "#document";
    case XML_DOCUMENT_FRAG_NODE: return "#document-fragment";
    default: return S(FNode->name);
    }
  }
  // Elements, documents and the other kinds without a value of their own return Null rather than
  // an empty string.
  Variant nodeValue() const override {
    if (IsAttr()) return Variant(AttrText());
    switch (FNode->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return Variant(S(FNode->content));
    default: return Variant::Null();
    }
  }
  void set_nodeValue(const Variant& value) override {
    std::string text = VarToStr(value);
    if (IsAttr()) return SetAttrText(text);
    switch (FNode->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    // For these four kinds libxml2 stores the string as given; it is for elements and attributes
    // that the same call reads entity references.
    case XML_PI_NODE: xmlNodeSetContent(FNode, X(text)); return;
    default: WrongKind(FNode->type);
    }
  }
  DOMNodeType nodeType() const override { return FNs ? NODE_ATTRIBUTE : DomType(FNode->type); }
  // libxml2 links attributes to their element and to one another, but the DOM gives them neither a
  // parent nor siblings, so this method and the sibling methods hide those links.
  std::shared_ptr<IXMLDOMNode> parentNode() const override { return IsAttr() ? nullptr : Wrap(FTree, FNode->parent); }
  // Returns a list even for kinds without children; it is then empty, not null.
  std::shared_ptr<IXMLDOMNodeList> childNodes() const override {
    return std::make_shared<TXmlChildList>(FTree, HasOwnChildren() ? FNode : nullptr);
  }
  std::shared_ptr<IXMLDOMNode> firstChild() const override { return HasOwnChildren() ? Wrap(FTree, FNode->children) : nullptr; }
  std::shared_ptr<IXMLDOMNode> lastChild() const override { return HasOwnChildren() ? Wrap(FTree, FNode->last) : nullptr; }
  std::shared_ptr<IXMLDOMNode> previousSibling() const override { return IsAttr() ? nullptr : Wrap(FTree, FNode->prev); }
  std::shared_ptr<IXMLDOMNode> nextSibling() const override { return IsAttr() ? nullptr : Wrap(FTree, FNode->next); }
  std::shared_ptr<IXMLDOMNamedNodeMap> attributes() const override;

  std::shared_ptr<IXMLDOMNode> insertBefore(const std::shared_ptr<IXMLDOMNode>& newChild,
                                            const std::shared_ptr<IXMLDOMNode>& refChild) override {
    xmlNodePtr ref = nullptr;
    if (refChild) {
      const TXmlNode* r = Impl(refChild);
      // The test of FNs is needed because a declaration's wrapper points at its element, whose
      // parent could well be this node.
      if (!r || r->FNs || r->FNode->parent != FNode)
        throw EXMLDOMError("Insert position Node must be a Child of the Node to insert under.");
      ref = r->FNode;
    }
    // Without a reference child the null ref makes this an append.
    return Insert(newChild, ref, nullptr);
  }
  std::shared_ptr<IXMLDOMNode> replaceChild(const std::shared_ptr<IXMLDOMNode>& newChild,
                                            const std::shared_ptr<IXMLDOMNode>& oldChild) override {
    const TXmlNode* o = oldChild ? Impl(oldChild) : nullptr;
    if (!o || o->FNs || o->FNode->parent != FNode) throw EXMLDOMError("The node to replace is not a child of this node.");
    const TXmlNode* n = newChild ? Impl(newChild) : nullptr;
    // Replacing a node with itself must stop here: Insert would return early for it, and the
    // Detach below would then remove the node.
    if (n && n->FNode == o->FNode && !n->FNs) return oldChild;
    xmlNodePtr oldNode = o->FNode;
    // The new node goes in before the old one leaves. If Insert refuses it, the exception passes
    // through with the old child still in place.
    Insert(newChild, oldNode, oldNode);
    Detach(*FTree, oldNode);
    return oldChild;
  }
  // The child goes to the tree's loose list, so the returned object stays usable and can be
  // inserted elsewhere.
  std::shared_ptr<IXMLDOMNode> removeChild(const std::shared_ptr<IXMLDOMNode>& child) override {
    const TXmlNode* c = child ? Impl(child) : nullptr;
    if (!c || c->FNs || c->FNode->parent != FNode) throw EXMLDOMError("The node to remove is not a child of this node.");
    Detach(*FTree, c->FNode);
    return child;
  }
  std::shared_ptr<IXMLDOMNode> appendChild(const std::shared_ptr<IXMLDOMNode>& newChild) override {
    return Insert(newChild, nullptr, nullptr);
  }
  bool hasChildNodes() const override { return HasOwnChildren() && FNode->children != nullptr; }
  std::shared_ptr<IXMLDOMDocument> ownerDocument() const override { return DocumentOf(FTree); }
  std::shared_ptr<IXMLDOMNode> cloneNode(bool deep) const override {
    if (FNs) throw EXMLDOMError("A namespace declaration cannot be cloned.");
    xmlNodePtr copy;
    if (FNode->type == XML_ATTRIBUTE_NODE) copy = reinterpret_cast<xmlNodePtr>(xmlCopyProp(nullptr, Attr()));
    else copy = xmlDocCopyNode(FNode, FTree->Doc, deep ? 1 : 2);
    if (!copy) throw EXMLDOMError("The node cannot be cloned.");
    // The copy has no parent yet, so the tree has to own it until it is inserted.
    FTree->Track(copy);
    return Wrap(FTree, copy);
  }
  // Leaf nodes return their content untouched. Other kinds join the text below them and trim it
  // unless white space is preserved: an element around "  x " gives "x", while its text node gives
  // "  x ".
  std::string text() const override {
    if (IsAttr()) return AttrText();
    switch (FNode->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return S(FNode->content);
    default: {
      std::string out;
      AppendText(out, FNode);
      return FTree->Settings->PreserveWhiteSpace ? out : Trim(out);
    }
    }
  }
  // Replaces an element's whole content by one text node. The old children are detached, not
  // freed, because wrappers may still hold them.
  void set_text(const std::string& value) override {
    if (IsAttr()) return SetAttrText(value);
    switch (FNode->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: xmlNodeSetContent(FNode, X(value)); return;
    case XML_ELEMENT_NODE: {
      while (FNode->children) Detach(*FTree, FNode->children);
      // An empty value leaves the element without children, so it is written in the short form.
      if (value.empty()) return;
      xmlNodePtr t = xmlNewDocText(FTree->Doc, X(value));
      if (!t) throw EXMLDOMError("Out of memory");
      LinkChild(FNode, t, nullptr);
      return;
    }
    default: WrongKind(FNode->type);
    }
  }
  // A declaration has no libxml2 attribute node that WriteNode could take, so it is written here
  // as name and quoted value.
  std::string xml() const override {
    if (FNs) {
      std::string out = NsDeclName(FNs) + "=\"";
      EscapeAttr(out, S(FNs->href));
      return out + "\"";
    }
    std::string out;
    WriteNode(out, FNode);
    return out;
  }
  std::shared_ptr<IXMLDOMNodeList> selectNodes(const std::string& expression) const override {
    return std::make_shared<TXmlNodeList>(FTree, Select(expression));
  }
  // Evaluates the whole expression and takes the front of the result, so it costs as much as
  // selectNodes.
  std::shared_ptr<IXMLDOMNode> selectSingleNode(const std::string& expression) const override {
    std::vector<xmlNodePtr> nodes = Select(expression);
    return nodes.empty() ? nullptr : Wrap(FTree, nodes.front());
  }
  // For the declaration "xmlns:a" this is "a" and prefix() is "xmlns". For the default declaration
  // this is "xmlns" and the prefix is empty.
  std::string baseName() const override {
    if (FNs) return FNs->prefix ? S(FNs->prefix) : "xmlns";
    switch (FNode->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_PI_NODE:
    case XML_ENTITY_REF_NODE: return S(FNode->name);
    default: return {};
    }
  }
  std::string prefix() const override {
    if (FNs) return FNs->prefix ? "xmlns" : "";
    if ((FNode->type == XML_ELEMENT_NODE || FNode->type == XML_ATTRIBUTE_NODE) && FNode->ns) return S(FNode->ns->prefix);
    return {};
  }
  std::string namespaceURI() const override {
    // The namespace name that the XML standards reserve for declarations themselves.
    if (FNs) return "http://www.w3.org/2000/xmlns/";
    if ((FNode->type == XML_ELEMENT_NODE || FNode->type == XML_ATTRIBUTE_NODE) && FNode->ns) return S(FNode->ns->href);
    return {};
  }
  // Wrap builds a new object at nearly each call, so comparing wrapper pointers does not work.
  // Both fields count, because a declaration's wrapper shares FNode with the wrapper of its
  // element.
  bool IsSameNode(const std::shared_ptr<IXMLDOMNode>& other) const override {
    const TXmlNode* o = other ? Impl(other) : nullptr;
    return o && o->FNode == FNode && o->FNs == FNs;
  }

protected:
  bool HasOwnChildren() const { return !IsAttr() && ShowsChildren(FNode->type); }
  std::string AttrText() const { return FNs ? S(FNs->href) : AttrValue(Attr()); }
  void SetAttrText(const std::string& value) {
    if (FNs) {
      // Changes the shared declaration in place: nodes that refer to it move to the new URI with
      // it. The copy is made with xmlStrdup because libxml2 later frees the string itself.
      if (FNs->href) xmlFree(const_cast<xmlChar*>(FNs->href));
      FNs->href = xmlStrdup(X(value));
    } else {
      SetAttrValue(Attr(), value);
    }
  }

  // Common path of insertBefore, replaceChild and appendChild. A node of another document is not
  // moved: a deep copy is inserted and the original stays where it was, so callers must go on with
  // the returned node rather than the one they passed.
  std::shared_ptr<IXMLDOMNode> Insert(const std::shared_ptr<IXMLDOMNode>& newChild, xmlNodePtr ref, xmlNodePtr replaced) {
    if (IsAttr()) WrongKind(XML_ATTRIBUTE_NODE);
    const TXmlNode* c = newChild ? Impl(newChild) : nullptr;
    if (!c) throw EXMLDOMError("Invalid argument: no node to insert.");
    if (c->FNs) WrongKind(XML_ATTRIBUTE_NODE);
    xmlNodePtr node = c->FNode;
    std::shared_ptr<IXMLDOMNode> result = newChild;
    if (node->doc != FTree->Doc) {
      node = xmlDocCopyNode(node, FTree->Doc, 1);
      if (!node) throw EXMLDOMError("The node cannot be copied into this document.");
      // Tracked before CheckChild can throw, so a refused copy is still freed with the tree.
      FTree->Track(node);
      result = Wrap(FTree, node);
    }
    // Putting a node before itself changes nothing. Going on would unlink it and then link it to
    // its own stale pointers.
    if (node == ref) return result;
    CheckChild(FNode, node, replaced);
    if (node->parent || node->prev || node->next) {
      xmlUnlinkNode(node);
      // The node may stay on the loose list after it is linked below, since the tree's destructor
      // passes over nodes that have a parent.
      FTree->Track(node);
    }
    LinkChild(FNode, node, ref);
    return result;
  }

  // Runs an XPath expression with this node as context and returns plain tree pointers. An empty
  // match gives an empty vector; a bad expression or a result that is no node set throws.
  std::vector<xmlNodePtr> Select(const std::string& expression) const {
    TErrorSink sink;
    TErrorScope scope(sink);
    xmlXPathContextPtr ctx = xmlXPathNewContext(FTree->Doc);
    if (!ctx) throw EXMLDOMError("Out of memory");
    // For a declaration the context node is the element that makes it.
    ctx->node = FNs ? FNode : (IsAttr() ? reinterpret_cast<xmlNodePtr>(Attr()) : FNode);
    // XPath errors go to the context's own handler when one is set, so the sink is passed here as
    // well as through the scope.
    ctx->error = StructuredHandler;
    ctx->userData = &sink;
    // These prefixes come from the SelectionNamespaces property. Those declared in the document
    // are not known to the expression, so "a:b" fails until "a" is set there, even if the document
    // uses it.
    for (const auto& [prefix, uri] : FTree->Settings->Namespaces) xmlXPathRegisterNs(ctx, X(prefix), X(uri));
    xmlXPathObjectPtr result = xmlXPathEvalExpression(X(expression), ctx);
    std::vector<xmlNodePtr> nodes;
    // An expression such as count(//a) evaluates well but gives a number. This is noted now and
    // thrown later, after the result and the context are freed.
    bool notNodes = result && result->type != XPATH_NODESET;
    if (result && result->type == XPATH_NODESET && result->nodesetval) {
      for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        xmlNodePtr n = result->nodesetval->nodeTab[i];
        // The namespace nodes of a result are copies that belong to the result set and are freed
        // with it, so their pointers cannot be kept.
        if (n && n->type != XML_NAMESPACE_DECL) nodes.push_back(n);
      }
    }
    bool failed = !result;
    if (result) xmlXPathFreeObject(result);
    xmlXPathFreeContext(ctx);
    if (failed) {
      std::string why = sink.Text();
      throw EXMLDOMError(Format("Invalid XPath expression \"%s\"%s", {expression, why.empty() ? "" : ": " + why}));
    }
    if (notNodes) throw EXMLDOMError("Expression does not return a DOM node.");
    return nodes;
  }

  // Only a document wrapper changes these after construction: TXmlDocument::Replace sets the tree
  // and the node together.
  TTreeRef FTree;
  xmlNodePtr FNode;
  xmlNsPtr FNs;
};

// Does not return null: a null pointer and an object of another implementation both throw. Callers
// that give null a meaning of their own test for it first.
const TXmlNode* Impl(const std::shared_ptr<IXMLDOMNode>& node) {
  const TXmlNode* impl = dynamic_cast<const TXmlNode*>(node.get());
  if (!impl) throw EXMLDOMError("The node does not belong to this DOM implementation.");
  return impl;
}

// A view of the element as it is at each call. Namespace declarations and attributes share one
// index, declarations first.
class TXmlAttributes : public IXMLDOMNamedNodeMap {
public:
  TXmlAttributes(TTreeRef tree, xmlNodePtr element) : FTree(std::move(tree)), FElement(element) {}
  int length() const override {
    int n = 0;
    for (xmlNsPtr ns = FElement->nsDef; ns; ns = ns->next) ++n;
    for (xmlAttrPtr a = FElement->properties; a; a = a->next) ++n;
    return n;
  }
  std::shared_ptr<IXMLDOMNode> item(int index) const override {
    if (index < 0) return nullptr;
    // The index counts down across both lists. With one declaration and two attributes, item(1)
    // passes the declaration, reaches 0 and returns the first attribute.
    for (xmlNsPtr ns = FElement->nsDef; ns; ns = ns->next)
      if (index-- == 0) return MakeNs(ns);
    for (xmlAttrPtr a = FElement->properties; a; a = a->next)
      if (index-- == 0) return Wrap(FTree, reinterpret_cast<xmlNodePtr>(a));
    return nullptr;
  }
  std::shared_ptr<IXMLDOMNode> getNamedItem(const std::string& name) const override {
    if (xmlNsPtr ns = FindNs(FElement, name)) return MakeNs(ns);
    if (xmlAttrPtr a = FindAttr(FElement, name)) return Wrap(FTree, reinterpret_cast<xmlNodePtr>(a));
    return nullptr;
  }
  std::shared_ptr<IXMLDOMNode> setNamedItem(const std::shared_ptr<IXMLDOMNode>& attribute) override;
  std::shared_ptr<IXMLDOMNode> removeNamedItem(const std::string& name) override {
    // The wrapper is made before the removal. It stays valid because RemoveAttribute hands the
    // attribute or declaration to the tree instead of freeing it.
    std::shared_ptr<IXMLDOMNode> found = getNamedItem(name);
    if (found) RemoveAttribute(FTree, FElement, name);
    return found;
  }

  static xmlNsPtr FindNs(xmlNodePtr element, const std::string& name) {
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next)
      if (NsDeclName(ns) == name) return ns;
    return nullptr;
  }
  static xmlAttrPtr FindAttr(xmlNodePtr element, const std::string& name) {
    for (xmlAttrPtr a = element->properties; a; a = a->next)
      if (QName(reinterpret_cast<xmlNodePtr>(a)) == name) return a;
    return nullptr;
  }
  // Does nothing when the name is not found. A declaration is looked for first, as in
  // getNamedItem.
  static void RemoveAttribute(const TTreeRef& tree, xmlNodePtr element, const std::string& name) {
    if (xmlNsPtr ns = FindNs(element, name)) {
      // link points at the field that leads to the declaration, so the head of the list and a
      // later entry are cut out in the same way.
      xmlNsPtr* link = &element->nsDef;
      while (*link != ns) link = &(*link)->next;
      *link = ns->next;
      ns->next = nullptr;
      tree->TrackNs(ns); // nodes may still name it
      return;
    }
    // Detach also tracks the attribute, since wrappers may still point at it.
    if (xmlAttrPtr a = FindAttr(element, name)) Detach(*tree, reinterpret_cast<xmlNodePtr>(a));
  }

private:
  std::shared_ptr<IXMLDOMNode> MakeNs(xmlNsPtr ns) const;
  TTreeRef FTree;
  xmlNodePtr FElement;
};

// Null, not an empty map, for nodes that are not elements.
std::shared_ptr<IXMLDOMNamedNodeMap> TXmlNode::attributes() const {
  if (FNs || FNode->type != XML_ELEMENT_NODE) return nullptr;
  return std::make_shared<TXmlAttributes>(FTree, FNode);
}

// Serves real attributes and namespace declarations alike; AttrText and SetAttrText tell the two
// apart.
class TXmlAttribute : public TXmlNode, public virtual IXMLDOMAttribute {
public:
  using TXmlNode::TXmlNode;
  std::string name() const override { return nodeName(); }
  std::string value() const override { return AttrText(); }
  void set_value(const std::string& value) override { SetAttrText(value); }
};

std::shared_ptr<IXMLDOMNode> TXmlAttributes::MakeNs(xmlNsPtr ns) const { return std::make_shared<TXmlAttribute>(FTree, FElement, ns); }

// Returns the attribute that was replaced, or null when the name was new or the attribute already
// sits on this element.
std::shared_ptr<IXMLDOMNode> TXmlAttributes::setNamedItem(const std::shared_ptr<IXMLDOMNode>& attribute) {
  const TXmlNode* impl = attribute ? Impl(attribute) : nullptr;
  if (!impl || !impl->IsAttr()) throw EXMLDOMError("Only attribute nodes can be set as named items.");
  if (impl->Ns()) throw EXMLDOMError("A namespace declaration is set with setAttribute.");
  xmlAttrPtr attr = impl->Attr();
  if (attr->parent == FElement) return nullptr;
  // An attribute can hang on one element at a time, so the caller has to remove it from the other
  // one first.
  if (attr->parent) throw EXMLDOMError("The attribute is in use by another element.");
  if (attr->doc != FElement->doc) {
    attr = xmlCopyProp(nullptr, attr);
    if (!attr) throw EXMLDOMError("The attribute cannot be copied into this document.");
    FTree->Track(reinterpret_cast<xmlNodePtr>(attr));
  }
  std::string name = QName(reinterpret_cast<xmlNodePtr>(attr));
  std::shared_ptr<IXMLDOMNode> old;
  if (xmlAttrPtr existing = FindAttr(FElement, name)) {
    // Wrapped and detached before the new one is linked, so the element does not carry two
    // attributes of one name and the caller gets the old one back.
    old = Wrap(FTree, reinterpret_cast<xmlNodePtr>(existing));
    Detach(*FTree, reinterpret_cast<xmlNodePtr>(existing));
  }
  // Linked by hand at the end of the list; a replacement therefore moves to the last position
  // instead of taking the old one's place.
  attr->parent = FElement;
  attr->next = nullptr;
  attr->prev = nullptr;
  if (!FElement->properties) {
    FElement->properties = attr;
  } else {
    xmlAttrPtr last = FElement->properties;
    while (last->next) last = last->next;
    last->next = attr;
    attr->prev = last;
  }
  return old;
}

class TXmlElement : public TXmlNode, public virtual IXMLDOMElement {
public:
  using TXmlNode::TXmlNode;
  std::string tagName() const override { return QName(FNode); }
  // A missing attribute gives Null, which callers can tell from an attribute with an empty value.
  Variant getAttribute(const std::string& name) const override {
    if (xmlNsPtr ns = TXmlAttributes::FindNs(FNode, name)) return Variant(S(ns->href));
    if (xmlAttrPtr a = TXmlAttributes::FindAttr(FNode, name)) return Variant(AttrValue(a));
    return Variant::Null();
  }
  // Three cases: a namespace declaration, an attribute that exists and keeps its place, and a new
  // attribute appended with its prefix resolved where possible.
  void setAttribute(const std::string& name, const Variant& value) override {
    std::string text = VarToStr(value);
    if (name == "xmlns" || StartsText("xmlns:", name)) {
      if (xmlNsPtr ns = TXmlAttributes::FindNs(FNode, name)) {
        if (ns->href) xmlFree(const_cast<xmlChar*>(ns->href));
        ns->href = xmlStrdup(X(text));
        return;
      }
      // "xmlns:a" has 7 characters and gives "a"; "xmlns" has 5 and gives no prefix, the default
      // declaration.
      std::string prefix = name.size() > 6 ? name.substr(6) : std::string();
      // Adds the declaration to the element alone. The element and its descendants keep the
      // namespace they had; they are not moved into the new one.
      if (!xmlNewNs(FNode, X(text), prefix.empty() ? nullptr : X(prefix)))
        throw EXMLDOMError(Format("The namespace declaration %s cannot be added", {name}));
      return;
    }
    if (xmlAttrPtr a = TXmlAttributes::FindAttr(FNode, name)) return SetAttrValue(a, text);
    // The check returns 0 for a valid name; its second argument refuses surrounding white space.
    if (xmlValidateQName(X(name), 0) != 0) throw EXMLDOMError(Format("\"%s\" is not a valid attribute name", {name}));
    size_t colon = name.find(':');
    xmlNsPtr ns = nullptr;
    // Looks for the prefix on this element and its ancestors. If "a" is not declared, "a:b" is
    // stored whole as the local name, and QName still gives "a:b" back.
    if (colon != std::string::npos) ns = xmlSearchNs(FNode->doc, FNode, X(name.substr(0, colon)));
    xmlAttrPtr created = ns ? xmlNewNsProp(FNode, ns, X(name.substr(colon + 1)), X(text))
                            : xmlNewNsProp(FNode, nullptr, X(name), X(text));
    if (!created) throw EXMLDOMError("Out of memory");
  }
  void removeAttribute(const std::string& name) override { TXmlAttributes::RemoveAttribute(FTree, FNode, name); }
  std::shared_ptr<IXMLDOMAttribute> getAttributeNode(const std::string& name) const override {
    return std::dynamic_pointer_cast<IXMLDOMAttribute>(TXmlAttributes(FTree, FNode).getNamedItem(name));
  }
  // Returns the descendants as they are now; the element itself is not among them.
  std::shared_ptr<IXMLDOMNodeList> getElementsByTagName(const std::string& name) const override {
    std::vector<xmlNodePtr> found;
    CollectElements(FNode, name, found);
    return std::make_shared<TXmlNodeList>(FTree, std::move(found));
  }

  // Collects in document order, a parent before its children, and goes on below matches. It is
  // static so that TXmlDocument can start it from the document node.
  static void CollectElements(xmlNodePtr parent, const std::string& name, std::vector<xmlNodePtr>& found) {
    for (xmlNodePtr c = parent->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      if (name == "*" || QName(c) == name) found.push_back(c);
      CollectElements(c, name, found);
    }
  }
};

// Shared by text, CDATA sections and comments. The interfaces are virtual bases, so a wrapper has
// a single IXMLDOMNode part although it inherits it along two paths.
class TXmlCharacterData : public TXmlNode, public virtual IXMLDOMCharacterData {
public:
  using TXmlNode::TXmlNode;
  std::string data() const override { return S(FNode->content); }
  void set_data(const std::string& value) override { xmlNodeSetContent(FNode, X(value)); }
  void appendData(const std::string& value) override { xmlNodeAddContent(FNode, X(value)); }
};

class TXmlText : public TXmlCharacterData, public virtual IXMLDOMText {
public:
  using TXmlCharacterData::TXmlCharacterData;
};

class TXmlCData : public TXmlCharacterData, public virtual IXMLDOMCDATASection {
public:
  using TXmlCharacterData::TXmlCharacterData;
};

class TXmlComment : public TXmlCharacterData, public virtual IXMLDOMComment {
public:
  using TXmlCharacterData::TXmlCharacterData;
};

class TXmlPI : public TXmlNode, public virtual IXMLDOMProcessingInstruction {
public:
  using TXmlNode::TXmlNode;
  std::string target() const override { return S(FNode->name); }
  std::string data() const override { return S(FNode->content); }
  void set_data(const std::string& value) override { xmlNodeSetContent(FNode, X(value)); }
};

// ---- Parsing -------------------------------------------------------------------------------

// From the stream's position to its end, in blocks (a character at a time costs more than the
// parse).
std::string ReadAll(std::istream& stream) {
  std::ostringstream bytes;
  // Inserting a buffer that yields no characters sets the fail state of the string stream, but its
  // text is then simply empty. The test skips a stream without a buffer.
  if (stream.rdbuf()) bytes << stream.rdbuf();
  return std::move(bytes).str();
}

// The declaration's pseudo-attributes as written ("version="1.0" encoding="UTF-8""), when the
// text starts with one. libxml2 keeps no node for it; the DOM shows it as a processing instruction.
bool DeclarationData(const std::string& bytes, std::string& data) {
  // Reads the declaration in UTF-8 and UTF-16 without decoding. i skips the byte-order mark, step
  // is the size of a unit and offset picks the byte that holds the ASCII value. For FE FF 00 3C
  // the first byte read is at 2 + 1 = 3, the 3C of the opening bracket.
  size_t i = 0, step = 1, offset = 0;
  // Gives 0 past the end, so the tests below need no length checks.
  auto at = [&](size_t k) { return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u; };
  if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) i = 3;
  else if (at(0) == 0xFF && at(1) == 0xFE) i = 2, step = 2;
  else if (at(0) == 0xFE && at(1) == 0xFF) i = 2, step = 2, offset = 1;
  else if (at(0) == '<' && at(1) == 0) step = 2;
  else if (at(0) == 0 && at(1) == '<') step = 2, offset = 1;
  std::string head;
  // Stops at the end mark or after 512 characters, so a large document without a declaration is
  // not read through.
  for (size_t k = i + offset; k < bytes.size() && head.size() < 512; k += step) {
    head += static_cast<char>(bytes[k]);
    if (head.size() >= 2 && head.compare(head.size() - 2, 2, "?>") == 0) break;
  }
  // White space must follow the name, or an instruction whose name merely begins with "xml" would
  // be taken for the declaration.
  if (head.size() < 8 || head.compare(0, 5, "<?xml") != 0 || !std::isspace(static_cast<unsigned char>(head[5])) ||
      head.compare(head.size() - 2, 2, "?>") != 0)
    return false;
  // Drops the 5 characters of the opening and the 2 of the end mark. A declaration with just
  // version="1.0" has 21 characters, so 14 are left and trimming the leading space gives 13.
  data = Trim(head.substr(5, head.size() - 7));
  return true;
}

// The source line for an error report, counted from 1. It is empty when the line does not exist or
// is not valid UTF-8, and a CR at its end is dropped.
std::string SourceLine(const std::string& bytes, int line) {
  if (line < 1) return {};
  size_t start = 0;
  for (int l = 1; l < line; ++l) {
    size_t nl = bytes.find('\n', start);
    if (nl == std::string::npos) return {};
    start = nl + 1;
  }
  size_t end = bytes.find('\n', start);
  std::string text = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return IsValidUtf8(text) ? text : std::string();
}

// The xml:space state of an element: its own attribute, else its parent's (`inherited`).
bool PreservesSpace(xmlNodePtr element, bool inherited) {
  // Skips the lookup for elements without attributes.
  if (!element->properties) return inherited;
  xmlChar* space = xmlGetNsProp(element, BAD_CAST "space", XML_XML_NAMESPACE);
  if (!space) return inherited;
  // A value other than "preserve" and "default" leaves the inherited state as it is.
  bool preserve = xmlStrEqual(space, BAD_CAST "preserve") ? true : xmlStrEqual(space, BAD_CAST "default") ? false : inherited;
  xmlFree(space);
  return preserve;
}

// The state is handed down the walk: asking each text node's ancestors would cost a walk up
// per node.
void StripBlankText(xmlNodePtr parent, bool preserve) {
  for (xmlNodePtr c = parent->children; c;) {
    // Saved first, because c may be freed below.
    xmlNodePtr next = c->next;
    // Such nodes are freed directly: ParseText calls this before a wrapper for the new document
    // can exist. Blank CDATA sections have another type and stay.
    if (c->type == XML_TEXT_NODE && !preserve && IsBlank(c->content)) {
      xmlUnlinkNode(c);
      xmlFreeNode(c);
    } else if (c->type == XML_ELEMENT_NODE) {
      StripBlankText(c, PreservesSpace(c, preserve));
    }
    c = next;
  }
}

// Stops the parse at the first entity reference that is neither predefined nor a character
// reference: its text would otherwise be missing from what the document shows.
struct TEntityRefusal {
  // Stays empty until a reference is refused, so it also serves as the flag that one was.
  std::string Name;
  int Line = 0;
  int Column = 0;
};

// Takes the place of the parser's handler for entity references while ProhibitEntityReferences is
// set. The parser passes its own context as the user data, and _private leads from there to the
// record in ParseText.
void RefuseEntityReference(void* ctx, const xmlChar* name) {
  auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  auto* refusal = static_cast<TEntityRefusal*>(ctxt->_private);
  if (!refusal || !refusal->Name.empty()) return;
  refusal->Name = S(name);
  // The input stands just past "&name;".
  refusal->Line = ctxt->input ? ctxt->input->line : 0;
  int column = ctxt->input ? ctxt->input->col : 0;
  // Steps back over the name and the two characters around it. For "&foo;" starting in column 5
  // the input stands at 10, and 10 - 3 - 2 gives 5.
  refusal->Column = std::max(1, column - static_cast<int>(refusal->Name.size()) - 2);
  xmlStopParser(ctxt);
}

// Parses with the safe options; nothing (and the reason in `error`) when the text does not parse.
xmlDocPtr ParseText(const std::string& bytes, const std::string& url, const char* encoding, const TXmlSettings& settings,
                    TXMLDOMParseError& error) {
  // The first libxml2 call of a load may happen here, so the set-up comes before the parser
  // context.
  EnsureXmlLibrary();
  // Clears the report of an earlier load; after a successful parse it holds just the address.
  error = TXMLDOMParseError{};
  error.url = url;
  // libxml2 takes the length as an int, so a larger size could not be passed on correctly.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error.errorCode = static_cast<int32_t>(0xC00CE500u);
    error.reason = "The document is too large.";
    return nullptr;
  }
  // Declared before the scope, so the old handlers are back in place before the sink is destroyed.
  TErrorSink sink;
  TErrorScope scope(sink);
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) throw EXMLDOMError("Out of memory");
  TEntityRefusal refusal;
  if (settings.ProhibitEntityReferences) {
    ctxt->_private = &refusal;
    ctxt->sax->reference = RefuseEntityReference;
  }
  // Without white space kept, the parser leaves out the blank text it can tell apart (half the
  // nodes of an indented file); StripBlankText below still decides what goes.
  int options = kParseOptions | (settings.CompactText ? XML_PARSE_COMPACT : 0) |
                (settings.PreserveWhiteSpace ? 0 : XML_PARSE_NOBLANKS);
  // A given encoding overrides the one the text declares. loadXML depends on that: its string is
  // UTF-8 even if the declaration names UTF-16. A null encoding lets the parser find it out.
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), url.empty() ? nullptr : url.c_str(),
                                    encoding, options);
  bool ok = doc && ctxt->wellFormed && refusal.Name.empty();
  // Overwrites what the parser reported, because the refusal is the actual cause and stopping the
  // parser may leave another message behind.
  if (!refusal.Name.empty()) {
    sink.Has = true;
    sink.Message = Format("Entity '%s' is not expanded: only the predefined entities and character references may stand "
                          "in the text",
                          {refusal.Name});
    sink.Code = XML_ERR_UNDECLARED_ENTITY;
    sink.Line = refusal.Line;
    sink.Column = refusal.Column;
  }
  if (!ok) {
    if (doc) xmlFreeDoc(doc);
    doc = nullptr;
    // Falls back on the error kept in the parser context, through the same handler so that
    // warnings are still left out.
    if (!sink.Has) {
      const xmlError* last = xmlCtxtGetLastError(ctxt);
      if (last && last->code) StructuredHandler(&sink, const_cast<xmlErrorPtr>(last));
    }
    // The low 12 bits of the libxml2 code go into a fixed error base. An undeclared entity has
    // code 26, or 0x1A, which gives 0xC00CE01A.
    error.errorCode = static_cast<int32_t>(0xC00CE000u | static_cast<unsigned>(sink.Code & 0xFFF));
    error.reason = sink.Has ? sink.Message : "The document could not be parsed.";
    error.line = sink.Line;
    error.linepos = sink.Column;
    error.srcText = SourceLine(bytes, sink.Line);
    size_t pos = 0;
    for (int l = 1; l < sink.Line && pos != std::string::npos; ++l) {
      pos = bytes.find('\n', pos);
      if (pos != std::string::npos) ++pos;
    }
    error.filepos = pos == std::string::npos ? 0 : static_cast<int>(pos) + std::max(sink.Column - 1, 0);
  }
  // Freed after the last error was read from it; the document is separate and survives.
  xmlFreeParserCtxt(ctxt);
  if (!doc) return nullptr;
  // The cast works because a document begins with the same fields as a node. At the top the state
  // is not to preserve; xml:space can change it further down.
  if (!settings.PreserveWhiteSpace) StripBlankText(reinterpret_cast<xmlNodePtr>(doc), false);
  std::string decl;
  if (DeclarationData(bytes, decl)) {
    // The declaration becomes the first child of the document, where WriteNode writes it and
    // DeclaredEncoding finds it.
    xmlNodePtr pi = xmlNewDocPI(doc, BAD_CAST "xml", X(decl));
    if (pi) LinkChild(reinterpret_cast<xmlNodePtr>(doc), pi, doc->children);
  }
  return doc;
}

// Reads declarations such as xmlns:a='u' xmlns:b="v", with white space between them. The pairs
// gather in `found` and are stored at the end, so a malformed text throws and leaves the old
// settings in force. An empty text clears them.
void SetNamespaces(TXmlSettings& settings, const std::string& text) {
  std::vector<std::pair<std::string, std::string>> found;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    size_t eq = text.find('=', i);
    if (eq == std::string::npos) throw EXMLDOMError("SelectionNamespaces property value is invalid.");
    std::string name = Trim(text.substr(i, eq - i));
    size_t q = eq + 1;
    while (q < text.size() && std::isspace(static_cast<unsigned char>(text[q]))) ++q;
    if (q >= text.size() || (text[q] != '\'' && text[q] != '"')) throw EXMLDOMError("SelectionNamespaces property value is invalid.");
    // The value ends at the same kind of quote that opened it, so the other kind may stand inside.
    size_t end = text.find(text[q], q + 1);
    if (end == std::string::npos) throw EXMLDOMError("SelectionNamespaces property value is invalid.");
    std::string uri = text.substr(q + 1, end - q - 1);
    // For xmlns:a='u' the pair is "a" and "u". A default declaration is accepted but not stored,
    // because in XPath 1.0 a name without a prefix means no namespace.
    if (name.compare(0, 6, "xmlns:") == 0 && name.size() > 6) found.emplace_back(name.substr(6), uri);
    else if (name != "xmlns") throw EXMLDOMError("SelectionNamespaces property value is invalid.");
    i = end + 1;
  }
  settings.Namespaces = std::move(found);
  settings.SelectionNamespaces = text;
}

// ---- Documents -----------------------------------------------------------------------------

class TXmlDocument : public TXmlNode, public virtual IXMLDOMDocument2 {
public:
  // The wrapped node is the libxml2 document itself, seen as a node.
  explicit TXmlDocument(TTreeRef tree) : TXmlNode(tree, reinterpret_cast<xmlNodePtr>(tree->Doc)) {}

  // A document object for a tree that has none yet.
  static std::shared_ptr<TXmlDocument> Adopt(const TTreeRef& tree) {
    auto doc = std::make_shared<TXmlDocument>(tree);
    // Registers the object with itself and with the tree. Both are needed: Replace passes FSelf on
    // to the next tree, and DocumentOf looks at Primary.
    doc->FSelf = doc;
    std::lock_guard<std::mutex> guard(tree->PrimaryLock);
    tree->Primary = doc;
    return doc;
  }

  std::shared_ptr<IXMLDOMNode> parentNode() const override { return nullptr; }
  std::shared_ptr<IXMLDOMDocument> ownerDocument() const override { return nullptr; }
  std::shared_ptr<IXMLDOMNode> cloneNode(bool deep) const override {
    // The settings are copied, so a property set on the clone does not affect the original.
    // Loading again, in contrast, keeps sharing one settings object.
    auto settings = std::make_shared<TXmlSettings>(*FTree->Settings);
    // A shallow copy has no child nodes, not even the root element.
    xmlDocPtr copy = xmlCopyDoc(FTree->Doc, deep ? 1 : 0);
    if (!copy) throw EXMLDOMError("The document cannot be cloned.");
    return Adopt(std::make_shared<TXmlTree>(copy, settings));
  }
  void set_text(const std::string&) override { WrongKind(XML_DOCUMENT_NODE); }

  std::shared_ptr<IXMLDOMElement> documentElement() const override {
    return std::dynamic_pointer_cast<IXMLDOMElement>(Wrap(FTree, xmlDocGetRootElement(FTree->Doc)));
  }
  void set_documentElement(const std::shared_ptr<IXMLDOMElement>& element) override {
    std::shared_ptr<IXMLDOMNode> node = element;
    // An existing root is replaced in place, so comments and instructions around it keep their
    // order. A null element throws in Insert.
    if (auto old = documentElement()) replaceChild(node, old);
    else appendChild(node);
  }
  std::shared_ptr<IXMLDOMElement> createElement(const std::string& tagName) override {
    CheckName(tagName);
    // The name is stored whole, prefix included, without a namespace; createNode is the way to
    // bind one.
    return std::dynamic_pointer_cast<IXMLDOMElement>(Made(xmlNewDocNode(FTree->Doc, nullptr, X(tagName), nullptr)));
  }
  std::shared_ptr<IXMLDOMText> createTextNode(const std::string& data) override {
    return std::dynamic_pointer_cast<IXMLDOMText>(Made(xmlNewDocText(FTree->Doc, X(data))));
  }
  std::shared_ptr<IXMLDOMCDATASection> createCDATASection(const std::string& data) override {
    return std::dynamic_pointer_cast<IXMLDOMCDATASection>(
        Made(xmlNewCDataBlock(FTree->Doc, X(data), static_cast<int>(data.size()))));
  }
  std::shared_ptr<IXMLDOMComment> createComment(const std::string& data) override {
    return std::dynamic_pointer_cast<IXMLDOMComment>(Made(xmlNewDocComment(FTree->Doc, X(data))));
  }
  std::shared_ptr<IXMLDOMProcessingInstruction> createProcessingInstruction(const std::string& target,
                                                                           const std::string& data) override {
    // A target may not contain a colon. The name "xml" passes, which lets a caller give a document
    // its declaration.
    if (xmlValidateNCName(X(target), 0) != 0) throw EXMLDOMError(Format("\"%s\" is not a valid name", {target}));
    return std::dynamic_pointer_cast<IXMLDOMProcessingInstruction>(Made(xmlNewDocPI(FTree->Doc, X(target), X(data))));
  }
  std::shared_ptr<IXMLDOMAttribute> createAttribute(const std::string& name) override {
    CheckName(name);
    xmlAttrPtr attr = xmlNewDocProp(FTree->Doc, X(name), nullptr);
    return std::dynamic_pointer_cast<IXMLDOMAttribute>(Made(reinterpret_cast<xmlNodePtr>(attr)));
  }
  // Unlike createElement, it splits the name and binds the namespace when a URI is given. The
  // kinds without a name start out empty.
  std::shared_ptr<IXMLDOMNode> createNode(DOMNodeType type, const std::string& name, const std::string& namespaceURI) override {
    switch (type) {
    case NODE_ELEMENT:
    case NODE_ATTRIBUTE: {
      CheckName(name);
      size_t colon = name.find(':');
      std::string prefix = colon == std::string::npos ? std::string() : name.substr(0, colon);
      std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
      if (type == NODE_ATTRIBUTE) {
        if (namespaceURI.empty()) return createAttribute(name);
        // An attribute cannot carry a declaration: the element that takes it must declare it.
        xmlAttrPtr attr = xmlNewDocProp(FTree->Doc, X(local), nullptr);
        // Made comes before attr is used: it throws on a null pointer and gives the new attribute
        // to the tree.
        auto node = Made(reinterpret_cast<xmlNodePtr>(attr));
        // A declaration made without an element belongs to nobody, so the tree has to track it for
        // the attribute that points at it.
        xmlNsPtr ns = xmlNewNs(nullptr, X(namespaceURI), prefix.empty() ? nullptr : X(prefix));
        if (!ns) throw EXMLDOMError("Out of memory");
        FTree->TrackNs(ns);
        attr->ns = ns;
        return node;
      }
      if (namespaceURI.empty()) return createElement(name);
      xmlNodePtr el = xmlNewDocNode(FTree->Doc, nullptr, X(local), nullptr);
      auto node = Made(el);
      // Here the new element holds the declaration in its own list, frees it with itself and
      // writes it out. Declaring alone does not put the element into the namespace; xmlSetNs does.
      xmlNsPtr ns = xmlNewNs(el, X(namespaceURI), prefix.empty() ? nullptr : X(prefix));
      if (!ns) throw EXMLDOMError("Out of memory");
      xmlSetNs(el, ns);
      return node;
    }
    case NODE_TEXT: return createTextNode({});
    case NODE_CDATA_SECTION: return createCDATASection({});
    case NODE_COMMENT: return createComment({});
    case NODE_PROCESSING_INSTRUCTION: return createProcessingInstruction(name, {});
    default: throw EXMLDOMError("This node type cannot be created.");
    }
  }
  std::shared_ptr<IXMLDOMNodeList> getElementsByTagName(const std::string& name) const override {
    std::vector<xmlNodePtr> found;
    TXmlElement::CollectElements(FNode, name, found);
    return std::make_shared<TXmlNodeList>(FTree, std::move(found));
  }

  bool async() const override { return FTree->Settings->Async; }
  void set_async(bool value) override { FTree->Settings->Async = value; }
  bool preserveWhiteSpace() const override { return FTree->Settings->PreserveWhiteSpace; }
  void set_preserveWhiteSpace(bool value) override { FTree->Settings->PreserveWhiteSpace = value; }
  // Constant, since the parse options do not load external DTDs or entities.
  bool resolveExternals() const override { return false; }

  bool load(const std::string& fileName) override {
    std::string path = fileName;
    if (StartsText("file://", path)) path = path.substr(7);
    std::ifstream in;
    if (path.find("://") == std::string::npos) in.open(path, std::ios::binary);
    if (!in) {
      // A file that cannot be opened leaves an empty document, not the one loaded before.
      Reset();
      FParseError = TXMLDOMParseError{};
      FParseError.errorCode = static_cast<int32_t>(0x800C0006u);
      FParseError.url = fileName;
      FParseError.reason = "The system cannot locate the object specified.";
      FUrl.clear();
      return false;
    }
    std::string bytes = ReadAll(in);
    char resolved[PATH_MAX];
    // The resolved path is the base address of the parse and appears in parseError; url() returns
    // the name as the caller gave it. If the path cannot be resolved, it is used unchanged.
    std::string url = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    if (!LoadBytes(bytes, url, nullptr)) return false;
    FUrl = fileName;
    return true;
  }
  bool loadXML(const std::string& text) override {
    FUrl.clear();
    // The caller's string is already UTF-8, so this encoding is forced over what the declaration
    // says.
    return LoadBytes(text, {}, "UTF-8");
  }
  bool loadFromStream(std::istream& stream) override {
    FUrl.clear();
    // No encoding is given, so the parser goes by the byte-order mark or the declaration.
    return LoadBytes(ReadAll(stream), {}, nullptr);
  }
  TXMLDOMParseError parseError() const override { return FParseError; }
  std::string url() const override { return FUrl; }
  // The bytes are complete before the file is touched, so a text that cannot be encoded throws
  // without affecting the existing file.
  void save(const std::string& fileName) const override { XMLWriteFileAtomically(fileName, Bytes()); }
  void saveToStream(std::ostream& stream) const override {
    std::string bytes = Bytes();
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) throw EXMLDOMError("Error writing the document to the stream");
  }

  void setProperty(const std::string& name, const Variant& value) override {
    // The settings object is shared with trees this document showed earlier, so nodes kept from
    // before a reload see the change as well.
    TXmlSettings& s = *FTree->Settings;
    if (SameText(name, "SelectionLanguage")) {
      // The value is checked but not stored, as there is one language; getProperty returns it as a
      // constant.
      if (!SameText(VarToStr(value), "XPath")) throw EXMLDOMError("Only the XPath selection language is supported.");
    } else if (SameText(name, "SelectionNamespaces")) {
      SetNamespaces(s, VarToStr(value));
    } else if (SameText(name, "ProhibitEntityReferences")) {
      s.ProhibitEntityReferences = value.AsBoolean();
    } else if (SameText(name, "ProhibitDTD") || SameText(name, "NewParser") || SameText(name, "AllowDocumentFunction") ||
               SameText(name, "AllowXsltScript")) {
      s.Flags[LowerCase(name)] = value;
    } else {
      throw EXMLDOMError("Property name is invalid.");
    }
  }
  Variant getProperty(const std::string& name) const override {
    const TXmlSettings& s = *FTree->Settings;
    if (SameText(name, "SelectionLanguage")) return Variant("XPath");
    if (SameText(name, "SelectionNamespaces")) return Variant(s.SelectionNamespaces);
    if (SameText(name, "ProhibitEntityReferences")) return Variant(s.ProhibitEntityReferences);
    auto it = s.Flags.find(LowerCase(name));
    // A stored flag comes back as it was set. The names are repeated below so that a known flag
    // which was not set gives false, while an unknown name throws.
    if (it != s.Flags.end()) return it->second;
    if (SameText(name, "ProhibitDTD") || SameText(name, "NewParser") || SameText(name, "AllowDocumentFunction") ||
        SameText(name, "AllowXsltScript"))
      return Variant(false);
    throw EXMLDOMError("Property name is invalid.");
  }

  std::string Bytes() const {
    std::string text;
    WriteNode(text, FNode);
    std::string encoding = DeclaredEncoding(FTree->Doc);
    // The mark is written when the declared name starts with UTF-16, so UTF-16LE gets one too,
    // while UTF-8 and a missing declaration do not.
    return EncodeText(text, encoding, !encoding.empty() && StartsText("UTF-16", encoding));
  }

private:
  void CheckName(const std::string& name) {
    if (xmlValidateQName(X(name), 0) != 0) throw EXMLDOMError(Format("\"%s\" is not a valid XML name", {name}));
  }
  // Common end of the create methods. It turns a failed allocation into an exception and gives the
  // node, which has no parent yet, to the tree, so it is freed even if it is not inserted.
  std::shared_ptr<IXMLDOMNode> Made(xmlNodePtr node) {
    if (!node) throw EXMLDOMError("Out of memory");
    FTree->Track(node);
    return Wrap(FTree, node);
  }
  // Makes this same object show another document. Wrappers of the old nodes keep the old tree
  // alive, so they stay valid but no longer belong to what the document shows.
  void Replace(xmlDocPtr doc) {
    TTreeRef tree = std::make_shared<TXmlTree>(doc, FTree->Settings);
    tree->Primary = FSelf; // not shared with anyone yet
    FTree = tree;
    FNode = reinterpret_cast<xmlNodePtr>(doc);
  }
  void Reset() {
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    if (!doc) throw EXMLDOMError("Out of memory");
    Replace(doc);
  }
  // Shared by the three load methods. The old content is replaced in either case: by the new
  // document, or by an empty one when the text does not parse, with the reason in FParseError.
  bool LoadBytes(const std::string& bytes, const std::string& url, const char* encoding) {
    xmlDocPtr doc = ParseText(bytes, url, encoding, *FTree->Settings, FParseError);
    if (!doc) {
      Reset();
      return false;
    }
    Replace(doc);
    return true;
  }

  friend std::shared_ptr<IXMLDOMDocument2> DocumentOf(const TTreeRef& tree);
  // A weak pointer to the object itself; a strong one would keep it alive for ever.
  std::weak_ptr<TXmlDocument> FSelf;
  TXMLDOMParseError FParseError;
  std::string FUrl;
};

// Returns the document object of a tree, making a new one if the last has died. The lock covers
// the test and the creation together, so two threads asking at once get the same object. A
// recreated object has no address and no parse error.
std::shared_ptr<IXMLDOMDocument2> DocumentOf(const TTreeRef& tree) {
  std::lock_guard<std::mutex> guard(tree->PrimaryLock);
  if (auto doc = tree->Primary.lock()) return doc;
  auto doc = std::make_shared<TXmlDocument>(tree);
  doc->FSelf = doc;
  tree->Primary = doc;
  return doc;
}

// Makes a new wrapper of the fitting class at each call, and null for null, so callers can pass
// link pointers unchecked. Documents are the exception: their object carries state and is shared
// through DocumentOf. DTDs, entity references and fragments get the plain TXmlNode.
std::shared_ptr<IXMLDOMNode> Wrap(const TTreeRef& tree, xmlNodePtr node) {
  if (!node) return nullptr;
  switch (node->type) {
  case XML_ELEMENT_NODE: return std::make_shared<TXmlElement>(tree, node);
  case XML_ATTRIBUTE_NODE: return std::make_shared<TXmlAttribute>(tree, node);
  case XML_TEXT_NODE: return std::make_shared<TXmlText>(tree, node);
  case XML_CDATA_SECTION_NODE: return std::make_shared<TXmlCData>(tree, node);
  case XML_COMMENT_NODE: return std::make_shared<TXmlComment>(tree, node);
  case XML_PI_NODE: return std::make_shared<TXmlPI>(tree, node);
  case XML_DOCUMENT_NODE:
  case XML_HTML_DOCUMENT_NODE: return DocumentOf(tree);
  default: return std::make_shared<TXmlNode>(tree, node);
  }
}

// ---- Transformation ------------------------------------------------------------------------

struct TTransformRun {
  // Lives on the stack of transform(); the transformation context points at it through _private.
  TErrorSink Sink;
  std::string Refusal;
};

// The result 0 tells libxslt to refuse the access. The first refused address is recorded for the
// message; a call without a transformation context has nowhere to record it and is still refused.
int RefuseAccess(xsltSecurityPrefsPtr, xsltTransformContextPtr ctxt, const char* value) {
  if (ctxt && ctxt->_private) {
    auto* run = static_cast<TTransformRun*>(ctxt->_private);
    if (run->Refusal.empty()) run->Refusal = Format("The stylesheet may not access \"%s\"", {value ? value : ""});
  }
  return 0;
}

// Turns the CDATA sections of a stylesheet copy into ordinary text before it is compiled. The name
// changes with the type because libxml2's text nodes carry this static string as their name.
void CDataToText(xmlNodePtr parent) {
  for (xmlNodePtr c = parent->children; c; c = c->next) {
    if (c->type == XML_CDATA_SECTION_NODE) {
      c->type = XML_TEXT_NODE;
      c->name = xmlStringText;
    } else if (c->type == XML_ELEMENT_NODE) {
      CDataToText(c);
    }
  }
}

// Frees the compiled stylesheet together with the document it was built from, once the template
// and its processors have let go of it.
struct TStylesheetDeleter {
  void operator()(xsltStylesheetPtr s) const { xsltFreeStylesheet(s); }
};
using TStylesheetRef = std::shared_ptr<xsltStylesheet>;

// One run's worth of state around a shared compiled stylesheet: input, parameters and output
// belong to the processor, so several processors of a template do not mix theirs.
class TXslProcessor : public IXSLProcessor {
public:
  explicit TXslProcessor(TStylesheetRef style) : FStyle(std::move(style)) {}
  void set_input(const std::shared_ptr<IXMLDOMNode>& input) override {
    if (!input) throw EXMLDOMError("The input of the processor must be a DOM node.");
    // Called for its exception alone, so that a foreign node is refused here and not later in
    // transform().
    Impl(input);
    FInput = input;
  }
  // The stream is borrowed and must live until the last transform() that uses it. Null sends the
  // result to output() again.
  void set_output(std::ostream* stream) override { FStream = stream; }
  std::string output() const override { return FOutput; }
  void addParameter(const std::string& name, const std::string& value) override { FParams.emplace_back(name, value); }

  // Runs the stylesheet and returns true, or throws. The result is built fully in memory first, so
  // a failed run writes nothing to the stream and leaves the previous output() in place.
  bool transform() override {
    if (!FInput) throw EXMLDOMError("The processor has no input.");
    const TXmlNode* in = Impl(FInput);
    // The source is the whole document of the input node. It is copied because libxslt may change
    // its source, for instance by stripping white space.
    xmlDocPtr source = xmlCopyDoc(in->Tree()->Doc, 1);
    if (!source) throw EXMLDOMError("Out of memory");
    TTransformRun run;
    TErrorScope scope(run.Sink);
    xsltTransformContextPtr ctxt = xsltNewTransformContext(FStyle.get(), source);
    if (!ctxt) {
      xmlFreeDoc(source);
      throw EXMLDOMError("Out of memory");
    }
    // RefuseAccess finds the run through this pointer, so it has to be set before the stylesheet
    // starts.
    ctxt->_private = &run;
    xsltSetCtxtSecurityPrefs(gSecurityPrefs, ctxt);
    xsltSetTransformErrorFunc(ctxt, &run.Sink, GenericHandler);
    // libxslt expects name, value, name, value and a closing null. The pointers are borrowed from
    // FParams, which does not change during the run.
    std::vector<const char*> params;
    for (const auto& [name, value] : FParams) {
      params.push_back(name.c_str());
      params.push_back(value.c_str());
    }
    params.push_back(nullptr);
    // Quoting makes the values plain strings: "a'b" arrives as those three characters and is not
    // evaluated as XPath.
    if (FParams.empty() || xsltQuoteUserParams(ctxt, params.data()) == 0) {
      xmlDocPtr result = xsltApplyStylesheetUser(FStyle.get(), source, nullptr, nullptr, nullptr, ctxt);
      // A result alone does not mean success: a stylesheet that ends itself through a terminating
      // message can leave one behind, and so can a run in which an access was refused.
      bool failed = !result || ctxt->state != XSLT_STATE_OK || !run.Refusal.empty();
      std::string text;
      if (!failed) {
        xmlChar* buffer = nullptr;
        int length = 0;
        // Serializes by the stylesheet's xsl:output rules. An empty result can leave the buffer
        // null, and text then stays empty.
        if (xsltSaveResultToString(&buffer, &length, result, FStyle.get()) != 0) failed = true;
        else if (buffer) text.assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
        xmlFree(buffer);
      }
      // The libxslt objects are freed before Fail, since the exception would skip this. Freeing a
      // null result does nothing.
      xmlFreeDoc(result);
      xsltFreeTransformContext(ctxt);
      xmlFreeDoc(source);
      if (failed) Fail(run);
      if (FStream) {
        FStream->write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!*FStream) throw EXMLDOMError("Error writing the transformation's output");
      } else {
        FOutput = std::move(text);
      }
      return true;
    }
    xsltFreeTransformContext(ctxt);
    xmlFreeDoc(source);
    // Reached when the parameters could not be set. Fail does not return, so no value is needed
    // after it.
    Fail(run);
  }

private:
  // A recorded refusal comes before the library's messages, as it names the address that was
  // refused.
  [[noreturn]] static void Fail(const TTransformRun& run) {
    std::string why = !run.Refusal.empty() ? run.Refusal : run.Sink.Text();
    throw EXMLDOMError(why.empty() ? std::string("The transformation failed.") : why);
  }

  TStylesheetRef FStyle;
  std::shared_ptr<IXMLDOMNode> FInput;
  std::ostream* FStream = nullptr;
  std::string FOutput;
  std::vector<std::pair<std::string, std::string>> FParams;
};

class TXslTemplate : public IXSLTemplate {
public:
  // Compiles the whole document that holds the given node. The members are set at the very end, so
  // a stylesheet that does not compile throws and leaves the earlier one in use.
  void putref_stylesheet(const std::shared_ptr<IXMLDOMNode>& stylesheet) override {
    if (!stylesheet) throw EXMLDOMError("The stylesheet must be a DOM node.");
    const TXmlNode* impl = Impl(stylesheet);
    EnsureXmlLibrary();
    // The compiler takes the document it is given: give it a copy.
    xmlDocPtr copy = xmlCopyDoc(impl->Tree()->Doc, 1);
    if (!copy) throw EXMLDOMError("Out of memory");
    CDataToText(reinterpret_cast<xmlNodePtr>(copy));
    TErrorSink sink;
    TErrorScope scope(sink);
    xsltStylesheetPtr style = xsltParseStylesheetDoc(copy);
    // On a null result the copy was not taken over and is freed here. In the branch below the
    // stylesheet owns it already, so freeing it as well would free it twice.
    if (!style) {
      xmlFreeDoc(copy);
      Fail(sink);
    }
    if (style->errors) {
      xsltFreeStylesheet(style);
      Fail(sink);
    }
    FStyle = TStylesheetRef(style, TStylesheetDeleter());
    FStylesheet = stylesheet;
  }
  std::shared_ptr<IXMLDOMNode> stylesheet() const override { return FStylesheet; }
  // The processor shares the compiled stylesheet, so it keeps working after the template receives
  // another one or is destroyed.
  std::shared_ptr<IXSLProcessor> createProcessor() override {
    if (!FStyle) throw EXMLDOMError("The stylesheet has not been set.");
    return std::make_shared<TXslProcessor>(FStyle);
  }

private:
  [[noreturn]] static void Fail(const TErrorSink& sink) {
    std::string why = sink.Text();
    throw EXMLDOMError(why.empty() ? std::string("The stylesheet is not valid.") : why);
  }
  TStylesheetRef FStyle;
  std::shared_ptr<IXMLDOMNode> FStylesheet;
};

// Common maker of the document classes below. The settings start with their defaults except for
// CompactText, which later loads by this document keep.
std::shared_ptr<IXMLDOMDocument2> NewDocument(bool compactText = false) {
  auto settings = std::make_shared<TXmlSettings>();
  settings->CompactText = compactText;
  return TXmlDocument::Adopt(NewTree(std::move(settings)));
}

} // namespace

// Keeps the raw node pointer and takes no share in the tree here, so the caller has to keep the
// document or a wrapper alive. A null node and a namespace declaration give an empty reference.
TXMLNodeRef::TXMLNodeRef(const std::shared_ptr<IXMLDOMNode>& node) {
  if (!node) return;
  const TXmlNode* impl = Impl(node);
  if (!impl->Ns()) FNode = impl->Node();
}

DOMNodeType TXMLNodeRef::Type() const { return FNode ? DomType(static_cast<xmlNodePtr>(FNode)->type) : NODE_INVALID; }

// Points into the node's own name without copying, so the view lasts as long as the node. An empty
// reference and kinds other than elements give an empty view.
std::string_view TXMLNodeRef::LocalName() const {
  auto n = static_cast<xmlNodePtr>(FNode);
  if (!n || n->type != XML_ELEMENT_NODE || !n->name) return {};
  return reinterpret_cast<const char*>(n->name);
}

std::string_view TXMLNodeRef::Prefix() const {
  auto n = static_cast<xmlNodePtr>(FNode);
  if (!n || n->type != XML_ELEMENT_NODE || !n->ns || !n->ns->prefix) return {};
  return reinterpret_cast<const char*>(n->ns->prefix);
}

// The view ends when the node's content is set again or its tree is freed. Elements give an empty
// view; their text is in their children.
std::string_view TXMLNodeRef::Content() const {
  auto n = static_cast<xmlNodePtr>(FNode);
  if (!n || !n->content) return {};
  switch (n->type) {
  case XML_TEXT_NODE:
  case XML_CDATA_SECTION_NODE:
  case XML_COMMENT_NODE:
  case XML_PI_NODE: return reinterpret_cast<const char*>(n->content);
  default: return {};
  }
}

// Follows the same rule as the wrappers, so an entity reference does not lead into its
// declaration.
TXMLNodeRef TXMLNodeRef::FirstChild() const {
  auto n = static_cast<xmlNodePtr>(FNode);
  return n && ShowsChildren(n->type) ? TXMLNodeRef(n->children) : TXMLNodeRef();
}

// In libxml2 an attribute's next pointer is the element's next attribute, which the DOM does not
// count as a sibling.
TXMLNodeRef TXMLNodeRef::NextSibling() const {
  auto n = static_cast<xmlNodePtr>(FNode);
  if (!n || n->type == XML_ATTRIBUTE_NODE) return {};
  return TXMLNodeRef(n->next);
}

std::shared_ptr<IXMLDOMDocument2> CoFreeThreadedDOMDocument60::Create() { return NewDocument(); }
// Short texts are stored inside their nodes here, which saves an allocation for each of them.
std::shared_ptr<IXMLDOMDocument2> CoFreeThreadedDOMDocument60::CreateForReading() { return NewDocument(true); }
std::shared_ptr<IXMLDOMDocument2> CoDOMDocument60::Create() { return NewDocument(); }
std::shared_ptr<IXSLTemplate> CoXSLTemplate60::Create() {
  // Done this early so that the library is ready even before a stylesheet is given.
  EnsureXmlLibrary();
  return std::make_shared<TXslTemplate>();
}

} // namespace Orvel
