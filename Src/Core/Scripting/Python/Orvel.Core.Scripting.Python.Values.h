#pragma once
// Values between Python and the automation layer, and the Python type that stands for an
// automation object. Only the Python units include this header (it needs Python.h); every call
// here needs the interpreter lock.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Platform.Com.h"

namespace Orvel::Scripting::Python::Values {

// Makes the types ready; once per interpreter, after it started (false with a Python error set).
bool Initialize(PyObject* module);
// Drops the references Initialize took; before the interpreter ends.
void Finalize();

// None for Empty and Null, then bool, int, float, str, datetime.datetime for dates and an
// automation object for a dispatch reference; a new reference, or null with a Python error set.
PyObject* ToPython(const Variant& value);
// None → Empty, bool, int (VT_I4 when it fits, else VT_I8, else VT_UI8), float, str, date and
// datetime → VT_DATE, an automation object → its dispatch reference. Anything else raises
// EVariantError naming the Python type; a Python error raised on the way is taken as well.
Variant FromPython(PyObject* value);

// The text of the pending Python error (its traceback when it has one) and clears it.
std::string TakeErrorText();

} // namespace Orvel::Scripting::Python::Values
