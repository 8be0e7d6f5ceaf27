#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "nrbf/Graph.h"
#include "nrbf/Result.h"

namespace nrbf {

/// Limits that keep hostile input from exhausting the stack.
struct ReadLimits {
  /// Records nested inside member values deeper than this are refused.
  std::size_t maxDepth = 64;
};

/// Decodes a whole MS-NRBF stream, from its header to its MessageEnd record,
/// into an object graph. Every reference must resolve and every value must fit
/// its declared member kind. Memory use is bounded by the size of `bytes`;
/// failures name the byte offset and the member being read.
Result<Graph> ReadGraph(std::span<const std::uint8_t> bytes, const ReadLimits& limits = {});

}  // namespace nrbf
