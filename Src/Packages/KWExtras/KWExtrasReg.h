#pragma once
// The registration of the extras package: file dependency, spell check and the encryption of
// action packages; their pages only in the interactive editor.

namespace Orvel::KWExtrasReg {

void RegisterActions();
void RegisterPages();

} // namespace Orvel::KWExtrasReg
