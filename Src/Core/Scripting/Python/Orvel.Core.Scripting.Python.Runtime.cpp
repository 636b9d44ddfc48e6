#include "Core/Scripting/Python/Orvel.Core.Scripting.Python.Runtime.h"

#include "Core/Platform/Orvel.Core.Platform.Process.h"
#include "Core/Scripting/Python/Orvel.Core.Scripting.Python.Values.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <list>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EPythonNotAvailable);

namespace Values = Scripting::Python::Values;

namespace {

constexpr const char* kInterrupted = "Script execution interrupted.";

// The text of the exception being raised (its str), which it clears.
std::string ExceptionText() {
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  PyObject* text = value ? PyObject_Str(value) : nullptr;
  const char* data = text ? PyUnicode_AsUTF8(text) : nullptr;
  std::string result = data ? data : "";
  Py_XDECREF(text);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  PyErr_Clear();
  return result;
}

// The line of the file `fileName` where the pending exception was raised: the innermost frame of
// its traceback in that file, else a syntax error's line when it names that file; 0 when neither.
// The exception stays pending.
// An attribute of `object` as an integer (0 when it has none or another type) or as a text (empty
// likewise); the error of a missing attribute is cleared.
int IntAttr(PyObject* object, const char* name) {
  PyObject* attr = object ? PyObject_GetAttrString(object, name) : nullptr;
  const long n = attr && PyLong_Check(attr) ? PyLong_AsLong(attr) : 0;
  Py_XDECREF(attr);
  PyErr_Clear();
  return static_cast<int>(n);
}
std::string TextAttr(PyObject* object, const char* name) {
  PyObject* attr = object ? PyObject_GetAttrString(object, name) : nullptr;
  const char* data = attr && PyUnicode_Check(attr) ? PyUnicode_AsUTF8(attr) : nullptr;
  std::string text = data ? data : "";
  Py_XDECREF(attr);
  PyErr_Clear();
  return text;
}

int PendingErrorLine(const std::string& fileName) {
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  int line = 0;
  for (PyObject* tb = traceback; tb && tb != Py_None;) {
    PyObject* frame = PyObject_GetAttrString(tb, "tb_frame");
    PyObject* code = frame ? PyObject_GetAttrString(frame, "f_code") : nullptr;
    if (TextAttr(code, "co_filename") == fileName) line = IntAttr(tb, "tb_lineno");
    Py_XDECREF(code);
    Py_XDECREF(frame);
    PyObject* next = PyObject_GetAttrString(tb, "tb_next");
    if (tb != traceback) Py_DECREF(tb);
    tb = next;
  }
  if (line == 0 && value && PyErr_GivenExceptionMatches(type, PyExc_SyntaxError) && TextAttr(value, "filename") == fileName)
    line = IntAttr(value, "lineno");
  PyErr_Clear();
  PyErr_Restore(type, value, traceback);
  return line;
}

// Run once in the module `_kilnworth` when the interpreter starts: the streams that route output
// to the run of the writing thread, standard input at end of file, warnings as lines of their
// own, and the builtins of a run, which fall back on the registered constants.
constexpr const char* kBootstrap = R"PY(
import _signal, builtins, io, sys, warnings
# Imported here, on the interpreter's own thread, so that this thread is threading's main thread.
import threading

# The signal module takes SIGINT when the host left it at its default; give it back. Scripts run on
# other threads, where signal.signal refuses, so no script takes a signal later. (Its C part is
# enough here: what a build does not use is imported when a script first does.)
if _signal.getsignal(_signal.SIGINT) is _signal.default_int_handler:
    _signal.signal(_signal.SIGINT, _signal.SIG_DFL)

class ScriptInterrupted(BaseException):
    """Raised in a script's thread when its run is interrupted."""

class ExitRefused(BaseException):
    """Raised by os._exit in the engine's own process, where it would end the host."""

class _RunStream(io.TextIOBase):
    encoding = "utf-8"
    errors = "strict"

    def __init__(self, stream, name):
        self._stream = stream
        self._name = name

    @property
    def name(self):
        return self._name

    def writable(self):
        return True

    def isatty(self):
        return False

    # A program handed this stream (stdout=sys.stdout) writes into the run's program pipes.
    def fileno(self):
        if forked():
            return self._stream + 1
        fds = child_fds(_programs())
        if fds is None:
            raise io.UnsupportedOperation("fileno")
        return fds[self._stream]

    def write(self, text):
        if not isinstance(text, str):
            raise TypeError("write() argument must be str, not " + type(text).__name__)
        write(self._stream, text)
        return len(text)

    def flush(self):
        pass

sys.stdout = sys.__stdout__ = _RunStream(0, "<stdout>")
sys.stderr = sys.__stderr__ = _RunStream(1, "<stderr>")
sys.stdin = sys.__stdin__ = io.StringIO()

# Programs a script starts write into the pipes of the starting thread's run, which the engine
# reads into the build's log, never into the host's own output. A thread the script starts keeps
# the pipes of the run that started it (see _start_thread); a thread without either writes
# nowhere. Every way a program starts gets them in place of the descriptors it would inherit:
# Popen (and so os.popen, subprocess.run, asyncio), os.system, os.posix_spawn* and whatever forks
# (os.spawn*, os.fork). Streams a caller sets itself (PIPE, a file, STDOUT) stay as set. A wait
# that sees a program end first takes its lines into the log, so they come before what the script
# writes next. subprocess is patched when it is first imported (see _PatchOnImport): a build whose
# scripts start no program does not load it.
import functools, os

def _programs():
    """The program pipes of this thread: its run's, else those of the run that started it."""
    found = programs()
    if found is None:
        found = getattr(threading.current_thread(), "_kilnworth_programs", None)
    return found

_thread_start = threading.Thread.start

@functools.wraps(_thread_start)
def _start_thread(self):
    self._kilnworth_programs = _programs()
    _thread_start(self)

threading.Thread.start = _start_thread

def _program_fds():
    """The write ends that a program started now gets as its 1 and 2: the pipes of this thread's
    programs; () when it has none, and the program writes nowhere; None in a forked child, whose
    own 1 and 2 are already where its programs write."""
    if forked():
        return None
    return child_fds(_programs()) or ()

def _popen_init(init):
    @functools.wraps(init)
    def __init__(self, *args, **kwargs):
        args = list(args)
        asked, streams = False, None
        for position, name, which in ((4, "stdout", 0), (5, "stderr", 1)):
            given = args[position] if len(args) > position else kwargs.get(name)
            if given is None:
                if not asked:
                    asked, streams = True, _program_fds()
                    if streams == ():
                        import subprocess
                        streams = (subprocess.DEVNULL, subprocess.DEVNULL)
                if streams is None:
                    break
                if len(args) > position:
                    args[position] = streams[which]
                else:
                    kwargs[name] = streams[which]
        init(self, *args, **kwargs)
    return __init__

def _synced(wait, ended=lambda result: True):
    @functools.wraps(wait)
    def synced(*args, **kwargs):
        result = wait(*args, **kwargs)
        if ended(result):
            child_sync(_programs())
        return result
    return synced

def _patch_subprocess(subprocess):
    subprocess.Popen.__init__ = _popen_init(subprocess.Popen.__init__)
    subprocess.Popen.wait = _synced(subprocess.Popen.wait)
    subprocess.Popen.poll = _synced(subprocess.Popen.poll, lambda code: code is not None)

class _PatchedLoader:
    """The standard loader of a module, and its patch applied once the module has run."""

    def __init__(self, loader, patch):
        self._loader = loader
        self._patch = patch

    def __getattr__(self, name):
        return getattr(self._loader, name)

    def create_module(self, found):
        return self._loader.create_module(found)

    def exec_module(self, module):
        self._loader.exec_module(module)
        self._patch(module)

class _PatchOnImport:
    """Finds subprocess as the other finders do, with a loader that patches it before any script
    sees it (and again whenever it is loaded anew)."""

    @staticmethod
    def find_spec(name, path=None, target=None):
        if name != "subprocess":
            return None
        for finder in sys.meta_path:
            find = getattr(finder, "find_spec", None)
            if finder is _PatchOnImport or find is None:
                continue
            found = find(name, path, target)
            if found is not None:
                if hasattr(found.loader, "exec_module"):
                    found.loader = _PatchedLoader(found.loader, _patch_subprocess)
                return found
        return None

if "subprocess" in sys.modules:
    _patch_subprocess(sys.modules["subprocess"])
sys.meta_path.insert(0, _PatchOnImport)

os.waitpid = _synced(os.waitpid, lambda result: result[0] != 0)
os.wait = _synced(os.wait)

@functools.wraps(os.system)
def _system(command):
    import subprocess
    try:
        code = subprocess.Popen(command, shell=True).wait()
    except OSError:
        return 127 << 8
    # The wait status, as the C library's system answers it.
    return (code & 0xFF) << 8 if code >= 0 else -code

os.system = _system

def _posix_spawn(spawn):
    @functools.wraps(spawn)
    def spawn_into_build(path, argv, env, *, file_actions=None, **kwargs):
        fds = _program_fds()
        if fds is None:
            first = []
        elif fds:
            first = [(os.POSIX_SPAWN_DUP2, fds[0], 1), (os.POSIX_SPAWN_DUP2, fds[1], 2)]
        else:
            first = [(os.POSIX_SPAWN_OPEN, fd, os.devnull, os.O_WRONLY, 0) for fd in (1, 2)]
        # The caller's own actions come after, so they still decide.
        return spawn(path, argv, env, file_actions=first + list(file_actions or ()), **kwargs)
    return spawn_into_build

os.posix_spawn = _posix_spawn(os.posix_spawn)
os.posix_spawnp = _posix_spawn(os.posix_spawnp)

def _stream_identity(fd):
    try:
        st = os.fstat(fd)
        return (st.st_dev, st.st_ino)
    except OSError:
        return None

# What a fork in the engine's own process does to the child's descriptors 1 and 2: (the pipes or
# () for nowhere, and what 1 and 2 were before the fork). None for the fork of a forked child,
# which keeps the descriptors it has.
_fork_plan = None

def _before_fork():
    global _fork_plan
    _fork_plan = None
    if forked():
        return
    # Made here, in the parent: the child must not make pipes of its own.
    try:
        fds = _program_fds()
    except OSError:
        fds = ()
    _fork_plan = (fds, _stream_identity(1), _stream_identity(2))

def _child_stream(fd):
    # Line by line: the lines of children that write at once do not mix.
    return open(fd, "w", buffering=1, encoding="utf-8", errors="backslashreplace", closefd=False)

def _after_fork_in_child():
    # Runs before anything else the child does, with nothing of the engine's: the threads that
    # take a run's output to the log, and whatever locks they held, did not come along. The
    # host's signal handlers go too: a child ends on SIGTERM, as a program the script started does.
    reset_signals()
    if _fork_plan is not None:
        fds, *inherited = _fork_plan
        for fd, identity in zip((1, 2), inherited):
            # A stream the fork set up itself (the terminal of os.forkpty) stays.
            if identity is not None and _stream_identity(fd) != identity:
                continue
            if fds:
                os.dup2(fds[fd - 1], fd)
            else:
                null = os.open(os.devnull, os.O_WRONLY)
                os.dup2(null, fd)
                os.close(null)
    # From here on the child writes to its own 1 and 2, as a program the script started does;
    # streams the script set itself stay.
    for name, fd in (("stdout", 1), ("stderr", 2)):
        for attribute in (name, "__%s__" % name):
            if isinstance(getattr(sys, attribute), _RunStream):
                setattr(sys, attribute, _child_stream(fd))

os.register_at_fork(before=_before_fork, after_in_child=_after_fork_in_child)

_os_exit = os._exit

@functools.wraps(_os_exit)
def _exit(status):
    # In the engine's own process it would end the host with the build half done. A forked child
    # ends as it asks, and loses no line it wrote.
    if not forked():
        raise ExitRefused("os._exit is not allowed in a build script; use sys.exit")
    for stream in (sys.stdout, sys.stderr):
        try:
            stream.flush()
        except Exception:
            pass
    _os_exit(status)

os._exit = _exit

def _showwarning(message, category, filename, lineno, file=None, line=None):
    write(2, "%s: %s" % (category.__name__, message))

warnings.showwarning = _showwarning

class ScriptBuiltins(dict):
    __slots__ = ()

    def __missing__(self, name):
        return constant(name)

def new_builtins():
    return ScriptBuiltins(builtins.__dict__)
)PY";

thread_local TPythonRun* tCurrentRun = nullptr;

// Code objects by script name and text: the same event of many actions compiles once. Code is
// immutable, so runs on several threads share it. Used under the interpreter lock only.
class TCodeCache {
public:
  // A new reference, or null when the text was not compiled under that name yet.
  PyObject* Find(const std::string& key) {
    auto found = FIndex.find(key);
    if (found == FIndex.end()) return nullptr;
    FEntries.splice(FEntries.begin(), FEntries, found->second);
    Py_INCREF(found->second->second);
    return found->second->second;
  }
  void Add(const std::string& key, PyObject* code) {
    if (key.size() > kMaxTextBytes || FIndex.count(key)) return;
    if (FEntries.size() >= kCapacity) {
      FIndex.erase(FEntries.back().first);
      Py_DECREF(FEntries.back().second);
      FEntries.pop_back();
    }
    Py_INCREF(code);
    FEntries.emplace_front(key, code);
    FIndex.emplace(FEntries.front().first, FEntries.begin());
  }
  void Clear() {
    FIndex.clear();
    for (auto& entry : FEntries) Py_DECREF(entry.second);
    FEntries.clear();
  }

private:
  static constexpr size_t kCapacity = 64;
  static constexpr size_t kMaxTextBytes = 256 * 1024;
  using TEntries = std::list<std::pair<std::string, PyObject*>>; // the most recent first
  TEntries FEntries;
  std::unordered_map<std::string_view, TEntries::iterator> FIndex; // views of the entries' keys
};

// The interpreter's thread and what the runs need of its module.
struct TInterpreter {
  std::mutex StartLock; // held through a whole start or shutdown
  std::mutex Lock;      // the hand-over with the interpreter's thread
  std::condition_variable Changed;
  std::atomic<bool> Started{false};
  std::atomic<uint64_t> Generation{0}; // counts the starts: what a thread kept of an earlier one is gone
  bool Ready = false, StopAsked = false;
  std::string Failure;
  std::thread Thread;
  PyObject* Module = nullptr;
  PyObject* Interrupt = nullptr; // ScriptInterrupted
  PyObject* ExitRefused = nullptr;
  PyObject* NewBuiltins = nullptr;
  TCodeCache Code;
};

// Never destroyed: at exit its thread may still wait on it, and the process ends the interpreter
// with itself.
TInterpreter& Interpreter() {
  alignas(TInterpreter) static unsigned char storage[sizeof(TInterpreter)];
  static TInterpreter* interpreter = ::new (storage) TInterpreter;
  return *interpreter;
}

// ---- Forked children ---------------------------------------------------------------------------

// Set in the child of every fork of this process, before anything else runs there. A forked
// child is a copy of the engine without its other threads: nothing of the engine may be used
// there, since a lock another thread held at the fork stays held for good.
std::atomic<bool> gForkedChild{false};

void WatchForks() {
  static std::once_flag registered;
  std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, [] { gForkedChild.store(true, std::memory_order_relaxed); }); });
}

bool InForkedChild() { return gForkedChild.load(std::memory_order_relaxed); }

// All of the text to a descriptor of the forked child, as its own streams write.
void WriteAllTo(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

// Ends a forked child that came back out of the script, as a program ends: what it still holds
// for its streams written, its status the one the script's end gives. It must not go on running
// the copy of the engine it is.
[[noreturn]] void EndForkedChild(int status, const std::string& error) {
  for (const char* name : {"stdout", "stderr"})
    if (PyObject* stream = PySys_GetObject(name)) { // borrowed
      PyObject* done = PyObject_CallMethod(stream, "flush", nullptr);
      Py_XDECREF(done);
      PyErr_Clear();
    }
  if (!error.empty()) WriteAllTo(2, error + "\n");
  ::_exit(status);
}

// ---- The module's functions ------------------------------------------------------------------------

PyObject* ModuleWrite(PyObject*, PyObject* args) {
  int stream = 0;
  const char* text = nullptr;
  Py_ssize_t size = 0;
  if (!PyArg_ParseTuple(args, "is#", &stream, &text, &size)) return nullptr;
  if (InForkedChild()) {
    // A stream kept from before the fork: the child's own descriptors, warnings as lines of their own.
    WriteAllTo(stream == 0 ? 1 : 2, std::string_view(text, static_cast<size_t>(size)));
    if (stream == 2) WriteAllTo(2, "\n");
    Py_RETURN_NONE;
  }
  TPythonRun* run = TPythonRun::Current();
  if (!run) Py_RETURN_NONE;
  std::string line(text, static_cast<size_t>(size));
  std::string failure;
  Py_BEGIN_ALLOW_THREADS
  // Nothing native may unwind through the interpreter's frames.
  try {
    run->Write(stream, line);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  Py_END_ALLOW_THREADS
  if (!failure.empty()) {
    PyErr_SetString(PyExc_RuntimeError, failure.c_str());
    return nullptr;
  }
  Py_RETURN_NONE;
}

PyObject* ModuleConstant(PyObject*, PyObject* arg) {
  const char* name = PyUnicode_AsUTF8(arg);
  if (!name) return nullptr;
  Variant value;
  TPythonRun* run = InForkedChild() ? nullptr : TPythonRun::Current();
  bool found = false;
  try {
    found = run && run->LookupConstant(name, value);
  } catch (const std::exception& e) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
    return nullptr;
  }
  if (!found) {
    PyErr_SetObject(PyExc_KeyError, arg);
    return nullptr;
  }
  return Values::ToPython(value);
}

constexpr const char* kProgramsCapsule = "_kilnworth.programs";

// What a capsule of ModulePrograms holds; null for None, in a forked child (whose programs write
// where the child does), and with the error set for anything else.
std::shared_ptr<TPythonPrograms>* ProgramsOf(PyObject* capsule) {
  if (capsule == Py_None || InForkedChild()) return nullptr;
  return static_cast<std::shared_ptr<TPythonPrograms>*>(PyCapsule_GetPointer(capsule, kProgramsCapsule));
}

// The program pipes of the calling thread's run, as an object a thread the script starts keeps;
// None on a thread without a run.
PyObject* ModulePrograms(PyObject*, PyObject*) {
  TPythonRun* run = InForkedChild() ? nullptr : TPythonRun::Current();
  if (!run) Py_RETURN_NONE;
  auto* kept = new std::shared_ptr<TPythonPrograms>(run->Programs());
  PyObject* capsule = PyCapsule_New(kept, kProgramsCapsule, [](PyObject* self) {
    delete static_cast<std::shared_ptr<TPythonPrograms>*>(PyCapsule_GetPointer(self, kProgramsCapsule));
  });
  if (!capsule) delete kept;
  return capsule;
}

// The write ends of the pipes as (stdout, stderr), made on first use; None for no pipes.
PyObject* ModuleChildFds(PyObject*, PyObject* arg) {
  auto* programs = ProgramsOf(arg);
  if (!programs) {
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
  }
  int out = -1, err = -1;
  try {
    (*programs)->Handles(out, err);
  } catch (const std::exception& e) {
    PyErr_SetString(PyExc_OSError, e.what());
    return nullptr;
  }
  return Py_BuildValue("(ii)", out, err);
}

PyObject* ModuleChildSync(PyObject*, PyObject* arg) {
  auto* programs = ProgramsOf(arg);
  if (!programs) {
    if (PyErr_Occurred()) return nullptr;
    Py_RETURN_NONE;
  }
  std::shared_ptr<TPythonPrograms> kept = *programs;
  // The lines go to the log without the interpreter lock: a receiver may run Python itself.
  Py_BEGIN_ALLOW_THREADS
  kept->Sync();
  Py_END_ALLOW_THREADS
  Py_RETURN_NONE;
}

PyObject* ModuleForked(PyObject*, PyObject*) { return PyBool_FromLong(InForkedChild()); }

PyObject* ModuleResetSignals(PyObject*, PyObject*) {
  ResetSignalsInChild();
  Py_RETURN_NONE;
}

PyMethodDef gModuleMethods[] = {
    {"write", ModuleWrite, METH_VARARGS, "Output of the calling thread's run."},
    {"constant", ModuleConstant, METH_O, "A registered script constant."},
    {"programs", ModulePrograms, METH_NOARGS, "The pipes of the run's programs, to keep."},
    {"child_fds", ModuleChildFds, METH_O, "The write ends of program pipes."},
    {"child_sync", ModuleChildSync, METH_O, "Takes what the programs wrote into the log."},
    {"forked", ModuleForked, METH_NOARGS, "Whether this is a forked child of the engine."},
    {"reset_signals", ModuleResetSignals, METH_NOARGS, "Every signal at its default, none blocked."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef gModuleDef = {PyModuleDef_HEAD_INIT, "_kilnworth", "The host of Python scripts.", -1, gModuleMethods,
                          nullptr, nullptr, nullptr, nullptr};

PyObject* InitModule() { return PyModule_Create(&gModuleDef); }

std::string StatusText(const PyStatus& status) {
  if (PyStatus_IsExit(status)) return "The interpreter exited with code " + std::to_string(status.exitcode) + ".";
  std::string text = status.func ? std::string(status.func) + ": " : std::string();
  return text + (status.err_msg ? status.err_msg : "unknown error");
}

// Starts the interpreter on this thread; empty on success, else what failed.
std::string StartInterpreter(TInterpreter& it) {
  WatchForks();
  PyImport_AppendInittab("_kilnworth", &InitModule);
#if defined(__SANITIZE_ADDRESS__)
  // The interpreter's own allocator keeps objects in mapped arenas that the leak checker does not
  // scan; with malloc it sees every object the interpreter still holds.
  PyPreConfig preconfig;
  PyPreConfig_InitIsolatedConfig(&preconfig);
  preconfig.allocator = PYMEM_ALLOCATOR_MALLOC;
  if (PyStatus preStatus = Py_PreInitialize(&preconfig); PyStatus_Exception(preStatus)) return StatusText(preStatus);
#endif
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0; // the host keeps SIGINT and the others
  config.configure_c_stdio = 0;
  config.parse_argv = 0;
  config.write_bytecode = 0; // a build does not write into library folders
  PyStatus status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) return StatusText(status);

  std::string failure;
  PyObject* module = PyImport_ImportModule("_kilnworth");
  PyObject* dict = module ? PyModule_GetDict(module) : nullptr;
  PyObject* done = dict && Values::Initialize(module) ? PyRun_String(kBootstrap, Py_file_input, dict, dict) : nullptr;
  if (done) {
    it.Interrupt = PyDict_GetItemString(dict, "ScriptInterrupted");
    it.ExitRefused = PyDict_GetItemString(dict, "ExitRefused");
    it.NewBuiltins = PyDict_GetItemString(dict, "new_builtins");
    Py_XINCREF(it.Interrupt);
    Py_XINCREF(it.ExitRefused);
    Py_XINCREF(it.NewBuiltins);
  }
  const bool started = done && it.Interrupt && it.ExitRefused && it.NewBuiltins;
  if (!started) failure = Values::TakeErrorText();
  Py_XDECREF(done);
  if (!started) {
    Py_CLEAR(it.Interrupt);
    Py_CLEAR(it.ExitRefused);
    Py_CLEAR(it.NewBuiltins);
    Py_XDECREF(module);
    Py_FinalizeEx();
    return failure.empty() ? "The host module did not start." : failure;
  }
  it.Module = module;
  return {};
}

void InterpreterThread(TInterpreter& it) {
  std::string failure = StartInterpreter(it);
  PyThreadState* state = failure.empty() ? PyEval_SaveThread() : nullptr;
  std::unique_lock guard(it.Lock);
  it.Failure = failure;
  it.Ready = true;
  it.Changed.notify_all();
  if (!failure.empty()) return;
  it.Changed.wait(guard, [&] { return it.StopAsked; });
  guard.unlock();
  PyEval_RestoreThread(state);
  it.Code.Clear();
  Py_CLEAR(it.Interrupt);
  Py_CLEAR(it.ExitRefused);
  Py_CLEAR(it.NewBuiltins);
  Py_CLEAR(it.Module);
  Values::Finalize();
  Py_FinalizeEx();
}

// The thread state of a thread that had none, made at its first entry into the interpreter and
// kept until the thread or the interpreter ends: one made and dropped at every entry costs a new
// frame stack mapping each time. Runs that find it clear what a fresh state would not have held.
struct TKeptThreadState {
  PyThreadState* State = nullptr;
  uint64_t Generation = 0; // the start of the interpreter it belongs to
  ~TKeptThreadState() { Drop(); }

  // Called without the interpreter lock.
  void Keep() {
    const uint64_t generation = Interpreter().Generation.load(std::memory_order_acquire);
    if (Generation == generation) return;
    // A state of an interpreter that ended went with it.
    State = nullptr;
    Generation = 0;
    // A thread of Python's own, or one that holds a state already, keeps to it.
    if (PyGILState_GetThisThreadState()) return;
    PyGILState_Ensure(); // a new state, counted once for the keeping
    State = PyThreadState_Get();
    Generation = generation;
    PyEval_SaveThread();
  }

  void Drop() {
    if (!Generation) return;
    TInterpreter& it = Interpreter();
    std::lock_guard start(it.StartLock);
    if (it.Started.load() && it.Generation.load() == Generation) {
      PyGILState_Ensure();                   // the lock, counted twice
      PyGILState_Release(PyGILState_LOCKED); // the lock kept
      PyGILState_Release(PyGILState_LOCKED); // the last count: the state goes, and the lock with it
    }
    State = nullptr;
    Generation = 0;
  }
};

thread_local TKeptThreadState tKeptState;

// Holds the interpreter lock on this thread for a scope.
class TGil {
public:
  TGil() {
    tKeptState.Keep();
    FState = PyGILState_Ensure();
  }
  ~TGil() { PyGILState_Release(FState); }
  TGil(const TGil&) = delete;
  TGil& operator=(const TGil&) = delete;

private:
  PyGILState_STATE FState;
};

// What the outermost run on a kept thread state leaves behind that a state of its own would have
// taken with it: its trace and profile functions, its thread-local data and (through the context
// it ran in) its context variables. Runs nested in it share them, as they share a state.
class TFreshThreadScope {
public:
  explicit TFreshThreadScope(bool outermost) {
    if (!outermost || !tKeptState.State || PyThreadState_Get() != tKeptState.State) return;
    FContext = PyContext_New();
    if (FContext && PyContext_Enter(FContext) != 0) Py_CLEAR(FContext);
    PyErr_Clear();
  }
  ~TFreshThreadScope() {
    if (!FContext) return;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyContext_Exit(FContext);
    Py_DECREF(FContext);
    PyThreadState* state = PyThreadState_Get();
    if (state->c_tracefunc) PyEval_SetTrace(nullptr, nullptr);
    if (state->c_profilefunc) PyEval_SetProfile(nullptr, nullptr);
    if (PyObject* dict = PyThreadState_GetDict(); dict && PyDict_GET_SIZE(dict) > 0) PyDict_Clear(dict);
    PyErr_Clear();
    PyErr_Restore(type, value, traceback);
  }
  TFreshThreadScope(const TFreshThreadScope&) = delete;
  TFreshThreadScope& operator=(const TFreshThreadScope&) = delete;

private:
  PyObject* FContext = nullptr;
};

// The code of the text (a new reference), compiled once for each name and text; null with the
// Python error set when it does not compile. `warningLines` counts the warnings the run wrote.
PyObject* CompileOnce(const std::string& script, const std::string& scriptName, const int& warningLines) {
  std::string key = scriptName;
  key += '\0';
  key += script;
  TCodeCache& cache = Interpreter().Code;
  if (PyObject* code = cache.Find(key)) return code;
  const std::string fileName = "<" + scriptName + ">";
  const int before = warningLines;
  PyObject* code = Py_CompileString(script.c_str(), fileName.c_str(), Py_file_input);
  // A text whose compiling warns is compiled again each time, so that each run shows the warning.
  if (code && before == warningLines) cache.Add(key, code);
  return code;
}

} // namespace

// ---- TPythonRuntime ------------------------------------------------------------------------------

void TPythonRuntime::EnsureStarted() {
  TInterpreter& it = Interpreter();
  if (it.Started.load(std::memory_order_acquire)) return;
  std::lock_guard start(it.StartLock);
  std::unique_lock guard(it.Lock);
  if (it.Started.load()) return;
  // A start that failed is not tried again: the interpreter cannot start twice in a failed state.
  if (it.Ready && !it.Failure.empty())
    throw EPythonNotAvailable("Python is not installed or is not accessible.\r\n" + it.Failure);
  it.Ready = false;
  it.StopAsked = false;
  it.Thread = std::thread([&it] { InterpreterThread(it); });
  it.Changed.wait(guard, [&] { return it.Ready; });
  if (!it.Failure.empty()) {
    guard.unlock();
    it.Thread.join();
    throw EPythonNotAvailable("Python is not installed or is not accessible.\r\n" + it.Failure);
  }
  it.Generation.fetch_add(1, std::memory_order_acq_rel);
  it.Started.store(true, std::memory_order_release);
}

bool TPythonRuntime::IsStarted() { return Interpreter().Started.load(std::memory_order_acquire); }

void TPythonRuntime::Shutdown() {
  TInterpreter& it = Interpreter();
  std::lock_guard start(it.StartLock);
  std::unique_lock guard(it.Lock);
  if (!it.Started.load()) return;
  it.Started.store(false);
  it.StopAsked = true;
  it.Changed.notify_all();
  guard.unlock();
  it.Thread.join();
  guard.lock();
  it.Ready = false;
}

void TPythonRuntime::AddLibraryPath(const std::string& folder) {
  if (folder.empty()) return;
  EnsureStarted();
  TGil gil;
  PyObject* path = PySys_GetObject("path"); // borrowed
  PyObject* entry = PyUnicode_DecodeFSDefault(folder.c_str());
  if (path && entry && PySequence_Contains(path, entry) == 0) PyList_Append(path, entry);
  Py_XDECREF(entry);
  PyErr_Clear();
}

// ---- TPythonRun ------------------------------------------------------------------------------------

TPythonRun::TPythonRun(TPythonOutput output) : FOutput(std::move(output)) {}

TPythonRun::~TPythonRun() { Finish(); }

TPythonRun* TPythonRun::Current() { return tCurrentRun; }

void TPythonRun::SetGlobal(const std::string& name, const Variant& value) {
  for (auto& [n, v] : FInitialGlobals)
    if (n == name) {
      v = value;
      return;
    }
  FInitialGlobals.emplace_back(name, value);
}

bool TPythonRun::LookupConstant(const std::string& name, Variant& value) const {
  return FConstantLookup && FConstantLookup(name, value);
}

void TPythonRun::Write(int stream, const std::string& text) {
  if (stream == 2) {
    ++FWarningLines;
    if (FOutput.WriteWarningLine) FOutput.WriteWarningLine(text);
    return;
  }
  std::string& pending = FPending[stream == 1 ? 1 : 0];
  const auto& sink = stream == 1 ? FOutput.WriteErrorLine : FOutput.WriteLine;
  pending += text;
  size_t start = 0;
  for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
    size_t stop = end > start && pending[end - 1] == '\r' ? end - 1 : end;
    if (sink) sink(pending.substr(start, stop - start));
  }
  pending.erase(0, start);
}

std::shared_ptr<TPythonPrograms> TPythonRun::Programs() {
  if (!FPrograms) FPrograms = std::make_shared<TPythonPrograms>(FOutput.ProgramLine);
  return FPrograms;
}

// ---- TPythonPrograms -------------------------------------------------------------------------------

void TPythonPrograms::Handles(int& out, int& err) {
  std::lock_guard guard(FLock);
  if (!FPipes) FPipes = std::make_unique<TKWOutputPipes>(TTextEncoding::OEM(), FLineProc);
  out = FPipes->StdOutHandle();
  err = FPipes->StdErrHandle();
}

void TPythonPrograms::Sync() {
  TKWOutputPipes* pipes = nullptr;
  {
    std::lock_guard guard(FLock);
    pipes = FPipes.get();
  }
  // Outside the lock: a line's receiver may start another program. Can throw nothing: the line
  // procedure's receiver is a log.
  if (pipes) pipes->Sync();
}

void TPythonRun::FlushLines() {
  for (int stream = 0; stream < 2; ++stream)
    if (!FPending[stream].empty()) Write(stream, "\n");
}

bool TPythonRun::Execute(const std::string& script, const std::string& scriptName, std::string& error) {
  error.clear();
  FErrorLine = 0;
  Finish();
  TPythonRuntime::EnsureStarted();
  TInterpreter& it = Interpreter();
  TGil gil;
  FOuter = tCurrentRun;
  tCurrentRun = this;
  FThreadId = PyThread_get_thread_ident();
  FRunning.store(true);

  bool ok = false;
  if (!FInterrupted.load()) {
    TFreshThreadScope fresh(!FOuter);
    auto* globals = PyDict_New();
    FGlobals = globals;
    PyObject* builtins = globals ? PyObject_CallNoArgs(it.NewBuiltins) : nullptr;
    bool ready = builtins && PyDict_SetItemString(globals, "__builtins__", builtins) == 0;
    Py_XDECREF(builtins);
    if (ready) {
      PyObject* mainName = PyUnicode_FromString("__main__");
      ready = mainName && PyDict_SetItemString(globals, "__name__", mainName) == 0;
      Py_XDECREF(mainName);
    }
    FGivenValues.assign(FInitialGlobals.size(), nullptr);
    for (size_t i = 0; ready && i < FInitialGlobals.size(); ++i) {
      PyObject* value = Values::ToPython(FInitialGlobals[i].second);
      ready = value && PyDict_SetItemString(globals, FInitialGlobals[i].first.c_str(), value) == 0;
      FGivenValues[i] = value; // kept until Finish: a global the script left alone is still this object
    }
    PyObject* code = ready ? CompileOnce(script, scriptName, FWarningLines) : nullptr;
    PyObject* result = code ? PyEval_EvalCode(code, globals, globals) : nullptr;
    Py_XDECREF(code);
    // What a forked child that comes back out of the script ends with, as the interpreter's
    // own end has it: sys.exit(n) says nothing.
    int childStatus = 1;
    bool childSaysWhy = true;
    if (result) {
      ok = true;
      Py_DECREF(result);
    } else if (PyErr_ExceptionMatches(it.Interrupt)) {
      PyErr_Clear();
      error = kInterrupted;
    } else if (PyErr_ExceptionMatches(it.ExitRefused)) {
      error = ExceptionText();
    } else if (PyErr_ExceptionMatches(PyExc_SystemExit)) {
      // Ends the script, never the process: the interpreter's own handling would exit.
      PyObject *type, *value, *traceback;
      PyErr_Fetch(&type, &value, &traceback);
      PyErr_NormalizeException(&type, &value, &traceback);
      PyObject* status = value ? PyObject_GetAttrString(value, "code") : nullptr;
      PyErr_Clear();
      if (!status || status == Py_None || (PyLong_Check(status) && PyLong_AsLong(status) == 0)) ok = true;
      else if (PyLong_Check(status)) {
        const long code = PyLong_AsLong(status);
        childStatus = static_cast<int>(code);
        childSaysWhy = false;
        error = "SystemExit: " + std::to_string(code);
      } else {
        PyObject* text = PyObject_Str(status);
        const char* data = text ? PyUnicode_AsUTF8(text) : nullptr;
        error = data ? data : "SystemExit";
        Py_XDECREF(text);
      }
      PyErr_Clear();
      Py_XDECREF(status);
      Py_XDECREF(type);
      Py_XDECREF(value);
      Py_XDECREF(traceback);
    } else {
      FErrorLine = PendingErrorLine("<" + scriptName + ">");
      error = Values::TakeErrorText();
    }
    if (InForkedChild()) EndForkedChild(ok ? 0 : childStatus, ok || !childSaysWhy ? std::string() : error);
  }
  if (FPrograms) {
    // What its programs wrote goes to the log before the run ends; one still running keeps
    // writing there.
    Py_BEGIN_ALLOW_THREADS
    FPrograms->Sync();
    FPrograms.reset();
    Py_END_ALLOW_THREADS
  }
  FlushLines();
  FRunning.store(false);
  // An interrupt that came too late to be raised must not hit the thread's next run.
  PyThreadState_SetAsyncExc(FThreadId, nullptr);
  PyErr_Clear();
  tCurrentRun = FOuter;
  if (FInterrupted.load()) {
    ok = false;
    error = kInterrupted;
  }
  return ok;
}

namespace {
// A global's value as a run hands it back (Empty for none); EVariantError, with the Python error
// cleared, when it has no automation form.
Variant GlobalValue(PyObject* value) {
  if (!value) return Variant();
  try {
    return Values::FromPython(value);
  } catch (...) {
    PyErr_Clear();
    throw;
  }
}
} // namespace

std::vector<TPythonRun::TChangedGlobal> TPythonRun::ChangedGlobals() {
  std::vector<TChangedGlobal> changed;
  if (!FGlobals || !TPythonRuntime::IsStarted()) return changed;
  TGil gil;
  auto* globals = static_cast<PyObject*>(FGlobals);
  for (size_t i = 0; i < FInitialGlobals.size(); ++i) {
    PyObject* value = PyDict_GetItemString(globals, FInitialGlobals[i].first.c_str()); // borrowed
    if (value && i < FGivenValues.size() && static_cast<void*>(value) == FGivenValues[i]) continue;
    TChangedGlobal entry{i, Variant(), std::string()};
    try {
      entry.Value = GlobalValue(value);
    } catch (const EVariantError& e) {
      entry.Error = e.Message();
    }
    changed.push_back(std::move(entry));
  }
  return changed;
}

Variant TPythonRun::GetGlobal(const std::string& name) {
  if (!FGlobals || !TPythonRuntime::IsStarted()) return Variant();
  TGil gil;
  return GlobalValue(PyDict_GetItemString(static_cast<PyObject*>(FGlobals), name.c_str())); // borrowed
}

void TPythonRun::Finish() {
  if (!FGlobals) return;
  if (TPythonRuntime::IsStarted()) {
    TGil gil;
    auto* globals = static_cast<PyObject*>(FGlobals);
    // Functions the script defined refer back to the dictionary; clearing it breaks the cycle, so
    // the objects the script holds go now rather than at the next collection.
    PyDict_Clear(globals);
    Py_DECREF(globals);
    for (void* value : FGivenValues) Py_XDECREF(static_cast<PyObject*>(value));
  }
  FGivenValues.clear();
  FGlobals = nullptr;
}

void TPythonRun::Interrupt() {
  FInterrupted.store(true);
  if (FRunning.load() && TPythonRuntime::IsStarted()) {
    TGil gil;
    // Under the lock the run cannot end between the test and the post.
    if (FRunning.load()) PyThreadState_SetAsyncExc(FThreadId, Interpreter().Interrupt);
  }
  if (FOnInterrupt) FOnInterrupt();
}

// ---- Syntax ----------------------------------------------------------------------------------------

bool CheckPythonSyntax(const std::string& script, int& errLine, int& errColumn, std::string& errMessage) {
  TPythonRuntime::EnsureStarted();
  TGil gil;
  PyObject* code = Py_CompileString(script.c_str(), "<script>", Py_file_input);
  if (code) {
    Py_DECREF(code);
    return true;
  }
  errLine = errColumn = 0;
  if (PyErr_ExceptionMatches(PyExc_SyntaxError)) {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    errLine = IntAttr(value, "lineno");
    errColumn = IntAttr(value, "offset");
    errMessage = TextAttr(value, "msg");
    if (errMessage.empty()) errMessage = "invalid syntax";
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
  } else {
    errMessage = Values::TakeErrorText();
  }
  return false;
}

} // namespace Orvel
