#pragma once
// The VBScript parser: a text becomes a program (its procedures, classes and global statements)
// or one expression, with every name resolved against the script's global scope. Syntax errors
// raise EVBCompileError with VBScript's compilation error numbers. Nesting of expressions and
// statements is limited, so a deep text is an error, never an exhausted stack.
#include <memory>
#include <string_view>

#include "Core/Scripting/VBScript/Orvel.VBScript.Ast.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Lexer.h"

namespace Orvel::VBScript {

// The deepest nesting of expressions or of blocks that a text may have.
constexpr int kMaxNesting = 1000;

// Parses a whole text. The names it declares join `scope` only when the whole text parsed;
// a failed parse leaves the scope as it was.
std::unique_ptr<TVBProgram> ParseProgram(std::string_view text, TVBGlobalScope& scope);
// Parses one expression (an Eval, a condition) against `scope`; the scope does not change.
std::unique_ptr<TVBProgram> ParseExpression(std::string_view text, TVBGlobalScope& scope);

} // namespace Orvel::VBScript
