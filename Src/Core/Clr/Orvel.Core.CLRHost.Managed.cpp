/*
 * Carries calls between native code and the managed Host class in both directions. A native call
 * opens a TCallScope, turns its Variants into managed objects, runs a static Host method and turns
 * the result back; a managed exception comes out as ECLRException. Managed code reaches native
 * objects through NativeInvoke, by a number that stands for an entry in the handle table. One
 * process-wide state holds the bound domain, that table and a generation number that outdates old
 * handles. Bind has to succeed before calls can run, and Unbind waits until the running ones have
 * left.
 */
#include "Core/Clr/Orvel.Core.CLRHost.Managed.h"

#include <atomic>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "Core/Contracts/KW80ActionCtx_TLB.h"
#include "Core/Clr/Orvel.Core.CLRHost.Mono.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

const TMonoApi& Api() {
  const TMonoApi* api = MonoApi();
  if (!api) throw Exception("The .NET run time is not available");
  return *api;
}

// The bound domain and what we looked up in it.
struct TBound {
  MonoDomain* Domain = nullptr;
  MonoClass* Host = nullptr;
  // Filled by Bind with the names HostMethod is asked for, so a new Host call also needs its name
  // in Bind's list.
  std::map<std::string, MonoMethod*> Methods;
};

// The state of the bridge lives as long as the process: the run time's threads (its finalizer
// among them) may call in while static objects are being destroyed at exit.
struct TBridgeState {
  std::shared_mutex BindLock; // calls share it; binding and unbinding take it alone
  TBound Bound;
  // Stamped into each TManagedObject when it is made; Bind and Unbind raise it. A handle made at 2
  // is dead once an Unbind makes it 3. Atomic, because handles compare it without taking BindLock.
  std::atomic<uint64_t> Generation{1};
  std::mutex HandlerLock;
  std::function<void()> OnDomainUnloaded;
  // Native objects handed to managed code, by handle.
  std::mutex TableLock;
  // Keeps a native object alive while managed code holds its number. The release in NativeInvoke
  // takes only TableLock, so it does not wait for a Bind or Unbind in progress.
  std::map<int64_t, std::shared_ptr<IDispatch>> Table;
  int64_t NextHandle = 1;
};
TBridgeState& State() {
  static TBridgeState* state = new TBridgeState;
  return *state;
}

// Each hand-over gets a fresh number, even for an object already in the table. Numbers start at 1
// and are not reused, which leaves 0 free to mean "no native object" in FromManaged.
int64_t AddNative(std::shared_ptr<IDispatch> object) {
  std::lock_guard guard(State().TableLock);
  const int64_t h = State().NextHandle++;
  State().Table.emplace(h, std::move(object));
  return h;
}
std::shared_ptr<IDispatch> NativeOf(int64_t handle) {
  std::lock_guard guard(State().TableLock);
  auto it = State().Table.find(handle);
  return it == State().Table.end() ? nullptr : it->second;
}

struct TAttached {
  MonoThread* Thread = nullptr;
  // The thread was new to the run time when it attached here, and the run time has safe
  // regions: it counts as running whenever it is in native code (see TRuntimeBlockingRegion).
  bool AttachedHere = false;
  ~TAttached() {
    if (Thread)
      if (const TMonoApi* api = MonoApi()) api->thread_detach(Thread);
  }
};
thread_local TAttached tAttached;
// How many call scopes are open on this thread. Native code calling managed code that calls back
// and then calls managed code again reaches 2; only the first scope locks, because one thread may
// not lock a shared_mutex twice.
thread_local int tDepth = 0;

// One call into the bound domain: the thread attached, the domain current, the binding held.
class TCallScope {
public:
  TCallScope() : A(Api()) {
    if (tDepth++ == 0) {
      FLock = std::shared_lock(State().BindLock, std::defer_lock);
      LockOutsideRuntime(FLock);
    }
    // Tested under the lock, so the binding cannot go away between here and the call. Both throws
    // call Leave by hand, because the destructor does not run for an object whose constructor
    // throws.
    if (!State().Bound.Domain) {
      Leave();
      throw Exception("The .NET application domain is not available");
    }
    TThreadAttach::Ensure();
    FPrevious = A.domain_get();
    if (!A.domain_set(State().Bound.Domain, 0)) {
      Leave();
      throw Exception("The .NET application domain is being unloaded");
    }
  }
  ~TCallScope() {
    // A thread that had no current domain goes to the root domain, so it is not left in one that
    // may be unloaded.
    A.domain_set(FPrevious ? FPrevious : A.get_root_domain(), 0);
    Leave();
  }
  MonoDomain* Domain() const { return State().Bound.Domain; }
  const TMonoApi& A;

private:
  void Leave() {
    if (--tDepth == 0 && FLock.owns_lock()) FLock.unlock();
  }
  std::shared_lock<std::shared_mutex> FLock;
  MonoDomain* FPrevious = nullptr;
};

MonoMethod* HostMethod(const char* name) {
  auto it = State().Bound.Methods.find(name);
  if (it == State().Bound.Methods.end()) throw Exception(std::string("OVManagedScriptHost lacks Host.") + name);
  return it->second;
}

std::string Utf8(const TMonoApi& a, MonoString* s) {
  if (!s) return {};
  char* text = a.string_to_utf8(s);
  std::string r = text ? text : "";
  a.free(text);
  return r;
}

MonoObject* ArrayItem(const TMonoApi& a, MonoArray* arr, uintptr_t i) {
  return *reinterpret_cast<MonoObject**>(a.array_addr_with_size(arr, sizeof(void*), i));
}
void SetArrayItem(const TMonoApi& a, MonoArray* arr, uintptr_t i, MonoObject* value) {
  a.gc_wbarrier_set_arrayref(arr, a.array_addr_with_size(arr, sizeof(void*), i), value);
}

[[noreturn]] void RaiseManaged(const TMonoApi& a, MonoObject* exc);

// Host's methods are static, hence no instance. params holds the address of a value-type argument
// but the object pointer itself for a reference: CreateInstance passes &ignore, yet the string as
// it is. A null result is handed on to the caller.
MonoObject* CallHost(const TMonoApi& a, const char* name, void** params) {
  MonoObject* exc = nullptr;
  MonoObject* r = a.runtime_invoke(HostMethod(name), nullptr, params, &exc);
  if (exc) RaiseManaged(a, exc);
  return r;
}

// Describe is run directly instead of through CallHost: if it threw there, RaiseManaged would call
// itself again. A failure in Describe, or fewer than nine parts, leaves a fixed message and
// HResult 0.
[[noreturn]] void RaiseManaged(const TMonoApi& a, MonoObject* exc) {
  TManagedExceptionInfo info;
  void* params[] = {exc};
  MonoObject* inner = nullptr;
  auto* parts = reinterpret_cast<MonoArray*>(a.runtime_invoke(HostMethod("Describe"), nullptr, params, &inner));
  if (inner || !parts || a.array_length(parts) < 9) {
    info.Message = info.Text = "A managed exception could not be described";
  } else {
    auto part = [&](uintptr_t i) { return Utf8(a, reinterpret_cast<MonoString*>(ArrayItem(a, parts, i))); };
    info.TypeName = part(0);
    info.Message = part(1);
    info.Source = part(2);
    info.StackTrace = part(3);
    info.Text = part(4);
    info.BaseText = part(5);
    info.BaseStackTrace = part(6);
    // The code arrives as text: "-2146234348" becomes 0x80131014, the value tested below, and text
    // that is no number becomes 0.
    info.HResult = static_cast<HRESULT>(StrToIntDef(part(7), 0));
    info.FileName = part(8);
    if (a.array_length(parts) > 9) info.Summary = part(9);
  }
  if (info.HResult == COR_E_APPDOMAINUNLOADED) {
    std::function<void()> handler;
    {
      std::lock_guard guard(State().HandlerLock);
      handler = State().OnDomainUnloaded;
    }
    // Whatever the handler throws is dropped: the caller has to get the managed exception.
    try {
      if (handler) handler();
    } catch (...) {
    }
  }
  throw ECLRException(info);
}

// A managed object as the engine's late-bound object: members by name, through the helper.
class TManagedDispatch : public virtual IDispatch {
public:
  explicit TManagedDispatch(TManagedRef object) : FObject(std::move(object)) {}
  // Any name gets an id, its position in FNames plus one; whether the member exists shows only in
  // Invoke. Asked for "Count" and then "COUNT", both get the same id and the first spelling is
  // used from then on. Names after the first stay DISPID_UNKNOWN.
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) override {
    if (names.empty()) return DISP_E_UNKNOWNNAME;
    ids.assign(names.size(), DISPID_UNKNOWN);
    std::lock_guard guard(FLock);
    for (size_t i = 0; i < FNames.size(); ++i)
      if (SameText(FNames[i], names[0])) {
        ids[0] = static_cast<TDispID>(i + 1);
        return S_OK;
      }
    FNames.push_back(names[0]);
    ids[0] = static_cast<TDispID>(FNames.size());
    return S_OK;
  }
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* excepInfo) override {
    std::string name;
    {
      // Only the lookup is locked: the managed call below can come back to this object for another
      // name.
      std::lock_guard guard(FLock);
      if (id < 1 || static_cast<size_t>(id) > FNames.size()) return DISP_E_MEMBERNOTFOUND;
      name = FNames[static_cast<size_t>(id - 1)];
    }
    return GuardedInvoke(excepInfo, [&] {
      std::vector<Variant> args = InvokePathOf(flags) == TInvokePath::ipPut ? std::vector<Variant>{params.Args.front().Deref()}
                                                                             : SourceOrderArgs(params);
      Variant r = TClrBridge::Invoke(FObject, name, flags, args);
      if (result) *result = r;
      return S_OK;
    });
  }
  const TManagedRef& Object() const { return FObject; }

private:
  TManagedRef FObject;
  std::mutex FLock;
  std::vector<std::string> FNames;
};

// The interface a native object is handed over as (the managed half makes a typed view of it).
const char* ViewOf(const std::shared_ptr<IInterface>& intf) {
  if (std::dynamic_pointer_cast<ICustomActionContext>(intf)) return "ICustomActionExecuteContext";
  if (std::dynamic_pointer_cast<IStringsObject>(intf)) return "IStringsObject";
  if (std::dynamic_pointer_cast<IPropertyStore>(intf)) return "IPropertyStore";
  if (std::dynamic_pointer_cast<ICommandLineBuilderObject>(intf)) return "ICommandLineBuilder";
  if (std::dynamic_pointer_cast<ICustomActionMessage>(intf)) return "ICustomActionMessage";
  if (std::dynamic_pointer_cast<ICustomActionMailbox>(intf)) return "INativeMailbox";
  return "";
}

// Builds the value in domain d. Empty and Null both become a null reference, and a type that no
// branch takes raises a type mismatch.
MonoObject* ToManaged(const TMonoApi& a, MonoDomain* d, const Variant& value) {
  const Variant& v = value.Deref();
  switch (v.VarType()) {
    case varEmpty:
    case varNull: return nullptr;
    case varBoolean: {
      uint8_t b = v.AsBoolean() ? 1 : 0;
      return a.value_box(d, a.get_boolean_class(), &b);
    }
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord: {
      int32_t i = v.AsInteger();
      return a.value_box(d, a.get_int32_class(), &i);
    }
    // An unsigned 32-bit value such as 4000000000 does not fit int32, so it travels as int64.
    case varLongWord:
    case varInt64:
    case varUInt64: {
      int64_t i = v.AsInt64();
      return a.value_box(d, a.get_int64_class(), &i);
    }
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate: {
      double x = v.AsDouble();
      return a.value_box(d, a.get_double_class(), &x);
    }
    default: break;
  }
  if (v.IsString()) return reinterpret_cast<MonoObject*>(a.string_new(d, v.AsString().c_str()));
  if (v.IsInterface()) {
    auto intf = v.AsInterface();
    if (!intf) return nullptr;
    // An object that came from managed code goes back as itself, not as a wrapper around its
    // wrapper; one from an earlier binding goes back as null.
    if (auto managed = std::dynamic_pointer_cast<TManagedDispatch>(intf)) return managed->Object()->Target();
    auto disp = std::dynamic_pointer_cast<IDispatch>(intf);
    if (!disp) throw EOleSysError(ComErrorMessage(DISP_E_TYPEMISMATCH), DISP_E_TYPEMISMATCH);
    int64_t handle = AddNative(disp);
    void* p1[] = {&handle};
    MonoObject* native = CallHost(a, "NewNative", p1);
    void* p2[] = {native, a.string_new(d, ViewOf(intf))};
    return CallHost(a, "View", p2);
  }
  throw EOleSysError(ComErrorMessage(DISP_E_TYPEMISMATCH), DISP_E_TYPEMISMATCH);
}

// Compares exact classes, so a boxed enum or uint64 matches none of the number branches and falls
// through to the object path at the end. Small integers widen to int, single to double, and null
// gives an empty Variant.
Variant FromManaged(const TMonoApi& a, MonoObject* o) {
  if (!o) return Variant();
  MonoClass* c = a.object_get_class(o);
  if (c == a.get_string_class()) return Variant(Utf8(a, reinterpret_cast<MonoString*>(o)));
  // Only a boxed value may be unboxed (the run time asserts it).
  auto raw = [&] { return a.object_unbox(o); };
  if (c == a.get_boolean_class()) return Variant(*static_cast<uint8_t*>(raw()) != 0);
  if (c == a.get_int32_class()) return Variant(*static_cast<int32_t*>(raw()));
  if (c == a.get_int64_class()) return Variant(static_cast<long long>(*static_cast<int64_t*>(raw())));
  if (c == a.get_int16_class()) return Variant(static_cast<int>(*static_cast<int16_t*>(raw())));
  if (c == a.get_byte_class()) return Variant(static_cast<int>(*static_cast<uint8_t*>(raw())));
  if (c == a.get_uint32_class()) return Variant(*static_cast<uint32_t*>(raw()));
  if (c == a.get_double_class()) return Variant(*static_cast<double*>(raw()));
  if (c == a.get_single_class()) return Variant(static_cast<double>(*static_cast<float*>(raw())));
  void* params[] = {o};
  // An object that stands for a native one is turned back into that native object; with handle 0,
  // or one already released, it stays a managed object.
  MonoObject* h = CallHost(a, "HandleOf", params);
  const int64_t handle = h ? *static_cast<int64_t*>(a.object_unbox(h)) : 0;
  if (handle != 0)
    if (auto native = NativeOf(handle)) return Variant(std::static_pointer_cast<IInterface>(native));
  return TClrBridge::ToVariant(std::make_shared<TManagedObject>(o));
}

MonoArray* ToArray(const TMonoApi& a, MonoDomain* d, const std::vector<Variant>& args) {
  MonoArray* arr = a.array_new(d, a.get_object_class(), args.size());
  for (size_t i = 0; i < args.size(); ++i) SetArrayItem(a, arr, i, ToManaged(a, d, args[i]));
  return arr;
}

// What the callee left in the argument array, for by-reference arguments of plain values.
void CopyBack(const TMonoApi& a, MonoArray* arr, std::vector<Variant>& args) {
  // Interface arguments are left as they were. The others take the type of what comes back: a Word
  // returns as an integer and a Null as empty.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].Deref().IsInterface()) continue;
    args[i] = FromManaged(a, ArrayItem(a, arr, i));
  }
}

// The internal call: a member of a native object by name, or the release of its handle.
MonoObject* NativeInvoke(int64_t handle, MonoString* name, int32_t flags, MonoArray* args, MonoString** error) {
  const TMonoApi& a = *MonoApi();
  *error = nullptr;
  // No name means release: the handle is dropped, and later calls with it report the object as no
  // longer available.
  if (!name) {
    std::lock_guard guard(State().TableLock);
    State().Table.erase(handle);
    return nullptr;
  }
  MonoDomain* d = a.domain_get();
  // No C++ exception may pass through the managed frames of the caller, so each one becomes text
  // in error and the call returns null.
  try {
    auto object = NativeOf(handle);
    if (!object) throw Exception("The native object is no longer available");
    const std::string member = Utf8(a, name);
    std::vector<Variant> values;
    const uintptr_t n = args ? a.array_length(args) : 0;
    for (uintptr_t i = 0; i < n; ++i) values.push_back(FromManaged(a, ArrayItem(a, args, i)));
    std::vector<TDispID> ids(1, DISPID_UNKNOWN);
    if (Failed(object->GetIDsOfNames({member}, ids))) throw Exception("Unknown name: " + member);
    Variant result;
    TExcepInfo ex;
    HRESULT hr;
    if (flags & DISPATCH_PROPERTYPUT) {
      // The last argument is the new value and those before it are indexes: of (2, "x"), "x" is
      // the value and 2 stays in values.
      Variant value = values.empty() ? Variant() : values.back();
      if (!values.empty()) values.pop_back();
      TDispParams params = PutDispParamsOf(value, values);
      hr = object->Invoke(ids[0], DISPATCH_PROPERTYPUT, params, nullptr, &ex);
    } else {
      // refs point into values, so a member that changes an argument changes it there; values must
      // not grow or shrink until the call is over.
      std::vector<Variant> refs;
      for (auto& v : values) refs.push_back(Variant::ByRef(v));
      hr = DispatchInvoke(*object, ids[0], static_cast<uint16_t>(flags), refs, &result, &ex);
    }
    if (Failed(hr)) RaiseDispatchError(hr, ex);
    // Hands changed arguments back through the caller's array. A put is left out: its value was
    // popped, so with n = 3 values holds only 2.
    for (uintptr_t i = 0; i < n && !(flags & DISPATCH_PROPERTYPUT); ++i)
      if (!values[i].IsInterface()) SetArrayItem(a, args, i, ToManaged(a, d, values[i]));
    return ToManaged(a, d, result);
  } catch (const std::exception& e) {
    *error = a.string_new(d, e.what());
  } catch (...) {
    *error = a.string_new(d, "Unknown error");
  }
  return nullptr;
}

} // namespace

void TThreadAttach::Ensure() {
  if (tAttached.Thread) return;
  const TMonoApi& a = Api();
  // Only a run time with safe regions can be told of this thread's waits (see
  // TRuntimeBlockingRegion); it is asked before the attach whether it knew the thread already.
  const bool newToRuntime = a.thread_info_current_unchecked && !a.thread_info_current_unchecked();
  tAttached.Thread = a.thread_attach(a.get_root_domain());
  tAttached.AttachedHere = newToRuntime;
}

// Does nothing on a thread that the run time knew before or that has not attached. FEntered keeps
// the pair balanced: the destructor leaves only a region entered here, with the same cookie and
// stack marker.
TRuntimeBlockingRegion::TRuntimeBlockingRegion() {
  if (!tAttached.AttachedHere) return;
  FCookie = Api().threads_enter_gc_safe_region(&FStackData);
  FEntered = true;
}

TRuntimeBlockingRegion::~TRuntimeBlockingRegion() {
  if (FEntered) Api().threads_exit_gc_safe_region(FCookie, &FStackData);
}

TManagedObject::TManagedObject(MonoObject* object)
    : FHandle(Api().gchandle_new(object, 0)), FGeneration(State().Generation.load()) {}

TManagedObject::~TManagedObject() {
  // The handles of an unloaded domain went with it.
  if (FGeneration == State().Generation.load())
    if (const TMonoApi* api = MonoApi()) api->gchandle_free(FHandle);
}

MonoObject* TManagedObject::Target() const {
  if (FGeneration != State().Generation.load()) return nullptr;
  return Api().gchandle_get_target(FHandle);
}

// The folder must end with a separator, because the file names are appended to it as they stand. A
// failure throws and leaves the earlier binding in place.
void TClrBridge::Bind(MonoDomain* domain, const std::string& assemblyFolder) {
  const TMonoApi& a = Api();
  std::unique_lock guard(State().BindLock, std::defer_lock);
  LockOutsideRuntime(guard);
  TThreadAttach::Ensure();
  MonoDomain* previous = a.domain_get();
  a.domain_set(domain, 0);
  // Declared after the lock, so it is destroyed first: the thread's domain is restored on every
  // way out while the lock is still held.
  struct TRestore {
    const TMonoApi& A;
    MonoDomain* P;
    ~TRestore() { A.domain_set(P ? P : A.get_root_domain(), 0); }
  } restore{a, previous};
  for (const char* name : {"KW80CustomActionInterfaces.dll", "OVManagedScriptHost.dll"})
    if (!a.domain_assembly_open(domain, (assemblyFolder + name).c_str()))
      throw Exception(std::string("Unable to load ") + assemblyFolder + name);
  MonoAssembly* host = a.domain_assembly_open(domain, (assemblyFolder + "OVManagedScriptHost.dll").c_str());
  MonoClass* cls = a.class_from_name(a.assembly_get_image(host), "Orvel.ManagedScriptHost.NativeBridge", "Host");
  if (!cls) throw Exception("OVManagedScriptHost lacks Orvel.ManagedScriptHost.NativeBridge.Host");
  // Gathered in a local first: a missing method throws before State changes, so a half-filled
  // table is never bound.
  TBound bound;
  bound.Domain = domain;
  bound.Host = cls;
  for (const char* m : {"LoadAssembly", "AppendPrivatePath", "CreateInstance", "TypeOf", "Implements", "CallInterface",
                        "InvokeMember", "InvokeOn", "Describe", "HandleOf", "NewNative", "View"}) {
    MonoMethodDesc* desc = a.method_desc_new((std::string("Host:") + m).c_str(), 0);
    MonoMethod* method = a.method_desc_search_in_class(desc, cls);
    a.method_desc_free(desc);
    if (!method) throw Exception(std::string("OVManagedScriptHost lacks Host.") + m);
    bound.Methods[m] = method;
  }
  State().Bound = std::move(bound);
  // Handles made before belong to the domain bound then, which may be unloaded meanwhile.
  ++State().Generation;
}

void TClrBridge::Unbind(MonoDomain* domain) {
  // Waits for the calls still running; they may need this thread at a safe point meanwhile.
  std::unique_lock guard(State().BindLock, std::defer_lock);
  LockOutsideRuntime(guard);
  // A late Unbind for a domain already replaced must not cut the newer binding. Past this line no
  // call scope is open on any thread, and new ones raise until the next Bind.
  if (State().Bound.Domain != domain) return;
  State().Bound = TBound();
  ++State().Generation;
}

bool TClrBridge::IsBound() {
  std::shared_lock guard(State().BindLock, std::defer_lock);
  // Inside a call this thread already shares the lock and the binding is fixed, so it is read
  // without locking again.
  if (tDepth == 0) LockOutsideRuntime(guard);
  return State().Bound.Domain != nullptr;
}

// Replaces the earlier handler; an empty function turns the notice off. The handler runs inside
// the failing call, which may still share BindLock.
void TClrBridge::SetOnDomainUnloaded(std::function<void()> handler) {
  std::lock_guard guard(State().HandlerLock);
  State().OnDomainUnloaded = std::move(handler);
}

TManagedRef TClrBridge::LoadAssembly(const std::string& key) {
  TCallScope s;
  void* params[] = {s.A.string_new(s.Domain(), key.c_str())};
  MonoObject* r = CallHost(s.A, "LoadAssembly", params);
  return r ? std::make_shared<TManagedObject>(r) : nullptr;
}

void TClrBridge::AppendPrivatePath(const std::string& path) {
  TCallScope s;
  void* params[] = {s.A.string_new(s.Domain(), path.c_str())};
  CallHost(s.A, "AppendPrivatePath", params);
}

TManagedRef TClrBridge::CreateInstance(const TManagedRef& assembly, const std::string& typeName, bool ignoreCase) {
  TCallScope s;
  uint8_t ignore = ignoreCase ? 1 : 0;
  void* params[] = {assembly ? assembly->Target() : nullptr, s.A.string_new(s.Domain(), typeName.c_str()), &ignore};
  MonoObject* r = CallHost(s.A, "CreateInstance", params);
  return r ? std::make_shared<TManagedObject>(r) : nullptr;
}

TManagedRef TClrBridge::TypeOf(const TManagedRef& assembly, const std::string& typeName, bool ignoreCase) {
  TCallScope s;
  uint8_t ignore = ignoreCase ? 1 : 0;
  void* params[] = {assembly ? assembly->Target() : nullptr, s.A.string_new(s.Domain(), typeName.c_str()), &ignore};
  MonoObject* r = CallHost(s.A, "TypeOf", params);
  return r ? std::make_shared<TManagedObject>(r) : nullptr;
}

bool TClrBridge::Implements(const TManagedRef& object, const std::string& interfaceName) {
  if (!object) return false;
  TCallScope s;
  void* params[] = {object->Target(), s.A.string_new(s.Domain(), interfaceName.c_str())};
  MonoObject* r = CallHost(s.A, "Implements", params);
  return r && *static_cast<uint8_t*>(s.A.object_unbox(r)) != 0;
}

// args goes both ways: what the callee left in the array replaces the caller's plain values, but
// only when the call did not throw.
Variant TClrBridge::CallInterface(const TManagedRef& object, const std::string& interfaceName, const std::string& member,
                                  std::vector<Variant>& args) {
  TCallScope s;
  MonoArray* arr = ToArray(s.A, s.Domain(), args);
  void* params[] = {object ? object->Target() : nullptr, s.A.string_new(s.Domain(), interfaceName.c_str()),
                    s.A.string_new(s.Domain(), member.c_str()), arr};
  MonoObject* r = CallHost(s.A, "CallInterface", params);
  CopyBack(s.A, arr, args);
  return FromManaged(s.A, r);
}

Variant TClrBridge::InvokeMember(const TManagedRef& type, const TManagedRef& object, const std::string& name,
                                 int bindingFlags, std::vector<Variant> args) {
  TCallScope s;
  int32_t flags = bindingFlags;
  void* params[] = {type ? type->Target() : nullptr, object ? object->Target() : nullptr,
                    s.A.string_new(s.Domain(), name.c_str()), &flags, ToArray(s.A, s.Domain(), args)};
  return FromManaged(s.A, CallHost(s.A, "InvokeMember", params));
}

namespace {
MonoObject* InvokeOn(TCallScope& s, const TManagedRef& object, const std::string& name, uint16_t flags,
                     const std::vector<Variant>& args) {
  int32_t f = flags;
  void* params[] = {object ? object->Target() : nullptr, s.A.string_new(s.Domain(), name.c_str()), &f,
                    ToArray(s.A, s.Domain(), args)};
  return CallHost(s.A, "InvokeOn", params);
}
} // namespace

Variant TClrBridge::Invoke(const TManagedRef& object, const std::string& name, uint16_t flags, std::vector<Variant> args) {
  TCallScope s;
  return FromManaged(s.A, InvokeOn(s, object, name, flags, args));
}

// Takes the result as a handle without FromManaged: a string stays a managed object, and an object
// that stands for a native one is not turned back into it.
TManagedRef TClrBridge::InvokeForObject(const TManagedRef& object, const std::string& name, uint16_t flags,
                                        std::vector<Variant> args) {
  TCallScope s;
  MonoObject* r = InvokeOn(s, object, name, flags, args);
  return r ? std::make_shared<TManagedObject>(r) : nullptr;
}

Variant TClrBridge::ToVariant(const TManagedRef& object) {
  if (!object) return Variant();
  return Variant(std::static_pointer_cast<IInterface>(std::make_shared<TManagedDispatch>(object)));
}

TManagedRef TClrBridge::ManagedOf(const Variant& value) {
  const Variant& v = value.Deref();
  if (!v.IsInterface()) return nullptr;
  auto managed = std::dynamic_pointer_cast<TManagedDispatch>(v.AsInterface());
  return managed ? managed->Object() : nullptr;
}

size_t TClrBridge::NativeHandleCount() {
  std::lock_guard guard(State().TableLock);
  return State().Table.size();
}

// Has to run before managed code first calls Native::Invoke. The parameters of NativeInvoke must
// match the managed declaration in order and size, because the cast drops their types.
void RegisterManagedBridgeCalls() {
  Api().add_internal_call("Orvel.ManagedScriptHost.NativeBridge.Native::Invoke", reinterpret_cast<const void*>(&NativeInvoke));
}

} // namespace Orvel
