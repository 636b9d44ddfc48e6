#pragma once
/* What the JavaScript host needs of Duktape beyond its public API. These routines are compiled in
 * the same translation unit as the engine (Orvel.Core.Scripting.DuktapeInternals.c includes
 * duktape.c), because they read the engine's object layout. */
#include <stdint.h>

#include "duktape.h"

#if defined(__cplusplus)
extern "C" {
#endif

/* Pushes the own property `key` of the object at obj_idx as stored in its property table, without
 * any proxy behaviour, and answers 1; answers 0 (nothing pushed) when there is none. Function
 * declarations of a script whose global object is a proxy land there. */
int orvel_duk_raw_get_own(duk_context *ctx, duk_idx_t obj_idx, const char *key, duk_size_t key_len);

/* Replaces the value of the own property `key` stored in the property table of the object at
 * obj_idx by the value on top of the stack (popped), without proxy behaviour; answers 0 and pops
 * nothing when the object has no such property (or it is an accessor). */
int orvel_duk_raw_put_own(duk_context *ctx, duk_idx_t obj_idx, const char *key, duk_size_t key_len);

/* A record of the current thread's built-in objects (constructors, prototypes, Math, JSON, …), of
 * the original global object at global_idx (the thread's own one is replaced at each Open), and
 * of the shape of the objects their own properties hold: every property key, value, attribute,
 * array item, prototype and extensibility. Any change a script makes to a built-in shows in
 * orvel_duk_builtins_unchanged. NULL when memory runs out (which then reads as changed). */
typedef struct orvel_duk_snapshot orvel_duk_snapshot;
orvel_duk_snapshot *orvel_duk_builtins_snapshot(duk_context *ctx, duk_idx_t global_idx);
/* 1 while the built-ins are as the snapshot recorded them. */
int orvel_duk_builtins_unchanged(duk_context *ctx, const orvel_duk_snapshot *snapshot);
void orvel_duk_snapshot_free(orvel_duk_snapshot *snapshot);

/* Compiles the source under the file name on the stack top, as duk_pcompile(ctx, flags) does, but
 * leaves the compiled function's template instead of a closure of it (or the error, answering
 * non-zero). */
duk_int_t orvel_duk_pcompile_template(duk_context *ctx, duk_uint_t flags);
/* Pushes a new closure of the template at template_idx bound to the thread's global environment
 * of now, as a fresh compile would be (or the error, answering non-zero). */
duk_int_t orvel_duk_push_closure(duk_context *ctx, duk_idx_t template_idx);

/* What the code of a compiled function template can do. ONLY_DECLARES: its own code does nothing
 * but declare (functions and variables without a value), so running it again would make the same
 * globals. WRITE_FREE: the functions it holds, at any depth, change no object that existed before
 * they ran (no property writes or deletes, no calls, no try/catch): what they may change is
 * the global bindings alone. */
#define ORVEL_DUK_CODE_ONLY_DECLARES 1u
#define ORVEL_DUK_CODE_WRITE_FREE 2u
duk_uint_t orvel_duk_code_traits(duk_context *ctx, duk_idx_t template_idx);

/* A record of two objects (a global object and the target of its assignments) and of every
 * object reached from their tables at any depth, built-ins aside, each held in full as the
 * built-ins' record holds them; compared with orvel_duk_builtins_unchanged. NULL when the objects
 * hold accessors or more than a few hundred objects, or memory runs out (which reads as changed). */
orvel_duk_snapshot *orvel_duk_objects_snapshot(duk_context *ctx, duk_idx_t first_idx, duk_idx_t second_idx);

/* 1 while a script's call of a native function runs (a built-in such as a join or a sort, or the
 * host's), where the bytecode's interrupt check is not reached, and the engine is not making the
 * error object of an error it throws; 0 in the bytecode, the compiler, a native function the host
 * calls itself, or while the engine makes an error object. */
int orvel_duk_script_in_native_call(duk_context *ctx);

#if defined(__cplusplus)
}
#endif
