#pragma once
// Restore points before the program changes the system's settings. This system keeps none, so
// no point is ever made; the user is told unless quiet.
// 1 created, 0 not.
int CreateSystemRestorePoint(bool quiet);
