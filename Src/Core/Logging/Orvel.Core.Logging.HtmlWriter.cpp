/*
 * Turns an exported build log in XML into the flat or tree HTML page, reading the file as parser
 * events instead of building a document in memory. Pump drives a handler over the whole file:
 * TSurvey first, which checks the shape and gathers counts and facts, then TPageWriter, which
 * writes through THtmlOut. A flat page with failed actions starts one more read from inside the
 * page writer, to list their names ahead of the rows. The survey and the page writer number lists
 * and actions in the same document order, and that shared index is how the writer finds a node's
 * facts. The output is opened only after the survey has accepted the file.
 */
#include "Core/Logging/Orvel.Core.Logging.HtmlWriter.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "Core/Logging/Orvel.Core.Logging.Transformer.h"
#include "Core/Utils/Orvel.Core.Resources.h"

namespace Orvel {

namespace {

// ---- The serializer -----------------------------------------------------------------------------
// libxml2's HTML output with formatting on (the stylesheets' indent="yes"): a line break after a
// block element's start tag when its first child is an element and more follow, before its end
// tag when its last child is an element and it has several, and after it when an element follows
// it, except inside elements whose name starts with "p" (p, pre). Inline elements (span, label,
// input, script) and elements HTML 4 does not know (details, summary) get none.

enum class TLayout { Block, Inline, Unknown };

// The defaults describe an ordinary block element, which is what InfoOf answers for a name it does
// not list.
struct TElementInfo {
  TLayout Layout = TLayout::Block;
  bool Void = false;         // no end tag ever
  bool OmitEmptyEnd = false; // no end tag when empty (li)
};

// An element newly used on the page must be added here if it is inline, void or unknown to HTML 4;
// otherwise it is treated as a block and gets line breaks around it.
TElementInfo InfoOf(std::string_view name) {
  if (name == "span" || name == "label" || name == "script") return {TLayout::Inline, false, false};
  if (name == "input") return {TLayout::Inline, true, false};
  if (name == "meta") return {TLayout::Block, true, false};
  if (name == "li") return {TLayout::Block, false, true};
  if (name == "details" || name == "summary") return {TLayout::Unknown, false, false};
  return {};
}

using TAttrs = std::initializer_list<std::pair<const char*, std::string>>;

// Text is collected in FBuf and written out in chunks, while FStack holds the open elements. Each
// Open needs its Close, and Finish comes once, after the last Close.
class THtmlOut {
public:
  explicit THtmlOut(std::ostream& out) : FOut(out) {}

  // Bypasses both the escaping and the child counting, so it suits only markup outside the root,
  // such as the doctype.
  void Raw(std::string_view text) { FBuf += text; }

  // `newlineAfterOpen` is given where the first child may be large; otherwise the first child is
  // held until the second one (or the end) decides.
  void Open(std::string_view name, TAttrs attrs = {}, std::optional<bool> newlineAfterOpen = std::nullopt) {
    // Has to come before the start tag is appended, because it may still put the parent's line
    // break or the break after the previous sibling into the buffer.
    ChildStarts(true);
    StartTag(name, attrs);
    TFrame f;
    f.Name = std::string(name);
    f.Info = InfoOf(name);
    bool mayBreak = f.Info.Layout == TLayout::Block && name[0] != 'p';
    if (!mayBreak) {
      f.Resolved = true;
    } else if (newlineAfterOpen) {
      // The caller must know the number of children in advance. In return nothing is held, so the
      // buffer can be flushed while the element is still open.
      if (*newlineAfterOpen) FBuf += '\n';
      f.Resolved = true;
    } else {
      // The offset just behind the start tag, where a break may be inserted later. One item gives
      // <ul><li>a</li></ul>; when a second li starts, the break goes in at this offset, and the
      // result is <ul>, a, b and </ul> on four lines.
      f.Hold = FBuf.size();
      ++FHolds;
    }
    FStack.push_back(std::move(f));
  }

  void Close() {
    TFrame& f = FStack.back();
    // Still undecided here means the element had no child, or a single element child, and neither
    // takes a break.
    if (!f.Resolved) Resolve(f, false);
    if (f.Children == 0) {
      if (!f.Info.OmitEmptyEnd) EndTag(f.Name);
    } else {
      if (f.Info.Layout == TLayout::Block && f.LastIsElement && f.Children >= 2 && f.Name[0] != 'p') FBuf += '\n';
      EndTag(f.Name);
    }
    // Copied because pop_back destroys the frame that f refers to. The pop must come before
    // AfterElement, which marks the frame on top, by then the parent.
    TElementInfo info = f.Info;
    FStack.pop_back();
    AfterElement(info);
    MaybeFlush();
  }

  // Pushes no frame, so no Close may follow it.
  void Void(std::string_view name, TAttrs attrs) {
    ChildStarts(true);
    StartTag(name, attrs);
    AfterElement(InfoOf(name));
  }

  // A text node; none for an empty text.
  void Text(std::string_view text) {
    // Returning before ChildStarts keeps an empty text from counting as a child, which would
    // change the line breaks around it.
    if (text.empty()) return;
    ChildStarts(false);
    // HTML does not decode character references inside script and style, so escaping there would
    // alter the code.
    bool raw = !FStack.empty() && (FStack.back().Name == "script" || FStack.back().Name == "style");
    if (raw) {
      FBuf += text;
    } else {
      // Going byte by byte is fine for UTF-8, since the bytes of a multi-byte character never
      // equal these ASCII characters.
      for (char c : text) {
        switch (c) {
        case '&': FBuf += "&amp;"; break;
        case '<': FBuf += "&lt;"; break;
        case '>': FBuf += "&gt;"; break;
        default: FBuf += c;
        }
      }
    }
    MaybeFlush();
  }

  void Element(std::string_view name, TAttrs attrs, std::string_view text) {
    Open(name, attrs);
    Text(text);
    Close();
  }

  // Writes whatever is left, whatever its size. All elements must be closed by now, since a break
  // still undecided could no longer be inserted.
  void Finish() {
    FBuf += '\n'; // the document's own line break after its root
    FOut.write(FBuf.data(), static_cast<std::streamsize>(FBuf.size()));
    FBuf.clear();
  }

private:
  struct TFrame {
    std::string Name;
    TElementInfo Info;
    // Counts texts as well as elements; the break rules only ask for none, the first, or at least
    // two.
    int Children = 0;
    bool LastIsElement = false;
    // The break owed after a block child. It is written only if an element follows; a text, or the
    // parent's end, drops it.
    bool PendingNewline = false;
    bool Resolved = false;
    // An offset into FBuf, meaningful only while Resolved is false.
    size_t Hold = 0;
  };

  void StartTag(std::string_view name, TAttrs attrs) {
    FBuf += '<';
    FBuf += name;
    for (const auto& [n, v] : attrs) {
      FBuf += ' ';
      FBuf += n;
      FBuf += "=\"";
      // Besides the characters escaped in texts, the double quote must be escaped here because it
      // delimits the value.
      for (char c : v) {
        switch (c) {
        case '&': FBuf += "&amp;"; break;
        case '<': FBuf += "&lt;"; break;
        case '>': FBuf += "&gt;"; break;
        case '"': FBuf += "&quot;"; break;
        default: FBuf += c;
        }
      }
      FBuf += '"';
    }
    FBuf += '>';
  }
  void EndTag(const std::string& name) {
    FBuf += "</";
    FBuf += name;
    FBuf += '>';
  }
  // Call it once for each held frame, as it also lowers FHolds. The insertion shifts only what
  // lies behind the offset: frames further down the stack have smaller offsets, and those above
  // are already closed, so no other Hold goes stale.
  void Resolve(TFrame& f, bool newline) {
    if (newline) FBuf.insert(f.Hold, 1, '\n');
    f.Resolved = true;
    --FHolds;
  }
  // Tells the innermost open element that a child is about to be written, so it must be called
  // before anything of that child is in the buffer. At the top level there is no parent and
  // nothing happens.
  void ChildStarts(bool isElement) {
    if (FStack.empty()) return;
    TFrame& f = FStack.back();
    ++f.Children;
    // A held frame's first child was an element: a text first means no break, a second child one.
    if (!f.Resolved && f.Children == 1 && !isElement) Resolve(f, false);
    else if (!f.Resolved && f.Children == 2) Resolve(f, true);
    if (f.PendingNewline && isElement) FBuf += '\n';
    f.PendingNewline = false;
    f.LastIsElement = isElement;
  }
  // Takes the info of the element that just ended, while the top of the stack is already its
  // parent.
  void AfterElement(const TElementInfo& info) {
    if (FStack.empty() || info.Layout != TLayout::Block || FStack.back().Name[0] == 'p') return;
    FStack.back().PendingNewline = true;
  }
  // Writes at 65536 bytes or more, but only when no frame is held: Hold offsets count from the
  // start of FBuf and would be wrong after a clear. An undecided element around many rows would
  // therefore keep them all in memory.
  void MaybeFlush() {
    if (FHolds != 0 || FBuf.size() < (1u << 16)) return;
    FOut.write(FBuf.data(), static_cast<std::streamsize>(FBuf.size()));
    FBuf.clear();
  }

  std::ostream& FOut;
  std::string FBuf;
  std::vector<TFrame> FStack;
  // The number of frames on the stack whose Resolved is false; Open raises it and Resolve lowers
  // it.
  int FHolds = 0;
};

// ---- The XML, read as a stream ------------------------------------------------------------------

struct TXmlNodeView {
  // Points into the parser's own memory, so a view is valid only during the Start call that
  // receives it; handlers copy what they need later.
  std::string_view Tag;
  const xmlChar** Attrs; // SAX2's five pointers per attribute
  int AttrCount;
  std::string_view Name() const { return Tag; }
  std::optional<std::string> Attr(const char* name) const {
    for (int i = 0; i < AttrCount; ++i) {
      const xmlChar** a = Attrs + 5 * i;
      // The second pointer is the prefix, and prefixed attributes are passed over. The fourth and
      // fifth are the start and end of the value, which is not null-terminated.
      if (a[1] || std::strcmp(reinterpret_cast<const char*>(a[0]), name) != 0) continue;
      // Without a DTD the parser hands an ampersand over as its character reference.
      std::string_view raw(reinterpret_cast<const char*>(a[3]), static_cast<size_t>(a[4] - a[3]));
      std::string value;
      value.reserve(raw.size());
      // The ampersand itself is copied and the four characters after it are skipped, so "a&#38;b"
      // becomes "a&b".
      for (size_t p = 0; p < raw.size(); ++p) {
        value += raw[p];
        if (raw.compare(p, 5, "&#38;") == 0) p += 4;
      }
      return value;
    }
    // A missing attribute stays distinct from an empty one, which matters for the optional time
    // stamps.
    return std::nullopt;
  }
  std::string AttrOr(const char* name) const { return Attr(name).value_or(std::string()); }
};

bool IsBlankText(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Feeds the elements and texts of the file to `h` (Start, End, Text; Start answers false to stop
// as not readable here). The file goes through the parser the stylesheet run loads it with, as
// events, so the texts are the ones that run sees (it keeps a lone CR in a CDATA section, for
// one); like its loader, text nodes that are only blanks are left out, and CDATA sections count
// as text.
template <class H>
bool Pump(const std::string& file, H& h) {
  struct TState {
    H& Handler;
    xmlParserCtxtPtr Ctxt = nullptr;
    // The parser may deliver one text in several pieces. They are joined here, and each event that
    // ends a text node must flush them before it does anything else.
    std::string Pending; // the character data of the text node being read
    bool Refused = false;
    void FlushText() {
      // Blankness is judged on the whole node, not on each piece; otherwise a piece holding just
      // the space between two words would be lost.
      if (!Pending.empty() && !IsBlankText(Pending)) Handler.Text(Pending);
      Pending.clear();
    }
    void Refuse() {
      Refused = true;
      xmlStopParser(Ctxt);
    }
  } state{h, nullptr, {}, false};
  xmlSAXHandler sax;
  // The parser skips an event whose callback is null, so zeroing leaves only the events assigned
  // below.
  std::memset(&sax, 0, sizeof sax);
  // Without this mark libxml2 would not use the namespace-aware element callbacks.
  sax.initialized = XML_SAX2_MAGIC;
  // The callbacks capture nothing so that they convert to C function pointers; their state arrives
  // through ctx, which is the userData set below.
  sax.startElementNs = [](void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar*, int, const xmlChar**,
                          int attributeCount, int, const xmlChar** attributes) {
    auto* st = static_cast<TState*>(ctx);
    if (st->Refused) return;
    st->FlushText();
    if (prefix) return st->Refuse();
    TXmlNodeView view{reinterpret_cast<const char*>(localname), attributes, attributeCount};
    if (!st->Handler.Start(view)) st->Refuse();
  };
  sax.endElementNs = [](void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* st = static_cast<TState*>(ctx);
    // A refused Start has pushed no frame, so passing this End on would pop a frame belonging to
    // another element, or pop from an empty stack.
    if (st->Refused) return;
    st->FlushText();
    st->Handler.End();
  };
  sax.characters = [](void* ctx, const xmlChar* text, int length) {
    auto* st = static_cast<TState*>(ctx);
    st->Pending.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
  };
  // Blanks are collected like other text, and FlushText decides whether the node is dropped.
  sax.ignorableWhitespace = sax.characters;
  sax.cdataBlock = [](void* ctx, const xmlChar* text, int length) {
    auto* st = static_cast<TState*>(ctx);
    if (st->Refused) return;
    // The text before the section is a node of its own and must reach the handler first. The
    // section itself is handed over even if it is blank.
    st->FlushText();
    st->Handler.Text(std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(length)));
  };
  sax.comment = [](void* ctx, const xmlChar*) { static_cast<TState*>(ctx)->FlushText(); };
  sax.processingInstruction = [](void* ctx, const xmlChar*, const xmlChar*) { static_cast<TState*>(ctx)->FlushText(); };
  // A document with a DTD of its own (entities, default attributes) is left to the stylesheet run.
  sax.internalSubset = [](void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    static_cast<TState*>(ctx)->Refuse();
  };
  sax.reference = [](void* ctx, const xmlChar*) { static_cast<TState*>(ctx)->Refuse(); };

  xmlParserCtxtPtr ctxt = xmlCreateFileParserCtxt(file.c_str());
  // No context is made when the file cannot be opened.
  if (!ctxt) return false;
  // The parser's own handler is put back before the context is freed, because xmlFreeParserCtxt
  // frees whatever handler is set, and sax lives on the stack.
  xmlSAXHandlerPtr own = ctxt->sax;
  ctxt->sax = &sax;
  ctxt->userData = &state;
  state.Ctxt = ctxt;
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET);
  xmlParseDocument(ctxt);
  // Well-formedness is known only at the end, when the handler has already acted on the events.
  // That is why a complete survey comes before any output.
  bool ok = ctxt->wellFormed && !state.Refused;
  ctxt->sax = own;
  xmlFreeParserCtxt(ctxt);
  return ok;
}

bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// Leading zeros are refused ("0" and "12" pass, "07" does not), so comparing a status as text
// agrees with comparing it as a number. The failed list matches the text "6" while the survey
// counts the number 6.
bool IsNumber(std::string_view s) { return IsDigits(s) && (s.size() == 1 || s[0] != '0'); }
// An absent stamp passes. A present one must have exactly 14 digits, which the fixed offsets in
// DateTimeText and DurationText rely on.
bool IsStamp(const std::optional<std::string>& s) { return !s || (s->size() == 14 && IsDigits(*s)); }

// The stylesheets' "datetime" and "duration" templates over a 14-digit yyyymmddhhnnss value.
std::string DateTimeText(std::string_view v) {
  std::string r;
  r.append(v.substr(0, 4)).append("-").append(v.substr(4, 2)).append("-").append(v.substr(6, 2)).append(" ");
  r.append(v.substr(8, 2)).append(":").append(v.substr(10, 2)).append(":").append(v.substr(12, 2));
  return r;
}
// A run time is written as a date counted from 30 December 1899, day zero. 18991230013000 gives
// 01:30:00; 18991231013000 is one day further on, so 24 is added to the hours and it gives
// 25:30:00.
std::string DurationText(std::string_view v) {
  auto number = [&](size_t at) { return (v[at] - '0') * 10 + (v[at + 1] - '0'); };
  int days = number(6) - 30 + (number(4) - 12) * 31;
  std::string r;
  if (v.compare(0, 8, "18991230") == 0 || days < 0) {
    r.append(v.substr(8, 2));
  } else {
    char hours[16];
    std::snprintf(hours, sizeof hours, "%02d", number(8) + 24 * days); // format-number(…, '00')
    r.append(hours);
  }
  r.append(":").append(v.substr(10, 2)).append(":").append(v.substr(12, 2));
  return r;
}

enum class TNode { Log, List, Action, Group, Message };

// An unknown name makes the survey refuse the file, which lets the page writer use the result
// without testing it.
std::optional<TNode> NodeOf(std::string_view name) {
  if (name == "kw6log") return TNode::Log;
  if (name == "actionlist") return TNode::List;
  if (name == "action") return TNode::Action;
  if (name == "messagegroup") return TNode::Group;
  if (name == "message") return TNode::Message;
  return std::nullopt;
}

// What a list or action holds, found by the first read: whether an action below it failed (status
// 6 or 7, what "errors only" keeps) and whether one below it has status 6 (opens a tree entry).
constexpr uint8_t kHoldsFailure = 1, kHoldsError = 2;

// One byte per list and action, kept in a temporary file through one page in memory: the first
// read sets them as lists and actions end (mostly in rising order), the page reads them in order.
class TFactsFile {
public:
  // The system removes a tmpfile by itself when it is closed.
  TFactsFile() : FFile(std::tmpfile()) {
    if (!FFile) throw ExportIOException("Unable to create a temporary file for the HTML export");
  }
  ~TFactsFile() { std::fclose(FFile); }
  // A copy would close the same FILE a second time.
  TFactsFile(const TFactsFile&) = delete;
  TFactsFile& operator=(const TFactsFile&) = delete;

  // Only hands out the next index and writes nothing; a byte that was never set reads as 0.
  size_t Add() { return FCount++; }
  void Set(size_t index, uint8_t value) {
    // Page must run before the flag is raised, because switching pages clears FDirty and the
    // change would then never be written back.
    Page(index)[index % kPage] = static_cast<char>(value);
    FDirty = true;
  }
  uint8_t Get(size_t index) { return static_cast<uint8_t>(Page(index)[index % kPage]); }

private:
  static constexpr size_t kPage = 4096;
  // Index 5000, for example, lies in page 1 at offset 904. The returned pointer is good only until
  // a call asks for another page.
  char* Page(size_t index) {
    size_t page = index / kPage;
    if (page != FPage) {
      if (FDirty && ::pwrite(fileno(FFile), FBuffer.data(), kPage, static_cast<off_t>(FPage * kPage)) < 0)
        throw ExportIOException("Unable to write the temporary file of the HTML export");
      FDirty = false;
      // A read at or beyond the end of the file returns fewer bytes than asked for; without the
      // zeros the rest would keep values of the previous page.
      std::fill(FBuffer.begin(), FBuffer.end(), 0);
      if (::pread(fileno(FFile), FBuffer.data(), kPage, static_cast<off_t>(page * kPage)) < 0)
        throw ExportIOException("Unable to read the temporary file of the HTML export");
      FPage = page;
    }
    return FBuffer.data();
  }

  std::FILE* FFile;
  // Starts as an all-zero page 0, matching FPage, so the first access needs no read.
  std::vector<char> FBuffer = std::vector<char>(kPage, 0);
  size_t FPage = 0;
  size_t FCount = 0;
  bool FDirty = false;
};

// Filled from a kw6log root only. EndTime is optional because its absence is shown as a build that
// did not finish.
struct TRootFacts {
  std::string ProjectName, FileName, ComputerName, IPAddress, StartTime, ElapsedTime, Result;
  std::optional<std::string> EndTime;
};

// The first read: checks that the document has the exporter's shape and gathers what the page
// needs before the rows: the summary counts and the facts of every list and action.
class TSurvey {
public:
  explicit TSurvey(bool errorsOnly) : FErrorsOnly(errorsOnly) {}

  // Whatever passes here must be something TPageWriter can place, since the writer repeats none of
  // these checks.
  bool Start(const TXmlNodeView& n) {
    auto node = NodeOf(n.Name());
    if (!node) return false;
    if (FStack.empty()) {
      if (*node == TNode::Group || *node == TNode::Message) return false;
      HasLogRoot = *node == TNode::Log;
    } else {
      TFrame& parent = FStack.back();
      switch (parent.Node) {
      case TNode::Log:
      case TNode::List:
        if (*node != TNode::List && *node != TNode::Action) return false;
        break;
      case TNode::Action:
        if (*node == TNode::Log) return false;
        // Output comes before the nested actions, as the exporter writes it.
        if (*node == TNode::Group || *node == TNode::Message) {
          // The flat style closes an action's row when its first nested list or action starts, so
          // later output would have no cell to go into.
          if (parent.SawChildAction) return false;
        } else {
          parent.SawChildAction = true;
        }
        break;
      case TNode::Group:
        if (*node != TNode::Group && *node != TNode::Message) return false;
        break;
      case TNode::Message: return false;
      }
    }
    TFrame f;
    f.Node = *node;
    switch (*node) {
    case TNode::Log:
      Root.ProjectName = n.AttrOr("projectname");
      Root.FileName = n.AttrOr("filename");
      Root.ComputerName = n.AttrOr("computerName");
      Root.IPAddress = n.AttrOr("ipAddress");
      Root.ElapsedTime = n.AttrOr("elapsedtime");
      Root.Result = n.AttrOr("result");
      Root.EndTime = n.Attr("endtime");
      if (auto start = n.Attr("starttime")) Root.StartTime = *start;
      else return false;
      if (!IsStamp(Root.StartTime) || !IsStamp(Root.EndTime)) return false;
      break;
    case TNode::Action: {
      std::string status = n.AttrOr("status");
      // At most nine digits keeps std::stoi within int: 999999999 still fits.
      if (!IsNumber(status) || status.size() > 9) return false;
      if (!IsStamp(n.Attr("starttime")) || !IsStamp(n.Attr("endtime")) || !IsStamp(n.Attr("runtime"))) return false;
      f.Status = std::stoi(status);
      // The counts appear only in the summary, which is written only for a kw6log root.
      if (HasLogRoot) Count(f.Status);
      [[fallthrough]];
    }
    case TNode::List:
      // Indexes follow the order of the start tags, lists and actions together;
      // TPageWriter::FIndex must advance in exactly the same way.
      f.Index = Facts.Add();
      break;
    case TNode::Message:
      if (!IsNumber(n.AttrOr("status"))) return false;
      break;
    case TNode::Group: break;
    }
    FStack.push_back(f);
    return true;
  }

  // Folds a finished node into its parent. The stored facts cover only what lies below a node,
  // while its own status goes to the parent: an action with status 6 inside one with status 1 gets
  // 0 itself, and the outer one gets both flags.
  void End() {
    TFrame f = FStack.back();
    FStack.pop_back();
    if (f.Node != TNode::List && f.Node != TNode::Action && f.Node != TNode::Log) return;
    const bool failed = f.Node == TNode::Action && (f.Status == 6 || f.Status == 7);
    const bool error = f.Node == TNode::Action && f.Status == 6;
    int contributed = 0; // the nodes it puts into its parent's container on the page
    if (f.Node == TNode::List) {
      Facts.Set(f.Index, static_cast<uint8_t>((f.Failure ? kHoldsFailure : 0) | (f.Error ? kHoldsError : 0)));
      bool shown = !FErrorsOnly || f.Failure;
      contributed = shown ? 1 : 0;
      if (shown) ++Rows;
    } else if (f.Node == TNode::Action) {
      Facts.Set(f.Index, static_cast<uint8_t>((f.Failure ? kHoldsFailure : 0) | (f.Error ? kHoldsError : 0)));
      bool shown = !FErrorsOnly || failed;
      // An action left out by "errors only" opens no element, so the entries below it land in the
      // container around it and count there. A list left out holds no failure and contributes
      // nothing.
      contributed = shown ? 1 : f.Contributed;
      if (shown) ++Rows;
    } else {
      contributed = f.Contributed;
    }
    if (FStack.empty()) {
      TopNodes = f.Node == TNode::Log ? f.Contributed : contributed;
      return;
    }
    TFrame& parent = FStack.back();
    parent.Failure = parent.Failure || f.Failure || failed;
    parent.Error = parent.Error || f.Error || error;
    // Capped at two because the line breaks only depend on whether there are at least two.
    parent.Contributed = std::min(2, parent.Contributed + contributed);
  }

  void Text(std::string_view) {}

  bool HasLogRoot = false;
  TRootFacts Root;
  TFactsFile Facts;
  int Actions = 0, Completed = 0, Errors = 0, Ignored = 0, Skipped = 0;
  int64_t Rows = 0;  // flat: the rows of the table
  int TopNodes = 0; // tree: the entries at the top (counted to two)

private:
  struct TFrame {
    TNode Node = TNode::Log;
    size_t Index = 0;
    int Status = 0;
    bool SawChildAction = false, Failure = false, Error = false;
    int Contributed = 0;
  };
  // Each action falls into exactly one of the four groups, so they add up to Actions; any status
  // not named here counts as completed.
  void Count(int status) {
    ++Actions;
    if (status == 6) ++Errors;
    else if (status == 7) ++Ignored;
    else if (status == 4 || status == 9) ++Skipped;
    else ++Completed;
  }

  bool FErrorsOnly;
  std::vector<TFrame> FStack;
};

// The stylesheet's parameters as it sees them.
class TParams {
public:
  // Keeps a reference, so the caller's map must outlive this object.
  explicit TParams(const std::map<std::string, std::string>& given) : FGiven(given) {}
  std::string Get(const std::string& name) const {
    auto it = FGiven.find(name);
    if (it != FGiven.end()) return it->second;
    static const std::map<std::string, std::string> defaults = {
        {"ErrorsOnly", "0"},         {"IncludeOutput", "1"},          {"IncludeActionRunTime", "1"},
        {"IncludeActionStartTime", "0"}, {"IncludeActionEndTime", "0"}, {"IncludeActionType", "0"},
        {"IncludeHeading", "1"},     {"IncludeSummary", "1"},         {"LineNumbers", "1"},
        {"IncludeSearch", "1"},      {"Theme", "Light"}};
    // A name that is neither given nor in the defaults throws std::out_of_range, so a new
    // parameter needs its default here.
    return defaults.at(name);
  }
  // Only the exact text "1" switches an option on; "true" leaves it off.
  bool On(const std::string& name) const { return Get(name) == "1"; }

private:
  const std::map<std::string, std::string>& FGiven;
};

// The text of the first `tag` element of the stylesheet (the style sheet and the search script),
// with the stylesheet's character references undone.
std::string StylesheetText(std::string_view xsl, const char* tag) {
  // Matches the tag only when it is written without attributes. If either tag is not found the
  // result is empty, and Text then writes nothing.
  std::string open = std::string("<") + tag + ">", close = std::string("</") + tag + ">";
  size_t a = xsl.find(open);
  size_t b = a == std::string_view::npos ? a : xsl.find(close, a);
  if (b == std::string_view::npos) return {};
  std::string text(xsl.substr(a + open.size(), b - a - open.size()));
  std::string out;
  // One pass from left to right, so an undone ampersand is not read again: "&amp;lt;" becomes
  // "&lt;", not "<".
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (text.compare(i, 4, "&lt;") == 0) { out += '<'; i += 3; continue; }
      if (text.compare(i, 4, "&gt;") == 0) { out += '>'; i += 3; continue; }
      if (text.compare(i, 5, "&amp;") == 0) { out += '&'; i += 4; continue; }
    }
    out += text[i];
  }
  return out;
}

// The second read, flat style with a summary: the failed actions' list items.
class TFailedNames {
public:
  explicit TFailedNames(THtmlOut& out) : FOut(out) {}
  bool Start(const TXmlNodeView& n) {
    if (n.Name() == "action" && n.AttrOr("status") == "6") FOut.Element("li", {{"class", "failed"}}, n.AttrOr("name"));
    return true;
  }
  void End() {}
  void Text(std::string_view) {}

private:
  THtmlOut& FOut;
};

// The last read: the page itself.
class TPageWriter {
public:
  // The output, survey, parameters, file name and stylesheet are held by reference or view and
  // must outlive the writer.
  TPageWriter(THtmlOut& out, TSurvey& survey, const TParams& params, bool tree, const std::string& xmlFile,
              std::string_view stylesheet)
      : FOut(out), FSurvey(survey), FP(params), FTree(tree), FXmlFile(xmlFile), FStylesheet(stylesheet),
        FErrorsOnly(params.On("ErrorsOnly")), FOutput(params.On("IncludeOutput")),
        FLineNumbers(params.On("LineNumbers")) {}

  bool Start(const TXmlNodeView& n) {
    TNode node = *NodeOf(n.Name());
    if (FStack.empty()) StartPage(node);
    // A nested list or action ends its parent's head: its output and, flat, its row.
    if ((node == TNode::List || node == TNode::Action) && !FStack.empty() && FStack.back().Node == TNode::Action &&
        !FStack.back().Skipped)
      FinishActionHead(FStack.back());
    TFrame f;
    f.Node = node;
    // Everything below a skipped node is skipped too, yet still gets a frame so that each End
    // finds its own.
    f.Skipped = !FStack.empty() && FStack.back().Skipped;
    if (!f.Skipped) {
      switch (node) {
      case TNode::Log: break;
      case TNode::List: f.Skipped = !StartList(n); break;
      // An action that is not shown leaves Skipped false, because failed actions below it must
      // still be visited; only its Shown flag is off.
      case TNode::Action: StartAction(n, f); break;
      case TNode::Group:
      case TNode::Message: f.Skipped = !FOutput || !StartOutput(n, node); break;
      }
    }
    // Advances for skipped nodes as well, or the index would drift from the survey's. It comes
    // after StartList and StartAction, which read the facts at the current value.
    if (node == TNode::List || node == TNode::Action) ++FIndex;
    FStack.push_back(std::move(f));
    return true;
  }

  void End() {
    TFrame f = std::move(FStack.back());
    FStack.pop_back();
    if (!f.Skipped) {
      switch (f.Node) {
      case TNode::Log: break;
      case TNode::List:
        if (FTree) FOut.Close();
        break;
      case TNode::Action:
        // Does nothing if a nested list or action has already finished the head.
        FinishActionHead(f);
        if (f.Shown && FTree) FOut.Close();
        break;
      case TNode::Group: FOut.Close(); break;
      case TNode::Message:
        // Writes what follows the last line feed: "a" and "b" with a line feed between them give
        // two lines, and an empty message gives one empty line.
        Line(f);
        FOut.Close();
        break;
      }
    }
    if (FStack.empty()) EndPage(f.Node);
  }

  // Text outside a message is dropped. A message may arrive in several calls, for instance as text
  // and CDATA, so an unfinished line stays in the frame between them.
  void Text(std::string_view text) {
    if (FStack.empty() || FStack.back().Node != TNode::Message || FStack.back().Skipped) return;
    TFrame& f = FStack.back();
    // The message's text without CR, one line per LF.
    for (char c : text) {
      if (c == '\r') continue;
      if (c == '\n') Line(f);
      else f.Line += c;
    }
  }

private:
  struct TFrame {
    TNode Node = TNode::Log;
    bool Skipped = false;
    // Actions: shown as a row or entry; its row or entry head still open; its output opened.
    bool Shown = false, HeadOpen = false, OutputOpen = false;
    // Copied in StartAction because the flat cells are written after the output, when the
    // attributes are no longer available.
    std::string StatusText, ActionType;
    std::optional<std::string> StartTime, EndTime, RunTime;
    // Messages: the line being gathered and its number.
    std::string Line;
    int LineNumber = 0;
  };

  std::string Theme() const { return FP.Get("Theme") == "Dark" ? "dark" : "light"; }
  // Adds the optional columns that are on to Action and Status. With the defaults only the run
  // time is on, which gives "3".
  std::string Columns() const {
    int n = 1 + FP.On("IncludeActionType") + FP.On("IncludeActionStartTime") + FP.On("IncludeActionEndTime") +
            FP.On("IncludeActionRunTime");
    return std::to_string(n + 1);
  }
  // Counts the actions around the current one, whose frame is not pushed yet, and includes those
  // not shown. A top action is thus indented by 1em and one inside it by 2em.
  int ActionDepth() const {
    return static_cast<int>(std::count_if(FStack.begin(), FStack.end(), [](const TFrame& f) { return f.Node == TNode::Action; }));
  }

  void StartPage(TNode root) {
    const bool log = root == TNode::Log;
    const TRootFacts& r = FSurvey.Root;
    FOut.Raw("<!DOCTYPE html>\n");
    FOut.Open("html");
    FOut.Open("head");
    FOut.Void("meta", {{"http-equiv", "Content-Type"}, {"content", "text/html; charset=UTF-8"}});
    FOut.Void("meta", {{"charset", "UTF-8"}});
    FOut.Open("title");
    FOut.Text("Build log ");
    if (log) FOut.Text(r.ProjectName);
    FOut.Close();
    FOut.Open("style");
    FOut.Text(StylesheetText(FStylesheet, "style"));
    FOut.Close();
    FOut.Close();
    const bool heading = log && FP.On("IncludeHeading"), summary = log && FP.On("IncludeSummary"),
               search = log && FP.On("IncludeSearch");
    // Body, tree and table stay open for almost the whole page, so their breaks are decided here
    // from the survey; a held break would stop all flushing. A heading, summary or search means
    // body has a second child, the table or tree. In a tree without a kw6log root the entries lie
    // directly in body.
    bool bodyBreak = heading || summary || search;
    if (FTree && !log) bodyBreak = FSurvey.TopNodes >= 2;
    FOut.Open("body", {{"class", Theme()}}, bodyBreak);
    if (heading) Heading();
    if (summary) Summary();
    if (search) Search();
    if (FTree) {
      if (log) FOut.Open("div", {{"class", "tree"}}, FSurvey.TopNodes >= 2);
      return;
    }
    // The header row is written only for a kw6log root, so one more row makes two children there,
    // while two rows are needed without it.
    FOut.Open("table", {{"class", "log"}}, log ? FSurvey.Rows >= 1 : FSurvey.Rows >= 2);
    if (!log) return;
    FOut.Open("tr", {}, true);
    FOut.Element("th", {}, "Action");
    FOut.Element("th", {}, "Status");
    if (FP.On("IncludeActionType")) FOut.Element("th", {}, "Type");
    if (FP.On("IncludeActionStartTime")) FOut.Element("th", {}, "Start");
    if (FP.On("IncludeActionEndTime")) FOut.Element("th", {}, "End");
    if (FP.On("IncludeActionRunTime")) FOut.Element("th", {}, "Run time");
    FOut.Close();
  }

  // Closes what StartPage left open. A tree without a kw6log root had no container of its own.
  void EndPage(TNode root) {
    if (!FTree || root == TNode::Log) FOut.Close(); // the table or the tree
    FOut.Close();                                   // body
    FOut.Close();                                   // html
    FOut.Finish();
  }

  void Heading() {
    const TRootFacts& r = FSurvey.Root;
    FOut.Element("h1", {{"class", "heading"}}, r.ProjectName);
    // Shared by both styles; every value other than "1" counts as failed.
    auto result = [&] {
      if (r.Result == "1") FOut.Text("Build succeeded");
      else FOut.Element("span", {{"class", "failed"}}, "Build failed");
    };
    if (FTree) {
      FOut.Open("p", {{"class", "info"}});
      FOut.Text(r.FileName);
      FOut.Text(" on ");
      FOut.Text(r.ComputerName);
      FOut.Text(" (");
      FOut.Text(r.IPAddress);
      FOut.Text("),\n        started ");
      FOut.Text(DateTimeText(r.StartTime));
      FOut.Text(",\n        elapsed ");
      FOut.Text(r.ElapsedTime);
      FOut.Text(":\n        ");
      result();
      FOut.Close();
      return;
    }
    // The value is passed as a callable because a cell may mix several texts and elements.
    auto row = [&](const char* label, auto&& value) {
      FOut.Open("tr");
      FOut.Element("td", {}, label);
      FOut.Open("td");
      value();
      FOut.Close();
      FOut.Close();
    };
    FOut.Open("table", {{"class", "info"}});
    row("Project", [&] { FOut.Text(r.FileName); });
    row("Computer", [&] {
      FOut.Text(r.ComputerName);
      FOut.Text(" (");
      FOut.Text(r.IPAddress);
      FOut.Text(")");
    });
    row("Started", [&] { FOut.Text(DateTimeText(r.StartTime)); });
    row("Finished", [&] { FOut.Text(r.EndTime ? DateTimeText(*r.EndTime) : "unknown: the build did not finish"); });
    row("Elapsed", [&] { FOut.Text(r.ElapsedTime); });
    row("Result", result);
    FOut.Close();
  }

  void Summary() {
    const TSurvey& s = FSurvey;
    FOut.Open("div", {{"class", "summary"}});
    FOut.Element("h2", {}, "Summary");
    FOut.Open("p");
    FOut.Text("Actions: ");
    FOut.Text(std::to_string(s.Actions));
    if (!FTree) {
      FOut.Text(",\n          completed: ");
      FOut.Text(std::to_string(s.Completed));
    }
    FOut.Text(",\n          failed: ");
    FOut.Text(std::to_string(s.Errors));
    FOut.Text(",\n          errors ignored: ");
    FOut.Text(std::to_string(s.Ignored));
    FOut.Text(",\n          skipped: ");
    FOut.Text(std::to_string(s.Skipped));
    FOut.Close();
    if (!FTree && s.Errors > 0) {
      FOut.Element("p", {}, "Failed actions:");
      FOut.Open("ul", {{"class", "failedlist"}}, s.Errors >= 2);
      TFailedNames names(FOut);
      // Runs a complete second parse with its own context while the outer read is still in its
      // first Start call. This way the names can precede the rows without being kept in memory.
      Pump(FXmlFile, names);
      FOut.Close();
    }
    FOut.Close();
  }

  void Search() {
    FOut.Open("div", {{"class", "search"}});
    FOut.Open("label");
    FOut.Text("Search: ");
    FOut.Void("input", {{"type", "text"}, {"id", "kwsearch"}, {"oninput", "kwFilter(this.value)"}});
    FOut.Close();
    FOut.Close();
    FOut.Open("script");
    FOut.Text(StylesheetText(FStylesheet, "script"));
    FOut.Close();
  }

  // False when "errors only" leaves the list out, with all it holds.
  bool StartList(const TXmlNodeView& n) {
    // FIndex still belongs to this list, as it advances only after this call.
    if (FErrorsOnly && !(FSurvey.Facts.Get(FIndex) & kHoldsFailure)) return false;
    std::string name = n.AttrOr("name");
    bool failed = n.AttrOr("result") == "0";
    if (FTree) {
      FOut.Open("details", {{"open", "open"}, {"class", "list"}, {"data-search", "1"}});
      FOut.Open("summary");
    } else {
      FOut.Open("tr", {{"class", "list"}, {"data-search", "1"}});
      FOut.Open("td", {{"colspan", Columns()}});
    }
    FOut.Text("Action list: ");
    FOut.Text(name);
    if (failed) FOut.Element("span", {{"class", "failed"}}, " (failed)");
    // Ends the cell or the summary. In the tree the details element stays open for the list's
    // actions until End.
    FOut.Close();
    if (!FTree) FOut.Close(); // a flat list row holds nothing more
    return true;
  }

  void StartAction(const TXmlNodeView& n, TFrame& f) {
    // The survey has already checked the digits and their number, so the conversion cannot throw
    // on the same file.
    const int status = std::stoi(n.AttrOr("status"));
    const bool failed = status == 6 || status == 7;
    f.Shown = !FErrorsOnly || failed;
    if (!f.Shown) return;
    const std::string statusClass = "action status-" + n.AttrOr("status");
    f.StatusText = n.AttrOr("statusText");
    f.StartTime = n.Attr("starttime");
    f.EndTime = n.Attr("endtime");
    f.RunTime = n.Attr("runtime");
    f.ActionType = n.AttrOr("actiontype");
    f.HeadOpen = true;
    if (FTree) {
      // An entry starts open if it failed itself, with status 6 or 7, or if something below it has
      // status 6. An ignored error (7) further down does not open it.
      if (failed || (FSurvey.Facts.Get(FIndex) & kHoldsError))
        FOut.Open("details", {{"data-search", "1"}, {"class", statusClass}, {"open", "open"}});
      else
        FOut.Open("details", {{"data-search", "1"}, {"class", statusClass}});
      FOut.Open("summary");
      FOut.Element("span", {{"class", "name"}}, n.AttrOr("name"));
      FOut.Element("span", {{"class", "status"}}, f.StatusText);
      FOut.Open("span", {{"class", "times"}});
      if (FP.On("IncludeActionType") && n.Attr("actiontype")) FOut.Text(f.ActionType);
      if (FP.On("IncludeActionStartTime") && f.StartTime) {
        FOut.Text(" start ");
        FOut.Text(DateTimeText(*f.StartTime));
      }
      if (FP.On("IncludeActionEndTime") && f.EndTime) {
        FOut.Text(" end ");
        FOut.Text(DateTimeText(*f.EndTime));
      }
      if (FP.On("IncludeActionRunTime") && f.RunTime) {
        FOut.Text(" run time ");
        FOut.Text(DurationText(*f.RunTime));
      }
      FOut.Close();
      FOut.Close();
    } else {
      FOut.Open("tr", {{"data-search", "1"}, {"class", statusClass}}, true);
      // The cell holds at most the name and one pre, and a leading text takes no break, so false
      // is the right answer. Giving it now lets long output be flushed.
      FOut.Open("td", {{"class", "name"}, {"style", "padding-left: " + std::to_string(ActionDepth() + 1) + "em"}}, false);
      FOut.Text(n.AttrOr("name"));
    }
  }

  // The end of an action's output: the flat row's other cells follow its name cell.
  void FinishActionHead(TFrame& f) {
    // Makes a second call harmless, and also covers actions not shown, whose head was never
    // opened.
    if (!f.HeadOpen) return;
    f.HeadOpen = false;
    if (f.OutputOpen) FOut.Close();
    f.OutputOpen = false;
    if (FTree) return;
    FOut.Close(); // the name cell
    FOut.Element("td", {{"class", "status"}}, f.StatusText);
    if (FP.On("IncludeActionType")) FOut.Element("td", {{"class", "type"}}, f.ActionType);
    if (FP.On("IncludeActionStartTime"))
      FOut.Element("td", {{"class", "start"}}, f.StartTime ? DateTimeText(*f.StartTime) : "");
    if (FP.On("IncludeActionEndTime")) FOut.Element("td", {{"class", "end"}}, f.EndTime ? DateTimeText(*f.EndTime) : "");
    if (FP.On("IncludeActionRunTime"))
      FOut.Element("td", {{"class", "runtime"}}, f.RunTime ? DurationText(*f.RunTime) : "");
    FOut.Close(); // the row
  }

  // A message or group: false when it has no place on the page (output of an action not shown).
  bool StartOutput(const TXmlNodeView& n, TNode node) {
    TFrame& parent = FStack.back();
    if (parent.Node == TNode::Action) {
      if (!parent.Shown) return false;
      // The pre is opened by the first message or group, so an action without output gets none.
      // Messages inside a group already lie within it.
      if (!parent.OutputOpen) {
        FOut.Open("pre", {{"class", "messages"}});
        parent.OutputOpen = true;
      }
    }
    if (node == TNode::Group) {
      FOut.Open("div", {{"class", "group"}});
      FOut.Element("div", {{"class", "grouptitle"}}, n.AttrOr("title"));
    } else {
      FOut.Open("div", {{"class", "msg msg-" + n.AttrOr("status")}});
    }
    return true;
  }

  void Line(TFrame& f) {
    FOut.Open("div", {{"class", "line"}});
    // The counter is part of the message's frame, so numbering starts at 1 again for each message.
    if (FLineNumbers) FOut.Element("span", {{"class", "lineno"}}, std::to_string(++f.LineNumber));
    FOut.Text(f.Line);
    FOut.Close();
    f.Line.clear();
  }

private:
  THtmlOut& FOut;
  TSurvey& FSurvey;
  const TParams& FP;
  bool FTree;
  const std::string& FXmlFile;
  std::string_view FStylesheet;
  bool FErrorsOnly, FOutput, FLineNumbers;
  // The survey index of the next list or action to start.
  size_t FIndex = 0;
  std::vector<TFrame> FStack;
};

} // namespace

// False is returned only before openOutput is called, so the caller can still produce the page in
// another way. Once the output is open the outcome is either true or an exception.
bool WriteShippedLogHTML(const std::string& xmlFileName, const std::function<std::ostream&()>& openOutput,
                         TLogExportHTMLStyle style, const std::map<std::string, std::string>& parameters) {
  if (style != TLogExportHTMLStyle::Flat && style != TLogExportHTMLStyle::Tree) return false;
  const bool tree = style == TLogExportHTMLStyle::Tree;
  auto stylesheet = FindEmbeddedResource(std::string("Stylesheets/") + (tree ? kTreeLogStylesheet : kFlatLogStylesheet));
  if (!stylesheet) return false;
  TParams params(parameters);
  TSurvey survey(params.On("ErrorsOnly"));
  // Covers a file that cannot be opened, one that is not well-formed and one without the expected
  // shape.
  if (!Pump(xmlFileName, survey)) return false;
  THtmlOut html(openOutput());
  TPageWriter page(html, survey, params, tree, xmlFileName, *stylesheet);
  // The survey accepted the same file, so a failure now means its content is different. Part of
  // the page may already be written, which rules out returning false.
  if (!Pump(xmlFileName, page)) throw ExportIOException("The XML file changed while it was read: " + xmlFileName);
  return true;
}

} // namespace Orvel
