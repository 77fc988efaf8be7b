#pragma once

class TKivoSystemType;

// The one bus system of the program. The viewer window creates it at start-up and installs it
// here; bus components and dialogs reach the bus through it. nullptr before start-up.
TKivoSystemType *KivoSystem();
void setKivoSystem(TKivoSystemType *system);
