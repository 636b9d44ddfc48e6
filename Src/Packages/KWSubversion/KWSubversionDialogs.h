#pragma once
// The repository dialogs the pages open: the URL builder and the ordered URL list. Each shows
// a presenter through the host's UI services and never raises to its caller.
#include <string>

namespace Orvel::KWSubversion {

// OK: the builder's encoded URL, and whether it is valid; Cancel: an empty URL and false.
bool GetSubversionURL(std::string& url);
// OK: the list joined with blanks, true; Cancel: empty, false.
bool GetSubversionURLs(std::string& urls);

} // namespace Orvel::KWSubversion
