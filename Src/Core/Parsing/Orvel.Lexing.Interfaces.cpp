/*
 * Defines the reader interface's destructor out of line, once for all includers.
 */
#include "Core/Parsing/Orvel.Lexing.Interfaces.h"

namespace Orvel {

ITextReader::~ITextReader() = default;

} // namespace Orvel
