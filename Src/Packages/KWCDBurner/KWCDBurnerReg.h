#pragma once
// The registration of the disc-burning package: its five actions in the category
// "CD/DVD Burning" and its options; the pages only in the interactive editor.

namespace Orvel::KWCDBurnerReg {

void RegisterActions();
void RegisterPages();

} // namespace Orvel::KWCDBurnerReg
