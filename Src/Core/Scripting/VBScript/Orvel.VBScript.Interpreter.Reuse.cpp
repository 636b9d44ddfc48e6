/*
 * Takes a snapshot of an interpreter's globals, random state and program count, and tells later
 * whether they still match it. StateAsMarked is false until MarkState has run, and also once a
 * variable was made by assignment at global level. OnlyDeclares answers a separate question from
 * the trees alone: whether running the main bodies could do more than set constants and the error
 * mode.
 */
#include "Core/Scripting/VBScript/Orvel.VBScript.Interpreter.h"

namespace Orvel::VBScript {

namespace {

bool IsLiteral(const TVBExpr* e) {
  // One unary operator is looked through, so a sign before a literal passes and two nested
  // operators do not.
  if (e && e->Kind == TVBExprKind::Unary) e = e->Left.get();
  return e && e->Kind == TVBExprKind::Literal;
}

// A global statement that only declares: it calls nothing and makes no array or object.
bool Declares(const TVBStmt& s) {
  switch (s.Kind) {
    case TVBStmtKind::Nop:
    case TVBStmtKind::OnErrorResumeNext:
    case TVBStmtKind::OnErrorGoto0: return true;
    case TVBStmtKind::Assign: // Const
      return s.Target && s.Target->Kind == TVBExprKind::Var && s.Target->Scope == TVBScope::Global && !s.Target->HasArgs &&
             IsLiteral(s.Value.get());
    default: return false;
  }
}

// The same value of the same type: the mark compares plain values only.
bool Same(const Variant& a, const Variant& b) { return a.VarType() == b.VarType() && a.Equals(b); }

} // namespace

bool TVBInterpreter::OnlyDeclares() const {
  if (!FImplicitGlobals.empty()) return false;
  for (const auto& program : FPrograms)
    if (program->Main)
      for (const auto& s : program->Main->Body)
        if (!Declares(*s)) return false;
  return true;
}

void TVBInterpreter::MarkState() {
  FMark.Taken = true;
  FMark.Programs = FPrograms.size();
  FMark.Globals.assign(FGlobals.begin(), FGlobals.end());
  FMark.Random = FContext.Random;
}

bool TVBInterpreter::StateAsMarked() const {
  // The sizes are compared first, so the loop below can index both lists alike.
  if (!FMark.Taken || FPrograms.size() != FMark.Programs || FGlobals.size() != FMark.Globals.size() ||
      !FImplicitGlobals.empty() || FContext.Random.Seed != FMark.Random.Seed ||
      FContext.Random.Last != FMark.Random.Last)
    return false;
  for (size_t i = 0; i < FGlobals.size(); ++i)
    if (!Same(FGlobals[i], FMark.Globals[i])) return false;
  return true;
}

} // namespace Orvel::VBScript
