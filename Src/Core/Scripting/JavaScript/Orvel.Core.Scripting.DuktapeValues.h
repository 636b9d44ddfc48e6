#pragma once
// Values between JavaScript and the automation layer. Numbers go out as VT_I4 when integral and
// in the 32-bit range, else VT_R8; booleans VT_BOOL; texts VT_BSTR (the engine keeps texts as
// CESU-8, so a character outside the BMP is two UTF-16 units in a script and comes back
// unchanged); undefined VT_EMPTY, null VT_NULL; Date objects VT_DATE (local time). An automation
// object is a callable proxy: reading a method gives a function that calls it, reading a property
// gets it, assigning puts it, calling the object calls its default member (DISPID 0).
#include <memory>
#include <string>
#include <string_view>

#include "duktape.h"

#include "Core/Utils/Orvel.Core.Platform.Com.h"

namespace Orvel::Duk {

// UTF-8 text as the engine's CESU-8, and back.
void PushText(duk_context* ctx, std::string_view utf8);
std::string TextAt(duk_context* ctx, duk_idx_t index);

void PushVariant(duk_context* ctx, const Variant& value);
// The value at `index` for native code; an object that is no automation proxy becomes Empty.
Variant VariantAt(duk_context* ctx, duk_idx_t index);

// Pushes the automation object as a script object (null for no object).
void PushDispatch(duk_context* ctx, const std::shared_ptr<IDispatch>& object);
// The automation object behind a script object made by PushDispatch, or nothing.
std::shared_ptr<IDispatch> DispatchAt(duk_context* ctx, duk_idx_t index);

// Pushes what a script reads for a member: a function that calls it for a method or an indexed
// property, the value for a property (a failure becomes a script Error).
void PushMember(duk_context* ctx, const std::shared_ptr<IDispatch>& object, TDispID id);
// Assigns a member; a failure becomes a script Error.
void PutMember(duk_context* ctx, IDispatch& object, TDispID id, duk_idx_t valueIndex);

// Raises a script Error with the text of a failed automation call (never returns).
[[noreturn]] void ThrowCallError(duk_context* ctx, HRESULT code, const TExcepInfo& info);

} // namespace Orvel::Duk
