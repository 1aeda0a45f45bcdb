// SPDX-License-Identifier: GPL-3.0-or-later
#include "morvane/transfer_street_names.h"

#include <algorithm>

#include "file.h"
#include "label_codes.h"
#include "markers.h"
#include "morvane/io_failure.h"
#include "pass_buffers.h"
#include "text_line_reader.h"
#include "text_line_writer.h"
#include "type_list.h"

namespace morvane {
namespace {

// The value starting at 1-based character `from`, to the end of the line or
// for at most `max` characters; empty past the line's end.
std::string_view ValueFrom(std::string_view line, std::size_t from,
                           std::size_t max = std::string_view::npos) {
  const std::size_t begin = std::min(from - 1, line.size());
  return std::string_view(line.data() + begin, std::min(line.size() - begin, max));
}

// Without the blank bytes (0x20 and below) at either end.
std::string_view Trimmed(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// "CodePage" in any letter case.
bool IsCodePageKey(std::string_view key) {
  constexpr std::string_view kKey = "codepage";
  return key.size() == kKey.size() &&
         std::equal(key.begin(), key.end(), kKey.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
}

// What the output gets: most of it is the input's own bytes, lines that end
// in CR LF one after the other. Those go to the writer as one run, in one
// copy, when something else comes between or before the reader reads on.
class OutputRun {
 public:
  // A line copied unchanged.
  void Copy(TextLineWriter& writer, const TextLineReader::Line& line) {
    if (blank_owed_) PayBlank(writer, line.text.data());
    if (line.crlf) return Extend(writer, line.text.data(), line.text.size() + 2);
    Flush(writer);
    writer.WriteLine(line.text);
  }

  // A line of the pass's own.
  void Add(TextLineWriter& writer, std::string_view text) {
    Flush(writer);
    writer.WriteLine(text);
  }

  // The section's end: "[END]" and an empty line, for a line holding "[END]".
  void End(TextLineWriter& writer, const TextLineReader::Line& line) {
    if (blank_owed_) PayBlank(writer, line.text.data());
    if (line.crlf && line.text == "[END]") {
      // The empty line is most often the input's next one: it may join the run.
      Extend(writer, line.text.data(), line.text.size() + 2);
      blank_owed_ = true;
      return;
    }
    Flush(writer);
    writer.WriteLine("[END]");
    writer.WriteLine("");
  }

  // Writes the run and what is owed.
  void Flush(TextLineWriter& writer) {
    if (begin_ != end_) writer.WriteBytes(std::string_view(begin_, end_ - begin_));
    begin_ = end_ = nullptr;
    if (blank_owed_) writer.WriteLine("");
    blank_owed_ = false;
  }

 private:
  void Extend(TextLineWriter& writer, const char* begin, std::size_t size) {
    if (begin != end_) {
      Flush(writer);
      begin_ = begin;
    }
    end_ = begin + size;
  }

  // The empty line after "[END]": the input's own CR LF right after the run,
  // when the line at `next` follows it directly.
  void PayBlank(TextLineWriter& writer, const char* next) {
    blank_owed_ = false;
    if (end_ != nullptr && next == end_ + 2 && end_[0] == '\r' && end_[1] == '\n') {
      end_ = next;
      return;
    }
    Flush(writer);
    writer.WriteLine("");
  }

  const char* begin_ = nullptr;
  const char* end_ = nullptr;
  bool blank_owed_ = false;
};

// A value taken from a line: a view of the reader's bytes while they stay
// put, a copy of its own once they move. Most values are only compared.
class Value {
 public:
  void Set(std::string_view text) { view_ = text; }
  void Clear() { view_ = {}; }
  // Before the reader's bytes move on.
  void Keep() {
    if (view_.empty() || view_.data() == kept_.data()) return;
    kept_.assign(view_);
    view_ = kept_;
  }
  std::string_view view() const { return view_; }

 private:
  std::string_view view_;
  std::string kept_;  // its storage stays for the next section's values
};

struct SectionState {
  bool InPolyline = false;
  bool HasStreetDesc = false;
  bool TypeListed = false;
  Value StreetDescValue;
  Value LabelValue;
  Value Data0Value;
  Value OtherDataValue;  // of the first line with points in Data1= to Data9=

  void Clear() {
    InPolyline = HasStreetDesc = TypeListed = false;
    StreetDescValue.Clear();
    LabelValue.Clear();
    Data0Value.Clear();
    OtherDataValue.Clear();
  }

  void Keep() {
    StreetDescValue.Keep();
    LabelValue.Keep();
    Data0Value.Keep();
    OtherDataValue.Keep();
  }
};

constexpr unsigned kValueMarkers =
    kStreetDescMarker | kLabelMarker | kTypeMarker | kData0Marker | kOtherDataMarker;

class Pass {
 public:
  Pass(fs::FileSystem& system, Mode mode, std::string_view type_list, Findings& findings,
       BufferSizes buffers, Backup backup)
      : system_(system),
        backup_(backup),
        transfer_(mode == Mode::kTransfer),
        type_list_(type_list),
        findings_(findings),
        reader_(buffers.reader),
        writer_(buffers.writer) {}

  PassResult Run(const std::string& input_path) {
    const std::string output_path = OutputPathFor(input_path);
    // The map first: a missing map is told as such, not as an output that
    // cannot be made.
    reader_.Open(system_, input_path);
    if (transfer_) OpenOutput(output_path);
    do {
      reader_.CutLines([this](const TextLineReader::Line& line) MORVANE_INLINE_LAMBDA {
        HandleLine(line);
        return true;
      });
      // The reader's bytes are about to move.
      state_.Keep();
      if (transfer_) output_.Flush(writer_);
    } while (reader_.Refill());
    findings_.End(mismatch_count_, fs::FileNamePart(output_path));
    reader_.Close();
    PassResult result;
    result.mismatches = mismatch_count_;
    result.added = added_count_;
    result.number_only = number_only_count_;
    if (transfer_) Finish(writer_.Close(), output_path, result);
    return result;
  }

 private:
  void OpenOutput(const std::string& output_path) {
    TextLineWriter::Replacing replacing;
    if (backup_ == Backup::kKeep) replacing.backup = BackupPathFor(output_path);
    replacing.unless_same = true;
    try {
      writer_.Open(system_, output_path, std::move(replacing));
    } catch (IoFailure& failure) {
      // A folder the user may not write to: the scan, which writes nothing, runs there.
      if (failure.making_in_folder() && failure.code() == kAccessDenied) {
        failure.set_path(fs::FolderPart(output_path));
        failure.set_scan_would_work();
      }
      throw;
    }
  }

  void Finish(TextLineWriter::Outcome outcome, const std::string& output_path, PassResult& result) {
    switch (outcome) {
      case TextLineWriter::Outcome::kCreated:
        result.output = PassResult::Output::kCreated;
        return;
      case TextLineWriter::Outcome::kUnchanged:
        result.output = PassResult::Output::kUnchanged;
        return;
      case TextLineWriter::Outcome::kReplaced:
        result.output = PassResult::Output::kReplaced;
        if (backup_ == Backup::kKeep) result.backup = BackupPathFor(output_path);
        return;
    }
  }

  MORVANE_INLINE void HandleLine(const TextLineReader::Line& line) {
    const unsigned markers =
        line.more_notes ? FindMarkers(line.text) : FindMarkers(line.text, line.notes);
    in_header_ |= (markers & kHeaderMarker) != 0;
    if (in_header_) TakeHeaderLine(line.text);
    state_.InPolyline |= (markers & kPolylineMarker) != 0;
    if (state_.InPolyline && (markers & kValueMarkers)) TakeValues(line.text, markers);
    if (!(markers & kEndMarker)) {
      if (transfer_) output_.Copy(writer_, line);
      return;
    }
    EndSection(line);
  }

  MORVANE_INLINE void TakeValues(std::string_view line, unsigned markers) {
    if (markers & kStreetDescMarker) {
      state_.HasStreetDesc = true;
      state_.StreetDescValue.Set(ValueFrom(line, 12));
    }
    if (markers & kLabelMarker) state_.LabelValue.Set(ValueFrom(line, 7));
    if (markers & kTypeMarker) {
      const std::string_view type_value = ValueFrom(line, 6, 10);
      if (type_list_.Lists(type_value)) state_.TypeListed = true;
    }
    if (markers & kData0Marker) state_.Data0Value.Set(ValueFrom(line, 7));
    // Where a road with no points in Data0= lies, for the map.
    if ((markers & kOtherDataMarker) && state_.OtherDataValue.view().empty()) {
      state_.OtherDataValue.Set(ValueFrom(line, 7));
    }
  }

  // The map's header, from "[IMG ID]" to "[END-IMG ID]", may declare the
  // code page of its text.
  void TakeHeaderLine(std::string_view line) {
    if (line.starts_with("[END")) {
      in_header_ = false;
      return;
    }
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos && IsCodePageKey(Trimmed(line.substr(0, equals)))) {
      findings_.CodePage(Trimmed(line.substr(equals + 1)));
    }
  }

  void EndSection(const TextLineReader::Line& line) {
    const std::string_view street = state_.StreetDescValue.view();
    const std::string_view label = state_.LabelValue.view();
    if (state_.HasStreetDesc && street != label) {
      ++mismatch_count_;
      const std::string_view data0 = state_.Data0Value.view();
      findings_.Found({street, label, data0, data0.empty() ? state_.OtherDataValue.view() : data0});
    }
    if (transfer_ && !state_.HasStreetDesc && state_.InPolyline && state_.TypeListed &&
        !label.empty()) {
      AddStreetDesc(label);
    }
    state_.Clear();
    if (transfer_) output_.End(writer_, line);
  }

  // The address a label gives: without its display codes, and none when
  // they and road numbers are all it holds (a road known by its number).
  void AddStreetDesc(std::string_view label) {
    const std::string_view address = codes_.AddressFromLabel(label, address_);
    if (address.empty()) {
      ++number_only_count_;
      return;
    }
    added_.assign("StreetDesc=");
    added_ += address;
    output_.Add(writer_, added_);
    ++added_count_;
  }

  fs::FileSystem& system_;
  const Backup backup_;
  const bool transfer_;
  TypeList type_list_;
  Findings& findings_;
  TextLineReader reader_;
  TextLineWriter writer_;
  OutputRun output_;
  SectionState state_;
  bool in_header_ = false;
  std::string added_;  // room for an added line, kept from one to the next
  CodeRemover codes_;
  std::string address_;  // room for a label without its codes
  std::uint64_t mismatch_count_ = 0;
  std::uint64_t added_count_ = 0;
  std::uint64_t number_only_count_ = 0;
};

}  // namespace

std::string OutputPathFor(const std::string& input_path) { return input_path + "_out.mp"; }

std::string BackupPathFor(const std::string& output_path) { return output_path + ".bak"; }

PassResult TransferStreetNames(const std::string& input_path, Mode mode, std::string_view type_list,
                               Findings& findings) {
  return TransferStreetNames(fs::HostFileSystem(), input_path, mode, type_list, findings);
}

PassResult TransferStreetNames(fs::FileSystem& system, const std::string& input_path, Mode mode,
                               std::string_view type_list, Findings& findings, Backup backup) {
  return TransferStreetNames(system, input_path, mode, type_list, findings, BufferSizes(), backup);
}

PassResult TransferStreetNames(fs::FileSystem& system, const std::string& input_path, Mode mode,
                               std::string_view type_list, Findings& findings, BufferSizes buffers,
                               Backup backup) {
  return Pass(system, mode, type_list, findings, buffers, backup).Run(input_path);
}

}  // namespace morvane
