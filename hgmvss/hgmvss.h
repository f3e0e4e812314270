#pragma once
// The open-file copy library's one entry, by C name, as the main program finds it.
//
// The volume list holds a drive text per group ("C:" and a NUL each, in the groups' order) and
// ends with an empty text. The item list holds the groups one after the other: a 32-bit count
// (native order) and that many items, each '"', the source path without its drive ("\Data\a.txt"),
// '""', the path of its copy and '"', with nothing between items. No length limit applies.
//
// The library takes no volume snapshot: it copies each file to its copy path (folders made),
// and checks that the file did not change while it was copied. Copies are consistent per file,
// not across files. With logFlag nonzero it appends a line per file to logPath. Returns 1 when
// every file was copied, else 0.
extern "C" int VSSCopy(const char* volumeList, const char* itemList, int logFlag, const char* logPath);

using VSSCopyFunction = int (*)(const char* volumeList, const char* itemList, int logFlag, const char* logPath);

// For tests: `hook` (null: none) is called with the source's path after each copy of a file and
// before the file is checked for a change, as a program writing the file meanwhile would act.
extern "C" void HgmVssSetAfterCopyHook(void (*hook)(const char* source, void* context), void* context);
