// libFuzzer target for the save-file reader: any input must be read or refused
// with a message, and a record that was read must survive its own round trip.

#include <cstddef>
#include <cstdint>
#include <span>

#include "nrbf/Reader.h"
#include "nrbf/SaveCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nrbf::Result<nrbf::Graph> graph = nrbf::ReadGraph(std::span(data, size));
  if (!graph) {
    if (graph.error().message.empty()) __builtin_trap();
    return 0;
  }
  const nrbf::Result<save::Record> record = save::FromGraph(*graph);
  if (!record) return 0;
  const std::vector<std::uint8_t> encoded = save::Encode(*record);
  const nrbf::Result<save::Record> again = save::Decode(encoded);
  if (!again || save::Encode(*again) != encoded) __builtin_trap();
  return 0;
}
