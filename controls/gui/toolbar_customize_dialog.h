#pragma once
// The bars' customise dialog: the buttons a bar can add and those it shows, with Add, Remove,
// Move Up, Move Down, Reset and Close. Every change shows on the bar at once. Modal.
namespace harrowg9 {

class CTransToolBar;

void RunToolbarCustomizeDialog(CTransToolBar& bar);

}  // namespace harrowg9
