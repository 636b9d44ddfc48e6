#pragma once
// Reading a project group (".bpg", the make file the IDE writes) into the paths of its projects.
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

namespace Orvel {

// The projects of the group file, in the file's order; raises on a file that cannot be read.
void GetGroupItems(const std::string& fileName, TStringList& list);
// The same over the file's lines, with relative targets taken against `folder`.
void GetGroupItemsFromLines(const std::vector<std::string>& lines, const std::string& folder, TStringList& list);

} // namespace Orvel
