#pragma once
// The file layer handed to libmspack: plain files for the archives it reads, and a caller's
// MemberSink for the one output name kSinkOutputName.
#include <mspack.h>

#include <unordered_set>

#include "platform/cab/member_sink.h"

namespace platform {

// The output name that writes to the sink set with SetSink.
inline constexpr const char kSinkOutputName[] = "\x01member-sink";

struct MspackIoFile;

struct MspackIo {
  MspackIo();
  void SetSink(MemberSink* sink) { sink_ = sink; sinkFailed_ = false; }
  bool sinkFailed() const { return sinkFailed_; }
  mspack_system* system() { return &system_; }
  // Closes the archives the library holds open; each opens again at its position when the
  // library next uses it.
  void CloseFiles();

  // Must stay the first member: libmspack hands it back as `self`.
  mspack_system system_;
  MemberSink* sink_ = nullptr;
  bool sinkFailed_ = false;
  std::unordered_set<MspackIoFile*> readers_;  // the archives open for reading
};

}  // namespace platform
