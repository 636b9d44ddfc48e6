// Fuzz target of the VBScript language: the text is parsed, and when it parses it runs under a
// statement budget with CreateObject off, so neither a hang nor an object of the machine is
// reachable. Besides crashes and sanitizer reports, it stops when an error leaves the interpreter
// as anything but a compilation or run-time error of the script, or with a position outside the
// text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Core/Scripting/VBScript/Orvel.VBScript.Interpreter.h"

using namespace Orvel;
using namespace Orvel::VBScript;

namespace {

[[noreturn]] void Broken(const char* what, std::string_view text) {
  std::fprintf(stderr, "broken: %s\ninput: [%.*s]\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

// Lines as the lexer counts them: CR LF, LF and a lone CR each end one.
int LineCount(std::string_view text) {
  int lines = 1;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TVBInterpreter vb;
  vb.Context().CreateObjectEnabled = false;
  vb.SetStatementBudget(20000);
  try {
    vb.Execute(text);
  } catch (const EVBCompileError& e) {
    if (e.Line() < 1 || e.Line() > LineCount(text) + 1 || e.Column() < 1) Broken("compile error position", text);
  } catch (const EVBRuntimeError& e) {
    if (!e.Interrupted() && e.Line() > LineCount(text)) Broken("run-time error position", text);
  } catch (...) {
    Broken("an error that is no script error left the interpreter", text);
  }
  return 0;
}
