#pragma once
// Breakpoints of one opened script through the engine's debugger protocol over an in-process
// transport: the lines are set before the script runs, and at each break the debug application
// is told (and through it the connected debugger), and the script waits for its word.
#include <memory>
#include <string>
#include <vector>

#include "duktape.h"

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Interfaces.h"

namespace Orvel {

class TDukDebugSession {
public:
  // `fileName` is the name the script was (or will be) compiled under.
  TDukDebugSession(duk_context* ctx, std::shared_ptr<IDebugApplication> application,
                   std::shared_ptr<IDebugDocumentHelper> document, std::string fileName);
  ~TDukDebugSession();
  TDukDebugSession(const TDukDebugSession&) = delete;
  TDukDebugSession& operator=(const TDukDebugSession&) = delete;

  // Sets a breakpoint on each line (counted from 1); call while no script runs.
  void SetBreakPoints(const std::vector<int>& lines);
  int Breaks() const { return FBreaks; }

  // Transport callbacks (the engine's side of the conversation).
  duk_size_t Read(char* buffer, duk_size_t length);
  duk_size_t Write(const char* buffer, duk_size_t length);
  duk_size_t Peek() const { return FOut.size() - FOutPos; }
  void Detached() { FAttached = false; }

private:
  void Request(int command, const std::vector<std::string>& strings, const std::vector<int>& ints);
  void ParseIncoming();
  void OnPaused();

  duk_context* FContext;
  std::shared_ptr<IDebugApplication> FApplication;
  std::shared_ptr<IDebugDocumentHelper> FDocument;
  std::string FFileName;
  std::string FOut; // requests the engine has not read yet
  size_t FOutPos = 0;
  std::string FIn;  // what the engine wrote that is not parsed yet
  bool FGreeted = false;
  bool FPaused = false;
  bool FAttached = false;
  int FLine = 0;
  int FBreaks = 0;
};

} // namespace Orvel
