#include "Core/Process/Orvel.Core.Process.Pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

namespace {

constexpr size_t kReadBufferSize = 8192;

// A write to a pipe whose reader has gone must fail with EPIPE, not end the engine with SIGPIPE.
ssize_t WriteWithoutSigPipe(int fd, const void* buffer, size_t length) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  ssize_t n = write(fd, buffer, length);
  int err = errno;
  if (n < 0 && err == EPIPE && !sigismember(&old, SIGPIPE)) {
    timespec zero{0, 0};
    sigtimedwait(&pipeSet, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return n;
}

void CloseFd(int& fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

} // namespace

// ---- TKWPipe -----------------------------------------------------------------------------------

TKWPipe::TKWPipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw EOSError("Error on STDIN pipe creation : " + SysErrorMessage(errno));
  FReadHandle = fds[0];
  FWriteHandle = fds[1];
}

TKWPipe::~TKWPipe() { CloseHandles(); }

std::unique_ptr<TKWPipe> TKWPipe::CreateChildPipe(bool forInput) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw EOSError("Could not create pipe handles for redirect : " + SysErrorMessage(errno));
  // Only the end this process keeps is made non-blocking; the program's end behaves as usual.
  int ours = forInput ? fds[1] : fds[0];
  int flags = fcntl(ours, F_GETFL);
  if (flags < 0 || fcntl(ours, F_SETFL, flags | O_NONBLOCK) != 0) {
    int err = errno;
    close(fds[0]);
    close(fds[1]);
    throw EOSError("Could not duplicate pipe " + SysErrorMessage(err));
  }
  return std::make_unique<TKWPipe>(fds[0], fds[1]);
}

void TKWPipe::CloseRead() { CloseFd(FReadHandle); }
void TKWPipe::CloseWrite() { CloseFd(FWriteHandle); }
void TKWPipe::CloseHandles() {
  CloseWrite();
  CloseRead();
}

int TKWPipe::BytesAvailable() {
  if (FReadHandle < 0) return 0;
  int n = ReceiveLength();
  return n < 0 ? 0 : n;
}

int TKWPipe::ReceiveLength() {
  int n = 0;
  if (ioctl(FReadHandle, FIONREAD, &n) != 0) {
    FLastError = errno;
    FLastBytes = 0;
    return -1;
  }
  FLastError = 0;
  FLastBytes = n;
  return n;
}

int TKWPipe::ReadBuffer(void* buffer, int length) {
  if (FReadHandle < 0 || length < 0) return -1;
  ssize_t n;
  do n = read(FReadHandle, buffer, static_cast<size_t>(length));
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    FLastError = errno;
    return errno == EAGAIN ? 0 : -1;
  }
  FLastError = 0;
  return static_cast<int>(n);
}

std::string TKWPipe::ReadString() {
  int n = ReceiveLength();
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  int got = ReadBuffer(out.data(), n);
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return out;
}

int TKWPipe::WriteBuffer(const void* buffer, int length, TEvent* abort) {
  if (FWriteHandle < 0 || length < 0) return -1;
  const char* p = static_cast<const char*>(buffer);
  size_t left = static_cast<size_t>(length);
  while (left > 0) {
    ssize_t n = WriteWithoutSigPipe(FWriteHandle, p, left);
    if (n > 0) {
      p += n;
      left -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd fds[2] = {{FWriteHandle, POLLOUT, 0}, {abort ? abort->Handle() : -1, POLLIN, 0}};
      int rc = poll(fds, abort ? 2 : 1, -1);
      if (rc < 0 && errno != EINTR) {
        FLastError = errno;
        return -1;
      }
      if (abort && (fds[1].revents & POLLIN)) break;
      continue;
    }
    FLastError = n < 0 ? errno : EIO;
    return -1;
  }
  FLastError = 0;
  return length - static_cast<int>(left);
}

int TKWPipe::WriteString(std::string_view text, TEvent* abort) {
  return WriteBuffer(text.data(), static_cast<int>(text.size()), abort);
}

int TKWPipe::WriteLn(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  return WriteString(line);
}

void DiscardInBackground(std::unique_ptr<TKWPipe> pipe) {
  if (!pipe || !pipe->CanRead()) return;
  pipe->CloseWrite();
  std::thread([p = std::move(pipe)] {
    char buffer[kReadBufferSize];
    while (true) {
      pollfd fd{p->ReadHandle(), POLLIN, 0};
      if (poll(&fd, 1, -1) < 0 && errno != EINTR) break;
      int n = p->ReadBuffer(buffer, sizeof buffer);
      if (n < 0 || (n == 0 && p->LastError() != EAGAIN)) break;
    }
  }).detach();
}

// ---- TKWOutputPipes ----------------------------------------------------------------------------

struct TKWOutputPipes::TState {
  TState(const TTextEncoding& encoding, TLineProc lineProc)
      : LineProc(std::move(lineProc)),
        Lines{TKWLineReader(encoding, [this](const std::string& line) { Deliver(line, false); }),
              TKWLineReader(encoding, [this](const std::string& line) { Deliver(line, true); })} {}

  void Deliver(const std::string& line, bool stdErr) {
    if (LineProc) LineProc(line, stdErr);
  }

  // Until every writer has closed both pipes; the last lines are handed over at the end.
  void Read() {
    while (Open[0] || Open[1]) {
      pollfd fds[2] = {{Open[0] ? Pipes[0]->ReadHandle() : -1, POLLIN, 0}, {Open[1] ? Pipes[1]->ReadHandle() : -1, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      std::lock_guard guard(Lock);
      for (int i = 0; i < 2; ++i)
        if (Open[i] && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) && !Lines[i].ReadWaiting(*Pipes[i], 16)) Open[i] = false;
    }
    std::lock_guard guard(Lock);
    for (auto& lines : Lines) lines.FlushPending();
  }

  void Sync() {
    std::lock_guard guard(Lock);
    // One look at both pipes: nothing waiting is the common case (a host syncs at every action's
    // end), and costs one call instead of a size query per pipe.
    pollfd fds[2] = {{Open[0] ? Pipes[0]->ReadHandle() : -1, POLLIN, 0}, {Open[1] ? Pipes[1]->ReadHandle() : -1, POLLIN, 0}};
    int ready;
    do ready = poll(fds, 2, 0);
    while (ready < 0 && errno == EINTR);
    for (int i = 0; i < 2; ++i) {
      if (Open[i] && (ready < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)))) Lines[i].ReadAvailable(*Pipes[i]);
      Lines[i].FlushPending();
    }
  }

  // Recursive: a line's receiver may start and wait for another program on the same thread.
  std::recursive_mutex Lock;
  TLineProc LineProc;
  std::unique_ptr<TKWPipe> Pipes[2];
  TKWLineReader Lines[2];
  // Written by the reader only, under the lock.
  bool Open[2] = {true, true};
};

TKWOutputPipes::TKWOutputPipes(const TTextEncoding& encoding, TLineProc lineProc)
    : FState(std::make_shared<TState>(encoding, std::move(lineProc))) {
  int* ends[2] = {&FStdOut, &FStdErr};
  try {
    for (int i = 0; i < 2; ++i) {
      auto pipe = TKWPipe::CreateChildPipe(false);
      // Above the standard descriptors: a program given its end as 1 while it is already 1
      // would lose it when it starts.
      *ends[i] = fcntl(pipe->WriteHandle(), F_DUPFD_CLOEXEC, 3);
      if (*ends[i] < 0) throw EOSError("Could not create pipe handles for redirect : " + SysErrorMessage(errno));
      pipe->CloseWrite();
      FState->Pipes[i] = std::move(pipe);
    }
    std::thread([state = FState] { state->Read(); }).detach();
  } catch (...) {
    CloseFd(FStdOut);
    CloseFd(FStdErr);
    throw;
  }
}

TKWOutputPipes::~TKWOutputPipes() {
  CloseFd(FStdOut);
  CloseFd(FStdErr);
}

void TKWOutputPipes::Sync() { FState->Sync(); }

// ---- TKWPipeThread -----------------------------------------------------------------------------

TKWPipeThread::~TKWPipeThread() {
  std::lock_guard guard(FJoinLock);
  if (FThread.joinable()) FThread.join();
}

void TKWPipeThread::Start() { FThread = std::thread([this] { Body(); }); }

void TKWPipeThread::Body() {
  while (OkToExecute()) PipeThreadExecute();
  OnComplete();
  FDone.store(true);
}

void TKWPipeThread::ShutDown() {
  FTerminated.store(true);
  std::lock_guard guard(FJoinLock);
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

// ---- TKWLineReader -----------------------------------------------------------------------------

TKWLineReader::TKWLineReader(const TTextEncoding& encoding, TProcessReadProc readProc)
    : FReadProc(std::move(readProc)), FEncoding(encoding), FBuffer(kReadBufferSize) {}

bool TKWLineReader::ReadWaiting(TKWPipe& pipe, size_t limit) {
  for (size_t i = 0; i < limit; ++i) {
    int n = pipe.ReadBuffer(FBuffer.data(), static_cast<int>(FBuffer.size()));
    if (n > 0) {
      AddToString(FBuffer.data(), static_cast<size_t>(n));
      continue;
    }
    return n == 0 && pipe.LastError() == EAGAIN;
  }
  return true;
}

void TKWLineReader::ReadAvailable(TKWPipe& pipe) {
  if (!pipe.CanRead()) return;
  int left = pipe.BytesAvailable();
  while (left > 0) {
    int n = pipe.ReadBuffer(FBuffer.data(), std::min<int>(left, static_cast<int>(FBuffer.size())));
    if (n <= 0) break;
    AddToString(FBuffer.data(), static_cast<size_t>(n));
    left -= n;
  }
}

void TKWLineReader::AddToString(const char* bytes, size_t count) {
  Scan(FEncoding.Decode(std::string_view(bytes, count), FCarry));
}

void TKWLineReader::FlushPending() {
  Scan(FEncoding.Flush(FCarry));
  if (!FCurrentLine.empty()) EmitLine();
}

void TKWLineReader::EmitLine() {
  if (FReadProc) FReadProc(FCurrentLine);
  FCurrentLine.clear();
}

void TKWLineReader::Scan(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  if (n == 0) return;
  // The CR that ended the previous block ended its line already; its LF is part of that break.
  if (FAfterCR && text[0] == '\n') i = 1;
  FAfterCR = false;
  size_t segment = i;
  for (; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 32 || c == '\t') continue;
    FCurrentLine.append(text.substr(segment, i - segment));
    segment = i + 1;
    if (c == '\n') {
      EmitLine();
    } else if (c == '\r') {
      // CR LF, or a lone CR, ends the line.
      EmitLine();
      if (i + 1 == n) FAfterCR = true;
      else if (text[i + 1] == '\n') segment = ++i + 1;
    } else if (c == 0) {
      FCurrentLine += ' ';
    }
    // Other control characters are dropped.
  }
  if (segment < n) FCurrentLine.append(text.substr(segment));
}

// ---- TKWPipeReader -----------------------------------------------------------------------------

TKWPipeReader::TKWPipeReader(TKWPipe* pipe, const TTextEncoding& encoding, TProcessReadProc readProc)
    : TKWPipeThread(pipe), FLines(encoding, std::move(readProc)) {
  Start();
}

TKWPipeReader::~TKWPipeReader() { ShutDown(); }

void TKWPipeReader::ShutDown() {
  FTerminated.store(true);
  FWake.SetEvent();
  TKWPipeThread::ShutDown();
}

void TKWPipeReader::PipeThreadExecute() {
  pollfd fds[2] = {{FPipe->ReadHandle(), POLLIN, 0}, {FWake.Handle(), POLLIN, 0}};
  int rc = poll(fds, 2, -1);
  if (rc < 0) {
    if (errno != EINTR) FTerminated.store(true);
    return;
  }
  // A few blocks per pass, so that a shut-down request is seen between them; a set wake event
  // ends the loop and OnComplete takes what is waiting.
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !FLines.ReadWaiting(*FPipe, 16)) {
    FAtEnd = true;
    FTerminated.store(true);
  }
}

void TKWPipeReader::OnComplete() {
  if (!FAtEnd && FPipe) FLines.ReadAvailable(*FPipe);
  FLines.FlushPending();
}

// ---- TKWPipeWriter -----------------------------------------------------------------------------

TKWPipeWriter::TKWPipeWriter(TKWPipe* pipe) : TKWPipeThread(pipe) { Start(); }

TKWPipeWriter::~TKWPipeWriter() { ShutDown(); }

void TKWPipeWriter::Write(const std::string& text) {
  {
    std::lock_guard guard(FLock);
    FBuffer += text;
  }
  FEvent.SetEvent();
}

void TKWPipeWriter::PipeThreadExecute() {
  if (Terminated()) return;
  FState.store(1);
  WaitForAny({&FEvent, &FStop}, {}, INFINITE);
  FState.store(0);
  if (Terminated()) return;
  std::lock_guard guard(FLock);
  FState.store(2);
  if (!FBuffer.empty() && FPipe) {
    FPipe->WriteString(FBuffer, &FStop);
    FBuffer.clear();
  }
  FState.store(0);
}

void TKWPipeWriter::ShutDown() {
  // Marked first, then woken: a writer about to wait sees the stop event already set.
  FTerminated.store(true);
  FStop.SetEvent();
  FEvent.SetEvent();
  { std::lock_guard guard(FLock); } // a write in progress finishes first
  TKWPipeThread::ShutDown();
}

} // namespace Orvel
