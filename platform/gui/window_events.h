#pragma once
// Lets the program's windows paint, and take a click or key where asked, while the main thread is
// busy with work of its own (a long step, a print job, start-up before the event loop runs).
namespace platform {

// Handles the windows' pending events once: the toolkit's UI events, and user input when
// `userInput` is true. Before the program's event loop runs, a loop of its own serves them; a call
// made while events are already being served this way does nothing.
void ServeWindowEvents(bool userInput);

}  // namespace platform
