#pragma once
// The process's own standard output and error as lines of the build's log. Scripts run inside the
// host's process, so what they, a library or a program that inherits the descriptors write to 1
// and 2 would reach the host's console past the masking of the build's secrets. While a capture
// lives, descriptors 1 and 2 are pipes that a reader thread cuts into lines (as a program's output
// is cut); each line is posted on the build's channel, where it is masked as every record is: as a
// message of the action running (the one started last that still runs and is shown in the log),
// standard error as errors, or of the build's own log between actions. When an action ends,
// what was written until then is its own: the channel's post observer hands over what the pipes
// hold before the end record goes on. A host that prints keeps its console on descriptors of its
// own.
#include <memory>

#include "Core/Messaging/Orvel.Core.Messaging.h"

namespace Orvel {

class TStandardStreamCapture {
public:
  // Points descriptors 1 and 2 at the pipes and observes `channel`'s records. Raises EOSError when
  // the pipes cannot be made; 1 and 2 are then as they were.
  explicit TStandardStreamCapture(const std::shared_ptr<IMessageChannel>& channel);
  // Finishes, if that has not been done.
  ~TStandardStreamCapture();
  TStandardStreamCapture(const TStandardStreamCapture&) = delete;
  TStandardStreamCapture& operator=(const TStandardStreamCapture&) = delete;

  // Puts descriptors 1 and 2 back as they were and posts every line written to them until then,
  // the last one also without its line break, before it returns. What a program still running
  // writes to the pipes later is read and dropped, so that it never meets a broken pipe while this
  // process lives.
  void Finish();

  // Where a report that must outlive the process goes (a fatal error just before an abort, which
  // the pipes would lose): the standard error as it was before a capture, else descriptor 2.
  static int ConsoleErrorDescriptor();

private:
  struct TState;
  std::shared_ptr<TState> FState;
  int FSaved[2] = {-1, -1};
  bool FFinished = false;
};

} // namespace Orvel
