#pragma once
// Which of the two disc back ends a disc function uses, and the one call that hands a request to
// the disc writer server.
struct BurnRequest;

namespace harrowg9 {

// The server on a system of major version 6 or later when the user chose it; our own
// disc-mastering kit in every other case.
bool UsesDiscWriterServer();

// Creates the server, runs the request once and releases it: 1 when the server ran it, 0 when it
// could not be created. That failure shows the system's text for it in a message box, or, when
// nobody watches (an unattended process or request), writes it to the program log and to the
// request's task log.
int RunDiscWriterRequest(BurnRequest* request);

}  // namespace harrowg9
