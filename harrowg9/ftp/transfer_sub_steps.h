#pragma once
// The sub-steps of the transfer operations: each names the answer it waits for.
namespace harrowg9 {

// The upload of one file.
enum UploadSubStep : int {
  kUploadTypeAnswer = 0,
  kUploadQueryConnection = 1,
  kUploadQueryAnswer = 2,  // "SIZE" or "LIST": is the file on the server?
  kUploadTypeForData = 3,
  kUploadDataConnection = 4,
  kUploadRestAnswer = 5,
  kUploadData = 6,
  kUploadDeleteAnswer = 7,
  kUploadRenameFromAnswer = 8,
  kUploadRenameToAnswer = 9,
  kUploadFileTimeAnswer = 10,
  // After the transfer: how many bytes does the server hold? "SIZE", or a listing of the file.
  kUploadStoredSizeAnswer = 11,
  kUploadCheckConnection = 12,
  kUploadCheckListing = 13,
};

// The download of one file.
enum DownloadSubStep : int {
  kDownloadTypeAnswer = 0,
  kDownloadSizeAnswer = 1,
  kDownloadTimeAnswer = 2,
  kDownloadDataConnection = 3,
  kDownloadRestAnswer = 4,
  kDownloadData = 5,
};

// Entering a folder, and listing one.
enum FolderSubStep : int { kFolderCwdAnswer = 0, kFolderPwdAnswer = 1 };
enum ListingSubStep : int { kListingTypeAnswer = 0, kListingDataConnection = 1, kListingData = 2 };

// Partial files on either side carry this suffix until they are complete.
inline constexpr const char* kTemporarySuffix = ".concord";

}  // namespace harrowg9
