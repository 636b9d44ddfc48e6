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

/* Whether the object is one of the table's built-ins (the global object and its environment are
 * replaced at every Open and left out). */
static int orvel__is_builtin(duk_hthread *thr, duk_hobject *obj) {
	duk_small_uint_t i;
	for (i = DUK_BIDX_GLOBAL_ENV + 1; i < DUK_NUM_BUILTINS; i++) {
		if (thr->builtins[i] == obj) {
			return 1;
		}
	}
	return 0;
}

/* What a later comparison needs of one object: its shape, and for a built-in held in full the
 * used part of its property table as it was. */
typedef struct {
	duk_hobject *obj;
	duk_uint8_t *props;
	duk_hobject *proto;
	duk_uint32_t extensible;
	duk_uint32_t e_next;
	duk_uint32_t e_size;
	duk_uint32_t a_size;
	duk_size_t copy_offset; /* into the snapshot's copies; full entries only */
} orvel__snap_entry;

struct orvel_duk_snapshot {
	orvel__snap_entry *entries;
	duk_size_t count;
	duk_size_t capacity;
	duk_size_t full_count; /* the first full_count entries are held in full */
	duk_uint8_t *copies;
	duk_size_t copies_size;
	duk_size_t copies_capacity;
};

static void *orvel__grow(void *block, duk_size_t *capacity, duk_size_t needed, duk_size_t unit) {
	duk_size_t cap = *capacity ? *capacity : 64;
	void *grown;
	if (needed <= *capacity) {
		return block;
	}
	while (cap < needed) {
		cap *= 2;
	}
	grown = realloc(block, cap * unit);
	if (grown == NULL) {
		return NULL;
	}
	*capacity = cap;
	return grown;
}

static void orvel__shape(duk_heap *heap, duk_hobject *obj, orvel__snap_entry *e) {
	e->obj = obj;
	e->props = DUK_HOBJECT_GET_PROPS(heap, obj);
	e->proto = DUK_HOBJECT_GET_PROTOTYPE(heap, obj);
	/* Only the extensible bit: other header bits change with reference counts and collection. */
	e->extensible = (duk_uint32_t) (DUK_HEAPHDR_GET_FLAGS_RAW((duk_heaphdr *) obj) & DUK_HOBJECT_FLAG_EXTENSIBLE);
	e->e_next = (duk_uint32_t) DUK_HOBJECT_GET_ENEXT(obj);
	e->e_size = (duk_uint32_t) DUK_HOBJECT_GET_ESIZE(obj);
	e->a_size = (duk_uint32_t) DUK_HOBJECT_GET_ASIZE(obj);
}

static int orvel__same_shape(duk_heap *heap, const orvel__snap_entry *e) {
	orvel__snap_entry now;
	orvel__shape(heap, e->obj, &now);
	return now.props == e->props && now.proto == e->proto && now.extensible == e->extensible &&
	       now.e_next == e->e_next && now.e_size == e->e_size && now.a_size == e->a_size;
}

/* The used regions of the property table, one after another: values, keys, attribute flags and
 * the array part. */
typedef struct {
	const void *at;
	duk_size_t size;
} orvel__region;

static void orvel__regions(duk_heap *heap, duk_hobject *obj, orvel__region r[4]) {
	duk_size_t e_next = DUK_HOBJECT_GET_ENEXT(obj);
	r[0].at = DUK_HOBJECT_E_GET_VALUE_BASE(heap, obj);
	r[0].size = e_next * sizeof(duk_propvalue);
	r[1].at = DUK_HOBJECT_E_GET_KEY_BASE(heap, obj);
	r[1].size = e_next * sizeof(duk_hstring *);
	r[2].at = DUK_HOBJECT_E_GET_FLAGS_BASE(heap, obj);
	r[2].size = e_next * sizeof(duk_uint8_t);
	r[3].at = DUK_HOBJECT_A_GET_BASE(heap, obj);
	r[3].size = DUK_HOBJECT_GET_ASIZE(obj) * sizeof(duk_tval);
}

static orvel__snap_entry *orvel__add(orvel_duk_snapshot *s, duk_heap *heap, duk_hobject *obj) {
	orvel__snap_entry *grown = (orvel__snap_entry *) orvel__grow(s->entries, &s->capacity, s->count + 1, sizeof(*grown));
	if (grown == NULL) {
		return NULL;
	}
	s->entries = grown;
	orvel__shape(heap, obj, &s->entries[s->count]);
	return &s->entries[s->count++];
}

static int orvel__add_full(orvel_duk_snapshot *s, duk_heap *heap, duk_hobject *obj) {
	orvel__region r[4];
	duk_size_t total = 0, i;
	orvel__snap_entry *e = orvel__add(s, heap, obj);
	duk_uint8_t *grown;
	if (e == NULL) {
		return 0;
	}
	orvel__regions(heap, obj, r);
	for (i = 0; i < 4; i++) {
		total += r[i].size;
	}
	grown = (duk_uint8_t *) orvel__grow(s->copies, &s->copies_capacity, s->copies_size + total, 1);
	if (grown == NULL) {
		return 0;
	}
	s->copies = grown;
	e->copy_offset = s->copies_size;
	for (i = 0; i < 4; i++) {
		if (r[i].size > 0) {
			memcpy(s->copies + s->copies_size, r[i].at, r[i].size);
		}
		s->copies_size += r[i].size;
	}
	return 1;
}

static int orvel__same_table(duk_heap *heap, const orvel_duk_snapshot *s, const orvel__snap_entry *e) {
	orvel__region r[4];
	const duk_uint8_t *copy = s->copies + e->copy_offset;
	duk_size_t i;
	orvel__regions(heap, e->obj, r);
	for (i = 0; i < 4; i++) {
		if (r[i].size > 0 && memcmp(copy, r[i].at, r[i].size) != 0) {
			return 0;
		}
		copy += r[i].size;
	}
	return 1;
}

orvel_duk_snapshot *orvel_duk_builtins_snapshot(duk_context *ctx, duk_idx_t global_idx) {
	duk_hthread *thr = (duk_hthread *) ctx;
	duk_heap *heap = thr->heap;
	duk_hobject *global = duk_require_hobject(ctx, global_idx);
	orvel_duk_snapshot *s = (orvel_duk_snapshot *) calloc(1, sizeof(*s));
	duk_size_t i, full;
	duk_uint_fast32_t k;
	if (s == NULL || !orvel__add_full(s, heap, global)) {
		goto failed;
	}
	for (i = 0; i < DUK_NUM_BUILTINS; i++) {
		duk_hobject *obj = thr->builtins[i];
		if (obj != NULL && i != DUK_BIDX_GLOBAL && i != DUK_BIDX_GLOBAL_ENV && !orvel__add_full(s, heap, obj)) {
			goto failed;
		}
	}
	/* The objects the global object holds that are not in the table (Math, JSON, Reflect, Proxy, …)
	 * are held in full as well. */
	for (k = 0; k < DUK_HOBJECT_GET_ENEXT(global); k++) {
		duk_tval *tv = &DUK_HOBJECT_E_GET_VALUE_PTR(heap, global, k)->v;
		if (DUK_HOBJECT_E_GET_KEY(heap, global, k) == NULL || (DUK_HOBJECT_E_GET_FLAGS(heap, global, k) & DUK_PROPDESC_FLAG_ACCESSOR) ||
		    !DUK_TVAL_IS_OBJECT(tv)) {
			continue;
		}
		if (DUK_TVAL_GET_OBJECT(tv) != global && !orvel__is_builtin(thr, DUK_TVAL_GET_OBJECT(tv)) &&
		    !orvel__add_full(s, heap, DUK_TVAL_GET_OBJECT(tv))) {
			goto failed;
		}
	}
	/* The functions and objects a built-in holds (Math.max, Array.prototype.push): their shape, so
	 * that a property added to one or taken from it, a new prototype or a freeze shows. Their few
	 * own values (name, length) are not writable. */
	full = s->full_count = s->count;
	for (i = 0; i < full; i++) {
		duk_hobject *obj = s->entries[i].obj;
		for (k = 0; k < DUK_HOBJECT_GET_ENEXT(obj); k++) {
			duk_tval *tv = &DUK_HOBJECT_E_GET_VALUE_PTR(heap, obj, k)->v;
			if (DUK_HOBJECT_E_GET_KEY(heap, obj, k) == NULL || (DUK_HOBJECT_E_GET_FLAGS(heap, obj, k) & DUK_PROPDESC_FLAG_ACCESSOR) ||
			    !DUK_TVAL_IS_OBJECT(tv)) {
				continue;
			}
			if (orvel__add(s, heap, DUK_TVAL_GET_OBJECT(tv)) == NULL) {
				goto failed;
			}
		}
	}
	return s;

failed:
	orvel_duk_snapshot_free(s);
	return NULL;
}

int orvel_duk_builtins_unchanged(duk_context *ctx, const orvel_duk_snapshot *s) {
	duk_heap *heap = ((duk_hthread *) ctx)->heap;
	duk_size_t i;
	if (s == NULL) {
		return 0;
	}
	/* The tables first: while they are unchanged, every object they held is still alive. */
	for (i = 0; i < s->full_count; i++) {
		if (!orvel__same_shape(heap, &s->entries[i]) || !orvel__same_table(heap, s, &s->entries[i])) {
			return 0;
		}
	}
	for (i = s->full_count; i < s->count; i++) {
		if (!orvel__same_shape(heap, &s->entries[i])) {
			return 0;
		}
	}
	return 1;
}

void orvel_duk_snapshot_free(orvel_duk_snapshot *s) {
	if (s != NULL) {
		free(s->entries);
		free(s->copies);
		free(s);
	}
}

typedef struct {
	duk_uint_t flags;
} orvel__compile_args;

static duk_ret_t orvel__compile_template(duk_context *ctx, void *udata) {
	duk_hthread *thr = (duk_hthread *) ctx;
	const orvel__compile_args *args = (const orvel__compile_args *) udata;
	duk_hstring *source = duk_require_hstring(ctx, -2);
	/* [ source filename ] -> [ source template ] */
	duk_js_compile(thr, DUK_HSTRING_GET_DATA(source), DUK_HSTRING_GET_BYTELEN(source), (duk_small_uint_t) args->flags);
	duk_remove(ctx, -2);
	return 1;
}

duk_int_t orvel_duk_pcompile_template(duk_context *ctx, duk_uint_t flags) {
	orvel__compile_args args;
	args.flags = flags;
	return duk_safe_call(ctx, orvel__compile_template, &args, 2, 1);
}

static duk_ret_t orvel__push_closure(duk_context *ctx, void *udata) {
	duk_hthread *thr = (duk_hthread *) ctx;
	duk_hobject *templ = duk_require_hobject(ctx, -1);
	(void) udata;
	if (!DUK_HOBJECT_IS_COMPFUNC(templ)) {
		return DUK_RET_TYPE_ERROR;
	}
	duk_js_push_closure(thr, (duk_hcompfunc *) templ, thr->builtins[DUK_BIDX_GLOBAL_ENV], thr->builtins[DUK_BIDX_GLOBAL_ENV], 1);
	duk_remove(ctx, -2);
	return 1;
}

duk_int_t orvel_duk_push_closure(duk_context *ctx, duk_idx_t template_idx) {
	duk_dup(ctx, template_idx);
	return duk_safe_call(ctx, orvel__push_closure, NULL, 1, 1);
}

/* Opcodes whose effects stay inside what the running call made itself, in its registers, or in
 * the global bindings (GETVAR/PUTVAR go through the global object, which the host records):
 * loads, arithmetic and comparisons, jumps, property reads, literals, new closures, variable
 * reads and writes, returns. Left out are property writes and deletes, calls (any native may
 * change anything), declarations, try/catch (a with block binds an object) and the debugger. */
static int orvel__write_free_op(duk_small_uint_t op) {
	if (op <= DUK_OP_IN_CC) {
		return 1; /* LDREG … IN: loads, GETVAR, unary and binary operators, conditional jumps */
	}
	switch (op) {
	case DUK_OP_GETPROP_RR:
	case DUK_OP_GETPROP_CR:
	case DUK_OP_GETPROP_RC:
	case DUK_OP_GETPROP_CC:
	case DUK_OP_PREINCR:
	case DUK_OP_PREDECR:
	case DUK_OP_POSTINCR:
	case DUK_OP_POSTDECR:
	case DUK_OP_PREINCV:
	case DUK_OP_PREDECV:
	case DUK_OP_POSTINCV:
	case DUK_OP_POSTDECV:
	case DUK_OP_REGEXP_RR:
	case DUK_OP_REGEXP_CR:
	case DUK_OP_REGEXP_RC:
	case DUK_OP_REGEXP_CC:
	case DUK_OP_CLOSURE:
	case DUK_OP_TYPEOF:
	case DUK_OP_TYPEOFID:
	case DUK_OP_PUTVAR:
	case DUK_OP_RETREG:
	case DUK_OP_RETUNDEF:
	case DUK_OP_RETCONST:
	case DUK_OP_RETCONSTN:
	case DUK_OP_LABEL:
	case DUK_OP_ENDLABEL:
	case DUK_OP_BREAK:
	case DUK_OP_CONTINUE:
	case DUK_OP_THROW:
	case DUK_OP_INVLHS:
	case DUK_OP_NEWOBJ:
	case DUK_OP_NEWARR:
	case DUK_OP_MPUTOBJ:
	case DUK_OP_MPUTOBJI:
	case DUK_OP_INITSET:
	case DUK_OP_INITGET:
	case DUK_OP_MPUTARR:
	case DUK_OP_MPUTARRI:
	case DUK_OP_SETALEN:
	case DUK_OP_INITENUM:
	case DUK_OP_NEXTENUM:
	case DUK_OP_NEWTARGET:
	case DUK_OP_NOP:
		return 1;
	default:
		return 0;
	}
}

/* Opcodes of a program that only declares: its functions and bare variables. */
static int orvel__declaring_op(duk_small_uint_t op) {
	switch (op) {
	case DUK_OP_LDREG:
	case DUK_OP_STREG:
	case DUK_OP_LDCONST:
	case DUK_OP_LDINT:
	case DUK_OP_LDUNDEF:
	case DUK_OP_CLOSURE:
	case DUK_OP_DECLVAR_RR:
	case DUK_OP_DECLVAR_CR:
	case DUK_OP_DECLVAR_RC:
	case DUK_OP_DECLVAR_CC:
	case DUK_OP_RETREG:
	case DUK_OP_RETUNDEF:
	case DUK_OP_RETCONST:
	case DUK_OP_RETCONSTN:
	case DUK_OP_NOP:
		return 1;
	default:
		return 0;
	}
}

static int orvel__code_only(duk_heap *heap, duk_hcompfunc *f, int (*allowed)(duk_small_uint_t)) {
	duk_instr_t *ins = DUK_HCOMPFUNC_GET_CODE_BASE(heap, f);
	duk_instr_t *end = DUK_HCOMPFUNC_GET_CODE_END(heap, f);
	for (; ins < end; ins++) {
		if (!allowed((duk_small_uint_t) DUK_DEC_OP(*ins))) {
			return 0;
		}
	}
	return 1;
}

static int orvel__inner_write_free(duk_heap *heap, duk_hcompfunc *f, int depth) {
	duk_hobject **fn = DUK_HCOMPFUNC_GET_FUNCS_BASE(heap, f);
	duk_hobject **end = DUK_HCOMPFUNC_GET_FUNCS_END(heap, f);
	if (depth > 32) {
		return 0;
	}
	for (; fn < end; fn++) {
		duk_hcompfunc *inner;
		if (*fn == NULL || !DUK_HOBJECT_IS_COMPFUNC(*fn)) {
			return 0;
		}
		inner = (duk_hcompfunc *) *fn;
		if (!orvel__code_only(heap, inner, orvel__write_free_op) || !orvel__inner_write_free(heap, inner, depth + 1)) {
			return 0;
		}
	}
	return 1;
}

duk_uint_t orvel_duk_code_traits(duk_context *ctx, duk_idx_t template_idx) {
	duk_hthread *thr = (duk_hthread *) ctx;
	duk_hobject *h = duk_require_hobject(ctx, template_idx);
	duk_hcompfunc *f;
	duk_uint_t traits = 0;
	if (!DUK_HOBJECT_IS_COMPFUNC(h)) {
		return 0;
	}
	f = (duk_hcompfunc *) h;
	if (orvel__code_only(thr->heap, f, orvel__declaring_op)) {
		traits |= ORVEL_DUK_CODE_ONLY_DECLARES;
	}
	if (orvel__inner_write_free(thr->heap, f, 0)) {
		traits |= ORVEL_DUK_CODE_WRITE_FREE;
	}
	return traits;
}

/* Bounds the objects a record of script globals follows: more is no script that only declared. */
#define ORVEL__MAX_SCRIPT_OBJECTS 512

static int orvel__recorded(const orvel_duk_snapshot *s, duk_hobject *obj) {
	duk_size_t i;
	for (i = 0; i < s->count; i++) {
		if (s->entries[i].obj == obj) {
			return 1;
		}
	}
	return 0;
}

orvel_duk_snapshot *orvel_duk_objects_snapshot(duk_context *ctx, duk_idx_t first_idx, duk_idx_t second_idx) {
	duk_hthread *thr = (duk_hthread *) ctx;
	duk_heap *heap = thr->heap;
	orvel_duk_snapshot *s = (orvel_duk_snapshot *) calloc(1, sizeof(*s));
	duk_size_t i;
	duk_uint_fast32_t k;
	if (s == NULL || !orvel__add_full(s, heap, duk_require_hobject(ctx, first_idx)) ||
	    !orvel__add_full(s, heap, duk_require_hobject(ctx, second_idx))) {
		goto failed;
	}
	/* Every object reached from a recorded table, built-ins aside (their own record covers them),
	 * is held in full, in the order reached: a later entry lives while the earlier ones are
	 * unchanged. */
	for (i = 0; i < s->count; i++) {
		duk_hobject *obj = s->entries[i].obj;
		for (k = 0; k < DUK_HOBJECT_GET_ENEXT(obj); k++) {
			duk_tval *tv = &DUK_HOBJECT_E_GET_VALUE_PTR(heap, obj, k)->v;
			duk_hobject *held;
			if (DUK_HOBJECT_E_GET_KEY(heap, obj, k) == NULL) {
				continue;
			}
			if (DUK_HOBJECT_E_GET_FLAGS(heap, obj, k) & DUK_PROPDESC_FLAG_ACCESSOR) {
				goto failed; /* an accessor's functions: no program that only declares makes one */
			}
			if (!DUK_TVAL_IS_OBJECT(tv)) {
				continue;
			}
			held = DUK_TVAL_GET_OBJECT(tv);
			if (orvel__is_builtin(thr, held) || orvel__recorded(s, held)) {
				continue;
			}
			if (s->count >= ORVEL__MAX_SCRIPT_OBJECTS || !orvel__add_full(s, heap, held)) {
				goto failed;
			}
		}
	}
	s->full_count = s->count;
	return s;

failed:
	orvel_duk_snapshot_free(s);
	return NULL;
}

int orvel_duk_script_in_native_call(duk_context *ctx) {
	duk_heap *heap = ((duk_hthread *) ctx)->heap;
	duk_hthread *thr = heap->curr_thread;
	duk_activation *act;
	if (heap->creating_error || thr == NULL) {
		return 0;
	}
	act = thr->callstack_curr;
	if (act == NULL || act->parent == NULL) {
		return 0;
	}
	return act->func != NULL ? (DUK_HOBJECT_IS_NATFUNC(act->func) ? 1 : 0) : (DUK_TVAL_IS_LIGHTFUNC(&act->tv_func) ? 1 : 0);
}
