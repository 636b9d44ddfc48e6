/*
 * Speaks the engine's binary debugger protocol from inside the same process, turning breakpoint
 * hits into calls on the debug application. Attaching hands the engine four callbacks with the
 * session as their user data: what the engine writes gathers in FIn and is parsed into FPaused and
 * FLine, and what it reads comes from requests queued in FOut. A read that finds the queue empty
 * while the script is paused asks the application what to do, and its answer is queued as the next
 * request. Everything runs on the engine's calling thread, so the script stands still until the
 * application returns.
 */
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.DuktapeDebug.h"

#include <cstring>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Global.h"

namespace Orvel {

namespace {

// Message framing and value tags of the engine's debugger protocol.
constexpr unsigned char kEom = 0x00, kReq = 0x01, kRep = 0x02, kErr = 0x03, kNfy = 0x04;
constexpr int kCmdStatus = 0x01;
constexpr int kCmdResume = 0x13, kCmdStepInto = 0x14, kCmdStepOver = 0x15, kCmdStepOut = 0x16, kCmdAddBreak = 0x18;

// A decoded value. Both flags stay false for tags whose payload is only stepped over, and for
// markers.
struct TValue {
  bool IsInt = false, IsText = false;
  int64_t Int = 0;
  std::string Text;
};

// One value at `pos`; false when the buffer ends inside it.
bool ParseValue(const std::string& in, size_t& pos, TValue& v, unsigned char& marker) {
  // Each form checks its whole length before it moves `pos`, so a false answer leaves `pos` where
  // it was and the value can be parsed again once more bytes arrive.
  auto need = [&](size_t n) { return pos + n <= in.size(); };
  if (!need(1)) return false;
  const auto b = static_cast<unsigned char>(in[pos]);
  auto be = [&](size_t at, size_t n) {
    uint64_t x = 0;
    for (size_t i = 0; i < n; ++i) x = (x << 8) | static_cast<unsigned char>(in[at + i]);
    return x;
  };
  // 0xFF stands for "a value, not a marker"; real markers are 0x00 to 0x04.
  marker = 0xFF;
  v = TValue{};
  if (b <= kNfy) { marker = b; pos += 1; return true; }
  // Two-byte integer, high bits in the tag: C1 2C gives (1 << 8) | 0x2C = 300.
  if (b >= 0xC0) { if (!need(2)) return false; v.IsInt = true; v.Int = ((b - 0xC0) << 8) | static_cast<unsigned char>(in[pos + 1]); pos += 2; return true; }
  if (b >= 0x80) { v.IsInt = true; v.Int = b - 0x80; pos += 1; return true; }
  if (b >= 0x60) { const size_t n = b - 0x60u; if (!need(1 + n)) return false; v.IsText = true; v.Text = in.substr(pos + 1, n); pos += 1 + n; return true; }
  switch (b) {
    case 0x10: if (!need(5)) return false; v.IsInt = true; v.Int = static_cast<int32_t>(be(pos + 1, 4)); pos += 5; return true;
    case 0x11: case 0x13: { if (!need(5)) return false; const size_t n = be(pos + 1, 4); if (!need(5 + n)) return false; v.IsText = true; v.Text = in.substr(pos + 5, n); pos += 5 + n; return true; }
    case 0x12: case 0x14: { if (!need(3)) return false; const size_t n = be(pos + 1, 2); if (!need(3 + n)) return false; v.IsText = true; v.Text = in.substr(pos + 3, n); pos += 3 + n; return true; }
    // Tags without a payload still yield a value, so the fields after them keep their positions in
    // the message.
    case 0x15: case 0x16: case 0x17: case 0x18: case 0x19: pos += 1; return true;
    case 0x1A: if (!need(9)) return false; pos += 9; return true;
    case 0x1B: { if (!need(3)) return false; const size_t n = static_cast<unsigned char>(in[pos + 2]); if (!need(3 + n)) return false; pos += 3 + n; return true; }
    case 0x1C: case 0x1E: { if (!need(2)) return false; const size_t n = static_cast<unsigned char>(in[pos + 1]); if (!need(2 + n)) return false; pos += 2 + n; return true; }
    case 0x1D: { if (!need(4)) return false; const size_t n = static_cast<unsigned char>(in[pos + 3]); if (!need(4 + n)) return false; pos += 4 + n; return true; }
    default: pos += 1; return true; // unknown tag: skip it, the framing resynchronises at EOM
  }
}

// Picks the shortest form that fits: 5 becomes 85, 300 becomes C1 2C, and 16384 or any negative
// number takes the tag 10 and four bytes, high byte first. Only the low 32 bits survive in that
// last form.
void AppendInt(std::string& out, int64_t v) {
  if (v >= 0 && v < 64) {
    out += static_cast<char>(0x80 + v);
  } else if (v >= 0 && v < 16384) {
    out += static_cast<char>(0xC0 + (v >> 8));
    out += static_cast<char>(v & 0xFF);
  } else {
    out += static_cast<char>(0x10);
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((static_cast<uint32_t>(v) >> shift) & 0xFF);
  }
}

// Up to 31 bytes the length sits in the tag (4 bytes of text give 64); from 32 on, tag 11 and a
// four-byte length come first.
void AppendText(std::string& out, const std::string& s) {
  if (s.size() < 32) {
    out += static_cast<char>(0x60 + s.size());
  } else {
    out += static_cast<char>(0x11);
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((s.size() >> shift) & 0xFF);
  }
  out += s;
}

TDukDebugSession* SessionOf(void* udata) { return static_cast<TDukDebugSession*>(udata); }

duk_size_t ReadCb(void* udata, char* buffer, duk_size_t length) { return SessionOf(udata)->Read(buffer, length); }
duk_size_t WriteCb(void* udata, const char* buffer, duk_size_t length) { return SessionOf(udata)->Write(buffer, length); }
duk_size_t PeekCb(void* udata) { return SessionOf(udata)->Peek(); }
void DetachedCb(duk_context*, void* udata) { SessionOf(udata)->Detached(); }

} // namespace

// The engine keeps `this` as the callbacks' user data, so the session must stay at its address
// while attached.
TDukDebugSession::TDukDebugSession(duk_context* ctx, std::shared_ptr<IDebugApplication> application,
                                   std::shared_ptr<IDebugDocumentHelper> document, std::string fileName)
    : FContext(ctx), FApplication(std::move(application)), FDocument(std::move(document)), FFileName(std::move(fileName)) {
  duk_debugger_attach(ctx, ReadCb, WriteCb, PeekCb, nullptr, nullptr, nullptr, DetachedCb, this);
  FAttached = true;
}

TDukDebugSession::~TDukDebugSession() {
  // Skipped when the engine has already detached by itself, which Detached records.
  if (FAttached) duk_debugger_detach(FContext);
}

void TDukDebugSession::Request(int command, const std::vector<std::string>& strings, const std::vector<int>& ints) {
  // The buffer is reset only once the engine has read all of it; otherwise the new request goes
  // behind the unread bytes.
  if (FOutPos == FOut.size()) {
    FOut.clear();
    FOutPos = 0;
  }
  FOut += static_cast<char>(kReq);
  AppendInt(FOut, command);
  for (const auto& s : strings) AppendText(FOut, s);
  for (int i : ints) AppendInt(FOut, i);
  FOut += static_cast<char>(kEom);
}

void TDukDebugSession::SetBreakPoints(const std::vector<int>& lines) {
  if (!FAttached) return;
  for (int line : lines) Request(kCmdAddBreak, {FFileName}, {line});
  duk_debugger_cooperate(FContext); // the engine reads them now, before the script starts
}

duk_size_t TDukDebugSession::Read(char* buffer, duk_size_t length) {
  // The engine reads while it is paused (waiting for our word) or when Peek said there is more.
  if (Peek() == 0 && FPaused) OnPaused();
  // The engine may ask for less than a whole request; FOutPos remembers where the next read goes
  // on.
  const duk_size_t n = std::min<duk_size_t>(length, Peek());
  if (n == 0) return 0; // nothing to say: the engine detaches, the script goes on
  std::memcpy(buffer, FOut.data() + FOutPos, n);
  FOutPos += n;
  return n;
}

duk_size_t TDukDebugSession::Write(const char* buffer, duk_size_t length) {
  // A write may end anywhere in a message, so the bytes are gathered first and all of them are
  // reported as taken.
  FIn.append(buffer, length);
  ParseIncoming();
  return length;
}

void TDukDebugSession::ParseIncoming() {
  size_t pos = 0;
  if (!FGreeted) {
    const auto eol = FIn.find('\n'); // the protocol version line comes first
    if (eol == std::string::npos) return;
    pos = eol + 1;
    FGreeted = true;
  }
  for (;;) {
    // `at` runs ahead while `pos` stays on the message's first byte, until the whole message has
    // been seen.
    size_t at = pos;
    unsigned char marker;
    TValue v;
    if (!ParseValue(FIn, at, v, marker)) break;
    // A value outside a message is dropped, and the search for a start marker goes on.
    if (marker != kReq && marker != kRep && marker != kErr && marker != kNfy) { pos = at; continue; }
    std::vector<TValue> values;
    bool complete = false;
    while (ParseValue(FIn, at, v, marker)) {
      if (marker == kEom) { complete = true; break; }
      values.push_back(v);
    }
    // The end has not arrived: `pos` still points at the start marker, so the next write parses
    // this message again from there.
    if (!complete) break;
    if (marker == kEom && !values.empty() && values[0].IsInt && values[0].Int == kCmdStatus && values.size() >= 5) {
      // Status: state (1 paused), file name, function name, line, pc.
      const unsigned char kind = static_cast<unsigned char>(FIn[pos]);
      if (kind == kNfy) {
        // A status of a running script clears the flag as well.
        FPaused = values[1].IsInt && values[1].Int == 1;
        if (values[4].IsInt) FLine = static_cast<int>(values[4].Int);
      }
    }
    pos = at;
  }
  FIn.erase(0, pos);
}

void TDukDebugSession::OnPaused() {
  FPaused = false; // the engine says so again at the next break
  if (FLine <= 0) {
    // The engine pauses as the debugger attaches, outside any code: not a break of the script.
    Request(kCmdResume, {}, {});
    return;
  }
  ++FBreaks;
  auto thread = std::make_shared<TOrvelDebugThread>(FApplication, FDocument, FLine);
  // Without an application the script simply continues, though the break is still counted.
  const TBreakResumeAction action =
      FApplication ? FApplication->HandleBreakPoint(thread, BREAKREASON_BREAKPOINT, "") : BREAKRESUMEACTION_CONTINUE;
  switch (action) {
    case BREAKRESUMEACTION_STEP_INTO: Request(kCmdStepInto, {}, {}); break;
    case BREAKRESUMEACTION_STEP_OVER: Request(kCmdStepOver, {}, {}); break;
    case BREAKRESUMEACTION_STEP_OUT: Request(kCmdStepOut, {}, {}); break;
    // An action other than the three steps resumes, so each pause handled here queues exactly one
    // request.
    default: Request(kCmdResume, {}, {}); break;
  }
}

} // namespace Orvel
