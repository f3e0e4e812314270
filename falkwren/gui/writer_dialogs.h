#pragma once
// The dialogs of ops 5, 6 and 7, each shown modally on the main thread (callers on other threads
// go through the runners of dialog_library.cpp). Each returns the dialog's end.
struct BurnRequest;

namespace falkwren {

// "Erase CD/DVD": the erase stores the writer chosen in the request's recorder index.
int RunEraseDialog(BurnRequest& request);
// The disc-full prompt: IDOK (1) for Retry, IDCANCEL (2) for Cancel.
int RunDiscPrompt(BurnRequest& request);
// The drive and disc information.
int RunDeviceInformation(BurnRequest& request);

}  // namespace falkwren
