#pragma once
// The parsed form of VBScript: expressions, statements, procedures and classes, with every name
// resolved to a slot (a local of its procedure, a global, a field of its class), a procedure, a
// built-in, or left to a look-up at run time among the host's names.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Utils/Orvel.Core.Platform.Com.h"

namespace Orvel::VBScript {

struct TVBBuiltinInfo;
struct TVBProcedure;
struct TVBClass;

enum class TVBScope : uint8_t { Local, Global, Field };

// What the language itself answers, besides the table of built-ins.
enum class TVBIntrinsic : uint8_t { None, CreateObject, Eval, IsObjectNothing };

enum class TVBExprKind : uint8_t {
  Literal,   // Value
  Name,      // not resolved yet (only while parsing)
  Var,       // Scope/Slot; with HasArgs an array element or the object's default member
  Late,      // Name, looked up when run: the host's names, then variables made by assignment
  Call,      // Proc with Args; OnMe: a member of the running object's class
  Builtin,   // Builtin with Args
  Intrinsic, // Intrinsic with Args
  Member,    // Left.Name, with Args when HasArgs
  WithMember,// .Name on the object of the innermost With
  Unary,     // Op on Left
  Binary,    // Op on Left and Right
  New,       // Class (or Name when the class is not known yet)
  Me,
  ErrObject
};

// What a Late name stood for when it was last looked up, kept in its expression while the
// interpreter's names epoch and the host's names stamp are the ones it was found under.
enum class TVBLateKind : uint8_t {
  Unknown,       // nothing yet: reads are Empty, an assignment makes the variable
  Host,          // Object with member Id (DISPID_UNKNOWN: the item itself)
  Procedure,     // Proc, declared by a later text
  Variable,      // Var: a global declared by a later text, or one made by assignment
  FrameVariable  // a procedure's own variable made by assignment, at Index in its frame
};
struct TVBLateBinding {
  uint64_t Epoch = 0, HostStamp = 0; // Epoch 0: not looked up yet
  const TVBProcedure* Frame = nullptr; // the procedure whose frame it was looked up in
  TVBLateKind Kind = TVBLateKind::Unknown;
  Variant* Var = nullptr;
  int32_t Index = -1; // FrameVariable: its place in the procedure's ImplicitIndex
  TVBProcedure* Proc = nullptr;
  std::weak_ptr<IDispatch> Object;
  TDispID Id = DISPID_UNKNOWN;
  std::string Lower;
};

struct TVBExpr {
  TVBExprKind Kind = TVBExprKind::Literal;
  TVBScope Scope = TVBScope::Local;
  bool HasArgs = false; // written with an argument list
  bool Paren = false;   // written in parentheses: passed by value
  bool OnMe = false;
  bool IsInt = false;   // a literal Integer or Long, its value also in Slot
  uint8_t Op = 0;       // TVBBinaryOp / TVBUnaryOp
  TVBIntrinsic Intrinsic = TVBIntrinsic::None;
  int32_t Slot = -1;
  int Line = 0, Column = 0;
  Variant Value;
  std::string Name;
  std::unique_ptr<TVBExpr> Left, Right;
  std::vector<std::unique_ptr<TVBExpr>> Args; // a null entry is an omitted argument
  TVBProcedure* Proc = nullptr;
  const TVBBuiltinInfo* Builtin = nullptr;
  TVBClass* Class = nullptr;
  // The last object a member name was looked up on, and its identifier.
  mutable std::weak_ptr<IInterface> CacheObject;
  mutable TDispID CacheId = DISPID_UNKNOWN;
  mutable std::unique_ptr<TVBLateBinding> Binding; // Late only, made at its first look-up
};
using TVBExprPtr = std::unique_ptr<TVBExpr>;

enum class TVBStmtKind : uint8_t {
  Call, Assign, Set, If, For, ForEach, Do, While, Select, With, Exit, Dim, ReDim, Erase, OnErrorResumeNext,
  OnErrorGoto0, Nop
};
enum class TVBExitKind : uint8_t { Do, For, Procedure };
enum class TVBCaseKind : uint8_t { Value, Range, Is };

struct TVBStmt;
using TVBBlock = std::vector<std::unique_ptr<TVBStmt>>;

struct TVBCaseItem {
  TVBCaseKind Kind = TVBCaseKind::Value;
  uint8_t Op = 0; // for Is
  TVBExprPtr Low, High;
};
struct TVBCase {
  std::vector<TVBCaseItem> Items;
  TVBBlock Body;
};
// One name of a Dim or ReDim, with its bounds.
struct TVBDimItem {
  TVBExprPtr Target;
  std::vector<TVBExprPtr> Bounds;
  bool IsArray = false; // Dim a() declares a dynamic array
};

struct TVBStmt {
  TVBStmtKind Kind = TVBStmtKind::Nop;
  int Line = 0, Column = 0;
  TVBExprPtr Target, Value, Limit, Step; // Assign/Set: Target = Value; For: Target = Value To Limit Step Step
  std::vector<TVBExprPtr> Conditions;    // If/ElseIf
  std::vector<TVBBlock> Blocks;          // If: one per condition; loops and With: Blocks[0]
  TVBBlock Else;
  bool HasElse = false;
  bool PostTest = false, Until = false;  // Do ... Loop While/Until
  TVBExitKind Exit = TVBExitKind::Do;
  bool Preserve = false;
  std::vector<TVBDimItem> Dims;
  std::vector<TVBCase> Cases;
};

enum class TVBProcKind : uint8_t { Main, Sub, Function, PropertyGet, PropertyLet, PropertySet };

struct TVBParam {
  std::string Name;
  bool ByVal = false;
};

struct TVBProcedure {
  std::string Name;
  TVBProcKind Kind = TVBProcKind::Sub;
  bool Public = true, IsDefault = false;
  std::vector<TVBParam> Params;       // the first locals
  std::vector<std::string> Locals;    // lower-case names of every slot
  int32_t ResultSlot = -1;            // functions and property gets
  TVBBlock Body;
  TVBClass* Owner = nullptr;
  int Line = 0;
  // The names its calls made by assignment (lower case), each with its place in a frame; grows
  // as calls make new ones.
  mutable std::unordered_map<std::string, int32_t> ImplicitIndex;
  int32_t FindLocal(const std::string& lower) const;
};

struct TVBField {
  std::string Name; // lower case
  bool Public = true;
  std::vector<TVBExprPtr> Bounds; // Dim a(3) in a class: an array made with each object
  bool IsArray = false;
};

struct TVBClass {
  std::string Name;
  std::vector<TVBField> Fields;
  std::vector<std::unique_ptr<TVBProcedure>> Members;
  TVBProcedure* Initialize = nullptr;
  TVBProcedure* Terminate = nullptr;
  TVBProcedure* Default = nullptr;
  int32_t FindField(const std::string& lower) const;
  // Sub, Function or Property Get of the name; Property Let; Property Set.
  TVBProcedure* FindGet(const std::string& lower) const;
  TVBProcedure* FindPut(const std::string& lower, bool set) const;
};

// What one text declared, kept while the script lives.
struct TVBProgram {
  std::vector<std::unique_ptr<TVBProcedure>> Procedures;
  std::vector<std::unique_ptr<TVBClass>> Classes;
  std::unique_ptr<TVBProcedure> Main; // the text's global statements
  std::unique_ptr<TVBExpr> Expression; // an expression parsed alone
};

// The script's global names, over all the texts parsed so far.
struct TVBGlobalScope {
  std::unordered_map<std::string, int32_t> Vars; // lower case → global slot
  std::vector<std::string> VarNames;
  std::unordered_map<std::string, TVBProcedure*> Procedures;
  std::unordered_map<std::string, TVBClass*> Classes;
  bool OptionExplicit = false;
};

} // namespace Orvel::VBScript
