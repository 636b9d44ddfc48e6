/* The engine itself, compiled here so that the routines below can read its object layout. */
#include "duktape.c"

#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.DuktapeInternals.h"

int orvel_duk_raw_get_own(duk_context *ctx, duk_idx_t obj_idx, const char *key, duk_size_t key_len) {
	duk_hthread *thr = (duk_hthread *) ctx;
	duk_hobject *h = duk_require_hobject(ctx, obj_idx);
	duk_hstring *k;
	duk_tval *tv;
	duk_push_lstring(ctx, key, key_len);
	k = duk_known_hstring(thr, -1);
	tv = duk_hobject_find_entry_tval_ptr(thr->heap, h, k);
	if (tv == NULL) {
		duk_pop(ctx);
		return 0;
	}
	duk_push_tval(thr, tv);
	duk_remove(ctx, -2);
	return 1;
}

int orvel_duk_raw_put_own(duk_context *ctx, duk_idx_t obj_idx, const char *key, duk_size_t key_len) {
	duk_hthread *thr = (duk_hthread *) ctx;
	duk_hobject *h;
	duk_hstring *k;
	duk_tval *tv;
	obj_idx = duk_require_normalize_index(ctx, obj_idx);
	h = duk_require_hobject(ctx, obj_idx);
	duk_push_lstring(ctx, key, key_len);
	k = duk_known_hstring(thr, -1);
	tv = duk_hobject_find_entry_tval_ptr(thr->heap, h, k);
	duk_pop(ctx);
	if (tv == NULL) {
		return 0;
	}
	DUK_TVAL_SET_TVAL_UPDREF(thr, tv, DUK_GET_TVAL_NEGIDX(thr, -1));
	duk_pop(ctx);
	return 1;
}

/* A word at a time: the check runs at every Open, over a few thousand properties. */
static uint64_t orvel__mix_word(uint64_t h, uint64_t w) {
	h ^= w + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
	return h;
}

static uint64_t orvel__mix_ptr(uint64_t h, const void *ptr) {
	return orvel__mix_word(h, (uint64_t) (uintptr_t) ptr);
}

static uint64_t orvel__mix_double(uint64_t h, duk_double_t d) {
	uint64_t w;
	memcpy(&w, &d, sizeof(w));
	return orvel__mix_word(h, w);
}

/* Whether the object is one of the table's built-ins that the fingerprint hashes in full (the
 * global object and its environment are replaced at every Open and left out). */
static int orvel__is_builtin(duk_hthread *thr, duk_hobject *obj) {
	duk_small_uint_t i;
	for (i = DUK_BIDX_GLOBAL_ENV + 1; i < DUK_NUM_BUILTINS; i++) {
		if (thr->builtins[i] == obj) {
			return 1;
		}
	}
	return 0;
}

static uint64_t orvel__hash_object(duk_hthread *thr, duk_hobject *obj, uint64_t h, int depth) {
	duk_heap *heap = thr->heap;
	duk_uint_fast32_t i;
	duk_uint32_t flags = (duk_uint32_t) DUK_HEAPHDR_GET_FLAGS_RAW((duk_heaphdr *) obj);
	duk_uint32_t enext = (duk_uint32_t) DUK_HOBJECT_GET_ENEXT(obj);
	duk_uint32_t asize = (duk_uint32_t) DUK_HOBJECT_GET_ASIZE(obj);
	h = orvel__mix_ptr(h, obj);
	/* Only the extensible bit: other header bits change with reference counts and collection. */
	h = orvel__mix_word(h, ((uint64_t) (flags & DUK_HOBJECT_FLAG_EXTENSIBLE) << 40) ^ ((uint64_t) enext << 20) ^ asize);
	h = orvel__mix_ptr(h, DUK_HOBJECT_GET_PROTOTYPE(heap, obj));
	if (depth > 0) {
		/* A function or object a built-in holds: a property added to it or taken from it, a new
		 * prototype or a freeze shows in its shape; its few own values (name, length) are not
		 * writable. */
		return h;
	}
	for (i = 0; i < enext; i++) {
		duk_hstring *key = DUK_HOBJECT_E_GET_KEY(heap, obj, i);
		duk_small_uint_t pflags = DUK_HOBJECT_E_GET_FLAGS(heap, obj, i);
		duk_propvalue *pv = DUK_HOBJECT_E_GET_VALUE_PTR(heap, obj, i);
		h = orvel__mix_word(h, (uint64_t) (uintptr_t) key ^ ((uint64_t) pflags << 56));
		if (key == NULL) {
			continue; /* a deleted slot */
		}
		if (pflags & DUK_PROPDESC_FLAG_ACCESSOR) {
			h = orvel__mix_ptr(h, pv->a.get);
			h = orvel__mix_ptr(h, pv->a.set);
		} else {
			duk_tval *tv = &pv->v;
			h = orvel__mix_word(h, (uint64_t) DUK_TVAL_GET_TAG(tv));
			if (DUK_TVAL_IS_HEAP_ALLOCATED(tv)) {
				duk_heaphdr *ref = DUK_TVAL_GET_HEAPHDR(tv);
				h = orvel__mix_ptr(h, ref);
				/* The functions and objects a built-in holds (Math.max, Array.prototype.push)
				 * count as built-ins too. */
				if (depth <= 0 && DUK_TVAL_IS_OBJECT(tv)) {
					duk_hobject *child = (duk_hobject *) ref;
					/* A built-in of the table is hashed in full once, by the caller. */
					int child_depth = (depth < 0 && (child == obj || orvel__is_builtin(thr, child))) ? 1 : depth + 1;
					h = orvel__hash_object(thr, child, h, child_depth);
				}
			} else if (DUK_TVAL_IS_NUMBER(tv)) {
				h = orvel__mix_double(h, DUK_TVAL_GET_NUMBER(tv));
			} else if (DUK_TVAL_IS_BOOLEAN(tv)) {
				h = orvel__mix_word(h, (uint64_t) DUK_TVAL_GET_BOOLEAN(tv));
			} else if (DUK_TVAL_IS_POINTER(tv)) {
				h = orvel__mix_ptr(h, DUK_TVAL_GET_POINTER(tv));
			}
		}
	}
	for (i = 0; i < asize; i++) {
		duk_tval *tv = DUK_HOBJECT_A_GET_VALUE_PTR(heap, obj, i);
		h = orvel__mix_word(h, (uint64_t) DUK_TVAL_GET_TAG(tv));
		if (DUK_TVAL_IS_HEAP_ALLOCATED(tv)) {
			h = orvel__mix_ptr(h, DUK_TVAL_GET_HEAPHDR(tv));
		} else if (DUK_TVAL_IS_NUMBER(tv)) {
			h = orvel__mix_double(h, DUK_TVAL_GET_NUMBER(tv));
		}
	}
	return h;
}

uint64_t orvel_duk_builtins_fingerprint(duk_context *ctx, duk_idx_t global_idx) {
	duk_hthread *thr = (duk_hthread *) ctx;
	uint64_t h = 14695981039346656037ULL;
	duk_small_uint_t i;
	/* Depth -1: the objects the global object holds that are not in the table below (Math, JSON,
	 * Reflect, Proxy, …) are hashed in full as well. */
	h = orvel__hash_object(thr, duk_require_hobject(ctx, global_idx), h, -1);
	for (i = 0; i < DUK_NUM_BUILTINS; i++) {
		duk_hobject *obj = thr->builtins[i];
		/* The global object and its environment are replaced at every Open. */
		if (obj != NULL && i != DUK_BIDX_GLOBAL && i != DUK_BIDX_GLOBAL_ENV) {
			h = orvel__hash_object(thr, obj, h, 0);
		}
	}
	return h;
}
