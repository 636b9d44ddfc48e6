#pragma once
// The registration of the Delphi package: KWRegister makes everything the package contributes
// known, in a fixed order; the unit initialisations run once, from the first registration.
namespace Orvel::KWDelphiReg {

void InitializeUnits();

} // namespace Orvel::KWDelphiReg
