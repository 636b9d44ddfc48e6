#pragma once
// The repository dialogs the pages open: the URL builder, the ordered URL list, the ordered
// file/folder list and the folder dialog. Each shows a presenter through the host's UI services
// and never raises to its caller. The action, when given, is what the browse dialogs expand
// variables through.
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Interfaces.h"

namespace Orvel::KWSubversion {

// What the file/folder list dialog lets the user browse for.
enum TPathDialogType { pdtFiles, pdtFolders, pdtBoth };

// OK: the builder's encoded URL, and whether it is valid; Cancel: an empty URL and false.
bool GetSubversionURL(std::string& url, const std::shared_ptr<IKWAction>& action = nullptr);
// OK: the list joined with blanks, true; Cancel: empty, false.
bool GetSubversionURLs(std::string& urls, const std::shared_ptr<IKWAction>& action = nullptr);
// OK: the list, each item holding a blank in double quotes, joined with blanks, true; Cancel:
// empty, false. Browsed paths are written relative to the working folder.
bool GetSubversionPaths(std::string& paths, const std::string& workingFolder, const std::shared_ptr<IKWAction>& action,
                        TPathDialogType dialogType);
// OK: the edit's text, true; Cancel: empty, false.
bool GetSubversionFolder(std::string& folder, const std::shared_ptr<IKWAction>& action,
                         const std::string& workingFolder);

} // namespace Orvel::KWSubversion
