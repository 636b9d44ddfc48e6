#pragma once
// "Scripting.FileSystemObject": tests, copies, moves, deletes and creates files and folders,
// opens text streams, hands out File and Folder objects, and takes paths apart. Paths use "/";
// the last part of a copy, move or delete source may hold the wildcards "*" and "?". Failures
// are the run-time errors scripts know by number (53 "File not found", 76 "Path not found", …).
#include "Core/Scripting/Orvel.Core.Platform.ScriptObjects.h"

namespace Orvel {

class TFileSystemObject : public TScriptObject {
public:
  TFileSystemObject();
  ~TFileSystemObject() override;

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
};

} // namespace Orvel
