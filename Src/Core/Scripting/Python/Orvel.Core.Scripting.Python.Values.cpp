/*
 * Carries values between Python and the automation layer, and wraps automation objects so that a
 * script can read, set, call and index them. Reading an attribute looks the name up, then either
 * invokes the object at once or hands out a member wrapper that invokes it when called or indexed.
 * These paths meet in Invoke, which converts the arguments, releases the interpreter lock for the
 * call, and converts the result back or raises AutomationError. The two types and the exception
 * class are shared globals: Initialize must fill them before a wrapper is made, and Finalize drops
 * them before the interpreter ends.
 */
#include "Core/Scripting/Python/Orvel.Core.Scripting.Python.Values.h"

#include <datetime.h>

#include <climits>
#include <new>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace Orvel::Scripting::Python::Values {

namespace {

// Set anew at every start of the interpreter: types made for an interpreter die with it.
PyObject* gDispatchType = nullptr;
// Initialize does not add this type to the module, so a script meets it only through the members
// it is handed.
PyObject* gMemberType = nullptr;
PyObject* gAutomationError = nullptr;

// An automation object as Python sees it.
struct TPyDispatch {
  // Python allocates this memory without running C++ constructors, so NewDispatch builds Obj with
  // placement new and DispatchDealloc destroys it by hand.
  PyObject_HEAD
  std::shared_ptr<IDispatch> Obj;
};

// A method or an indexed property of an automation object: obj.Name(args), obj.Name[index].
struct TPyMember {
  PyObject_HEAD
  std::shared_ptr<IDispatch> Obj;
  // Resolved once by Lookup; later calls and subscripts use it without asking the object for the
  // name again.
  TDispID Id;
  // Chooses the invoke flags in MemberCall; subscripts pass property flags whatever the kind.
  TDispMemberKind Kind;
};

// Builds the exception instance itself, so that the code and the source can be attached as
// attributes before it is raised. Returns null in every case, which lets Invoke return the result
// directly.
PyObject* RaiseAutomationError(HRESULT hr, const TExcepInfo& info) {
  // The object's own description counts only with DISP_E_EXCEPTION; any other code, or an empty
  // description, gets the general text for the code.
  std::string text = hr == DISP_E_EXCEPTION && !info.Description.empty() ? info.Description : ComErrorMessage(hr);
  PyObject* error = PyObject_CallFunction(gAutomationError, "s", text.c_str());
  if (!error) return nullptr;
  // Goes through uint32_t so that a script sees a positive number: DISP_E_BADPARAMCOUNT,
  // 0x8002000E, becomes 2147614734 and not a negative int. DispatchGetAttr reads this attribute
  // back and casts it to HRESULT again.
  PyObject* code = PyLong_FromUnsignedLong(static_cast<uint32_t>(hr));
  PyObject* source = PyUnicode_DecodeUTF8(info.Source.data(), static_cast<Py_ssize_t>(info.Source.size()), "replace");
  if (code && source) {
    PyObject_SetAttrString(error, "hresult", code);
    PyObject_SetAttrString(error, "source", source);
  }
  Py_XDECREF(code);
  Py_XDECREF(source);
  // Takes its own reference to the instance, so ours is released right after.
  PyErr_SetObject(gAutomationError, error);
  Py_DECREF(error);
  return nullptr;
}

// Converts the arguments (in the order written) and calls with the interpreter lock released.
// `putValue` makes the call a put whose index arguments are `args`.
PyObject* Invoke(const std::shared_ptr<IDispatch>& obj, TDispID id, uint16_t flags, PyObject* args, PyObject* putValue) {
  // Conversion works on Python objects and needs the interpreter lock, so all variants are ready
  // before the lock is released. A null `args` leaves the list empty, which is a call without
  // arguments.
  std::vector<Variant> sourceOrder;
  Variant value;
  try {
    if (args) {
      Py_ssize_t n = PyTuple_Size(args);
      sourceOrder.reserve(static_cast<size_t>(n));
      for (Py_ssize_t i = 0; i < n; ++i) sourceOrder.push_back(FromPython(PyTuple_GET_ITEM(args, i)));
    }
    if (putValue) value = FromPython(putValue);
  } catch (const std::exception& e) {
    // A C++ exception must not travel into the Python runtime. A failed conversion becomes a
    // TypeError and not an AutomationError, so DispatchGetAttr does not take it for an answer of
    // the object.
    PyErr_SetString(PyExc_TypeError, e.what());
    return nullptr;
  }
  TDispParams params = putValue ? PutDispParamsOf(std::move(value), std::move(sourceOrder)) : DispParamsOf(std::move(sourceOrder));
  Variant result;
  TExcepInfo info;
  // Declared before the macro because Py_BEGIN_ALLOW_THREADS opens a block that
  // Py_END_ALLOW_THREADS closes; a variable declared between them would be gone at the check
  // below.
  HRESULT hr = S_OK;
  Py_BEGIN_ALLOW_THREADS
  hr = GuardedInvoke(&info, [&] { return obj->Invoke(id, flags, params, &result, &info); });
  Py_END_ALLOW_THREADS
  if (Failed(hr)) return RaiseAutomationError(hr, info);
  // A put has no value to hand back; None only tells the caller that it succeeded, and the caller
  // releases it.
  if (putValue) Py_RETURN_NONE;
  return ToPython(result);
}

// A key of obj[key]: a tuple is several index arguments.
PyObject* IndexArgs(PyObject* key) {
  // obj[1, 2] arrives as the tuple (1, 2) and gives two arguments, while obj[1] is packed into
  // (1,). Both branches return a new reference, so the callers release it without asking which one
  // ran.
  if (PyTuple_Check(key)) {
    Py_INCREF(key);
    return key;
  }
  return PyTuple_Pack(1, key);
}

// Shared by both wrapper types: a member passes its own identifier, an automation object passes
// DISPID_VALUE for its default member.
PyObject* Subscript(const std::shared_ptr<IDispatch>& obj, TDispID id, PyObject* key) {
  PyObject* args = IndexArgs(key);
  if (!args) return nullptr;
  PyObject* result = Invoke(obj, id, DISPATCH_PROPERTYGET, args, nullptr);
  Py_DECREF(args);
  return result;
}

int AssignSubscript(const std::shared_ptr<IDispatch>& obj, TDispID id, PyObject* key, PyObject* value) {
  // Python uses the same slot for `del obj[key]` and passes a null value. Invoke would take a null
  // `putValue` for a call that is not a put, so deletion has to end here.
  if (!value) {
    PyErr_SetString(PyExc_TypeError, "automation objects do not support item deletion");
    return -1;
  }
  PyObject* args = IndexArgs(key);
  if (!args) return -1;
  PyObject* result = Invoke(obj, id, DISPATCH_PROPERTYPUT, args, value);
  Py_DECREF(args);
  if (!result) return -1;
  Py_DECREF(result);
  return 0;
}

bool RefuseKeywords(PyObject* kwargs) {
  // The dictionary may be null or empty when no keywords were given; both are accepted.
  if (kwargs && PyDict_Size(kwargs) > 0) {
    PyErr_SetString(PyExc_TypeError, "automation calls take no keyword arguments");
    return true;
  }
  return false;
}

TPyDispatch* AsDispatch(PyObject* self) { return reinterpret_cast<TPyDispatch*>(self); }
TPyMember* AsMember(PyObject* self) { return reinterpret_cast<TPyMember*>(self); }

// ---- Member type ---------------------------------------------------------------------------------

PyObject* NewMember(const std::shared_ptr<IDispatch>& obj, TDispID id, TDispMemberKind kind) {
  // The allocation also takes a reference to the heap type, which MemberDealloc gives back.
  PyObject* self = PyType_GenericAlloc(reinterpret_cast<PyTypeObject*>(gMemberType), 0);
  if (!self) return nullptr;
  auto* m = AsMember(self);
  // The memory is zeroed but holds no shared_ptr yet, so one is constructed in place rather than
  // assigned to. The copy keeps the automation object alive as long as the member, even after the
  // wrapper it came from is gone.
  new (&m->Obj) std::shared_ptr<IDispatch>(obj);
  m->Id = id;
  m->Kind = kind;
  return self;
}

void MemberDealloc(PyObject* self) {
  // Read before the memory is freed, because the type is still needed for tp_free and for the last
  // release. The order is fixed: destroy Obj, free the instance, then drop its reference to the
  // type.
  PyTypeObject* type = Py_TYPE(self);
  AsMember(self)->Obj.~shared_ptr();
  type->tp_free(self);
  Py_DECREF(type);
}

PyObject* MemberCall(PyObject* self, PyObject* args, PyObject* kwargs) {
  if (RefuseKeywords(kwargs)) return nullptr;
  auto* m = AsMember(self);
  // A known kind is invoked as exactly that. With an unknown kind both flags are passed, and the
  // object decides whether it is a method call or a property read.
  uint16_t flags = m->Kind == TDispMemberKind::dmkMethod ? DISPATCH_METHOD
                   : m->Kind == TDispMemberKind::dmkIndexedProperty ? DISPATCH_PROPERTYGET
                                                                    : DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  return Invoke(m->Obj, m->Id, flags, args, nullptr);
}

PyObject* MemberSubscript(PyObject* self, PyObject* key) { return Subscript(AsMember(self)->Obj, AsMember(self)->Id, key); }

int MemberAssign(PyObject* self, PyObject* key, PyObject* value) {
  return AssignSubscript(AsMember(self)->Obj, AsMember(self)->Id, key, value);
}

PyObject* MemberRepr(PyObject* self) { return PyUnicode_FromFormat("<automation member %d>", AsMember(self)->Id); }

PyType_Slot gMemberSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(MemberDealloc)},
    {Py_tp_call, reinterpret_cast<void*>(MemberCall)},
    {Py_mp_subscript, reinterpret_cast<void*>(MemberSubscript)},
    {Py_mp_ass_subscript, reinterpret_cast<void*>(MemberAssign)},
    {Py_tp_repr, reinterpret_cast<void*>(MemberRepr)},
    {0, nullptr},
};

// Instances come from NewMember alone. Without the flag that disallows instantiation a script
// could call the type and get an instance whose Obj was never constructed.
PyType_Spec gMemberSpec = {"_kilnworth.AutomationMember", sizeof(TPyMember), 0,
                           Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, gMemberSlots};

// ---- Dispatch type -------------------------------------------------------------------------------

PyObject* NewDispatch(const std::shared_ptr<IDispatch>& obj) {
  // Each call makes a new wrapper, even for an object that already has one; DispatchCompare and
  // DispatchHash make such wrappers count as one object.
  PyObject* self = PyType_GenericAlloc(reinterpret_cast<PyTypeObject*>(gDispatchType), 0);
  if (!self) return nullptr;
  new (&AsDispatch(self)->Obj) std::shared_ptr<IDispatch>(obj);
  return self;
}

void DispatchDealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  AsDispatch(self)->Obj.~shared_ptr();
  type->tp_free(self);
  Py_DECREF(type);
}

// Names that start with two underscores go to Python's generic attribute handling, so looking up
// `__class__` does not reach the automation object. The second character is read only after the
// first matched, so an empty name is fine.
bool IsDunder(const char* name) { return name[0] == '_' && name[1] == '_'; }

// The member's identifier and kind; false with AttributeError set when the object does not know
// the name.
bool Lookup(const std::shared_ptr<IDispatch>& obj, const char* name, TDispID& id, TDispMemberKind& kind) {
  std::vector<TDispID> ids;
  HRESULT hr = S_OK;
  // Copied while the lock is held, since `name` points into memory that belongs to a Python
  // string.
  std::string text(name);
  Py_BEGIN_ALLOW_THREADS
  try {
    // An exception must not leave this block: it would skip Py_END_ALLOW_THREADS, and the thread
    // would go on into Python without the lock. The handler below therefore turns it into an
    // unknown name.
    hr = obj->GetIDsOfNames({text}, ids);
    if (Succeeded(hr) && !ids.empty()) kind = obj->GetMemberKind(ids[0]);
  } catch (const std::exception&) {
    hr = DISP_E_UNKNOWNNAME;
  }
  Py_END_ALLOW_THREADS
  if (Failed(hr) || ids.empty() || ids[0] == DISPID_UNKNOWN) {
    // The call can succeed and still give no usable identifier; the message then uses
    // DISP_E_UNKNOWNNAME in place of the success code.
    PyErr_Format(PyExc_AttributeError, "%s %s", ComErrorMessage(Failed(hr) ? hr : DISP_E_UNKNOWNNAME).c_str(), name);
    return false;
  }
  id = ids[0];
  return true;
}

PyObject* DispatchGetAttr(PyObject* self, PyObject* nameObj) {
  const char* name = PyUnicode_AsUTF8(nameObj);
  if (!name) return nullptr;
  if (IsDunder(name)) return PyObject_GenericGetAttr(self, nameObj);
  const auto& obj = AsDispatch(self)->Obj;
  TDispID id = DISPID_UNKNOWN;
  TDispMemberKind kind = TDispMemberKind::dmkUnknown;
  // Lookup has already set the AttributeError, which hasattr() and getattr() with a default rely
  // on.
  if (!Lookup(obj, name, id, kind)) return nullptr;
  switch (kind) {
  case TDispMemberKind::dmkMethod:
  case TDispMemberKind::dmkIndexedProperty:
    // Nothing is invoked yet: the arguments come with the call or subscript that follows.
    return NewMember(obj, id, kind);
  case TDispMemberKind::dmkProperty:
    return Invoke(obj, id, DISPATCH_PROPERTYGET, nullptr, nullptr);
  case TDispMemberKind::dmkUnknown:
    break;
  }
  // The object cannot tell: read it as a call without arguments, and hand out the member when
  // that needs arguments.
  PyObject* value = Invoke(obj, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, nullptr, nullptr);
  // From here on the read has already invoked the member. A value is the answer, and an error of
  // another class, such as a TypeError from a conversion, is passed on unchanged.
  if (value || !PyErr_ExceptionMatches(gAutomationError)) return value;
  PyObject *type, *error, *traceback;
  // Set aside because the attribute access below must not run with an error pending, and because
  // it is raised again unless the object asked for arguments.
  PyErr_Fetch(&type, &error, &traceback);
  PyObject* code = error ? PyObject_GetAttrString(error, "hresult") : nullptr;
  // If the attribute is missing this stays 0, which matches neither code below, so the first error
  // is restored.
  unsigned long hr = code ? PyLong_AsUnsignedLong(code) : 0;
  Py_XDECREF(code);
  // Clears only what reading the attribute may have raised; the fetched error is held in the three
  // variables.
  PyErr_Clear();
  if (static_cast<HRESULT>(hr) == DISP_E_BADPARAMCOUNT || static_cast<HRESULT>(hr) == DISP_E_PARAMNOTOPTIONAL) {
    Py_XDECREF(type);
    Py_XDECREF(error);
    Py_XDECREF(traceback);
    return NewMember(obj, id, kind);
  }
  // Takes over the three references, so they are not released here as they are in the branch
  // above.
  PyErr_Restore(type, error, traceback);
  return nullptr;
}

int DispatchSetAttr(PyObject* self, PyObject* nameObj, PyObject* value) {
  const char* name = PyUnicode_AsUTF8(nameObj);
  if (!name) return -1;
  if (IsDunder(name)) return PyObject_GenericSetAttr(self, nameObj, value);
  // `del obj.Name` arrives as a null value, which Invoke would not treat as a put.
  if (!value) {
    PyErr_SetString(PyExc_TypeError, "automation objects do not support member deletion");
    return -1;
  }
  const auto& obj = AsDispatch(self)->Obj;
  TDispID id = DISPID_UNKNOWN;
  TDispMemberKind kind = TDispMemberKind::dmkUnknown;
  if (!Lookup(obj, name, id, kind)) return -1;
  // The kind is not consulted: an assignment is a property put without index arguments, and the
  // object may refuse it.
  PyObject* result = Invoke(obj, id, DISPATCH_PROPERTYPUT, nullptr, value);
  if (!result) return -1;
  Py_DECREF(result);
  return 0;
}

PyObject* DispatchCall(PyObject* self, PyObject* args, PyObject* kwargs) {
  if (RefuseKeywords(kwargs)) return nullptr;
  return Invoke(AsDispatch(self)->Obj, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, nullptr);
}

PyObject* DispatchSubscript(PyObject* self, PyObject* key) { return Subscript(AsDispatch(self)->Obj, DISPID_VALUE, key); }

int DispatchAssign(PyObject* self, PyObject* key, PyObject* value) {
  return AssignSubscript(AsDispatch(self)->Obj, DISPID_VALUE, key, value);
}

PyObject* DispatchRepr(PyObject*) { return PyUnicode_FromString("<automation object>"); }

// Two wrappers of one object are equal (a script compares what two calls handed it).
PyObject* DispatchCompare(PyObject* a, PyObject* b, int op) {
  if ((op != Py_EQ && op != Py_NE) || !PyObject_TypeCheck(b, reinterpret_cast<PyTypeObject*>(gDispatchType)))
    Py_RETURN_NOTIMPLEMENTED;
  // Compares the pointers held, not the contents of the objects. With `!=` on the same object,
  // `same` is true and `op == Py_EQ` is false, so the result is False.
  bool same = AsDispatch(a)->Obj == AsDispatch(b)->Obj;
  return PyBool_FromLong((op == Py_EQ) == same);
}

Py_hash_t DispatchHash(PyObject* self) {
  // Made from the pointer DispatchCompare compares, so equal wrappers hash alike and find each
  // other in a dict or set. The shift drops the low bits, which alignment tends to leave equal.
  Py_hash_t h = static_cast<Py_hash_t>(reinterpret_cast<intptr_t>(AsDispatch(self)->Obj.get()) >> 4);
  // Python reserves -1 as the error result of a hash function, so that value is moved to -2.
  return h == -1 ? -2 : h;
}

PyType_Slot gDispatchSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(DispatchDealloc)},
    {Py_tp_getattro, reinterpret_cast<void*>(DispatchGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(DispatchSetAttr)},
    {Py_tp_call, reinterpret_cast<void*>(DispatchCall)},
    {Py_mp_subscript, reinterpret_cast<void*>(DispatchSubscript)},
    {Py_mp_ass_subscript, reinterpret_cast<void*>(DispatchAssign)},
    {Py_tp_repr, reinterpret_cast<void*>(DispatchRepr)},
    {Py_tp_richcompare, reinterpret_cast<void*>(DispatchCompare)},
    {Py_tp_hash, reinterpret_cast<void*>(DispatchHash)},
    {0, nullptr},
};

PyType_Spec gDispatchSpec = {"_kilnworth.AutomationObject", sizeof(TPyDispatch), 0,
                             Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, gDispatchSlots};

// The datetime module's C interface, imported when a date first crosses: a build that never
// hands one over does not load the module.
bool DateTimeReady() {
  // The macro sets PyDateTimeAPI, or leaves it null with a Python error pending when the import
  // fails.
  if (!PyDateTimeAPI) PyDateTime_IMPORT;
  return PyDateTimeAPI != nullptr;
}

// Whether a value could be a date: none can be before a script imported the module.
bool DateTimeInUse() {
  if (PyDateTimeAPI) return true;
  PyObject* modules = PyImport_GetModuleDict(); // borrowed
  // Looks only at modules already loaded, so testing some other value does not import datetime as
  // a side effect.
  if (!PyDict_GetItemString(modules, "_datetime") && !PyDict_GetItemString(modules, "datetime")) return false;
  if (DateTimeReady()) return true;
  // The caller only asks a question and is not prepared for a pending error, so a failed import
  // counts as no.
  PyErr_Clear();
  return false;
}

// Used while errors are being reported, so it leaves no new Python error behind: text that cannot
// be made or encoded becomes a fixed word.
std::string TextOf(PyObject* obj) {
  PyObject* text = PyObject_Str(obj);
  if (!text) {
    PyErr_Clear();
    return "<unprintable>";
  }
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(text, &size);
  std::string result = data ? std::string(data, static_cast<size_t>(size)) : "<unprintable>";
  if (!data) PyErr_Clear();
  Py_DECREF(text);
  return result;
}

} // namespace

bool Initialize(PyObject* module) {
  // All three are made before the check, so on failure some may be set and others null; Finalize
  // copes with both.
  gDispatchType = PyType_FromSpec(&gDispatchSpec);
  gMemberType = PyType_FromSpec(&gMemberSpec);
  gAutomationError = PyErr_NewExceptionWithDoc("_kilnworth.AutomationError",
                                               "A call into an automation object failed.", PyExc_Exception, nullptr);
  if (!gDispatchType || !gMemberType || !gAutomationError) return false;
  // The module keeps its own references; ours live as long as the interpreter.
  Py_INCREF(gAutomationError);
  // PyModule_AddObject takes over one reference when it succeeds. The extra one keeps the global
  // valid even if a script deletes the name from the module.
  Py_INCREF(gDispatchType);
  return PyModule_AddObject(module, "AutomationError", gAutomationError) == 0 &&
         PyModule_AddObject(module, "AutomationObject", gDispatchType) == 0;
}

void Finalize() {
  // A pointer left over would make DateTimeReady skip the import in the next interpreter and use
  // freed memory.
  PyDateTimeAPI = nullptr; // it lives in the module, which goes with the interpreter
  Py_CLEAR(gDispatchType);
  Py_CLEAR(gMemberType);
  Py_CLEAR(gAutomationError);
}

PyObject* ToPython(const Variant& v) {
  // A variant that refers to another is followed first, so the tests below see the value itself.
  const Variant& value = v.Deref();
  if (value.IsEmptyOrNull()) Py_RETURN_NONE;
  if (value.IsBoolean()) return PyBool_FromLong(value.AsBoolean());
  // Must precede the ordinal branch, which is signed: the bits that AsInt64 gives as -1 come out
  // here as 18446744073709551615.
  if (value.VarType() == varUInt64) return PyLong_FromUnsignedLongLong(static_cast<unsigned long long>(value.AsInt64()));
  if (value.IsOrdinal()) return PyLong_FromLongLong(value.AsInt64());
  if (value.IsFloat()) return PyFloat_FromDouble(value.AsDouble());
  if (value.IsString()) {
    std::string text = value.AsString();
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
  }
  if (value.VarType() == varDate) {
    if (!DateTimeReady()) return nullptr;
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(value.AsDateTime(), y, mo, d, h, mi, s, ms);
    // Python counts microseconds, so 250 ms becomes 250000.
    return PyDateTime_FromDateAndTime(y, mo, d, h, mi, s, ms * 1000);
  }
  if (value.IsInterface()) {
    auto disp = std::dynamic_pointer_cast<IDispatch>(value.AsInterface());
    // A null reference, or an interface that offers no IDispatch, has nothing a script could call
    // and becomes None.
    if (!disp) Py_RETURN_NONE;
    return NewDispatch(disp);
  }
  PyErr_Format(PyExc_TypeError, "automation value of type %s has no Python form", VarTypeAsText(value.VarType()).c_str());
  return nullptr;
}

Variant FromPython(PyObject* value) {
  if (value == Py_None) return Variant();
  // Must come before the int test, because Python's bool is a subclass of int and True would
  // arrive as 1.
  if (PyBool_Check(value)) return Variant(value == Py_True);
  if (PyLong_Check(value)) {
    int overflow = 0;
    // Reports a value outside the signed 64-bit range through `overflow`, without raising: 1 when
    // too large, -1 when too small.
    long long n = PyLong_AsLongLongAndOverflow(value, &overflow);
    if (overflow > 0) {
      // 9223372036854775808 is one past the signed range and still fits here. 18446744073709551616
      // does not; its error is cleared and the EVariantError below is thrown instead.
      unsigned long long u = PyLong_AsUnsignedLongLong(value);
      if (!PyErr_Occurred()) return Variant(u);
      PyErr_Clear();
    }
    if (overflow != 0) throw EVariantError("Python int too large for an automation value");
    // -1 is also a valid value, so only a pending error tells a failure from it.
    if (n == -1 && PyErr_Occurred()) throw EVariantError(TakeErrorText());
    // 2147483647 goes over as a 32-bit int, 2147483648 as a 64-bit one.
    if (n >= INT_MIN && n <= INT_MAX) return Variant(static_cast<int>(n));
    return Variant(n);
  }
  if (PyFloat_Check(value)) return Variant(PyFloat_AS_DOUBLE(value));
  if (PyUnicode_Check(value)) {
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(value, &size);
    if (!data) throw EVariantError(TakeErrorText());
    return Variant(std::string(data, static_cast<size_t>(size)));
  }
  // The type is null before Initialize and after Finalize, when nothing can be a wrapper. The
  // object held is passed on, not the wrapper, so a round trip through Python gives back the same
  // object.
  if (gDispatchType && PyObject_TypeCheck(value, reinterpret_cast<PyTypeObject*>(gDispatchType)))
    return Variant(std::static_pointer_cast<IInterface>(AsDispatch(value)->Obj), true);
  if (DateTimeInUse()) {
    // Tested before the plain date, because datetime is a subclass of date and would lose its time
    // of day there. Microseconds are cut to milliseconds: 250999 becomes 250.
    if (PyDateTime_Check(value))
      return Variant::FromDate(EncodeDateTime(PyDateTime_GET_YEAR(value), PyDateTime_GET_MONTH(value),
                                              PyDateTime_GET_DAY(value), PyDateTime_DATE_GET_HOUR(value),
                                              PyDateTime_DATE_GET_MINUTE(value), PyDateTime_DATE_GET_SECOND(value),
                                              PyDateTime_DATE_GET_MICROSECOND(value) / 1000));
    if (PyDate_Check(value))
      return Variant::FromDate(EncodeDate(PyDateTime_GET_YEAR(value), PyDateTime_GET_MONTH(value), PyDateTime_GET_DAY(value)));
  }
  throw EVariantError(std::string("A Python ") + Py_TYPE(value)->tp_name + " has no automation form");
}

std::string TakeErrorText() {
  PyObject *type, *value, *traceback;
  // Takes the error out of the interpreter, which allows the Python calls below and is also what
  // clears it. All three references are now ours.
  PyErr_Fetch(&type, &value, &traceback);
  if (!type) return {};
  // The error may still be a class with bare arguments; this makes the real exception instance
  // that format_exception expects.
  PyErr_NormalizeException(&type, &value, &traceback);
  if (traceback && value) PyException_SetTraceback(value, traceback);
  std::string text;
  PyObject* module = PyImport_ImportModule("traceback");
  PyObject* lines = module ? PyObject_CallMethod(module, "format_exception", "OOO", type, value ? value : Py_None,
                                                 traceback ? traceback : Py_None)
                           : nullptr;
  if (lines) {
    PyObject* empty = PyUnicode_FromString("");
    PyObject* joined = empty ? PyUnicode_Join(empty, lines) : nullptr;
    if (joined) text = TextOf(joined);
    Py_XDECREF(joined);
    Py_XDECREF(empty);
  }
  // Reached when the traceback module could not be imported, or formatting or joining failed.
  // Whatever error that left is cleared, and a short "Type: message" text is built from the error
  // itself.
  if (text.empty()) {
    PyErr_Clear();
    text = std::string(reinterpret_cast<PyTypeObject*>(type)->tp_name) + ": " + (value ? TextOf(value) : "");
  }
  Py_XDECREF(lines);
  Py_XDECREF(module);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // format_exception ends its last line with a line break, which is stripped so that the text can
  // stand inside another message.
  return text;
}

} // namespace Orvel::Scripting::Python::Values
