#pragma once
// VBScript's values on the shared Variant: its coercions (Empty reads as 0 or "", texts become
// numbers where arithmetic needs them), its operators with their result types and overflow
// promotion, Null propagation, its comparisons, its arrays (values, copied on assignment) and
// its runtime error table. The shared Variant's own conversions are stricter; scripts go through
// these.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel::VBScript {

// A runtime error with VBScript's number; the description defaults to the table's text.
class EVBScriptError : public Exception {
public:
  explicit EVBScriptError(int32_t number, std::string description = {});
  ~EVBScriptError() override;
  const char* ClassName() const noexcept override { return "EVBScriptError"; }
  int32_t Number() const { return FNumber; }

private:
  int32_t FNumber;
};

// The text VBScript gives an error number, runtime (5 "Invalid procedure call or argument") and
// compilation (1002 "Syntax error") alike: nullptr from FindErrorText, "Unknown runtime error"
// from ErrorText, for numbers it does not know.
const char* FindErrorText(int32_t number);
std::string ErrorText(int32_t number);

enum class TVBBinaryOp { Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Xor, Eqv, Imp, Is };
enum class TVBUnaryOp { Neg, Not };

// Objects reach these through their default member (DISPID 0); Nothing raises 91, an object
// without a default member 438, an array in arithmetic 13.
Variant BinaryOp(TVBBinaryOp op, const Variant& a, const Variant& b);
Variant UnaryOp(TVBUnaryOp op, const Variant& a);
// The comparisons with the compare mode of the call (InStr, Select Case under text compare).
Variant CompareOp(TVBBinaryOp op, const Variant& a, const Variant& b, bool textCompare);
// If/While/Until: a Boolean, a number or a numeric text; Null is false; else 13.
bool ToCondition(const Variant& v);
// -1, 0, 1 by character codes; text compare folds case first.
int32_t CompareText(const std::string& a, const std::string& b, bool textCompare);
// The text compare's folding: A–Z and the Latin-1 capitals to lower case. Every character keeps
// its byte length, so positions found in the folded text hold in the original.
std::string FoldCase(std::string_view text);

// The value of an object's default member (DISPID 0), or the value itself when it is none.
Variant DefaultValue(const Variant& v);

// ---- Conversions -------------------------------------------------------------------------------
// VBScript's coercions. Null raises 94 "Invalid use of Null", a text that is no number 13, a value
// outside the target's range 6.
double ToDouble(const Variant& v);
int32_t ToLong(const Variant& v);          // banker's rounding
std::string ToText(const Variant& v);      // numbers and dates in the process format settings
std::string ToText(const Variant& v, const TFormatSettings& fs);
bool ToBoolean(const Variant& v);
TDateTime ToDate(const Variant& v);
// Whether a text reads as a number (blanks, sign, decimals, exponent, &H/&O).
bool TryTextToNumber(std::string_view text, double& value, const TFormatSettings& fs);

// The C* functions: the value in the target's type.
Variant CInt(const Variant& v);
Variant CLng(const Variant& v);
Variant CByte(const Variant& v);
Variant CSng(const Variant& v);
Variant CDbl(const Variant& v);
Variant CCur(const Variant& v);
Variant CDate(const Variant& v);
Variant CStr(const Variant& v);
Variant CBool(const Variant& v);

// VBScript's type codes: 2 Integer, 3 Long, 8 String, 9 Object, 17 Byte, 8204 array of variants
// (the shared Variant's host kinds map onto them).
int32_t VBVarType(const Variant& v);
// "Integer", "Long", "Double", "String", "Variant()", "Nothing", the class name an object's type
// information gives, else "Object".
std::string TypeName(const Variant& v);
// Nothing: an object reference to no object.
Variant Nothing();
bool IsNothing(const Variant& v);
bool IsObject(const Variant& v);

// ---- Arrays ------------------------------------------------------------------------------------
// An array of Empty elements with these upper bounds (lower bounds 0); -1 gives an empty dimension,
// no bounds at all the array of `Dim a()` that has no dimensions until ReDim gives it some.
Variant MakeArray(const std::vector<int32_t>& upperBounds);
// A one-dimensional array of these elements (Array()).
Variant MakeArrayOf(std::vector<Variant> items);
bool IsArray(const Variant& v);
// The element, for reading or writing; 9 when an index is outside its bound or the count of
// indexes is not the array's, 13 when `array` is no array.
Variant& ArrayElement(Variant& array, const std::vector<int32_t>& indexes);
// ReDim: new bounds, with Preserve the elements kept (only the last dimension may change, else
// 9); 10 for an array declared with its bounds or walked by a loop.
void RedimArray(Variant& array, const std::vector<int32_t>& upperBounds, bool preserve);
// Erase: a fixed array keeps its bounds with every element Empty, a dynamic one loses its
// dimensions; 10 while a loop walks it.
void EraseArray(Variant& array);
// The copy an assignment makes: arrays (and arrays inside them) element by element, anything else
// as it is.
Variant CopyArray(const Variant& v);
// LBound/UBound of a dimension counted from 1; 9 when there is no such dimension.
int32_t ArrayUBound(const Variant& array, int dimension);
int32_t ArrayDimensions(const Variant& array);

} // namespace Orvel::VBScript
