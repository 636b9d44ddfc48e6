/*
 * Carries values between a Duktape script and automation code, in both directions. An automation
 * object enters the script as a proxy around a native function, which owns a reference to the
 * object through a hidden pointer and a finalizer. The proxy's traps turn script reads, writes,
 * `in` tests and calls into name look-ups and dispatch invocations, with arguments and results
 * passing through VariantAt and PushVariant. Text is re-encoded on the way, because the engine
 * stores characters outside the BMP as surrogate pairs. Native failures and failed calls end as
 * script Error objects.
 */
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.DuktapeValues.h"

#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.Duktape.h"
#include "Core/Scripting/Orvel.Core.Scripting.Casts.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel::Duk {

namespace {

// Arrays, not pointers: the engine keeps the interned key of each for its address (the
// *_literal calls), so a hot look-up does not hash the key again.
constexpr char kHolderKey[] = "\xFF" "OrvelDispatch";
// The leading 0xFF byte makes these hidden symbols to Duktape, so they do not clash with the
// string names a script uses for members.
constexpr char kIdKey[] = "\xFF" "OrvelDispID";
constexpr char kFlagsKey[] = "\xFF" "OrvelDispFlags";
constexpr char kHandlerKey[] = "\xFF" "OrvelDispatchHandler";
constexpr double kUnixEpochDays = 25569.0; // 1970-01-01 as a date-time
constexpr double kMsPerDay = 86400000.0;

// What a script object made for an automation object keeps; freed by the object's finalizer.
struct THolder {
  // Shared ownership: the automation object lives at least as long as the script object that
  // carries this holder.
  std::shared_ptr<IDispatch> Object;
};

// The error text of a native failure, raised once the native frames' objects are gone.
template <class F>
duk_ret_t Guarded(duk_context* ctx, F&& body) {
  // Declared outside the try so that the text outlives the caught exception. The handlers name
  // their types instead of catching everything, since the engine's own throws, such as the one in
  // ThrowCallError, must pass through to the engine.
  std::string error;
  try {
    return body();
  } catch (const Exception& e) {
    error = e.Message();
  } catch (const std::exception& e) {
    error = e.what();
  }
  return duk_error(ctx, DUK_ERR_ERROR, "%s", error.c_str());
}

// Answers null for a non-object or an object without the key. The key is a hidden symbol, so
// asking a proxy reads the pointer kept on its target. The holder stays owned by the script
// object.
THolder* HolderOf(duk_context* ctx, duk_idx_t index) {
  if (!duk_is_object(ctx, index)) return nullptr;
  duk_get_prop_literal(ctx, index, kHolderKey);
  auto* holder = static_cast<THolder*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  return holder;
}

duk_ret_t FreeHolder(duk_context* ctx) {
  if (THolder* holder = HolderOf(ctx, 0)) {
    delete holder;
    // Clearing the pointer after the delete means that another run of the finalizer on this object
    // finds null and frees nothing.
    duk_push_pointer(ctx, nullptr);
    duk_put_prop_literal(ctx, 0, kHolderKey);
  }
  return 0;
}

// Keeps a new reference to the object on the script object at `index`, freed with it.
void AttachHolder(duk_context* ctx, duk_idx_t index, const std::shared_ptr<IDispatch>& object) {
  // Callers pass -1, which would name the newly pushed pointer after the next line, so the index
  // is made absolute first.
  index = duk_normalize_index(ctx, index);
  duk_push_pointer(ctx, new THolder{object});
  duk_put_prop_literal(ctx, index, kHolderKey);
  duk_push_c_function(ctx, FreeHolder, 1);
  duk_set_finalizer(ctx, index);
}

std::vector<Variant> ArgumentsFrom(duk_context* ctx, duk_idx_t first, duk_idx_t count) {
  std::vector<Variant> args;
  args.reserve(static_cast<size_t>(count));
  for (duk_idx_t i = 0; i < count; ++i) args.push_back(VariantAt(ctx, first + i));
  return args;
}

// Calls and pushes the result; a failure becomes a script Error.
void InvokeAndPush(duk_context* ctx, IDispatch& object, TDispID id, uint16_t flags, std::vector<Variant> args) {
  // ThrowCallError does not return, so the result is pushed only after a successful call.
  Variant result;
  TExcepInfo info;
  const HRESULT hr = DispatchInvoke(object, id, flags, std::move(args), &result, &info);
  if (Failed(hr)) ThrowCallError(ctx, hr, info);
  PushVariant(ctx, result);
}

// A failed look-up, an empty answer and DISPID_UNKNOWN all count as not found, and `id` is then
// left unset; callers may read it only after true.
bool LookUp(IDispatch& object, const std::string& name, TDispID& id) {
  std::vector<TDispID> ids;
  if (Failed(object.GetIDsOfNames({name}, ids)) || ids.empty() || ids[0] == DISPID_UNKNOWN) return false;
  id = ids[0];
  return true;
}

// A member read as a function: calling it invokes the member with the arguments.
duk_ret_t MemberCall(duk_context* ctx) {
  return Guarded(ctx, [&] {
    // Counted before anything is pushed, so that it covers the script's arguments alone, at 0 to
    // count - 1.
    const duk_idx_t count = duk_get_top(ctx);
    // The object comes from the function itself and not from `this`, so a member stored in a
    // variable (var f = obj.Add; f(1)) still reaches its object.
    duk_push_current_function(ctx);
    THolder* holder = HolderOf(ctx, -1);
    duk_get_prop_literal(ctx, -1, kIdKey);
    const auto id = static_cast<TDispID>(duk_get_int(ctx, -1));
    duk_get_prop_literal(ctx, -2, kFlagsKey);
    const auto flags = static_cast<uint16_t>(duk_get_uint(ctx, -1));
    duk_pop_3(ctx);
    if (!holder || !holder->Object) throw Exception("The object is no longer available");
    InvokeAndPush(ctx, *holder->Object, id, flags, ArgumentsFrom(ctx, 0, count));
    return duk_ret_t{1};
  });
}

// Every read of a method makes a new function with its own holder. It can therefore outlive the
// proxy it was read from, and obj.Add === obj.Add is false.
void PushMemberFunction(duk_context* ctx, const std::shared_ptr<IDispatch>& object, TDispID id, uint16_t flags) {
  duk_push_c_function(ctx, MemberCall, DUK_VARARGS);
  duk_push_int(ctx, id);
  duk_put_prop_literal(ctx, -2, kIdKey);
  duk_push_uint(ctx, flags);
  duk_put_prop_literal(ctx, -2, kFlagsKey);
  AttachHolder(ctx, -1, object);
}

// Proxy traps: target, key(, value), receiver. Symbols (the engine's own keys among them) are
// the target's.
duk_ret_t TrapGet(duk_context* ctx) {
  if (!duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1)) {
    duk_dup(ctx, 1);
    duk_get_prop(ctx, 0);
    return 1;
  }
  return Guarded(ctx, [&] {
    THolder* holder = HolderOf(ctx, 0);
    if (!holder || !holder->Object) throw Exception("The object is no longer available");
    const std::string name = TextAt(ctx, 1);
    // A name the object does not know reads as undefined here, while TrapSet throws for it.
    TDispID id;
    if (!LookUp(*holder->Object, name, id)) {
      // Conversions to a primitive read the object's default value, as an automation client does.
      if (name == "valueOf" || name == "toString") PushMemberFunction(ctx, holder->Object, DISPID_VALUE, DISPATCH_PROPERTYGET | DISPATCH_METHOD);
      else duk_push_undefined(ctx);
      return duk_ret_t{1};
    }
    PushMember(ctx, holder->Object, id);
    return duk_ret_t{1};
  });
}

duk_ret_t TrapSet(duk_context* ctx) {
  if (!duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1)) {
    duk_dup(ctx, 1);
    duk_dup(ctx, 2);
    duk_put_prop(ctx, 0);
    // The trap has to answer true, or strict code would get a TypeError for the assignment.
    duk_push_true(ctx);
    return 1;
  }
  return Guarded(ctx, [&] {
    THolder* holder = HolderOf(ctx, 0);
    if (!holder || !holder->Object) throw Exception("The object is no longer available");
    TDispID id;
    if (!LookUp(*holder->Object, TextAt(ctx, 1), id)) ThrowCallError(ctx, DISP_E_UNKNOWNNAME, TExcepInfo{});
    // Index 2 is the value, after the target and the key.
    PutMember(ctx, *holder->Object, id, 2);
    duk_push_true(ctx);
    return duk_ret_t{1};
  });
}

duk_ret_t TrapHas(duk_context* ctx) {
  if (!duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1)) {
    duk_dup(ctx, 1);
    duk_push_boolean(ctx, duk_has_prop(ctx, 0));
    return 1;
  }
  return Guarded(ctx, [&] {
    THolder* holder = HolderOf(ctx, 0);
    TDispID id;
    // A missing holder answers false instead of raising an error, unlike the other traps.
    duk_push_boolean(ctx, holder && holder->Object && LookUp(*holder->Object, TextAt(ctx, 1), id));
    return duk_ret_t{1};
  });
}

// Calling the object itself: its default member with the arguments (list(2)).
duk_ret_t TrapApply(duk_context* ctx) {
  return Guarded(ctx, [&] {
    THolder* holder = HolderOf(ctx, 0);
    if (!holder || !holder->Object) throw Exception("The object is no longer available");
    // The trap receives the target, the `this` value and an array of the arguments, hence index 2.
    const auto count = static_cast<duk_idx_t>(duk_get_length(ctx, 2));
    std::vector<Variant> args;
    args.reserve(static_cast<size_t>(count));
    for (duk_idx_t i = 0; i < count; ++i) {
      duk_get_prop_index(ctx, 2, static_cast<duk_uarridx_t>(i));
      args.push_back(VariantAt(ctx, -1));
      duk_pop(ctx);
    }
    InvokeAndPush(ctx, *holder->Object, DISPID_VALUE, DISPATCH_PROPERTYGET | DISPATCH_METHOD, std::move(args));
    return duk_ret_t{1};
  });
}

// Gives the proxy something callable to wrap. Calls on the proxy go to TrapApply, so this body
// does not run for them.
duk_ret_t CallableTarget(duk_context*) { return 0; }

bool IsDate(duk_context* ctx, duk_idx_t index) {
  // Pushing the global Date below would shift a negative index, so it is made absolute first.
  index = duk_normalize_index(ctx, index);
  if (!duk_is_object(ctx, index) || duk_is_function(ctx, index)) return false;
  duk_get_global_string(ctx, "Date");
  // The function test comes first because instanceof throws when its right side is not callable,
  // which happens if a script has overwritten Date.
  const bool date = duk_is_function(ctx, -1) && duk_instanceof(ctx, index, -1);
  duk_pop(ctx);
  return date;
}

} // namespace

// Decides whether a read gives a value or a function. For obj.Add(1) the read returns a function
// and MemberCall then invokes it with 1; an indexed property works the same way. A plain property
// is fetched at once, and so is a member of unknown kind, without arguments.
void PushMember(duk_context* ctx, const std::shared_ptr<IDispatch>& object, TDispID id) {
  switch (object->GetMemberKind(id)) {
    case TDispMemberKind::dmkMethod: PushMemberFunction(ctx, object, id, DISPATCH_METHOD); break;
    case TDispMemberKind::dmkIndexedProperty: PushMemberFunction(ctx, object, id, DISPATCH_PROPERTYGET); break;
    case TDispMemberKind::dmkProperty: InvokeAndPush(ctx, *object, id, DISPATCH_PROPERTYGET, {}); break;
    case TDispMemberKind::dmkUnknown: InvokeAndPush(ctx, *object, id, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}); break;
  }
}

void PutMember(duk_context* ctx, IDispatch& object, TDispID id, duk_idx_t valueIndex) {
  TExcepInfo info;
  const HRESULT hr = DispatchInvoke(object, id, DISPATCH_PROPERTYPUT, {VariantAt(ctx, valueIndex)}, nullptr, &info);
  if (Failed(hr)) ThrowCallError(ctx, hr, info);
}

// Only four-byte UTF-8 sequences differ from the engine's encoding, and they start at 0xF0, so
// other text is pushed unchanged.
void PushText(duk_context* ctx, std::string_view utf8) {
  bool wide = false;
  for (unsigned char c : utf8)
    if (c >= 0xF0) {
      wide = true;
      break;
    }
  if (!wide) {
    duk_push_lstring(ctx, utf8.data(), utf8.size());
    return;
  }
  // A character outside the BMP becomes its two surrogates, each encoded on its own.
  std::string cesu;
  cesu.reserve(utf8.size() + 8);
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // A sequence cut off by the end of the text, or a lead byte above 0xF4, is copied byte by
    // byte.
    if (c >= 0xF0 && c <= 0xF4 && i + 3 < utf8.size()) {
      const char32_t cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 12) |
                          ((static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(utf8[i + 3]) & 0x3Fu);
      // For U+1F600 (F0 9F 98 80), v is 0xF600, giving the units D83D and DE00, written as ED A0
      // BD ED B8 80.
      const char32_t v = cp - 0x10000;
      for (char32_t unit : {static_cast<char32_t>(0xD800 + (v >> 10)), static_cast<char32_t>(0xDC00 + (v & 0x3FF))}) {
        cesu += static_cast<char>(0xE0 | (unit >> 12));
        cesu += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        cesu += static_cast<char>(0x80 | (unit & 0x3F));
      }
      i += 4;
    } else {
      cesu += utf8[i++];
    }
  }
  duk_push_lstring(ctx, cesu.data(), cesu.size());
}

std::string TextAt(duk_context* ctx, duk_idx_t index) {
  duk_size_t len = 0;
  // For a value that is not a string, the safe conversion replaces the stack slot with its text;
  // if the conversion throws, the text describes the error instead of the error escaping.
  const char* s = duk_is_string(ctx, index) ? duk_get_lstring(ctx, index, &len) : duk_safe_to_lstring(ctx, index, &len);
  std::string_view text(s ? s : "", s ? len : 0);
  // Surrogates encode with the lead byte 0xED, so text without it needs no work. Ordinary
  // characters from U+D000 to U+D7FF share that byte, which is why the ranges are checked below.
  if (text.find('\xED') == std::string_view::npos) return std::string(text);
  // Surrogate pairs back to one four-byte character; a lone surrogate stays as it is.
  std::string utf8;
  utf8.reserve(text.size());
  auto unitAt = [&](size_t i) -> char32_t {
    return ((static_cast<unsigned char>(text[i]) & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
  };
  for (size_t i = 0; i < text.size();) {
    if (i + 5 < text.size() && text[i] == '\xED' && text[i + 3] == '\xED') {
      const char32_t hi = unitAt(i), lo = unitAt(i + 3);
      if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF) {
        // The reverse of PushText: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        const char32_t cp = 0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00);
        utf8 += static_cast<char>(0xF0 | (cp >> 18));
        utf8 += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        i += 6;
        continue;
      }
    }
    utf8 += text[i++];
  }
  return utf8;
}

void PushVariant(duk_context* ctx, const Variant& value) {
  const Variant& v = value.Deref();
  switch (v.VarType()) {
    case varEmpty: duk_push_undefined(ctx); return;
    case varNull: duk_push_null(ctx); return;
    case varBoolean: duk_push_boolean(ctx, v.AsBoolean()); return;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord: duk_push_number(ctx, static_cast<double>(v.AsInt64())); return;
    // Script numbers are doubles, so integers beyond 2^53 may lose their low digits.
    case varInt64: duk_push_number(ctx, static_cast<double>(v.AsInt64())); return;
    case varUInt64: duk_push_number(ctx, v.AsDouble()); return;
    case varSingle:
    case varDouble:
    case varCurrency: duk_push_number(ctx, v.AsDouble()); return;
    case varDate: {
      duk_get_global_string(ctx, "Date");
      // Local days become UTC milliseconds since 1970: a UTC value of 25570.5 gives 1.5 * 86400000
      // = 129600000. Rounding removes the error of a day fraction held in a double.
      duk_push_number(ctx, std::round((LocalToUTC(v.AsDateTime()) - kUnixEpochDays) * kMsPerDay));
      duk_new(ctx, 1);
      return;
    }
    case varDispatch:
    case varUnknown: PushDispatch(ctx, RememberedCast<IDispatch>(v.AsInterface())); return;
    case varError: duk_push_undefined(ctx); return;
    default:
      if (v.IsString()) PushText(ctx, v.AsString());
      else PushText(ctx, VarToStr(v));
      return;
  }
}

Variant VariantAt(duk_context* ctx, duk_idx_t index) {
  switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_NONE:
    case DUK_TYPE_UNDEFINED: return Variant();
    case DUK_TYPE_NULL: return Variant::Null();
    case DUK_TYPE_BOOLEAN: return Variant(static_cast<bool>(duk_get_boolean(ctx, index)));
    case DUK_TYPE_NUMBER: {
      const double d = duk_get_number(ctx, index);
      // Whole numbers within 32 bits become integers: 3 does, while 1.5 and 2147483648 stay
      // doubles. NaN, the infinities and negative zero have no integer form and stay doubles too.
      if (std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int32_t>::min() &&
          d <= std::numeric_limits<int32_t>::max() && !(d == 0 && std::signbit(d)))
        return Variant(static_cast<int>(d));
      return Variant(d);
    }
    case DUK_TYPE_STRING: return Variant(TextAt(ctx, index));
    case DUK_TYPE_OBJECT: {
      // Tried before the date test, so an automation object that went through the script comes
      // back as itself.
      if (auto disp = DispatchAt(ctx, index)) return Variant(std::static_pointer_cast<IInterface>(disp));
      if (IsDate(ctx, index)) {
        duk_dup(ctx, index);
        duk_get_prop_string(ctx, -1, "getTime");
        // The call expects the function below its `this` value, but the look-up left them the
        // other way round.
        duk_swap_top(ctx, -2);
        duk_call_method(ctx, 0);
        const double ms = duk_get_number(ctx, -1);
        duk_pop(ctx);
        return Variant::FromDate(UTCToLocal(ms / kMsPerDay + kUnixEpochDays));
      }
      // Other script objects, such as arrays and plain objects, arrive as an empty Variant.
      return Variant();
    }
    default: return Variant();
  }
}

// Each push builds a new proxy and holder, so the same object pushed twice does not compare equal
// with ===.
void PushDispatch(duk_context* ctx, const std::shared_ptr<IDispatch>& object) {
  if (!object) {
    duk_push_null(ctx);
    return;
  }
  // The target is a function so that the proxy can be called.
  duk_push_c_function(ctx, CallableTarget, 0);
  // The holder goes on the target, not the proxy. The proxy keeps its target alive, and the
  // finalizer releases the reference when the target is collected.
  AttachHolder(ctx, -1, object);
  PushCachedHandler(ctx, kHandlerKey, {{"get", TrapGet, 3}, {"set", TrapSet, 4}, {"has", TrapHas, 2}, {"apply", TrapApply, 3}});
  // Takes the target and the handler off the stack and leaves the proxy in their place.
  duk_push_proxy(ctx, 0);
}

// Member functions carry a holder too, so passing obj.Add as an argument hands over obj itself.
std::shared_ptr<IDispatch> DispatchAt(duk_context* ctx, duk_idx_t index) {
  THolder* holder = HolderOf(ctx, index); // through the proxy's get trap to its target
  return holder ? holder->Object : nullptr;
}

// The object's own description wins if it raised an exception with one; unknown names and members
// share one script-style message, and other codes get the system's text.
void ThrowCallError(duk_context* ctx, HRESULT code, const TExcepInfo& info) {
  std::string message;
  if (code == DISP_E_EXCEPTION && !info.Description.empty()) message = info.Description;
  else if (code == DISP_E_UNKNOWNNAME || code == DISP_E_MEMBERNOTFOUND) message = "Object doesn't support this property or method";
  else message = ComErrorMessage(code);
  // The message goes through "%s", so a percent sign in it is not read as a format.
  duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", message.c_str());
  duk_throw_raw(ctx); // unwinds as an exception: `message` is destroyed on the way
  __builtin_unreachable();
}

} // namespace Orvel::Duk
