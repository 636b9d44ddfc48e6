#pragma once
// Conversions of versions and platforms to the names other tools use, the IDE folders kept in
// the per-user registry, and the joining of the Windows path tails the tables name.
#include <string>

#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

std::string PlatformToString(TPlatform platform);
// EArgumentException "Unknown Delphi Version to Name" outside the enumeration.
std::string CompilerVersionToVariablePrefix(TCompilerVersion version);
// "XE2" ... "13.0"; Delphi3 to DelphiXE raise "Invalid compiler version for Kestrum variables".
std::string CompilerVersionToKestrumString(TCompilerVersion version);

// A Windows tail ("\bin\dcc32.exe") appended to a known folder: its separators become "/" under
// a Linux folder and stay "\" under a Windows-style one ("C:\..." or one without any "/").
std::string AppendWindowsTail(const std::string& root, const std::string& tail);
// The separator AppendWindowsTail would use for the folder.
char PathSeparatorFor(const std::string& root);
// A folder with one trailing separator of its own style.
std::string WithTrailingSeparator(const std::string& folder);

// The per-user documents and all-users documents folders, each with a trailing "/".
std::string UserDocumentsFolder();
std::string PublicDocumentsFolder();

std::string GetCatalogRepositoryPath(TCompilerVersion version);
std::string GetCatalogRepositoryAllUsersPath(TCompilerVersion version);
std::string GetPlatformSDKsDIR(TCompilerVersion version);

} // namespace Orvel

namespace Orvel {

// A ";" list as the IDE writes it: double quotes group an item (a doubled quote stands for one);
// unless `strict`, blanks and control characters also separate items.
void SplitDelimited(const std::string& text, TStringList& items, bool strict = false, char delimiter = ';');
// The items joined with ";", an item with a blank, control character, quote or ";" quoted.
std::string JoinDelimited(const TStringList& items);

} // namespace Orvel
