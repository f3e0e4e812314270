#pragma once
// The machine's power around runs: kept awake while a run goes on, shut down afterwards when
// the user asked for it.

// on: the system and the display stay awake; off: the machine may sleep again. Runs overlap, so
// the calls are counted: the machine may sleep only once every run that asked to keep it awake
// has let go. An off without an on before it changes nothing.
void KeepSystemAwake(bool on);
// Asks the system to shut down (no force). 1 when the request was taken.
int ShutDownComputer();
// The shut-down that needs the right to shut the machine down; does nothing without it.
int ShutDownWithPrivilege();
