#pragma once
// The HTML of the two shipped log stylesheets, written while reading the XML export instead of
// running the stylesheet: an XSLT processor builds the whole document tree first (a 100,000-action
// build took 1.9 GB), while this reads the XML as parser events three times (what the page needs
// before its rows, the summary's failed actions, the page) and keeps what it learns of each list
// and action in a temporary file. The bytes are those the stylesheet run writes (the same markup,
// text and line breaks); a test compares both on every kind of row and option.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include "Core/Orvel.Core.Types.h"

namespace Orvel {

// Writes the page of the Flat or Tree stylesheet (`parameters` are the stylesheet parameters
// in force; absent ones take the stylesheet's defaults) to the stream `openOutput` opens once the
// XML has been read through. Answers false, having opened nothing, when the XML does not parse
// or is not shaped as the exporter writes it: the stylesheet itself must then run.
bool WriteShippedLogHTML(const std::string& xmlFileName, const std::function<std::ostream&()>& openOutput,
                         TLogExportHTMLStyle style, const std::map<std::string, std::string>& parameters);

} // namespace Orvel
