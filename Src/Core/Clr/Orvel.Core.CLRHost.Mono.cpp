#include "Core/Clr/Orvel.Core.CLRHost.Mono.h"

#include <dlfcn.h>

#include <mutex>

namespace Orvel {

namespace {

struct TLoaded {
  TMonoApi Api{};
  bool Ok = false;
  std::string Why;
};

template <class F>
bool Bind(void* lib, const char* name, F& slot, std::string& why) {
  slot = reinterpret_cast<F>(::dlsym(lib, name));
  if (!slot) why = std::string("missing ") + name;
  return slot != nullptr;
}

TLoaded Load() {
  TLoaded r;
  // Kept loaded for the life of the process: the run time cannot be unloaded.
  void* lib = ::dlopen("libmonosgen-2.0.so.1", RTLD_NOW | RTLD_GLOBAL);
  if (!lib) {
    const char* e = ::dlerror();
    r.Why = e ? e : "libmonosgen-2.0.so.1 not found";
    return r;
  }
  TMonoApi& a = r.Api;
  std::string& w = r.Why;
  r.Ok = Bind(lib, "mono_jit_init_version", a.jit_init_version, w) && Bind(lib, "mono_config_parse", a.config_parse, w) &&
         Bind(lib, "mono_get_root_domain", a.get_root_domain, w) && Bind(lib, "mono_domain_get", a.domain_get, w) &&
         Bind(lib, "mono_domain_set", a.domain_set, w) &&
         Bind(lib, "mono_domain_create_appdomain", a.domain_create_appdomain, w) &&
         Bind(lib, "mono_domain_set_config", a.domain_set_config, w) && Bind(lib, "mono_domain_unload", a.domain_unload, w) &&
         Bind(lib, "mono_domain_assembly_open", a.domain_assembly_open, w) &&
         Bind(lib, "mono_thread_attach", a.thread_attach, w) && Bind(lib, "mono_thread_detach", a.thread_detach, w) &&
         Bind(lib, "mono_assembly_get_image", a.assembly_get_image, w) && Bind(lib, "mono_get_corlib", a.get_corlib, w) &&
         Bind(lib, "mono_class_from_name", a.class_from_name, w) && Bind(lib, "mono_method_desc_new", a.method_desc_new, w) &&
         Bind(lib, "mono_method_desc_search_in_class", a.method_desc_search_in_class, w) &&
         Bind(lib, "mono_method_desc_free", a.method_desc_free, w) && Bind(lib, "mono_runtime_invoke", a.runtime_invoke, w) &&
         Bind(lib, "mono_string_new", a.string_new, w) && Bind(lib, "mono_string_to_utf8", a.string_to_utf8, w) &&
         Bind(lib, "mono_free", a.free, w) && Bind(lib, "mono_object_get_class", a.object_get_class, w) &&
         Bind(lib, "mono_object_isinst", a.object_isinst, w) && Bind(lib, "mono_object_unbox", a.object_unbox, w) &&
         Bind(lib, "mono_value_box", a.value_box, w) && Bind(lib, "mono_get_object_class", a.get_object_class, w) &&
         Bind(lib, "mono_get_string_class", a.get_string_class, w) && Bind(lib, "mono_get_boolean_class", a.get_boolean_class, w) &&
         Bind(lib, "mono_get_int32_class", a.get_int32_class, w) && Bind(lib, "mono_get_int64_class", a.get_int64_class, w) &&
         Bind(lib, "mono_get_int16_class", a.get_int16_class, w) && Bind(lib, "mono_get_byte_class", a.get_byte_class, w) &&
         Bind(lib, "mono_get_uint32_class", a.get_uint32_class, w) && Bind(lib, "mono_get_double_class", a.get_double_class, w) &&
         Bind(lib, "mono_get_single_class", a.get_single_class, w) && Bind(lib, "mono_array_new", a.array_new, w) &&
         Bind(lib, "mono_array_addr_with_size", a.array_addr_with_size, w) && Bind(lib, "mono_array_length", a.array_length, w) &&
         Bind(lib, "mono_gc_wbarrier_set_arrayref", a.gc_wbarrier_set_arrayref, w) &&
         Bind(lib, "mono_gchandle_new", a.gchandle_new, w) && Bind(lib, "mono_gchandle_get_target", a.gchandle_get_target, w) &&
         Bind(lib, "mono_gchandle_free", a.gchandle_free, w) && Bind(lib, "mono_add_internal_call", a.add_internal_call, w) &&
         Bind(lib, "mono_domain_get_id", a.domain_get_id, w);
  std::string optional;
  if (!Bind(lib, "mono_thread_info_current_unchecked", a.thread_info_current_unchecked, optional) ||
      !Bind(lib, "mono_threads_enter_gc_safe_region", a.threads_enter_gc_safe_region, optional) ||
      !Bind(lib, "mono_threads_exit_gc_safe_region", a.threads_exit_gc_safe_region, optional))
    a.thread_info_current_unchecked = nullptr;
  return r;
}

} // namespace

const TMonoApi* MonoApi(std::string* why) {
  static const TLoaded loaded = Load();
  if (why) *why = loaded.Why;
  return loaded.Ok ? &loaded.Api : nullptr;
}

} // namespace Orvel
