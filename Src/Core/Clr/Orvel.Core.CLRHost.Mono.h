#pragma once
// The embedding functions of the .NET run time (Mono), looked up by name in libmonosgen-2.0.so.1
// when first needed: the core does not link the run time, and a machine without it only loses
// .NET hosting. The handful of run-time types are declared opaque here.
#include <cstdint>
#include <string>

namespace Orvel {

struct MonoDomain;
struct MonoAssembly;
struct MonoImage;
struct MonoClass;
struct MonoMethod;
struct MonoMethodDesc;
struct MonoObject;
struct MonoString;
struct MonoArray;
struct MonoThread;
struct MonoAppDomain;

struct TMonoApi {
  MonoDomain* (*jit_init_version)(const char*, const char*);
  void (*config_parse)(const char*);
  MonoDomain* (*get_root_domain)();
  MonoDomain* (*domain_get)();
  int32_t (*domain_set)(MonoDomain*, int32_t);
  MonoDomain* (*domain_create_appdomain)(char*, char*);
  void (*domain_set_config)(MonoDomain*, const char*, const char*);
  void (*domain_unload)(MonoDomain*);
  MonoAssembly* (*domain_assembly_open)(MonoDomain*, const char*);
  MonoThread* (*thread_attach)(MonoDomain*);
  void (*thread_detach)(MonoThread*);
  MonoImage* (*assembly_get_image)(MonoAssembly*);
  MonoImage* (*get_corlib)();
  MonoClass* (*class_from_name)(MonoImage*, const char*, const char*);
  MonoMethodDesc* (*method_desc_new)(const char*, int32_t);
  MonoMethod* (*method_desc_search_in_class)(MonoMethodDesc*, MonoClass*);
  void (*method_desc_free)(MonoMethodDesc*);
  MonoObject* (*runtime_invoke)(MonoMethod*, void*, void**, MonoObject**);
  MonoString* (*string_new)(MonoDomain*, const char*);
  char* (*string_to_utf8)(MonoString*);
  void (*free)(void*);
  MonoClass* (*object_get_class)(MonoObject*);
  MonoObject* (*object_isinst)(MonoObject*, MonoClass*);
  void* (*object_unbox)(MonoObject*);
  MonoObject* (*value_box)(MonoDomain*, MonoClass*, void*);
  MonoClass* (*get_object_class)();
  MonoClass* (*get_string_class)();
  MonoClass* (*get_boolean_class)();
  MonoClass* (*get_int32_class)();
  MonoClass* (*get_int64_class)();
  MonoClass* (*get_int16_class)();
  MonoClass* (*get_byte_class)();
  MonoClass* (*get_uint32_class)();
  MonoClass* (*get_double_class)();
  MonoClass* (*get_single_class)();
  MonoArray* (*array_new)(MonoDomain*, MonoClass*, uintptr_t);
  char* (*array_addr_with_size)(MonoArray*, int, uintptr_t);
  uintptr_t (*array_length)(MonoArray*);
  void (*gc_wbarrier_set_arrayref)(MonoArray*, void*, MonoObject*);
  uint32_t (*gchandle_new)(MonoObject*, int32_t);
  MonoObject* (*gchandle_get_target)(uint32_t);
  void (*gchandle_free)(uint32_t);
  void (*add_internal_call)(const char*, const void*);
  int32_t (*domain_get_id)(MonoDomain*);
  // Optional: a run time without them keeps no safe points.
  void* (*thread_info_current_unchecked)();
  void* (*threads_enter_gc_safe_region)(void**);
  void (*threads_exit_gc_safe_region)(void*, void**);
};

// The run time's functions, or null when the library or one of them is missing (`why` says
// which). Loaded once per process.
const TMonoApi* MonoApi(std::string* why = nullptr);

} // namespace Orvel
