# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUTPUT: a C++ source whose function NAME, in namespace morvane,
# returns INPUT's bytes, so that the engine holds the file and reads nothing
# at run time.
#   cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed_text.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(([^,]*,){16})" "\\1\n    " bytes "${bytes}")
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new"
"// Made by embed_text.cmake from ${source}: edit that file, not this one.
#include <string_view>

namespace morvane {
namespace {
const unsigned char kBytes[] = {
    ${bytes}};
}  // namespace

std::string_view ${NAME}() {
  return {reinterpret_cast<const char*>(kBytes), sizeof kBytes};
}

}  // namespace morvane
")
# Only a changed file is replaced, so that an unchanged one is not rebuilt.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
