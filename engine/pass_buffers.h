// SPDX-License-Identifier: GPL-3.0-or-later
// The pass with buffers of chosen sizes instead of the reader's and writer's
// own: tests make them small, so that every line crosses buffer ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "morvane/transfer_street_names.h"
#include "text_line_reader.h"
#include "text_line_writer.h"

namespace morvane {

struct BufferSizes {
  std::size_t reader = TextLineReader::kBufferSize;
  std::size_t writer = TextLineWriter::kBufferSize;
};

PassResult TransferStreetNames(fs::FileSystem& system, const std::string& input_path, Mode mode,
                               std::string_view type_list, Findings& findings, BufferSizes buffers,
                               Backup backup = Backup::kKeep);

}  // namespace morvane
