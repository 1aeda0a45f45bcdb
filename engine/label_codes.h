// SPDX-License-Identifier: GPL-3.0-or-later
// Display codes in a label's bytes: "~[0x05]" and the like, which a map's
// converter writes for the map's display, and their raw bytes. They are
// ASCII, so the same code finds them in a map's bytes in any code page and in
// a name decoded to UTF-8.
//
// - A code is "~[", one to ten ASCII letters, digits or "*", and "]". Codes
//   0x01 to 0x06 and 0x2a to 0x2f are road shields; 0x1b2b, 0x1b2c and 0x1c
//   to 0x1f are separators; every other code is only removed.
// - The raw bytes 0x01 to 0x06 are shields as well, 0x1c to 0x1f
//   separators; 0x1b is removed.
// - The road number a shield shows is the text right after it up to the
//   next blank, separator or code (none when a blank comes first). It is
//   removed when a name follows it further on: a word that is not itself
//   such a number.
// - Where a code, a separator or a removed number was, the blanks around it
//   become one blank, and a separator is one blank itself; blanks at the
//   ends go. Runs of blanks elsewhere stay as they were.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// True when `text` holds a code or a raw code byte: the one test a label
// without them costs.
bool HasDisplayCodes(std::string_view text);

// Reusable buffers for taking codes out of many labels.
class CodeRemover {
 public:
  // Appends `text` without its codes to `out` (cleared first). A road number
  // with no name after it stays.
  void Remove(std::string_view text, std::string& out);

  // The address street a label gives: the label itself, byte for byte, when
  // it holds no code; else the label without its codes, held in `storage`,
  // and empty when it holds nothing but codes and road numbers.
  std::string_view AddressFromLabel(std::string_view label, std::string& storage);

 private:
  struct Piece {
    enum Kind : unsigned char { kText, kBlanks, kNumber, kGap, kSeparator } kind;
    bool removed;
    std::string_view bytes;
  };
  // Cuts `text` into pieces; false when no piece is a name's text.
  bool Cut(std::string_view text);
  void Join(std::string& out) const;

  std::vector<Piece> pieces_;
};

// The address street a label gives, as CodeRemover::AddressFromLabel.
std::string AddressFromLabel(std::string_view label);

}  // namespace morvane
