#pragma once
// kwcmd's console: the standard output and error it was started with, copied to descriptors of its
// own (closed on exec) before anything else runs, and the streams kwcmd prints everything through
// (the build's lines, the help, its error lines, the last line). While a build runs, descriptors 1
// and 2 are the build's (TStandardStreamCapture); the console stays where it was.
#include <ostream>

namespace KWCmd {

// Takes the copies; the first thing main does.
void KeepConsole();
// As std::cout and std::cerr were: the output buffered and flushed by kwcmd, the errors written at
// once, after what the output holds. Each write is whole, whichever thread makes it.
std::ostream& Out();
std::ostream& Err();
bool OutIsTerminal();

} // namespace KWCmd
