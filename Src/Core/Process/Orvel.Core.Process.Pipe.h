#pragma once
// Pipes to a started program's standard input, output and error: the pipe wrapper, the line
// reader that decodes an output stream and cuts it into lines (the process object runs it on its
// waiting thread), a reader thread for callers that want one per stream, the output pipes that
// the programs a script starts share, and a writer thread that feeds queued text into the
// program's input. Threads wait on the pipe and on their own wake-up event, never on fixed sleeps.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Core/Process/Orvel.Core.Process.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

namespace Orvel {

// Receives one complete line of a program's output.
using TProcessReadProc = std::function<void(const std::string& line)>;

class TKWPipe {
public:
  // Wraps existing descriptors (-1 for none); the pipe owns them.
  TKWPipe(int readHandle, int writeHandle) : FReadHandle(readHandle), FWriteHandle(writeHandle) {}
  // A new pipe; raises EOSError "Error on STDIN pipe creation : " + the system message.
  TKWPipe();
  ~TKWPipe();
  TKWPipe(const TKWPipe&) = delete;
  TKWPipe& operator=(const TKWPipe&) = delete;

  // A pipe for a child's standard stream: both ends close on exec, the child gets its end as
  // 0, 1 or 2 when it starts, so it inherits nothing else. The end this process reads from does
  // not block. Raises EOSError "Could not create pipe handles for redirect : " + message.
  static std::unique_ptr<TKWPipe> CreateChildPipe(bool forInput);

  int ReadHandle() const { return FReadHandle; }
  int WriteHandle() const { return FWriteHandle; }
  int LastError() const { return FLastError; }
  int LastBytes() const { return FLastBytes; }

  bool CanRead() const { return FReadHandle >= 0; }
  bool CanWrite() const { return FWriteHandle >= 0; }
  void CloseRead();
  void CloseWrite();
  void CloseHandles();

  // Bytes waiting to be read; 0 without a read handle or when the query fails (see LastError).
  int BytesAvailable();
  // As BytesAvailable, but -1 when the query fails.
  int ReceiveLength();
  // One read of at most `length` bytes; the count, or -1 when it fails (0 at end of data or
  // when nothing is waiting on a pipe that does not block).
  int ReadBuffer(void* buffer, int length);
  // Every byte waiting, as one text.
  std::string ReadString();
  // Writes all of the buffer (-1 without a write handle or on failure, see LastError). A set
  // `abort` event gives up waiting for a full pipe to drain.
  int WriteBuffer(const void* buffer, int length, TEvent* abort = nullptr);
  int WriteString(std::string_view text, TEvent* abort = nullptr);
  int WriteLn(std::string_view text);

private:
  int FReadHandle = -1;
  int FWriteHandle = -1;
  // A pipe's two ends are used from two threads (a reader and a writer); both note their result.
  std::atomic<int> FLastError{0};
  std::atomic<int> FLastBytes{0};
};

// Keeps reading (and dropping) a pipe's data on a thread of its own until every writer has
// closed it: a program left running after its run object is gone must not die of a broken pipe.
void DiscardInBackground(std::unique_ptr<TKWPipe> pipe);

// A thread on one pipe. Derived classes call Start() at the end of their constructor, and
// ShutDown() in their destructor.
class TKWPipeThread {
public:
  explicit TKWPipeThread(TKWPipe* pipe) : FPipe(pipe) {}
  virtual ~TKWPipeThread();
  TKWPipeThread(const TKWPipeThread&) = delete;
  TKWPipeThread& operator=(const TKWPipeThread&) = delete;

  // Asks the thread to end and waits for it.
  virtual void ShutDown();
  bool Done() const { return FDone.load(); }
  bool Terminated() const { return FTerminated.load(); }

protected:
  void Start();
  virtual bool OkToExecute() { return !Terminated(); }
  virtual void PipeThreadExecute() = 0;
  virtual void OnComplete() {}

  TKWPipe* FPipe;
  std::atomic<bool> FTerminated{false};

private:
  void Body();

  std::atomic<bool> FDone{false};
  std::thread FThread;
  std::mutex FJoinLock;
};

// Decodes one output stream and cuts it into lines, handing each to the line procedure. Lines
// end at LF, CR LF or a lone CR, a CR LF pair split across reads ending one line; NUL
// becomes a blank; TAB stays; the other control characters are dropped. Characters split across
// reads are carried over whole. The last line is handed over by FlushPending even without a break.
class TKWLineReader {
public:
  TKWLineReader(const TTextEncoding& encoding, TProcessReadProc readProc);

  TTextEncoding GetEncoding() const { return FEncoding; }
  void SetEncoding(const TTextEncoding& encoding) { FEncoding = encoding; }
  // Decodes one block and splits it into lines.
  void AddToString(const char* bytes, size_t count);
  // Hands over what is left at the end of the data.
  void FlushPending();
  // Reads up to `limit` blocks of at most 8192 bytes; false at the end of the data or when a
  // read fails, true when nothing more is waiting.
  bool ReadWaiting(TKWPipe& pipe, size_t limit);
  // Reads exactly what is waiting now: at the end of a run, what the program wrote before it
  // ended is in the pipe, and a grandchild that keeps the pipe open cannot hold the reader.
  void ReadAvailable(TKWPipe& pipe);

private:
  void Scan(std::string_view text);
  void EmitLine();

  TProcessReadProc FReadProc;
  TTextEncoding FEncoding;
  std::vector<char> FBuffer;
  std::string FCurrentLine;
  std::string FCarry;
  bool FAfterCR = false; // the last block ended in a CR
};

// A thread that reads one output stream until its end, or until shut down, when it reads what
// is already waiting; lines go to the line procedure on the thread.
class TKWPipeReader : public TKWPipeThread {
public:
  TKWPipeReader(TKWPipe* pipe, const TTextEncoding& encoding, TProcessReadProc readProc);
  ~TKWPipeReader() override;

  TTextEncoding GetEncoding() const { return FLines.GetEncoding(); }
  void SetEncoding(const TTextEncoding& encoding) { FLines.SetEncoding(encoding); }
  void ShutDown() override;
  void AddToString(const char* bytes, size_t count) { FLines.AddToString(bytes, count); }

protected:
  bool OkToExecute() override { return !Terminated() && FPipe && FPipe->CanRead(); }
  void PipeThreadExecute() override;
  void OnComplete() override;

private:
  TKWLineReader FLines;
  bool FAtEnd = false;
  TEvent FWake{true, false};
};

// The standard output and error that the programs a script starts share: two pipes whose write
// ends each program gets as its descriptors 1 and 2, read on a thread of their own until every
// program has closed them, and cut into lines as TKWLineReader cuts them. A line goes to the line
// procedure as soon as it is read (so a long program's output shows while it runs), on the
// reader's thread or in Sync, never two at once. The reader outlives this object while a program
// still holds the pipes: a program left running keeps its output and never meets a broken pipe.
class TKWOutputPipes {
public:
  using TLineProc = std::function<void(const std::string& line, bool stdErr)>;
  // Raises EOSError when the pipes cannot be made.
  TKWOutputPipes(const TTextEncoding& encoding, TLineProc lineProc);
  // Closes this process's write ends; the reader ends once the programs have closed theirs.
  ~TKWOutputPipes();
  TKWOutputPipes(const TKWOutputPipes&) = delete;
  TKWOutputPipes& operator=(const TKWOutputPipes&) = delete;

  // The write ends to hand a program (close on exec, never 0, 1 or 2). Reading them takes no
  // lock, so a forked child may ask.
  int StdOutHandle() const { return FStdOut; }
  int StdErrHandle() const { return FStdErr; }
  // Hands over, before it returns, every line the pipes hold now and the last one without its
  // break: what a program that has ended wrote is all there.
  void Sync();

private:
  struct TState;
  std::shared_ptr<TState> FState;
  int FStdOut = -1;
  int FStdErr = -1;
};

// Writes queued text to a program's standard input. Several writes before it wakes are written
// together; text still queued when it is shut down is not written.
class TKWPipeWriter : public TKWPipeThread {
public:
  explicit TKWPipeWriter(TKWPipe* pipe);
  ~TKWPipeWriter() override;

  void Write(const std::string& text);
  void ShutDown() override;
  // 0 idle, 1 waiting for text, 2 writing.
  int State() const { return FState.load(); }

protected:
  void PipeThreadExecute() override;

private:
  std::string FBuffer;
  std::mutex FLock;
  TEvent FEvent{false, false};
  TEvent FStop{true, false};
  std::atomic<int> FState{0};
};

} // namespace Orvel
