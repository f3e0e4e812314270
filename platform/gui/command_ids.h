#pragma once
// Designed command and control numbers stay the logical ids in code and tests; wx gets its own
// number for each. wx reserves 4999-5999 for its stock ids and wants window ids below 32767,
// while designed numbers run up to 65535, so the wx number is the designed one where that is free
// and allowed, and otherwise the highest free number below 32767 outside the reserved range. A
// number, once given, stays for the life of the process. Any thread.

namespace platform {

// The wx id for a designed id (1-65535), given on first use; wxID_ANY for other values (static
// controls carry -1).
int WxIdFromDesigned(int designedId);

// The designed id behind a wx id; 0 when the wx id was not given by WxIdFromDesigned.
int DesignedIdFromWx(int wxId);

}  // namespace platform
