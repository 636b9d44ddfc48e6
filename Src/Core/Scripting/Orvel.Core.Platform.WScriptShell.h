#pragma once
// "WScript.Shell", the part build scripts use: environment strings and collections, programs
// started with Run, the current directory, and the engine's registry store. Run splits its
// command text by the Windows rules into an argument vector and starts the program itself,
// never through a shell: a command text must never gain meaning from a shell it was not
// written for. The program's output and errors go, line by line, into the log of the action
// whose script runs it.
#include "Core/Scripting/Orvel.Core.Platform.ScriptObjects.h"

namespace Orvel {

class TWScriptShell : public TScriptObject {
public:
  TWScriptShell();
  ~TWScriptShell() override;

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs) override;
};

} // namespace Orvel
