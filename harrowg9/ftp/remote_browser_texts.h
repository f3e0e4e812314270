#pragma once
// The string-table ids of the remote-server browser's texts.
#include "platform/base/win_types.h"

namespace harrowg9 {

inline constexpr platform::UINT kTextNoFileSelected = 1;             // "No file selected!"
inline constexpr platform::UINT kTextBrowseConnectFailed = 48368;    // "Failed to connect the remote server."
inline constexpr platform::UINT kTextAtTopLevel = 44173;             // "You are at the top level and ..."
inline constexpr platform::UINT kTextCannotGoUp = 44174;             // "Can not go one level up"
inline constexpr platform::UINT kTextNewFolderName = 44175;          // "NewFolder"
inline constexpr platform::UINT kTextNewFolderFailed = 44176;        // "Failed to create new folder"
inline constexpr platform::UINT kTextGetFileFailed = 44177;          // "Error in getting the file"
inline constexpr platform::UINT kTextRemoveFolderFailed = 44178;     // "Failed to remove folder."
inline constexpr platform::UINT kTextRemoveFileFailed = 44179;       // "Failed to remove file."
inline constexpr platform::UINT kTextPropertiesTitle = 44180;        // "%s Properties"
inline constexpr platform::UINT kTextUnspecifiedError = 44181;       // "Unspecified Error"
inline constexpr platform::UINT kTextSelectFileForProperties = 44183;  // "Select a file to show properties."
inline constexpr platform::UINT kTextNoCurrentFolder = 44184;        // "Unable to get the current directory"
inline constexpr platform::UINT kTextNoRootProperties = 44185;       // "Cannot show property for root"
inline constexpr platform::UINT kTextCannotRenameFile = 44187;       // "Can not rename file"
inline constexpr platform::UINT kTextChangeFolderFailed = 44188;     // "Unable to change directory"
inline constexpr platform::UINT kTextCannotRenameFolder = 44189;     // "Can not rename folder"
inline constexpr platform::UINT kTextSelectFileFirst = 48377;        // "Please select file first"
inline constexpr platform::UINT kTextDeleteItems = 48379;            // "Are you sure you want to delete %u items?"
inline constexpr platform::UINT kTextEnterFolder = 48380;            // "Please enter or select a folder."
inline constexpr platform::UINT kTextCompareCaption = 48384;         // "Compare Folder"
inline constexpr platform::UINT kTextMissingItems = 48385;           // "%u Items that are missing ..."
inline constexpr platform::UINT kTextNoMissingItem = 48386;          // "There is no missing item. "
inline constexpr platform::UINT kTextUseSaveToForFolder = 48416;     // "Please use Save To function for the folder."
inline constexpr platform::UINT kTextOneMissingItem = 48424;         // "1 Item that is missing ..."
inline constexpr platform::UINT kTextComparePrompt = 48425;          // "Enter or select the local folder ..."
inline constexpr platform::UINT kTextDeleteOne = 65106;              // "Are you sure you want to delete '%s'?"

}  // namespace harrowg9
